#pragma once
// What the form curve reads from the diary: the heart-rate values (settings "puls/..."),
// the sum of each day's ride loads, one ride's load, and the races and ergometer tests
// it marks. The daily sums are made by SQLite in one grouped query; rides with a
// recorded heart rate are then weighed by their recording.

#include "core/result.h"
#include "core/trainingload.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

class TrainingLoadStore
{
public:
    explicit TrainingLoadStore(Database &diary)
        : m_diary(diary)
    { }

    // The heart-rate values as stored, each missing one by its default (the start value of
    // fitness and fatigue stays nullopt: its default follows the rides, see defaultStart).
    Result<trainingload::HeartRateValues> heartRateValues();
    // The values a diary without stored ones uses: maximaler Puls the highest `maxPuls`
    // of "ErgoTest", else the highest `PulsMax` of "Rad Training", else 190; Ruhepuls 60.
    Result<trainingload::HeartRateValues> defaultHeartRateValues();
    // Stores all of them (a start value of nullopt as none) and tells the diary's listeners
    // (settingsChanged).
    Result<void> setHeartRateValues(const trainingload::HeartRateValues &values);
    // The start value a diary without a stored one uses (trainingload::defaultStart) on `today`.
    Result<double> defaultStart(const trainingload::HeartRateValues &values, const QDate &today);

    struct DailyLoads
    {
        QList<std::pair<QDate, double>> loads; // one row per day with rides, in day order
        int withoutValidTime = 0; // rides that count nothing: no heart rate, MIN empty or absurd
        int withoutDate = 0; // rides without a readable day
        int estimated = 0; // rides weighed by their riding time alone
        int rides = 0;
        QHash<QDate, int> withoutValidTimeOn; // the days of those rides, how many on each
        // Which load each day's rides used: from power, from heart rate, from the riding time.
        struct Sources
        {
            int power = 0;
            int heartRate = 0;
            int time = 0;
            bool operator==(const Sources &) const = default;
        };
        QHash<QDate, Sources> sourcesOn;
    };
    // Every day's summed load; with `from` and `to`, of those days only (both included).
    Result<DailyLoads> dailyLoads(
        const trainingload::HeartRateValues &values, QDate from = {}, QDate to = {});
    // The same of the days from `from` to `to`, reading the heart-rate values only when a ride
    // recorded with heart rate needs them: their defaults read every ride of the diary.
    Result<DailyLoads> dailyLoads(QDate from, QDate to);
    // The summed load of the rides from `from` to `to` (both included).
    Result<double> loadBetween(QDate from, QDate to, const trainingload::HeartRateValues &values);
    // The same, reading the heart-rate values only when a ride recorded with heart rate needs them.
    Result<double> loadBetween(QDate from, QDate to);
    // The form of `today` on the curve of every ride up to it; nullopt when the diary has no
    // ride. Reads only the days that still weigh (trainingload::formHorizonDays).
    Result<std::optional<double>> todaysForm(const QDate &today);
    // One ride's load (by the rowid of "Rad Training"); nullopt when it counts nothing.
    Result<std::optional<trainingload::RideLoad>> rideLoad(
        qint64 rideId, const trainingload::HeartRateValues &values);

    struct Mark
    {
        QDate day;
        QString text; // the race's `Strecke`, the test's `Ort`
    };
    Result<QList<Mark>> races();
    Result<QList<Mark>> tests();

    // Settings keys.
    static QString maxPulsKey();
    static QString ruhepulsKey();
    static QString weightingKey();
    static QString startFitnessKey();

private:
    // The heart-rate records of rides that have one, with the ride's day and riding time.
    struct RecordedRide
    {
        QDate day;
        std::optional<double> minutes;
        trainingload::HeartRateRecord record;
    };
    // Of the days from `from` to `to` when both are given; of one ride when `rideId` is.
    Result<QHash<qint64, RecordedRide>> recordedRides(QDate from = {}, QDate to = {}, qint64 rideId = -1);
    using ValuesOf = std::function<Result<trainingload::HeartRateValues>()>;
    // The rides that count more than their riding time: by their power where their day has a
    // threshold (trainingload::powerLoadScale), else by their heart rate.
    struct CountedRide
    {
        QDate day;
        std::optional<double> minutes;
        trainingload::RideLoad load;
    };
    Result<QHash<qint64, CountedRide>> countedRides(
        const ValuesOf &valuesOf, QDate from = {}, QDate to = {}, qint64 rideId = -1);
    Result<DailyLoads> dailyLoadsWith(const ValuesOf &valuesOf, QDate from, QDate to);
    Result<double> loadBetweenWith(QDate from, QDate to, const ValuesOf &valuesOf);
    Result<QList<Mark>> marks(const QString &sql);
    // The day of the diary's first ride with a readable day, or with `before` of the last ride
    // before that day; null for none. Walks the index on Datum from that end.
    Result<QDate> firstRideDay(const QDate &before = {});

    Database &m_diary;
};
