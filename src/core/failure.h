#pragma once
// Why something failed, as a kind: the one error of Result (core/result.h). The kinds of
// the diary are worked out from SQLite's result codes in data/failure.cpp; German texts
// for the user are made above data, never from a kind's name.

namespace diary {

enum class Failure {
    None, // no failure
    Busy, // another program holds the diary (locked, busy)
    Full, // the disk is full
    ReadOnly, // the diary or its folder cannot be written
    Damaged, // not a diary of ours, or a damaged one
    Missing, // no file at the path
    OldFormat, // a diary of the old program, not yet taken over
    Newer, // a diary written by a newer Spurwerk (its schema version is higher than ours)
    Other, // anything else
};

// The kind's name as written above, for a log line or a failing test; never shown to the user.
constexpr const char *failureName(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return "None";
    case Failure::Busy:
        return "Busy";
    case Failure::Full:
        return "Full";
    case Failure::ReadOnly:
        return "ReadOnly";
    case Failure::Damaged:
        return "Damaged";
    case Failure::Missing:
        return "Missing";
    case Failure::OldFormat:
        return "OldFormat";
    case Failure::Newer:
        return "Newer";
    case Failure::Other:
        return "Other";
    }
    return "?";
}

} // namespace diary
