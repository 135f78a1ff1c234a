#pragma once
// What the ride window reads besides the recording: the ride's row of "Rad Training" and
// the heart-rate thresholds of the ergometer test that held on the ride's day.

#include "core/result.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct RideRow
{
    QDate datum;
    QString strecke;
    QString art;
    double km = qQNaN(); // NaN where the field is empty
    double minutes = qQNaN();
    double pulsMax = qQNaN();
};

struct HeartRateZones
{
    QDate testDate; // the ergometer test they come from
    double aerobic = 0; // aerobeSchwellePuls
    double anaerobic = 0; // anaerobeSchwellePuls
};

class RideSheetStore
{
public:
    explicit RideSheetStore(Database &diary)
        : m_diary(diary)
    { }

    // Missing when the diary has no such ride.
    Result<RideRow> ride(qint64 rideId) const;
    // The thresholds of the newest test on or before `day` that names both; none without such a test.
    Result<std::optional<HeartRateZones>> zonesOn(const QDate &day) const;

private:
    Database &m_diary;
};
