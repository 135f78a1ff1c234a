/*
 * Turns text lines, pictures and whole sheets into painter calls on one QPrinter that is kept from
 * job to job. beginJob resets the job's state and picks native or PDF output; the painter opens
 * only at the first drawing call, so scale and orientation can still be set before it. Horizontal
 * positions count in units of m_unitMm, vertical ones in millimetres, and both become device dots
 * only when drawn. endDoc closes the painter and ends the job.
 */
#include "ui/printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::StringLiterals;

QtPrinter::QtPrinter()
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPageSize(QPageSize(QPageSize::A4));
}

QtPrinter::~QtPrinter() = default;

void QtPrinter::beginJob(const QString &printTextPath)
{
    m_pdfWritten.clear();
    m_pdfTarget.clear();
    m_failed = false;
    m_x = m_y = 0;
    m_pagePending = false;
    m_unitMm = 1.0;
    m_scaled = false;
    m_landscape = false;
    m_sheets = false;
    // After a PDF job the format is still PdfFormat, so the first test fails and the list of
    // printers decides whether this job goes to paper.
    const bool hasPrinter = !m_forcePdf
        && ((m_printer->outputFormat() == QPrinter::NativeFormat && !m_printer->printerName().isEmpty())
            || !QPrinterInfo::availablePrinters().isEmpty());
    if (hasPrinter) {
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        if (m_printer->printerName().isEmpty())
            m_printer->setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    } else {
        const QFileInfo info(printTextPath);
        m_pdfTarget = info.dir().filePath(info.completeBaseName() + u".pdf"_s);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfTarget);
    }
    m_printer->setDocName(QFileInfo(printTextPath).fileName());
}

// `sheets` counts only in the call that opens the painter. A failed opening is remembered until
// the next beginJob, so later lines do not try again.
bool QtPrinter::ensurePainter(bool sheets)
{
    if (m_painter)
        return true;
    if (m_failed)
        return false;
    if (sheets) {
        // The printer is shared with the other printouts: its layout is put back at the end.
        m_sheets = true;
        m_savedLayout = m_printer->pageLayout();
        m_savedFullPage = m_printer->fullPage();
        m_printer->setFullPage(true);
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        m_failed = true;
        return false;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(10);
    // Bound to the printer, the 10 points are measured at its resolution and not the screen's.
    m_painter->setFont(QFont(font, m_printer.get()));
    return true;
}

void QtPrinter::setScaleModeMillimetre()
{
    m_unitMm = 1.0;
    m_scaled = false;
}

double QtPrinter::pageWidthTwips() const
{
    return m_printer->pageLayout().fullRect(QPageLayout::Inch).width() * 1440.0;
}

double QtPrinter::printableMm() const
{
    return m_printer->pageLayout().paintRect(QPageLayout::Millimeter).width();
}

double QtPrinter::printableWidth() const
{
    return printableMm() / m_unitMm;
}

void QtPrinter::setScaleWidth(double units)
{
    if (units != 0) {
        // 200 printable millimetres over 160 units make 1.25 mm a unit; printableWidth() then
        // gives 160.
        m_unitMm = printableMm() / units;
        m_scaled = true;
    }
}

void QtPrinter::setCurrentX(double x)
{
    m_x = x;
}

double QtPrinter::toDeviceX(double units) const
{
    return units * m_unitMm / 25.4 * m_printer->resolution();
}

double QtPrinter::toDeviceY(double mm) const
{
    return mm / 25.4 * m_printer->resolution();
}

void QtPrinter::printLine(const QString &line)
{
    if (!ensurePainter())
        return;
    flushPendingPage();
    const QFontMetricsF metrics(m_painter->font(), m_printer.get());
    // drawText wants the baseline; adding the ascent makes m_y the top of the line.
    m_painter->drawText(QPointF(toDeviceX(m_x), toDeviceY(m_y) + metrics.ascent()), line);
    m_y += metrics.lineSpacing() / m_printer->resolution() * 25.4;
}

void QtPrinter::newPage()
{
    // Deferred, so that ending the job right after a page break adds no empty page.
    m_pagePending = true;
}

void QtPrinter::flushPendingPage()
{
    // Without a painter there is no page to leave yet, so the request is just dropped. m_x
    // outlives the break, m_y starts again at the top.
    if (m_pagePending && m_painter) {
        m_printer->newPage();
        m_y = 0;
    }
    m_pagePending = false;
}

void QtPrinter::paintPicture(const QImage &picture, double x, double y, double width, double height)
{
    if (!ensurePainter())
        return;
    flushPendingPage();
    const QRectF target(toDeviceX(x), toDeviceY(y), toDeviceX(width), toDeviceY(height));
    m_painter->drawImage(target, picture);
}

void QtPrinter::paintSheet(const SheetPainter &paint)
{
    // Asked before ensurePainter opens the painter: the first sheet uses the page that begin()
    // supplies, and each later one needs a break.
    const bool first = !m_painter;
    if (!ensurePainter(true))
        return;
    if (!first)
        m_pagePending = true;
    flushPendingPage();
    m_painter->save();
    paint(*m_painter, m_printer->resolution() / 72.0);
    m_painter->restore();
}

bool QtPrinter::endDoc()
{
    // Opens the painter even if nothing was drawn, so an empty text still ends as a job of one
    // blank page.
    const bool ok = ensurePainter() && m_painter->end();
    m_painter.reset();
    if (m_sheets) {
        m_printer->setFullPage(m_savedFullPage);
        m_printer->setPageLayout(m_savedLayout);
        m_sheets = false;
    }
    if (ok && !m_pdfTarget.isEmpty())
        m_pdfWritten = m_pdfTarget;
    return ok;
}
