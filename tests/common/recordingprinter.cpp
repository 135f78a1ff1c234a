#include "recordingprinter.h"

#include <QFileInfo>

void RecordingPrinter::beginJob(const QString &printTextPath)
{
    log << QStringLiteral("begin %1").arg(QFileInfo(printTextPath).fileName());
    pages = {QStringList()};
    m_scaleWidth = 0;
    m_pagePending = false;
}

void RecordingPrinter::setScaleModeMillimetre()
{
    m_scaleWidth = 0;
    log << QStringLiteral("scalemode mm");
}

void RecordingPrinter::setScaleWidth(double units)
{
    m_scaleWidth = units;
    log << QStringLiteral("scalewidth %1").arg(units);
}

void RecordingPrinter::setCurrentX(double x)
{
    log << QStringLiteral("x %1").arg(x);
}

void RecordingPrinter::printLine(const QString &line)
{
    if (m_pagePending)
        pages << QStringList();
    m_pagePending = false;
    pages.last() << line;
    log << QStringLiteral("line ") + line;
}

void RecordingPrinter::newPage()
{
    m_pagePending = true;
    log << QStringLiteral("newpage");
}

void RecordingPrinter::paintPicture(const QImage &picture, double x, double y, double width, double height)
{
    lastPicture = picture;
    log << QStringLiteral("picture %1 %2 %3 %4").arg(x).arg(y).arg(width).arg(height);
}

bool RecordingPrinter::endDoc()
{
    ++jobs;
    log << QStringLiteral("enddoc");
    return true;
}
