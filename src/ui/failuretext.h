#pragma once
// The German texts of failures, made in one place: core and data answer with kinds
// (core/failure.h, ReadFailure in core/activity.h, TemplateFault in core/reporttemplate.h),
// the windows show these texts.

#include "core/activity.h"
#include "core/failure.h"
#include "core/recordfault.h"
#include "core/reporttemplate.h"

#include <QString>

// Why a device file cannot be read, as the import preview shows it after "nicht lesbar: ".
QString readFailureText(const ReadFailure &failure);

namespace diary {
// The one German text of a kind of the diary's failures, naming the diary file (native separators).
QString failureText(Failure failure, const QString &path);
} // namespace diary

// A record window's failed step as its message tells it, the diary at diaryPath.
QString recordFaultText(const RecordFault &fault, const QString &diaryPath);

// A report template the engine refused, as the report's caller tells it, naming the template's file.
QString templateFaultText(const report::TemplateFault &fault, const QString &templateName);

// A report that could not be made from its parsed template, as its caller tells it, naming the
// template's file.
QString buildFaultText(const report::BuildFault &fault, const QString &templateName);
