/*
 * Compares imported rides with the diary, stores the chosen ones and works out stored ones anew.
 * store() lets RideStore insert the diary rows and hangs the rest on each new rowid through a
 * callback: recording, thinned track, laps, best efforts and route track. refigure() rewrites the
 * same derived data for one ride, but opens and closes the transaction itself. A step added to one
 * of the two therefore usually belongs in the other as well. Only store() emits ridesChanged.
 */
#include "data/rideimport.h"

#include "core/trackfile.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/lapstore.h"
#include "data/recordingstore.h"
#include "data/routetrackstore.h"
#include "data/stores.h"
#include "data/trackstore.h"

#include <QMultiHash>
#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;

namespace rideimport {

// Takes the earliest and latest day of the rows, fetches the diary's rides between them once and
// compares day by day. The query comes before any row is changed, so an error leaves them all
// untouched. Rows without a ride or a valid date do not widen the span.
Result<void> markInDiary(QList<ImportRow> &rows, Database &database)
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
    // A multi hash, because one day can hold several rides. A missing distance or duration is
    // compared as 0.
    QMultiHash<QDate, DiaryRide> diary;
    for (const Ride &ride : *inDiary)
        diary.insert(ride.datum, {ride.datum, ride.km.value_or(0), ride.min.value_or(0)});
    for (ImportRow &r : rows) {
        if (!r.hasRide())
            continue;
        // Entries of one key lie next to each other, so the loop ends when the key changes: a ride
        // of 5 May is compared only with the diary's rides of 5 May.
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

Result<void> store(Database &database, const QList<ImportedRide> &rides, const QString &art)
{
    return store(database, rides, QStringList(rides.size(), art));
}

Result<void> store(Database &database, const QList<ImportedRide> &rides, const QStringList &arts)
{
    // The assertion is gone in release builds; arts.value(i) then gives an empty kind for a
    // missing entry instead of reading past the end.
    Q_ASSERT(arts.size() == rides.size());
    if (const diary::Failure problem = database.problem(); problem != diary::Failure::None)
        return fail(problem); // a newer diary, a locked or damaged one: nothing is changed
    if (const Result<void> ours = diaryschema::extend(database); !ours)
        return ours;
    QList<Ride> rows;
    rows.reserve(rides.size());
    for (qsizetype i = 0; i < rides.size(); ++i) {
        const ImportedRide &r = rides[i];
        // The rows keep the order of rides, since the callback below finds its ride by the same
        // index. A maximum pulse of 0 is stored as none.
        rows << Ride {r.datum, r.strecke, arts.value(i), r.km, double(r.minutes),
            r.pulsMax > 0 ? std::optional<double>(r.pulsMax) : std::nullopt, r.notizen};
    }
    RecordingStore recordings(database);
    // Keyed by the address of the original, not by its content: three rides pointing to one file
    // object lead to one addOriginal() and three recordings with the same id.
    QHash<const OriginalFile *, qint64> originals; // the rides of one file share its copy
    const Result<void> stored
        = RideStore(database).insert(rows, [&](qsizetype i, qint64 rideId) -> Result<void> {
              const ImportedRide &r = rides[i];
              // A ride without an original gets its diary row only; recording, track, laps and the
              // rest are skipped.
              if (!r.original)
                  return {};
              auto file = originals.find(r.original.get());
              if (file == originals.end()) {
                  const Result<qint64> id = recordings.addOriginal(*r.original);
                  if (!id)
                      return fail(id.error());
                  file = originals.insert(r.original.get(), *id);
              }
              // The session's own place in its file, so that it is found there again.
              if (const Result<void> added = recordings.add(rideId, *file, r.session, r.recording, r.figures);
                  !added)
                  return added;
              if (const Result<void> thinned = TrackStore(database).put(rideId, r.recording); !thinned)
                  return thinned;
              if (const Result<void> laps = lapstore::store(database, rideId, r.recording, r.laps, r.figures);
                  !laps)
                  return laps;
              if (const Result<void> bests = BestEffortStore(database).put(rideId, r.recording); !bests)
                  return bests;
              return RouteTrackStore(database).rideStored(rideId, r.recording);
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

Result<bool> refigure(Database &database, qint64 rideId)
{
    RecordingStore recordings(database);
    // Read before replace() overwrites them. A failure here is not fatal: only the match by start
    // and the device's ascent are then missing.
    const Result<RideFigures> old = recordings.figures(rideId);
    const Result<int> place = recordings.session(rideId);
    // No stored recording is an answer, false, and not an error.
    if (!place)
        return place.error() == diary::Failure::Missing ? Result<bool>(false) : fail(place.error());
    std::optional<Activity> found;
    // An original that is missing or cannot be parsed is passed over in silence, and the stored
    // samples take its place.
    if (const Result<OriginalFile> original = recordings.original(rideId)) {
        if (const FileActivities read = trackfile::readBytes(original->bytes, original->format)) {
            // Rides stored before the session's place was kept name their place among the
            // stored rides of the file: the start tells the activity.
            for (const Activity &a : *read)
                if (old && old->start.isValid() && a.recording.start == old->start)
                    found = a;
            if (!found && *place < read->size())
                found = read->at(*place);
        }
    }
    if (!found) {
        // No original to read: the stored samples, with what the file said of its ascent.
        const Result<Recording> samples = recordings.load(rideId);
        if (!samples)
            return samples.error() == diary::Failure::Missing ? Result<bool>(false) : fail(samples.error());
        found = Activity();
        found->recording = *samples;
        // The device's own ascent is carried over from the old figures; NaN stands for none.
        found->ascentWritten = old ? old->deviceAscent : qQNaN();
        found->session = *place;
        ridefigures::complete(*found);
    }
    QSqlDatabase db = database.connection();
    // Turns None into Other, so that a failed step is not reported with the value for no failure.
    const auto failure = [&db] {
        const diary::Failure f = diary::failureOf(db.lastError());
        return f == diary::Failure::None ? diary::Failure::Other : f;
    };
    if (!db.transaction())
        return fail(failure());
    Result<void> replaced = recordings.replace(rideId, found->session, found->recording, found->figures);
    if (replaced)
        replaced = lapstore::store(database, rideId, found->recording, found->laps, found->figures);
    // This and each later failure rolls back, so the old samples, laps and figures stay together.
    if (!replaced) {
        db.rollback();
        return fail(replaced.error());
    }
    if (const Result<void> track = TrackStore(database).put(rideId, found->recording); !track) {
        db.rollback();
        return fail(track.error());
    }
    if (const Result<void> bests = BestEffortStore(database).put(rideId, found->recording); !bests) {
        db.rollback();
        return fail(bests.error());
    }
    if (const Result<void> routes = RouteTrackStore(database).rideStored(rideId, found->recording); !routes) {
        db.rollback();
        return fail(routes.error());
    }
    if (!db.commit()) {
        // The error is read before the rollback, which may replace the connection's last error.
        const diary::Failure f = failure();
        db.rollback();
        return fail(f);
    }
    return true;
}

} // namespace rideimport
