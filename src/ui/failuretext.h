#pragma once
// The German texts of failures, made in one place: core and data answer with kinds
// (core/failure.h, ReadFailure in core/activity.h), the windows show these texts.

#include "core/activity.h"

#include <QString>

// Why a device file cannot be read, as the import preview shows it after "nicht lesbar: ".
QString readFailureText(const ReadFailure &failure);
