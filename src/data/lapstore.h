#pragma once
// The laps and climbs of each recorded ride, worked out from its samples and the laps its
// file wrote (core/laps.h, core/climbs.h) and kept beside the recording: written at import
// and whenever the rules change, deleted with the recording by the diary's trigger.

#include "core/climbs.h"
#include "core/laps.h"
#include "core/result.h"

class Database;

class LapStore
{
public:
    explicit LapStore(Database &diary)
        : m_diary(diary)
    { }

    // The ride's laps in their order; the one lap of the whole ride for a file without laps;
    // none for a ride stored before the diary kept laps.
    Result<QList<Lap>> laps(qint64 rideId) const;
    Result<QList<Climb>> climbs(qint64 rideId) const;

    // Puts the laps and climbs in place of the ride's, inside a transaction the caller holds.
    Result<void> replace(qint64 rideId, const QList<Lap> &laps, const QList<Climb> &climbs);

private:
    Database &m_diary;
};

namespace lapstore {
// Works out the laps and climbs of a recording and stores them for the ride (replacing any),
// inside a transaction the caller holds.
Result<void> store(Database &diary, qint64 rideId, const Recording &recording,
    const QList<DeviceLap> &written, const RideFigures &figures);
} // namespace lapstore
