#include "core/importedride.h"

#include "core/trackfile.h"

#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

ImportedRide toRide(const Activity &activity, const QString &fileName, const QTimeZone &zone)
{
    ImportedRide r;
    r.recording = activity.recording;
    r.figures = activity.figures;
    r.original = activity.original;
    r.start = activity.start;
    r.datum = activity.start.toTimeZone(zone).date();
    r.km = std::round(activity.metres / 100.0) / 10.0;
    r.minutes = int(std::floor(activity.seconds / 60.0 + 0.5));
    r.pulsMax = activity.maxHeartRate;
    r.sport = activity.sport;
    r.notizen = fileName.left(notizenLimit);
    return r;
}

bool isCycling(const QString &sport)
{
    // A file that does not name its sport is taken for a ride: this is a cycling diary.
    return sport.isEmpty() || sport == u"cycling"_s || sport == u"e_biking"_s;
}

bool sameRide(const ImportedRide &ride, const DiaryRide &diary)
{
    // The diary keeps what was typed; a little slack for the decimal that was rounded away.
    constexpr double slack = 1e-9;
    return ride.datum == diary.datum && std::abs(ride.km - diary.km) <= 0.1 + slack
        && std::abs(ride.minutes - diary.minutes) <= 1 + slack;
}

bool sameRide(const ImportedRide &a, const ImportedRide &b)
{
    if (a.start.isValid() && b.start.isValid() && std::abs(a.start.secsTo(b.start)) <= 120)
        return true;
    return sameRide(a, DiaryRide {b.datum, b.km, double(b.minutes)});
}

QList<ImportRow> rowsOf(const QString &fileName, const FileActivities &read, const QTimeZone &zone)
{
    QList<ImportRow> rows;
    if (!read) {
        ImportRow row;
        row.fileName = fileName;
        row.state = read.error().kind == ReadFailure::Kind::PlannedRoute ? ImportRow::State::Planned
                                                                         : ImportRow::State::Unreadable;
        row.reason = read.error();
        return {row};
    }
    for (const Activity &a : *read) {
        ImportRow row;
        row.fileName = fileName;
        row.ride = toRide(a, fileName, zone);
        if (!isCycling(a.sport))
            row.state = ImportRow::State::NotCycling;
        else if (row.ride.km == 0 && row.ride.minutes == 0)
            row.state = ImportRow::State::Empty;
        row.checked = row.state == ImportRow::State::New;
        rows.append(row);
    }
    return rows;
}

void markInSelection(QList<ImportRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].state != ImportRow::State::New)
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            const ImportRow &earlier = rows[j];
            const bool ride = earlier.state == ImportRow::State::New
                || earlier.state == ImportRow::State::InDiary
                || earlier.state == ImportRow::State::InSelection;
            if (ride && sameRide(rows[i].ride, earlier.ride)) {
                rows[i].state = ImportRow::State::InSelection;
                rows[i].checked = false;
                break;
            }
        }
    }
}

QList<ImportRow> rowsOfFile(const QString &path, const QTimeZone &zone)
{
    return rowsOf(QFileInfo(path).fileName(), trackfile::readFile(path), zone);
}
