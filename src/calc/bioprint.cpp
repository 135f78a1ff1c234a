// The printout of the biorhythm window: the results as the print text bio.txt,
// printed with the borders 10 and 10 and the chart picture drawn after the last line.

#include "calc/bio.h"
#include "core/printtext.h"
#include "ui/printfile.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

PrintText Bio::printText() const
{
    PrintText out;
    out.text(QDir::toNativeSeparators(m_cdlFileName)).endLine();
    out.endLine();
    out.text(QStringLiteral("Datum: ")).zone().text(box("Text1")->text()).endLine();
    out.text(QStringLiteral("Geburtsdatum: ") + box("Text2")->text()).endLine();
    out.endLine();
    out.text(label("Label4")->text() + QStringLiteral(", ") + box("Text13")->text()).endLine();
    out.text(label("Label3")->text() + QStringLiteral(", ") + box("Text14")->text()).endLine();
    out.text(label("Label5")->text() + QStringLiteral(", ") + box("Text15")->text()).zone().endLine();
    out.endLine();
    out.text(label("Label6")->text()).endLine(); // also when hidden: the last pocket found
    return out;
}

void Bio::mnu_DateiDrucken_Click()
{
    // The chart goes through the clipboard, as the picture holder took it from there.
    const QImage chart = m_chart->grab().toImage();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setImage(chart);
    const QImage taken = clipboard->image();
    m_picture1 = taken.isNull() ? chart : taken;
    m_form.get<QLabel>("Picture1")->setPixmap(QPixmap::fromImage(m_picture1));

    const QString path = m_ctx.paths.resolve(QStringLiteral("C:\\spur\\bio.txt"));
    if (!savePrintText(printText(), path, m_ctx.dialogs, this))
        return;
    const QImage picture = m_picture1;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 10, 10, 60,
        [picture](Printer &printer) { printer.paintPicture(picture, 45, 45, 80, 80); });
}
