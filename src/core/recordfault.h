#pragma once
// Why a step of a record window's source failed (data/recordsource.h): the step and the
// diary's kind, or the box's text that does not convert. The German text is made in
// ui/failuretext.h.

#include "core/failure.h"

#include <QString>

struct RecordFault
{
    enum class Step {
        None,
        Read, // the records could not be read (Failure says why)
        Convert, // a box's text does not fit its field (`text`, `field`, `date`)
        Store, // the record could not be stored (Failure says why)
        Vanished, // the record to store was deleted meanwhile by another window or program
        Delete, // the record could not be deleted (Failure says why)
    };
    RecordFault(Step step = Step::None, diary::Failure failure = diary::Failure::None, QString text = {},
        QString field = {}, bool date = false)
        : step(step)
        , failure(failure)
        , text(std::move(text))
        , field(std::move(field))
        , date(date)
    { }

    Step step;
    diary::Failure failure;
    QString text; // Convert: the box's text
    QString field; // Convert: the field's name
    bool date; // Convert: a date was expected, else a number
};
