#pragma once
// A ride with a recording in a test diary, for the tests of the windows that show one.

#include "common/testdiary.h"
#include "core/recording.h"
#include "core/ridefigures.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"

#include <QSqlDatabase>
#include <QTest>

namespace recordedride {

using namespace Qt::StringLiterals;

inline qint64 lastRide(TestDiary &t)
{
    return t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
}

// A ride of five samples, ten seconds and 100 m apart, whose figures are worked out by hand
// in the tests. Without power and pulse it is what a device without those sensors records.
inline Recording handRide(bool withPowerAndPulse = true)
{
    Recording r;
    r.start = QDateTime(QDate(2026, 5, 10), QTime(8, 0), QTimeZone::utc());
    r.time = {0, 10, 20, 30, 40};
    r.lat = {48.0, 48.0009, 48.0018, 48.0027, 48.0036};
    r.lon = {11.0, 11.0, 11.0, 11.0, 11.0};
    r.distance = {0, 100, 200, 300, 400};
    r.altitude = {100, 110, 120, 115, 125};
    r.speed = {10, 10, 12, 10, 10};
    if (withPowerAndPulse) {
        r.heartRate = {120, 130, 140, 170, 160};
        r.power = {200, 210, 260, 230, 240};
        r.cadence = {80, 90, 90, 90, 90};
    }
    return r;
}

// Stores a ride of 10 May 2026 with the recording; gives its rowid.
inline qint64 storeRide(TestDiary &t, const Recording &r, const QByteArray &original = "original bytes")
{
    t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN, PulsMax, Notizen) "
            "VALUES ('2026-05-10', 'Runde', 'RR', 0.4, 1, 170, 'Handfahrt')"_s});
    const qint64 ride = lastRide(t);
    [&] { QVERIFY(diaryschema::extend(*t.database).has_value()); }();
    QSqlDatabase db = t.database->connection();
    RecordingStore store(*t.database);
    db.transaction();
    const Result<qint64> file = store.addOriginal({u"fahrt.fit"_s, u"FIT"_s, original});
    [&] { QVERIFY(file.has_value()); }();
    [&] { QVERIFY(store.add(ride, *file, 0, r, ridefigures::of(r)).has_value()); }();
    db.commit();
    return ride;
}

} // namespace recordedride
