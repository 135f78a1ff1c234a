#include "data/rideimport.h"

#include "data/database.h"
#include "data/diaryevents.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/stores.h"

#include <QMultiHash>

using namespace Qt::StringLiterals;

namespace rideimport {

Result<> markInDiary(QList<ImportRow> &rows, Database &database)
{
    QDate first, last;
    for (const ImportRow &r : rows) {
        if (!r.hasRide() || !r.ride.datum.isValid())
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
        if (!r.hasRide())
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
    if (const diary::Failure problem = database.problem(); problem != diary::Failure::None)
        return fail(problem); // a newer diary, a locked or damaged one: nothing is changed
    if (const Result<> ours = diaryschema::extend(database); !ours)
        return ours;
    QList<Ride> rows;
    rows.reserve(rides.size());
    for (const ImportedRide &r : rides)
        rows << Ride {r.datum, {}, art, r.km, double(r.minutes),
            r.pulsMax > 0 ? std::optional<double>(r.pulsMax) : std::nullopt, r.notizen};
    RecordingStore recordings(database);
    QHash<const OriginalFile *, qint64> originals; // the rides of one file share its copy
    QHash<const OriginalFile *, int> sessions;
    const Result<> stored = RideStore(database).insert(rows, [&](qsizetype i, qint64 rideId) -> Result<> {
        const ImportedRide &r = rides[i];
        if (!r.original)
            return {};
        auto file = originals.constFind(r.original.get());
        if (file == originals.cend()) {
            const Result<qint64> id = recordings.addOriginal(*r.original);
            if (!id)
                return fail(id.error());
            file = originals.insert(r.original.get(), *id);
        }
        const int session = sessions[r.original.get()]++;
        return recordings.add(rideId, *file, session, r.recording, r.figures);
    });
    if (stored) {
        QList<QDate> days;
        for (const Ride &r : rows)
            if (!days.contains(r.datum))
                days << r.datum;
        Q_EMIT database.events().ridesChanged(days);
    }
    return stored;
}

} // namespace rideimport
