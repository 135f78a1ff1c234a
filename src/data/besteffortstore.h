#pragma once
// The best efforts of the recorded rides (core/besteffort.h): each ride's curves, whether it
// is left out of the bests, and the curve of a span of days over all rides. A span's whole
// months come from a curve kept per month and series, worked out again once whatever it
// rests on changed (the diary's triggers drop it); only the days at either end are read ride
// by ride. A version-1 diary has no bests.

#include "core/besteffort.h"
#include "core/recording.h"
#include "core/result.h"

#include <QDate>
#include <QHash>

#include <optional>

class Database;

class BestEffortStore
{
public:
    // What is drawn: the three series of a ride, and power per kg of body weight (the newest
    // ErgoTest with a weight on or before the ride's day; rides before any are left out).
    enum class Reihe : int { Power = 0, HeartRate = 1, Speed = 2, PowerPerKg = 3 };

    explicit BestEffortStore(Database &diary)
        : m_diary(diary)
    { }

    // Works out and keeps the ride's bests, inside a transaction the caller holds on a diary
    // that diaryschema::extend() made ours; whether it is left out stays as it was.
    Result<void> put(qint64 rideId, const Recording &recording);

    struct Mark
    {
        bool leftOut = false; // "Nicht für Bestleistungen"
        int spikes = 0; // samples left out as faults of the sensor
    };
    // Missing when the ride has no bests.
    Result<Mark> mark(qint64 rideId) const;
    // Leaves the ride out of the bests or takes it in again; emits ridesChanged for its day.
    Result<void> setLeftOut(qint64 rideId, bool leftOut);

    // The best of every grid duration over the rides from `first` to `last` (inclusive; an
    // invalid day leaves that end open) that are not left out.
    Result<besteffort::Summary> curve(Reihe reihe, const QDate &first, const QDate &last) const;
    // One ride's curve of a series; Missing when it has none.
    Result<besteffort::Curve> rideCurve(qint64 rideId, Reihe reihe) const;

    struct RideInfo
    {
        QDate datum;
        QString strecke;
    };
    // The day and route of each ride named.
    Result<QHash<qint64, RideInfo>> rides(const QList<qint64> &rideIds) const;

    // The threshold power set by hand ("Puls- und Leistungswerte") and the day it was set:
    // it counts for the rides from that day on. nullopt when none is set.
    struct Threshold
    {
        double watts = 0;
        QDate since;
        bool operator==(const Threshold &) const = default;
    };
    Result<std::optional<Threshold>> threshold() const;
    // Sets it from `today` on, or removes it (nullopt); emits settingsChanged.
    Result<void> setThreshold(std::optional<double> watts, const QDate &today);
    // The threshold a ride of `day` is measured against: the one set on or before the day,
    // else the critical power of the bests of the 90 days up to it; nullopt without either.
    struct ThresholdOfDay
    {
        double watts = 0;
        bool set = false; // else estimated
    };
    Result<std::optional<ThresholdOfDay>> thresholdOn(const QDate &day) const;

private:
    // The curve of the rides from `from` to before `to` (ISO days) not left out.
    Result<besteffort::Summary> summaryOf(Reihe reihe, const QString &from, const QString &to) const;

    Database &m_diary;
};
