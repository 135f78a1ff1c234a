// Best efforts in the diary: stored at import and on working a ride out again, gone with the
// ride, a span's curve from whole months and the days at its ends, a ride left out, and power
// per kg with the weight of the newest ErgoTest on or before each ride.

#include "common/schemasteps.h"
#include "common/testdiary.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "data/besteffortstore.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Reihe = BestEffortStore::Reihe;

namespace {

// A ride on `day` of `seconds` at `watts` and 150 /min, as the import stores it.
ImportedRide ride(const QDate &day, int seconds, double watts)
{
    ImportedRide r;
    r.datum = day;
    r.minutes = seconds / 60;
    r.notizen = day.toString(Qt::ISODate);
    r.start = QDateTime(day, QTime(7, 0), QTimeZone::utc());
    r.recording.start = r.start;
    for (int i = 0; i < seconds; ++i) {
        r.recording.appendTime(i);
        r.recording.setLast(r.recording.power, watts);
        r.recording.setLast(r.recording.heartRate, 150);
    }
    r.figures = ridefigures::of(r.recording);
    r.original
        = std::make_shared<const OriginalFile>(OriginalFile {u"ride.fit"_s, u"FIT"_s, QByteArray("x")});
    return r;
}

qint64 rideOn(TestDiary &t, const QDate &day)
{
    const QStringList ids
        = t.rows(u"SELECT rowid FROM [Rad Training] WHERE Notizen = '%1'"_s.arg(day.toString(Qt::ISODate)));
    return ids.size() == 1 ? ids.first().toLongLong() : -1;
}

// The best over `seconds` of the span's curve, NaN when none reaches it.
besteffort::Point best(
    BestEffortStore &store, Reihe reihe, int seconds, const QDate &first = {}, const QDate &last = {})
{
    const Result<besteffort::Summary> curve = store.curve(reihe, first, last);
    [&] { QVERIFY(curve.has_value()); }();
    const int k = besteffort::gridIndex(seconds);
    if (!curve || k >= curve->size())
        return {seconds, 0, qQNaN(), 0};
    return curve->at(k);
}

const QDate june10(2026, 6, 10), june25(2026, 6, 25), july5(2026, 7, 5);

} // namespace

class BestEffortStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spansFollowTheDiary()
    {
        TestDiary t;
        BestEffortStore store(*t.database);
        QCOMPARE(store.curve(Reihe::Power, {}, {}).value().size(), 0); // a diary of the old tables
        QVERIFY(rideimport::store(
            *t.database, {ride(june10, 600, 300), ride(june25, 1500, 250), ride(july5, 400, 280)}, u"RR"_s));
        const qint64 first = rideOn(t, june10), second = rideOn(t, june25), third = rideOn(t, july5);
        QCOMPARE(diaryschema::version(t.database->connection()).value(), diaryschema::currentVersion);
        QCOMPARE(store.mark(first).value().leftOut, false);

        QCOMPARE(best(store, Reihe::Power, 300).ride, first);
        QCOMPARE(best(store, Reihe::Power, 300).value, 300.0);
        QCOMPARE(best(store, Reihe::Power, 1200).ride, second);
        QCOMPARE(best(store, Reihe::Power, 1200).value, 250.0);
        QCOMPARE(best(store, Reihe::HeartRate, 60).value, 150.0);
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Bestleistung Monat]"_s), QStringList {"4"}); // kept
        // Days at the ends of a span, read ride by ride: 20 June to 5 July.
        QCOMPARE(best(store, Reihe::Power, 300, QDate(2026, 6, 20), july5).ride, third);
        QCOMPARE(best(store, Reihe::Power, 300, QDate(2026, 6, 20), july5).value, 280.0);
        QVERIFY(std::isnan(best(store, Reihe::Power, 600, july5, july5).value));
        QVERIFY(std::isnan(best(store, Reihe::Power, 5, QDate(2026, 8, 1), QDate(2026, 8, 31)).value));

        // Left out: the month's kept curve is worked out again without it.
        QSignalSpy changed(&t.database->events(), &DiaryEvents::ridesChanged);
        QVERIFY(store.setLeftOut(first, true));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<QList<QDate>>(), QList<QDate> {june10});
        QCOMPARE(store.mark(first).value().leftOut, true);
        QCOMPARE(best(store, Reihe::Power, 300).ride, third);
        QCOMPARE(best(store, Reihe::Power, 300, june10, june25).ride, second);

        // A ride worked out again keeps being left out.
        QVERIFY(rideimport::refigure(*t.database, first).value());
        QCOMPARE(store.mark(first).value().leftOut, true);
        QVERIFY(store.setLeftOut(first, false));
        QCOMPARE(best(store, Reihe::Power, 300).ride, first);

        // A ride moved to another month, and one deleted with its bests.
        t.exec({u"UPDATE [Rad Training] SET Datum = '2026-08-01' WHERE rowid = %1"_s.arg(first)});
        QCOMPARE(best(store, Reihe::Power, 300, june10, july5).ride, third);
        t.exec({u"DELETE FROM [Rad Training] WHERE rowid = %1"_s.arg(second)});
        QCOMPARE(
            t.rows(u"SELECT count(*) FROM Bestleistung WHERE Fahrt = %1"_s.arg(second)), QStringList {"0"});
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Bestleistung Kurven] WHERE Fahrt = %1"_s.arg(second)),
            QStringList {"0"});
        QVERIFY(std::isnan(best(store, Reihe::Power, 1200).value));
        QCOMPARE(store.mark(second).error(), diary::Failure::Missing);
        QCOMPARE(store.setLeftOut(second, true).error(), diary::Failure::Missing);
    }

    void perKiloWithTheWeightOfItsDay()
    {
        TestDiary t;
        BestEffortStore store(*t.database);
        QVERIFY(rideimport::store(*t.database, {ride(june10, 400, 300), ride(june25, 400, 250)}, u"RR"_s));
        // No weight yet: no power per kg.
        QVERIFY(std::isnan(best(store, Reihe::PowerPerKg, 300).value));
        t.exec({u"INSERT INTO ErgoTest (Datum, KG) VALUES ('2026-05-01', 80), ('2026-06-20', 75)"_s});
        // 300 W / 80 kg = 3,75 beats 250 W / 75 kg.
        QCOMPARE(best(store, Reihe::PowerPerKg, 300).ride, rideOn(t, june10));
        QCOMPARE(best(store, Reihe::PowerPerKg, 300).value, 3.75);
        // The earlier test weighs 100 kg: 3,0 against 3,33.
        t.exec({u"UPDATE ErgoTest SET KG = 100 WHERE Datum LIKE '2026-05-01%'"_s});
        QCOMPARE(best(store, Reihe::PowerPerKg, 300).ride, rideOn(t, june25));
        QCOMPARE(best(store, Reihe::PowerPerKg, 300).value, 250.0 / 75);
        QCOMPARE(best(store, Reihe::Power, 300).value, 300.0);
    }

    // A diary of the version before best efforts (and every step after them): the upgrade adds
    // the tables, and its rides, whose figures older rules made, get their bests when they are
    // worked out again.
    void upgradeGivesOlderRidesTheirBests()
    {
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, {ride(june10, 600, 300)}, u"RR"_s));
        const qint64 id = rideOn(t, june10);
        t.exec(schemasteps::withoutRoutes());
        t.exec({u"DROP TABLE Bestleistung"_s, u"DROP TABLE [Bestleistung Kurven]"_s,
            u"DROP TABLE [Bestleistung Monat]"_s, u"DROP TABLE Leistungslast"_s,
            u"DROP TABLE GeseheneDatei"_s,
            u"UPDATE Aufzeichnung SET Kennzahlen = replace(Kennzahlen, '\"rules\":%1', '\"rules\":%2')"_s
                .arg(ridefigures::rulesVersion)
                .arg(ridefigures::rulesVersion - 1),
            u"PRAGMA user_version = 4"_s}); // before the best efforts
        for (const QString &trigger :
            t.rows(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND (sql LIKE "
                   "'%Bestleistung%' OR sql LIKE '%Leistungslast%')"_s))
            t.exec({u"DROP TRIGGER [%1]"_s.arg(trigger)});
        t.database->close();
        QVERIFY(!diaryschema::upgradeOnOpen(*t.database).value().isEmpty()); // copied first
        BestEffortStore store(*t.database);
        QCOMPARE(store.mark(id).error(), diary::Failure::Missing);
        QCOMPARE(RecordingStore(*t.database).staleFigures().value(), QList<qint64> {id});
        QVERIFY(store.setThreshold(300, june10));
        QVERIFY(store.powerLoads({}, {}).value().isEmpty()); // not yet worked out
        QVERIFY(rideimport::refigure(*t.database, id).value());
        QCOMPARE(best(store, Reihe::Power, 600).value, 300.0);
        QCOMPARE(store.mark(id).value().spikes, 0);
        // Its load from power too: ten minutes at the threshold.
        const QList<BestEffortStore::PowerLoad> loads = store.powerLoads({}, {}).value();
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().ride, id);
        QVERIFY(qAbs(loads.first().load - 100.0 / 6) < 1e-9);
        QVERIFY(loads.first().threshold.set);
    }
};

QTEST_GUILESS_MAIN(BestEffortStoreTest)
#include "besteffortstore_test.moc"
