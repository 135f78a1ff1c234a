// The ride window's laps and climbs: read from the diary, or worked out from the samples for a
// ride whose laps are not stored yet (the diary works them out at the next start).

#include "data/lapstore.h"
#include "ride/frmfahrt.h"
#include "ride/laptable.h"
#include "ride/profileview.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"

#include <QPainter>
#include <QTableWidget>

using namespace Qt::StringLiterals;

void FrmFahrt::loadLaps()
{
    LapStore store(m_ctx.database);
    Result<QList<Lap>> laps = store.laps(m_rideId);
    Result<QList<Climb>> climbs = store.climbs(m_rideId);
    if (!laps || laps->isEmpty()) {
        laps = laps::of(m_recording, {});
        climbs = climbs::find(m_recording, m_figures.inPlace);
    }
    if (!climbs)
        climbs = QList<Climb>();
    m_laps->setRide(*laps, *climbs, m_figures, m_recording.size());
    QList<std::pair<qsizetype, qsizetype>> spans;
    for (const Climb &c : std::as_const(*climbs))
        spans.append({c.from, c.to});
    m_profile->setShaded(spans);
    m_track->setMarked(spans);
}

bool FrmFahrt::hasLapPage() const
{
    return m_loaded && (m_laps->lapRows().size() > 1 || m_laps->climbGrid()->rowCount() > 0);
}

void FrmFahrt::paintLapPage(QPainter &p, double unitsPerPoint)
{
    // A landscape A4 sheet in points: the laps' table, then the climbs'.
    const QSizeF sheet(842, 595);
    const double margin = 36, line = 13;
    p.save();
    p.scale(unitsPerPoint, unitsPerPoint);
    p.setPen(Qt::black);
    QFont title(font());
    title.setPixelSize(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(margin, margin - 8, sheet.width() - 2 * margin, 24), Qt::AlignLeft | Qt::AlignVCenter,
        windowTitle() + u" – Runden und Anstiege"_s);
    QFont text(font());
    text.setPixelSize(9);
    QFont bold(text);
    bold.setBold(true);
    double y = margin + 36;
    const auto table = [&](const QString &caption, const QTableWidget *grid) {
        const int columns = grid->columnCount();
        if (columns == 0 || y > sheet.height() - margin - 3 * line)
            return;
        p.setFont(bold);
        p.drawText(QPointF(margin, y), caption);
        y += line;
        // The first column wide enough for "Fahrt (keine Runden in der Datei)", the others even.
        const double first = 150, width = (sheet.width() - 2 * margin - first) / std::max(1, columns - 1);
        const auto cellRect = [&](int c) {
            return QRectF(c == 0 ? margin : margin + first + (c - 1) * width, y - line + 3,
                c == 0 ? first : width - 4, line);
        };
        for (int c = 0; c < columns; ++c)
            p.drawText(
                cellRect(c), c == 0 ? Qt::AlignLeft : Qt::AlignRight, grid->horizontalHeaderItem(c)->text());
        y += line;
        p.setFont(text);
        for (int r = 0; r < grid->rowCount() && y < sheet.height() - margin; ++r, y += line)
            for (int c = 0; c < columns; ++c)
                if (const QTableWidgetItem *item = grid->item(r, c))
                    p.drawText(cellRect(c), c == 0 ? Qt::AlignLeft : Qt::AlignRight, item->text());
        y += line;
    };
    table(u"Runden"_s, m_laps->lapGrid());
    if (m_laps->climbGrid()->rowCount() > 0)
        table(u"Anstiege"_s, m_laps->climbGrid());
    p.restore();
}
