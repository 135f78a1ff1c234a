#include "data/rideimport.h"

#include "core/jetsql.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace rideimport {

namespace {
// A failed step is a failure even when SQLite's code says nothing more.
diary::Failure failureOrOther(const QSqlError &error)
{
    const diary::Failure failure = diary::failureOf(error);
    return failure == diary::Failure::None ? diary::Failure::Other : failure;
}
} // namespace

bool markInDiary(QList<ImportRow> &rows, QSqlDatabase db)
{
    QDate first, last;
    for (const ImportRow &r : rows) {
        if (!r.hasRide() || !r.ride.datum.isValid())
            continue;
        first = first.isValid() ? std::min(first, r.ride.datum) : r.ride.datum;
        last = last.isValid() ? std::max(last, r.ride.datum) : r.ride.datum;
    }
    if (!first.isValid())
        return true;
    // One look at the days the files cover, through the date index.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(u"SELECT [Datum], [KM], [MIN] FROM [Rad Training] WHERE [Datum] >= ? AND [Datum] < ?"_s);
    q.addBindValue(jetsql::isoDate(first));
    q.addBindValue(jetsql::isoDate(last.addDays(1)));
    if (!q.exec())
        return false;
    QMultiHash<QDate, DiaryRide> diary;
    while (q.next()) {
        const QDate d = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
        diary.insert(d, {d, q.value(1).toDouble(), q.value(2).toDouble()});
    }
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
    return true;
}

diary::Failure store(Database &diary, const QList<ImportedRide> &rides, const QString &art)
{
    if (const diary::Failure problem = diary.problem(); problem != diary::Failure::None)
        return problem; // a newer diary, a locked or damaged one: nothing is changed
    if (const Result<void> ours = diaryschema::extend(diary); !ours)
        return ours.error();
    QSqlDatabase db = diary.connection();
    if (!db.transaction())
        return failureOrOther(db.lastError());
    RecordingStore recordings(diary);
    QHash<const OriginalFile *, qint64> originals; // the rides of one file share its copy
    QHash<const OriginalFile *, int> sessions;
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO [Rad Training] ([Datum], [Strecke], [Art], [KM], [MIN], [PulsMax], "
              "[Notizen]) VALUES (?, NULL, ?, ?, ?, ?, ?)"_s);
    const auto undo = [&db](diary::Failure failure) {
        db.rollback();
        return failure;
    };
    for (const ImportedRide &r : rides) {
        q.addBindValue(jetsql::isoDate(r.datum));
        q.addBindValue(art.isEmpty() ? QVariant() : QVariant(art));
        q.addBindValue(r.km);
        q.addBindValue(double(r.minutes));
        q.addBindValue(r.pulsMax > 0 ? QVariant(double(r.pulsMax)) : QVariant());
        q.addBindValue(r.notizen.isEmpty() ? QVariant() : QVariant(r.notizen));
        if (!q.exec())
            return undo(failureOrOther(q.lastError()));
        if (!r.original)
            continue;
        const qint64 rideId = q.lastInsertId().toLongLong();
        auto file = originals.constFind(r.original.get());
        if (file == originals.cend()) {
            const Result<qint64> id = recordings.addOriginal(*r.original);
            if (!id)
                return undo(id.error());
            file = originals.insert(r.original.get(), *id);
        }
        const int session = sessions[r.original.get()]++;
        if (const Result<void> ok = recordings.add(rideId, *file, session, r.recording, r.figures); !ok)
            return undo(ok.error());
    }
    if (!db.commit())
        return undo(failureOrOther(db.lastError()));
    Q_EMIT diary.events().ridesChanged();
    return diary::Failure::None;
}

} // namespace rideimport
