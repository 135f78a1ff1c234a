/*
 * Stands in for a printer by writing each operation to a text log and keeping printed lines
 * grouped by page. Starting a job resets pages, orientation and scale, while the log and the
 * counts of sheets and jobs run on across jobs. Sheets and pictures are kept as images, the latest
 * replacing the one before.
 */
#include "recordingprinter.h"

#include <QFileInfo>
#include <QPainter>

using namespace Qt::StringLiterals;

void RecordingPrinter::beginJob(const QString &printTextPath)
{
    log << u"begin %1"_s.arg(QFileInfo(printTextPath).fileName());
    pages = {QStringList()};
    m_landscape = false;
    m_scaleWidth = 0;
    m_pagePending = false;
}

void RecordingPrinter::setScaleModeMillimetre()
{
    // Zero makes printableWidth() answer printableMm again.
    m_scaleWidth = 0;
    log << u"scalemode mm"_s;
}

void RecordingPrinter::setScaleWidth(double units)
{
    m_scaleWidth = units;
    log << u"scalewidth %1"_s.arg(units);
}

void RecordingPrinter::setCurrentX(double x)
{
    log << u"x %1"_s.arg(x);
}

void RecordingPrinter::printLine(const QString &line)
{
    // The page begins only with its first line, so a newPage() at the end leaves no empty page,
    // and two in a row count as one.
    if (m_pagePending)
        pages << QStringList();
    m_pagePending = false;
    pages.last() << line;
    log << u"line "_s + line;
}

void RecordingPrinter::newPage()
{
    m_pagePending = true;
    log << u"newpage"_s;
}

void RecordingPrinter::setLandscape(bool landscape)
{
    m_landscape = landscape;
    log << u"landscape %1"_s.arg(landscape);
}

void RecordingPrinter::paintSheet(const SheetPainter &paint)
{
    // A4 in points: 210 / 25.4 * 72 is about 595, 297 / 25.4 * 72 about 842.
    const QSize a4(595, 842);
    lastSheet = QImage(m_landscape ? a4.transposed() : a4, QImage::Format_RGB32);
    lastSheet.fill(Qt::white);
    QPainter painter(&lastSheet);
    paint(painter, 1.0);
    ++sheets;
    log << u"sheet %1"_s.arg(sheets);
}

void RecordingPrinter::paintPicture(const QImage &picture, double x, double y, double width, double height)
{
    lastPicture = picture;
    log << u"picture %1 %2 %3 %4"_s.arg(x).arg(y).arg(width).arg(height);
}

bool RecordingPrinter::endDoc()
{
    ++jobs;
    log << u"enddoc"_s;
    return true;
}
