// The ride window's printed page and the copy of the original file.

#include "ride/frmfahrt.h"

#include "data/recordingstore.h"
#include "ride/profileview.h"
#include "ride/ridesheet.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"

#include <QDir>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

void FrmFahrt::paintPage(QPainter &p, double unitsPerPoint)
{
    // A landscape A4 sheet in points: title, the figures on the left, the track on the right,
    // the profile across the foot.
    const QSizeF sheet(842, 595);
    const double margin = 36;
    p.save();
    // From here on all lengths are points of the sheet, whatever the device's resolution. The
    // restore at the end gives the caller the painter back as it was.
    p.scale(unitsPerPoint, unitsPerPoint);
    p.setPen(Qt::black);
    QFont title(font());
    // Pixel sizes are scaled along with the painter, so 16 is 16 points on the sheet; a point size
    // would depend on the device's resolution as well.
    title.setPixelSize(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(margin, margin - 8, sheet.width() - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter,
        windowTitle());
    QFont text(font());
    text.setPixelSize(9);
    p.setFont(text);
    const double top = margin + 26;
    const double left = 250;
    double y = top;
    const double line = 13;
    // The label tells whether a stretch is chosen, since selectStretch shows and hides it. It is
    // null if the recording could not be read, and it counts as visible only while the window
    // itself is shown.
    const bool stretch = m_lblAbschnitt && m_lblAbschnitt->isVisible();
    if (stretch) {
        QFont bold(text);
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QPointF(margin + 92, y), u"Ganze Fahrt"_s);
        p.drawText(QPointF(margin + 150, y), u"Abschnitt"_s);
        p.setFont(text);
        y += line;
    }
    for (int row = 0; row < m_figuresGrid->rowCount(); ++row) {
        const auto *name = m_figuresGrid->itemAtPosition(row, 0);
        const auto *value = m_figuresGrid->itemAtPosition(row, 1);
        // The row of headings has nothing in column 0 and is passed over; the headings were drawn
        // above where they are needed.
        if (!name || !value)
            continue;
        // Cuts off the eight characters of "lblWert_", so "lblWert_start" gives "start".
        const QString key = value->widget()->objectName().mid(8);
        const QString label = static_cast<QLabel *>(name->widget())->text();
        QString whole = static_cast<QLabel *>(value->widget())->text();
        // Without a stretch the start has the column to itself: date and time wrap over two lines
        // without a label, and the next row begins 28 points further down.
        if (key == u"start"_s && !stretch) {
            p.drawText(QRectF(margin, y - 10, left - margin - 10, 2 * line), Qt::TextWordWrap, whole);
            y += 2 * line + 2;
            continue;
        }
        // Beside a stretch only 58 points lie between the two columns of values, so the time
        // stands without its date.
        if (key == u"start"_s)
            whole = m_figures.start.toLocalTime().time().toString(u"HH:mm"_s) + u" Uhr"_s;
        p.drawText(QPointF(margin, y), label);
        p.drawText(QPointF(margin + 92, y), whole);
        if (stretch)
            p.drawText(QPointF(margin + 150, y), m_stretchTexts.value(key));
        y += line;
    }
    if (m_zoneBar->isVisible()) {
        y += 6;
        m_zoneBar->paintBar(p, QRectF(margin, y, left - margin - 14, 14));
        y += 20;
    }
    // Printed without the bar too, as the text then says why there are no zones.
    p.drawText(QRectF(margin, y, left - margin - 14, 5 * line), Qt::TextWordWrap, m_zoneText);

    // Runs from 52 to 352 points down the sheet. The frame is drawn even for a ride without a
    // track. The profile below begins 12 points further on, at 364, and has 195 points left above
    // the lower margin.
    const QRectF trackArea(left, top - 10, sheet.width() - margin - left, 300);
    if (m_track->hasTrack())
        m_track->paintTrack(p, trackArea);
    p.setPen(QPen(Qt::gray, 0.5));
    p.drawRect(trackArea);

    // The profile as the window shows it, scaled into the foot of the page (vector in a PDF).
    const QRectF profileArea(margin, trackArea.bottom() + 12, sheet.width() - 2 * margin,
        sheet.height() - margin - trackArea.bottom() - 12);
    // The marker only follows the mouse and does not belong on paper. It is taken off for the
    // rendering and put back afterwards, so the window looks as before.
    const qsizetype marker = m_profile->marker();
    m_profile->setMarker(-1);
    QGraphicsScene *scene = m_profile->scene();
    scene->render(&p, profileArea, m_profile->chart()->sceneBoundingRect(), Qt::KeepAspectRatio);
    m_profile->setMarker(marker);
    p.restore();
}

void FrmFahrt::cmdDrucken_Click()
{
    Printer &printer = m_ctx.printer;
    printer.beginJob(m_ctx.paths.resolve(u"C:\\Spur\\fahrt.txt"_s));
    printer.setLandscape(true);
    printer.paintSheet(
        [this](QPainter &painter, double unitsPerPoint) { paintPage(painter, unitsPerPoint); });
    if (hasLapPage())
        printer.paintSheet(
            [this](QPainter &painter, double unitsPerPoint) { paintLapPage(painter, unitsPerPoint); });
    // The job is only finished by endDoc, so its result is looked at before the name of a PDF.
    // That name is set when the sheets went into a file instead of to a printer, and the user is
    // told where it lies.
    if (!printer.endDoc())
        m_ctx.dialogs.message(this, u"Die Fahrt konnte nicht gedruckt werden."_s, windowTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!printer.pdfWritten().isEmpty())
        m_ctx.dialogs.message(this,
            u"Es ist kein Drucker eingerichtet.\r\nDie Fahrt wurde als PDF gespeichert:\r\n%1"_s.arg(
                QDir::toNativeSeparators(printer.pdfWritten())),
            windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}

void FrmFahrt::cmdOriginal_Click()
{
    RecordingStore store(m_ctx.database);
    const Result<OriginalFile> original = store.original(m_rideId);
    if (!original) {
        m_ctx.dialogs.message(this, u"Die Originaldatei dieser Fahrt kann nicht gelesen werden."_s,
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // Without a dot, section returns the whole name, which is why the filter below compares the
    // suffix with the name. "tour.FIT" gives "fit"; "tour" gives "tour" and so only the filter for
    // all files.
    const QString suffix = original->name.section(u'.', -1).toLower();
    const QString filter
        = original->format.isEmpty() || suffix.isEmpty() || suffix == original->name.toLower()
        ? u"Alle Dateien (*.*)|*.*"_s
        : u"%1-Dateien (*.%2)|*.%2|Alle Dateien (*.*)|*.*"_s.arg(original->format, suffix);
    const QString chosen
        = m_ctx.dialogs.saveFileName(this, {u"Originaldatei speichern"_s, filter, original->name, 2});
    if (chosen.isEmpty())
        return;
    QSaveFile file(chosen);
    // QSaveFile writes beside the target and replaces it only on commit. As the conditions are
    // tested in order, a failed open or a short write never reaches commit, and a file already
    // there keeps its contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(original->bytes) != original->bytes.size()
        || !file.commit())
        m_ctx.dialogs.message(this,
            u"Die Datei %1 konnte nicht gespeichert werden."_s.arg(QDir::toNativeSeparators(chosen)),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
    else
        m_ctx.dialogs.message(this,
            u"Die Originaldatei ist als %1 gespeichert."_s.arg(QDir::toNativeSeparators(chosen)),
            windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}
