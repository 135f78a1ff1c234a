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
#include <QPainter>
#include <algorithm>

using namespace Qt::StringLiterals;

PrintText Bio::printText() const
{
    PrintText out;
    out.text(QDir::toNativeSeparators(m_cdlFileName)).endLine();
    out.endLine();
    out.text(u"Datum: "_s).zone().text(box(u"Text1"_s)->text()).endLine();
    out.text(u"Geburtsdatum: "_s + box(u"Text2"_s)->text()).endLine();
    out.endLine();
    out.text(label(u"Label4"_s)->text() + u", "_s + box(u"Text13"_s)->text()).endLine();
    out.text(label(u"Label3"_s)->text() + u", "_s + box(u"Text14"_s)->text()).endLine();
    out.text(label(u"Label5"_s)->text() + u", "_s + box(u"Text15"_s)->text()).zone().endLine();
    out.endLine();
    out.text(label(u"Label6"_s)->text()).endLine(); // also when hidden: the last pocket found
    return out;
}

// The chart as a picture sharp enough for paper: its printed area gets at least
// 300 dots per inch both ways.
QImage Bio::printPicture() const
{
    const QSize logical = m_chart->size();
    const QSize dots = chartPrintDots();
    const double ratio
        = std::max({double(dots.width()) / logical.width(), double(dots.height()) / logical.height(), 1.0});
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    static_cast<QWidget *>(m_chart)->render(&image); // the widget, not only its scene
    image.setDevicePixelRatio(1);
    // The chart's drawing starts at the picture's left edge, which stands on the text
    // margin: the white beside it on screen moves to the right.
    const QRgb white = qRgb(255, 255, 255);
    int left = 0;
    for (bool blank = true; blank && left < image.width(); left += blank) {
        for (int y = 0; y < image.height() && blank; ++y)
            blank = image.pixel(left, y) == white;
    }
    if (left == 0 || left == image.width())
        return image;
    QImage shifted(image.size(), image.format());
    shifted.fill(Qt::white);
    QPainter(&shifted).drawImage(-left, 0, image);
    return shifted;
}

void Bio::mnu_DateiDrucken_Click()
{
    // The chart goes through the clipboard, as the picture holder took it from there.
    const QImage chart = printPicture();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setImage(chart);
    const QImage taken = clipboard->image();
    m_picture1 = taken.isNull() ? chart : taken;
    m_form.get<QLabel>(u"Picture1"_s)->setPixmap(QPixmap::fromImage(m_picture1));

    const QString path = m_ctx.paths.resolve(u"C:\\spur\\bio.txt"_s);
    if (!savePrintText(printText(), path, m_ctx.dialogs, this))
        return;
    const QImage picture = m_picture1;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 10, 10, 60,
        // On the text's left margin, so that the chart lines up with the lines above it.
        [picture](Printer &printer, const PrintGeometry &g) {
            printer.paintPicture(picture, g.startX, 45, 80, 80);
        });
}
