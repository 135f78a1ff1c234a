#pragma once
// The one result type of core and data: a value, or the kind of failure that kept it.
// (Debian 12's libstdc++ has std::expected without and_then/transform: test and unwrap.)

#include "core/failure.h"

#include <expected>

template <typename T = void>
using Result = std::expected<T, diary::Failure>;

// `return fail(diary::Failure::Busy);` in a function returning any Result.
inline std::unexpected<diary::Failure> fail(diary::Failure failure)
{
    return std::unexpected<diary::Failure>(failure);
}
