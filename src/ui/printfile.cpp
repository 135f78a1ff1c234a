/*
 * Prints a text file line by line through the Printer interface and tells the user of failures in
 * message boxes. printFile starts the job, has printGeometry turn the borders into a start
 * position and a scale, then sends the decoded lines, the optional last step and the end of the
 * job. The geometry has to be read after beginJob, which picks the output, and before
 * setScaleWidth, which changes the unit of printableWidth().
 */
#include "ui/printfile.h"

#include "core/printtext.h"
#include "core/regional.h"
#include "ui/dialogs.h"
#include "ui/printer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

PrintGeometry printGeometry(
    double pageWidthTwips, double printableWidthMm, qint16 leftBorder, qint16 rightBorder)
{
    PrintGeometry g;
    const qint32 twips = regional::toInt32(pageWidthTwips).value_or(0);
    // 56.7 twips make a millimetre; a width that gives no number counts as 0.
    g.paperWidthMm = regional::toInt16(twips / 56.7).value_or(0);
    const float p = float(printableWidthMm);
    // Positions start at the printable area, so the unprintable strip of one side comes off the
    // border: paper 210, printable 200 and border 20 give 20 - 5 = 15.
    g.startX = regional::toInt16(float(leftBorder) - (float(g.paperWidthMm) - p) / 2.0f).value_or(0);
    g.scaleWidth = qint16(g.paperWidthMm - leftBorder - rightBorder);
    return g;
}

bool printFile(Printer &printer, Dialogs &dialogs, QWidget *parent, const QString &dateiname,
    qint16 leftBorder, qint16 rightBorder, qint16 lines,
    const std::function<void(Printer &, const PrintGeometry &)> &lastStep)
{
    QFile file(dateiname);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(parent,
            u"Die Druckdatei %1 konnte nicht gelesen werden."_s.arg(QDir::toNativeSeparators(dateiname)),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    printer.beginJob(dateiname);
    printer.setScaleModeMillimetre();
    const PrintGeometry g
        = printGeometry(printer.pageWidthTwips(), printer.printableWidth(), leftBorder, rightBorder);
    printer.setScaleWidth(g.scaleWidth);

    QStringDecoder decoder("windows-1252");
    int counter = 1;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        // LF goes first, then CR; the other way round a CR LF ending would keep its CR.
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        printer.setCurrentX(g.startX);
        printer.printLine(decoder.isValid() ? QString(decoder.decode(raw)) : QString::fromLatin1(raw));
        if (counter == lines) {
            printer.newPage();
            counter = 0;
        }
        ++counter;
    }
    if (lastStep)
        lastStep(printer, g);
    if (!printer.endDoc()) {
        dialogs.message(parent, u"Der Ausdruck konnte nicht gedruckt werden."_s, Dialogs::appTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    if (!printer.pdfWritten().isEmpty())
        dialogs.message(parent,
            u"Es ist kein Drucker eingerichtet.\r\nDer Ausdruck wurde als PDF "
            "gespeichert:\r\n%1"_s.arg(QDir::toNativeSeparators(printer.pdfWritten())),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Information);
    return true;
}

bool savePrintText(const PrintText &text, const QString &path, Dialogs &dialogs, QWidget *parent)
{
    if (text.save(path))
        return true;
    dialogs.message(parent,
        u"Die Druckdatei %1 konnte nicht geschrieben werden."_s.arg(QDir::toNativeSeparators(path)),
        Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
    return false;
}
