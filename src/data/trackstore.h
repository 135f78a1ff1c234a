#pragma once
// Every recorded ride's track, thinned (core/trackthin.h), for the map of every ride: kept
// in the table `Spur` when a ride is imported and again when its figures are worked out
// anew, so the map reads a few kilobytes per ride instead of its samples. Gone with its ride.

#include "core/result.h"

#include <QDate>
#include <QList>
#include <QPointF>

class Database;
struct Recording;

struct ThinTrack
{
    qint64 ride = 0; // rowid of "Rad Training"
    QDate day;
    QList<QPointF> points; // x: latitude, y: longitude
};

class TrackStore
{
public:
    explicit TrackStore(Database &diary)
        : m_diary(diary)
    { }

    // Keeps the recording's track, thinned, for the ride (inside the caller's transaction).
    Result<void> put(qint64 ride, const Recording &recording);
    // The tracks of the rides from `from` to `to` (both included; an invalid day leaves that
    // end open), by day.
    Result<QList<ThinTrack>> between(const QDate &from, const QDate &to) const;

private:
    Database &m_diary;
};
