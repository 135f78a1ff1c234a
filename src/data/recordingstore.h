#pragma once
// The recordings of imported rides: the samples, the figures worked out from them and the
// original file, each kept with the ride of "Rad Training" it belongs to (by its rowid,
// which SQLite keeps through VACUUM and the file copy of a backup). A recording goes with
// its ride: the diary's triggers delete it in the same statement, and an original file with
// its last recording. A version-1 diary has no recording.

#include "core/recording.h"
#include "core/result.h"
#include "core/ridefigures.h"

#include <QSet>
#include <QSqlQuery>

class Database;

class RecordingStore
{
public:
    explicit RecordingStore(Database &diary)
        : m_diary(diary)
    { }

    // Whether the ride has a recording.
    Result<bool> has(qint64 rideId) const;
    // The rides that have one, without reading any sample.
    Result<QSet<qint64>> ridesWithRecording() const;
    // Missing when the ride has none, Damaged when the stored samples cannot be read.
    Result<Recording> load(qint64 rideId) const;
    Result<RideFigures> figures(qint64 rideId) const;
    Result<OriginalFile> original(qint64 rideId) const;
    // Whether the ride has its original file, without reading it (Missing when not).
    Result<void> hasOriginal(qint64 rideId) const;
    // Every ride's heart-rate summary, without reading any sample; damaged ones left out.
    Result<QList<HeartRateSummary>> heartRateSummaries() const;

    // The rides whose stored figures were worked out by rules older than
    // ridefigures::rulesVersion, without reading a sample.
    Result<QList<qint64>> staleFigures() const;
    // The session's place in its original file.
    Result<int> session(qint64 rideId) const;

    // Writing, inside a transaction the caller holds on the diary's connection, on a
    // diary that diaryschema::extend() made ours. Returns the original's id.
    Result<qint64> addOriginal(const OriginalFile &file);
    Result<void> add(qint64 rideId, qint64 originalId, int session, const Recording &recording,
        const RideFigures &figures);
    // Puts new samples and figures (and the session's place) in place of the ride's.
    Result<void> replace(qint64 rideId, int session, const Recording &recording, const RideFigures &figures);

private:
    Result<bool> extended() const;
    // The ride's row of a query that binds its rowid; Missing when it has no recording.
    Result<QSqlQuery> rowOf(const QString &sql, qint64 rideId) const;

    Database &m_diary;
};
