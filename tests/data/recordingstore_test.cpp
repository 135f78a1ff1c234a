// Recordings in the diary: stored with their rides by the import, read back whole, gone with
// their ride, kept through VACUUM and a copy of the file; the schema versions on opening; a
// damaged recording and a process killed in the middle of an import.

#include "common/sourcepath.h"
#include "common/testdiary.h"
#include "common/testfiles.h"
#include "core/importedride.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/rideimport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString deviceFixture(const QString &name)
{
    return sourcePath(u"tests/fixtures/devices/"_s + name);
}

QString fitFixture(const QString &name)
{
    return sourcePath(u"tests/fixtures/fit/"_s + name);
}

// The rides of the files as the import window would store them.
QList<ImportedRide> ridesOf(const QStringList &paths)
{
    QList<ImportedRide> rides;
    for (const QString &path : paths) {
        [&] { QVERIFY2(QFile::exists(path), qPrintable(path)); }();
        for (const ImportRow &row : rowsOfFile(path, QTimeZone::utc()))
            if (row.hasRide())
                rides.append(row.ride);
    }
    return rides;
}

qint64 rideIdOf(TestDiary &t, const QString &notizen)
{
    const QStringList ids = t.rows(u"SELECT rowid FROM [Rad Training] WHERE Notizen = '%1'"_s.arg(notizen));
    return ids.size() == 1 ? ids.first().toLongLong() : -1;
}

} // namespace

class RecordingStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The import stores each ride's samples, figures and original file; they come back whole.
    void importKeepsTheWholeRide()
    {
        TestDiary t;
        RecordingStore store(*t.database);
        QCOMPARE(diaryschema::version(t.database->connection()).value(), 1);
        QCOMPARE(store.ridesWithRecording().value(), QSet<qint64>());
        QCOMPARE(store.heartRateSummaries().value().size(), 0);
        QCOMPARE(
            t.rows(u"SELECT count(*) FROM sqlite_master WHERE name = 'Aufzeichnung'"_s), QStringList {"0"});

        const QString file = deviceFixture(u"zwift-turbo.fit"_s);
        const QList<ImportedRide> rides = ridesOf({file});
        QCOMPARE(rides.size(), 1);
        QSignalSpy changed(&t.database->events(), &DiaryEvents::ridesChanged);
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QList<QDate>>(), QList<QDate> {QDate(2021, 7, 22)});
        QCOMPARE(diaryschema::version(t.database->connection()).value(), diaryschema::currentVersion);
        QCOMPARE(QDir(t.database->safetyFolder()).entryList(QDir::Files).size(), 1); // the copy before

        // "Rad Training" as ever: seven columns, the four numbers.
        QCOMPARE(t.rows(u"SELECT count(*) FROM pragma_table_info('Rad Training')"_s), QStringList {"7"});
        QCOMPARE(t.rows(u"SELECT Datum, Art, KM, MIN, PulsMax, Notizen FROM [Rad Training]"_s),
            QStringList {u"2021-07-22|RR|28.3|53|173|zwift-turbo.fit"_s});
        const qint64 id = rideIdOf(t, u"zwift-turbo.fit"_s);
        QVERIFY(store.has(id).value());
        QVERIFY(!store.has(id + 1).value());
        QCOMPARE(store.ridesWithRecording().value(), QSet<qint64> {id});

        const Result<OriginalFile> original = store.original(id);
        QVERIFY(original.has_value());
        QCOMPARE(original->name, u"zwift-turbo.fit"_s);
        QCOMPARE(original->format, u"FIT"_s);
        QVERIFY(original->bytes == bytesOf(file)); // byte for byte

        const Result<Recording> samples = store.load(id);
        QVERIFY(samples.has_value());
        QCOMPARE(samples->size(), rides.first().recording.size());
        QCOMPARE(samples->power, rides.first().recording.power);
        QCOMPARE(samples->heartRate, rides.first().recording.heartRate);
        const Result<RideFigures> figures = store.figures(id);
        QVERIFY(figures.has_value());
        QCOMPARE(figures->movingSeconds, rides.first().figures.movingSeconds);
        QCOMPARE(figures->start, rides.first().figures.start);

        const QList<HeartRateSummary> summaries = store.heartRateSummaries().value();
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first().rideId, id);
        QCOMPARE(summaries.first().secondsAtBpm, rides.first().figures.heartRateSeconds);
        QCOMPARE(summaries.first().averageHeartRate, rides.first().figures.averageHeartRate);

        QCOMPARE(store.load(id + 1).error(), diary::Failure::Missing);
        QCOMPARE(store.original(id + 1).error(), diary::Failure::Missing);
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);
    }

    // A multisport file's rides share one copy of the file; it goes with its last ride. Deleting
    // a ride deletes its recording in the same statement, whoever deletes it.
    void recordingGoesWithItsRide()
    {
        TestDiary t;
        RecordingStore store(*t.database);
        const QList<ImportedRide> rides
            = ridesOf({fitFixture(u"sample_mulitple_header.fit"_s), deviceFixture(u"0134902991.fit"_s)});
        QCOMPARE(rides.size(), 6);
        QVERIFY(rideimport::store(*t.database, rides, u"MTB"_s));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Originaldatei"_s), QStringList {"2"});
        QCOMPARE(t.rows(u"SELECT count(*) FROM Aufzeichnung"_s), QStringList {"6"});
        QCOMPARE(t.rows(u"SELECT group_concat(Sitzung) FROM Aufzeichnung WHERE Datei = 1"_s),
            QStringList {"0,1,2,3,4"});

        const QStringList multi = t.rows(u"SELECT rowid FROM [Rad Training] WHERE Notizen LIKE 'sample%'"_s);
        for (qsizetype i = 0; i < multi.size(); ++i) {
            t.exec({u"DELETE FROM [Rad Training] WHERE rowid = %1"_s.arg(multi[i])});
            QVERIFY(!store.has(multi[i].toLongLong()).value());
            QCOMPARE(t.rows(u"SELECT count(*) FROM Originaldatei"_s),
                QStringList {i + 1 < multi.size() ? "2" : "1"});
        }
        const qint64 other = rideIdOf(t, u"0134902991.fit"_s);
        QVERIFY(store.has(other).value());
        QCOMPARE(
            t.rows(u"SELECT count(*) FROM Aufzeichnung a LEFT JOIN [Rad Training] r ON r.rowid = a.Fahrt "
                   "WHERE r.rowid IS NULL"_s),
            QStringList {"0"});
        // The samples go with their recording.
        QCOMPARE(t.rows(u"SELECT (SELECT count(*) FROM Proben), (SELECT count(*) FROM Aufzeichnung), "
                        "(SELECT count(*) FROM Proben p LEFT JOIN Aufzeichnung a ON a.Fahrt = p.Fahrt "
                        "WHERE a.Fahrt IS NULL)"_s),
            QStringList {"1|1|0"});
    }

    // A ride keeps its session's own place in the file, whichever of the file's sessions are
    // stored, so that the file's other sessions and laps are found again.
    void sessionKeepsItsPlace()
    {
        TestDiary t;
        const QList<ImportedRide> all = ridesOf({fitFixture(u"sample_mulitple_header.fit"_s)});
        QList<ImportedRide> bikes;
        QStringList places;
        for (qsizetype i = 0; i < all.size(); ++i)
            if (isCycling(all[i].sport)) {
                bikes.append(all[i]);
                places.append(QString::number(i));
            }
        QVERIFY(!bikes.isEmpty() && places.first() != u"0"_s);
        QVERIFY(rideimport::store(*t.database, bikes, u"RR"_s));
        QCOMPARE(
            t.rows(u"SELECT group_concat(Sitzung) FROM Aufzeichnung"_s), QStringList {places.join(u',')});
    }

    // Figures stored by older rules are found without reading a sample and worked out again
    // from the original file: the new figures, the session's place mended, the rules' version.
    void figuresOfOlderRulesWorkedOutAgain()
    {
        TestDiary t;
        QList<ImportedRide> rides = ridesOf(
            {fitFixture(u"sample_mulitple_header.fit"_s), deviceFixture(u"tomtom-runner3-ride.fit"_s)});
        rides.removeIf([](const ImportedRide &r) { return !isCycling(r.sport); });
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        RecordingStore store(*t.database);
        QCOMPARE(store.staleFigures().value(), QList<qint64> {});
        // As the first rules stored them: no version, the place among the stored rides, the
        // first height of raw 0 in the samples.
        const qint64 multi = rideIdOf(t, u"sample_mulitple_header.fit"_s);
        const qint64 tomtom = rideIdOf(t, u"tomtom-runner3-ride.fit"_s);
        const RideFigures now = store.figures(tomtom).value();
        Recording raw = store.load(tomtom).value();
        raw.altitude[0] = -500;
        QSqlDatabase db = t.database->connection();
        QSqlQuery q(db);
        for (const qint64 ride : {tomtom, multi}) {
            RideFigures old = store.figures(ride).value();
            old.ascent = 1047;
            QByteArray json = ridefigures::toJson(old);
            const QByteArray rules = ",\"rules\":" + QByteArray::number(ridefigures::rulesVersion);
            json.replace(rules, "");
            q.prepare(u"UPDATE Aufzeichnung SET Kennzahlen = ?, Sitzung = 0 WHERE Fahrt = ?"_s);
            q.addBindValue(QString::fromUtf8(json));
            q.addBindValue(ride);
            QVERIFY(q.exec());
        }
        q.prepare(u"UPDATE Proben SET Daten = ? WHERE Fahrt = ?"_s);
        q.addBindValue(recording::encode(raw));
        q.addBindValue(tomtom);
        QVERIFY(q.exec());
        QCOMPARE(store.staleFigures().value(), (QList<qint64> {multi, tomtom}));

        QCOMPARE(rideimport::refigure(*t.database, tomtom).value(), true);
        QCOMPARE(store.figures(tomtom)->ascent, now.ascent);
        QCOMPARE(store.figures(tomtom)->rules, ridefigures::rulesVersion);
        QVERIFY(std::isnan(store.load(tomtom)->altitude.first()));
        QCOMPARE(store.staleFigures().value(), QList<qint64> {multi});
        // The first rules stored the place among the stored rides (0): the start finds the session.
        QCOMPARE(rideimport::refigure(*t.database, multi).value(), true);
        QCOMPARE(store.session(multi).value(), rides.first().session);
        QVERIFY(store.staleFigures()->isEmpty());
        QCOMPARE(rideimport::refigure(*t.database, 9999).value(), false);
        QCOMPARE(t.rows(u"SELECT count(*) FROM Aufzeichnung WHERE Kennzahlen LIKE '%1047%'"_s),
            QStringList {u"0"_s});
    }

    // The link holds through deleting other rows, VACUUM, a copy of the file and new rides
    // stored after the last one was deleted (whose rowid SQLite hands out again).
    void linkHolds()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2020-01-01', 1), ('2020-01-02', 2), "
                "('2020-01-03', 3)"_s});
        const QList<ImportedRide> rides
            = ridesOf({deviceFixture(u"tomtom-runner3-ride.fit"_s), deviceFixture(u"0134902991.fit"_s)});
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2020-02-01', 4)"_s,
            u"DELETE FROM [Rad Training] WHERE KM IN (1, 2, 4)"_s, u"VACUUM"_s});
        RecordingStore store(*t.database);
        const auto check = [](TestDiary &in, RecordingStore &s) {
            for (const QString &name : {u"tomtom-runner3-ride.fit"_s, u"0134902991.fit"_s}) {
                const Result<OriginalFile> o = s.original(rideIdOf(in, name));
                QVERIFY2(o.has_value(), qPrintable(name));
                QCOMPARE(o->name, name);
            }
        };
        check(t, store);

        // The last ride deleted: a new ride gets its rowid, but no recording with it.
        const qint64 last = rideIdOf(t, u"0134902991.fit"_s);
        t.exec({u"DELETE FROM [Rad Training] WHERE rowid = %1"_s.arg(last),
            u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2020-03-01', 5)"_s});
        QVERIFY(!store.has(last).value());

        // A copy of the file, as the backup makes it.
        t.database->close();
        TestDiary copy;
        copy.database->close();
        QFile::remove(copy.diaryPath());
        QVERIFY(QFile::copy(t.diaryPath(), copy.diaryPath()));
        RecordingStore copied(*copy.database);
        const qint64 tomtom = rideIdOf(copy, u"tomtom-runner3-ride.fit"_s);
        QCOMPARE(copied.original(tomtom)->bytes, bytesOf(deviceFixture(u"tomtom-runner3-ride.fit"_s)));
        QCOMPARE(copied.load(tomtom)->size(), rides.first().recording.size());
    }

    // A damaged recording: Damaged, and the ride with its four numbers is untouched.
    void damagedRecording_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("samples") << u"UPDATE Proben SET Daten = x'535057310000ffff0102'"_s;
        QTest::newRow("samples not a blob") << u"UPDATE Proben SET Daten = NULL"_s;
        QTest::newRow("figures") << u"UPDATE Aufzeichnung SET Kennzahlen = '{kaputt'"_s;
        QTest::newRow("original") << u"UPDATE Originaldatei SET Inhalt = x'00000010789c'"_s;
        QTest::newRow("original size") << u"UPDATE Originaldatei SET Groesse = Groesse + 1"_s;
    }
    void damagedRecording()
    {
        QFETCH(QString, statement);
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, ridesOf({deviceFixture(u"0134902991.fit"_s)}), u"RR"_s));
        t.exec({statement});
        RecordingStore store(*t.database);
        const qint64 id = rideIdOf(t, u"0134902991.fit"_s);
        const bool samples = statement.contains(u"Proben"_s), figures = statement.contains(u"Kennzahlen"_s);
        QCOMPARE(store.load(id).has_value(), !samples);
        QCOMPARE(store.figures(id).has_value(), !figures);
        QCOMPARE(store.original(id).has_value(), samples || figures);
        if (samples)
            QCOMPARE(store.load(id).error(), diary::Failure::Damaged);
        if (figures)
            QCOMPARE(store.figures(id).error(), diary::Failure::Damaged);
        if (!samples && !figures)
            QCOMPARE(store.original(id).error(), diary::Failure::Damaged);
        QVERIFY(store.has(id).value());
        QCOMPARE(t.rows(u"SELECT KM, MIN FROM [Rad Training]"_s), QStringList {u"7.1|12"_s});
    }

    // The heart-rate bins the training load reads and the figures are stored apart: damaged
    // figures leave the bins, damaged bins leave that ride out of the summaries and nothing else.
    void heartRateBinsApart()
    {
        TestDiary t;
        QVERIFY(rideimport::store(*t.database, ridesOf({deviceFixture(u"zwift-turbo.fit"_s)}), u"RR"_s));
        RecordingStore store(*t.database);
        const qint64 id = rideIdOf(t, u"zwift-turbo.fit"_s);
        const RideFigures figures = store.figures(id).value();
        QVERIFY(figures.averageHeartRate > 0);
        t.exec({u"UPDATE Aufzeichnung SET Kennzahlen = '{kaputt'"_s});
        const QList<HeartRateSummary> summaries = store.heartRateSummaries().value();
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(summaries.first().averageHeartRate, figures.averageHeartRate);
        QCOMPARE(summaries.first().secondsAtBpm, figures.heartRateSeconds);
        // Cut short, only a head, only the mark, and an average heart rate of 0, which is none.
        for (const QString &bins : {u"substr(Puls, 1, length(Puls) - 1)"_s, u"x'4852423100'"_s, u"'HRB1'"_s,
                 u"x'48524231%1'"_s.arg(QString(48, u'0'))}) {
            t.exec({u"UPDATE Aufzeichnung SET Puls = %1"_s.arg(bins)});
            QCOMPARE(store.heartRateSummaries().value().size(), 0);
            QVERIFY(store.load(id).has_value());
        }
    }

    // On opening: a four-table diary stays version 1, one of an older version between is
    // upgraded after a copy, a newer one is refused and left as it is.
    void versionsOnOpening()
    {
        {
            TestDiary t;
            t.database->close();
            const QByteArray before = bytesOf(t.diaryPath());
            QCOMPARE(diaryschema::upgradeOnOpen(*t.database).value(), QString());
            t.database->close();
            QCOMPARE(bytesOf(t.diaryPath()), before);
        }
        {
            TestDiary t;
            t.exec({u"PRAGMA user_version = %1"_s.arg(diaryschema::currentVersion + 1)});
            t.database->close();
            const QByteArray before = bytesOf(t.diaryPath());
            QCOMPARE(t.database->problem(), diary::Failure::Newer);
            QVERIFY(!t.database->connection().isOpen());
            QVERIFY(!t.database->readOnlyConnection().isOpen());
            QVERIFY(!diaryschema::upgradeOnOpen(*t.database)); // refused, nothing copied or changed
            QCOMPARE(rideimport::store(*t.database, ridesOf({deviceFixture(u"0134902991.fit"_s)}), u"RR"_s)
                         .error(),
                diary::Failure::Newer);
            t.database->close();
            QCOMPARE(bytesOf(t.diaryPath()), before);
            QVERIFY(!QDir(t.database->backupFolder()).exists());
        }
    }

    // An upgrade from a four-table diary with rides: the rides stay, the new tables come in one step.
    void upgradeFromFourTables()
    {
        TestDiary t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('2019-04-01', 40, 90)"_s});
        QVERIFY(
            rideimport::store(*t.database, ridesOf({deviceFixture(u"tomtom-runner3-ride.fit"_s)}), u"RR"_s));
        QCOMPARE(t.rows(u"SELECT count(*) FROM [Rad Training]"_s), QStringList {"2"});
        QCOMPARE(
            t.rows(u"PRAGMA user_version"_s), QStringList {QString::number(diaryschema::currentVersion)});
        const QStringList copies = QDir(t.database->safetyFolder()).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        Database before(QDir(t.database->safetyFolder()).filePath(copies.first()));
        QSqlQuery q(before.connection());
        QVERIFY(q.exec(u"SELECT count(*), (SELECT count(*) FROM sqlite_master WHERE type = 'table') "
                       "FROM [Rad Training]"_s)
            && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 4);
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);
    }

    // A process killed while it imports: the diary stays whole, each import all or nothing.
    void killedInTheMiddleOfAnImport()
    {
        TestDiary t;
        const QList<ImportedRide> batch = ridesOf({deviceFixture(u"garmin-edge530-ride.fit"_s),
            deviceFixture(u"zwift-turbo.fit"_s), fitFixture(u"sample_mulitple_header.fit"_s)});
        QCOMPARE(batch.size(), 7);
        QVERIFY(rideimport::store(*t.database, batch, u"RR"_s)); // extended
        t.database->close();
        for (const int delayMs : {5, 23, 61}) {
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                Database diary(t.diaryPath());
                for (;;)
                    if (!rideimport::store(diary, batch, u"RR"_s))
                        _exit(3);
            }
            QTest::qSleep(delayMs);
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            QVERIFY(WIFSIGNALED(status));
            Database diary(t.diaryPath());
            QCOMPARE(integrity(diary.connection()), u"ok"_s);
            QSqlQuery q(diary.connection());
            QVERIFY(
                q.exec(u"SELECT (SELECT count(*) FROM [Rad Training]), (SELECT count(*) FROM Aufzeichnung), "
                       "(SELECT count(*) FROM Originaldatei)"_s)
                && q.next());
            const int rides = q.value(0).toInt();
            QCOMPARE(rides % 7, 0);
            QCOMPARE(q.value(1).toInt(), rides);
            QCOMPARE(q.value(2).toInt(), rides / 7 * 3);
        }
    }
};

QTEST_GUILESS_MAIN(RecordingStoreTest)
#include "recordingstore_test.moc"
