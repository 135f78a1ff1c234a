#include "data/rideimport.h"

#include "data/stores.h"

#include <QMultiHash>

using namespace Qt::StringLiterals;

namespace rideimport {

Result<> markInDiary(QList<ImportRow> &rows, Database &database)
{
    QDate first, last;
    for (const ImportRow &r : rows) {
        if (r.state == ImportRow::State::Unreadable || !r.ride.datum.isValid())
            continue;
        first = first.isValid() ? std::min(first, r.ride.datum) : r.ride.datum;
        last = last.isValid() ? std::max(last, r.ride.datum) : r.ride.datum;
    }
    if (!first.isValid())
        return {};
    // One look at the days the files cover, through the date index.
    const Result<QList<Ride>> inDiary = RideStore(database).inRange(first, last);
    if (!inDiary)
        return fail(inDiary.error());
    QMultiHash<QDate, DiaryRide> diary;
    for (const Ride &ride : *inDiary)
        diary.insert(ride.datum, {ride.datum, ride.km.value_or(0), ride.min.value_or(0)});
    for (ImportRow &r : rows) {
        if (r.state == ImportRow::State::Unreadable)
            continue;
        for (auto it = diary.constFind(r.ride.datum); it != diary.cend() && it.key() == r.ride.datum; ++it) {
            if (sameRide(r.ride, *it)) {
                r.state = ImportRow::State::InDiary;
                r.checked = false;
                break;
            }
        }
    }
    return {};
}

Result<> store(Database &database, const QList<ImportedRide> &rides, const QString &art)
{
    QList<Ride> rows;
    rows.reserve(rides.size());
    for (const ImportedRide &r : rides)
        rows << Ride {r.datum, {}, art, r.km, double(r.minutes),
            r.pulsMax > 0 ? std::optional<double>(r.pulsMax) : std::nullopt, r.notizen};
    return RideStore(database).insert(rows);
}

} // namespace rideimport
