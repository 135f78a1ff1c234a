#include "data/diaryschema.h"

#include "data/database.h"
#include "data/diarycopy.h"
#include "data/failure.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace diaryschema {

namespace {

// Recordings of imported rides: the original file once (packed with zlib, its size beside
// it), the figures and samples per ride. A recording is keyed by the rowid of its ride in
// "Rad Training", which keeps its seven columns; SQLite keeps rowids through VACUUM (the
// table copy of a VACUUM transfers them) and a backup is a copy of the file. The samples
// lie in a table of their own: a row of "Aufzeichnung" stays small, so the heart rate of
// every ride (`Puls`, which the training load reads for all of them, in a form read without
// parsing: ridefigures::toHeartRateBins) comes from a few pages, never past the samples.
QStringList recordingStatements()
{
    return {
        u"CREATE TABLE Originaldatei (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL, Format TEXT NOT NULL, "
        "Groesse INTEGER NOT NULL, Inhalt BLOB NOT NULL)"_s,
        u"CREATE TABLE Aufzeichnung (Fahrt INTEGER PRIMARY KEY, Datei INTEGER NOT NULL REFERENCES "
        "Originaldatei(Id), Sitzung INTEGER NOT NULL DEFAULT 0, Kennzahlen TEXT, Puls BLOB)"_s,
        u"CREATE INDEX [Aufzeichnung Datei] ON Aufzeichnung (Datei)"_s,
        u"CREATE TABLE Proben (Fahrt INTEGER PRIMARY KEY REFERENCES Aufzeichnung(Fahrt), Daten BLOB)"_s,
        // No recording outlives its ride, whoever deletes it; no original outlives its last recording.
        u"CREATE TRIGGER [Rad Training loescht Aufzeichnung] AFTER DELETE ON [Rad Training] "
        "BEGIN DELETE FROM Aufzeichnung WHERE Fahrt = old.rowid; END"_s,
        u"CREATE TRIGGER [Aufzeichnung loescht Proben] AFTER DELETE ON Aufzeichnung "
        "BEGIN DELETE FROM Proben WHERE Fahrt = old.Fahrt; END"_s,
        u"CREATE TRIGGER [Aufzeichnung loescht Originaldatei] AFTER DELETE ON Aufzeichnung "
        "WHEN NOT EXISTS (SELECT 1 FROM Aufzeichnung WHERE Datei = old.Datei) "
        "BEGIN DELETE FROM Originaldatei WHERE Id = old.Datei; END"_s,
    };
}

// Heart-rate values, goals and the like: one key/value table (data/settingsstore.h).
QStringList settingsStatements()
{
    return {u"CREATE TABLE Einstellungen (Name TEXT PRIMARY KEY, Wert TEXT)"_s};
}

// Bikes and their parts. The km of a bike or part are summed from "Rad Training" by kind
// (Art, case and blanks ignored) and a span of days: the index answers that alone.
QStringList materialStatements()
{
    return {
        u"CREATE TABLE Rad (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL, Art TEXT NOT NULL, "
        "StartKm REAL NOT NULL DEFAULT 0, Seit TEXT, Bis TEXT, Notizen TEXT)"_s,
        u"CREATE TABLE Teil (Id INTEGER PRIMARY KEY, Rad INTEGER NOT NULL REFERENCES Rad(Id), "
        "Name TEXT NOT NULL, Montiert TEXT NOT NULL, KmUebernommen REAL NOT NULL DEFAULT 0, LimitKm REAL, "
        "Entfernt TEXT)"_s,
        u"CREATE INDEX [Teil Rad] ON Teil (Rad)"_s,
        u"CREATE INDEX [Rad Training Art] ON [Rad Training] (lower(trim(Art)), Datum, KM, Art)"_s,
    };
}

// The training load's default maximal heart rate is the highest plausible `PulsMax` of the
// rides: the index finds it at its end instead of reading every ride.
QStringList trainingLoadStatements()
{
    return {u"CREATE INDEX [Rad Training PulsMax] ON [Rad Training] (PulsMax)"_s};
}

// Best efforts per ride (besteffort.h, one stored curve per series) beside whether the ride is
// left out of them, and the curve of each month and series over the rides not left out: a
// span's curve takes its whole months from there. Whatever changes a month's rides, a ride's
// bests or day, or a weight (series 3, watts per kg), drops that month's curve; it is worked
// out again when next asked for.
QStringList bestEffortStatements()
{
    const QString dropMonth = u"DELETE FROM [Bestleistung Monat] WHERE Monat = "
                              "(SELECT substr(Datum, 1, 7) FROM [Rad Training] WHERE rowid = new.Fahrt)"_s;
    QStringList out {
        u"CREATE TABLE Bestleistung (Fahrt INTEGER PRIMARY KEY, Ausgelassen INTEGER NOT NULL DEFAULT 0, "
        "Fehlwerte INTEGER NOT NULL DEFAULT 0)"_s,
        u"CREATE TABLE [Bestleistung Kurven] (Fahrt INTEGER PRIMARY KEY REFERENCES Bestleistung(Fahrt), "
        "Leistung BLOB, Puls BLOB, Tempo BLOB)"_s,
        u"CREATE TABLE [Bestleistung Monat] (Monat TEXT NOT NULL, Reihe INTEGER NOT NULL, Kurve BLOB, "
        "PRIMARY KEY (Monat, Reihe))"_s,
        u"CREATE TRIGGER [Rad Training loescht Bestleistung] AFTER DELETE ON [Rad Training] "
        "BEGIN DELETE FROM Bestleistung WHERE Fahrt = old.rowid; "
        "DELETE FROM [Bestleistung Kurven] WHERE Fahrt = old.rowid; "
        "DELETE FROM [Bestleistung Monat] WHERE Monat = substr(old.Datum, 1, 7); END"_s,
        u"CREATE TRIGGER [Rad Training Datum Bestleistung] AFTER UPDATE OF Datum ON [Rad Training] "
        "BEGIN DELETE FROM [Bestleistung Monat] WHERE Monat IN (substr(old.Datum, 1, 7), "
        "substr(new.Datum, 1, 7)); END"_s,
        u"CREATE TRIGGER [Bestleistung neu] AFTER INSERT ON Bestleistung BEGIN %1; END"_s.arg(dropMonth),
        u"CREATE TRIGGER [Bestleistung geaendert] AFTER UPDATE ON Bestleistung BEGIN %1; END"_s.arg(
            dropMonth),
        u"CREATE TRIGGER [Bestleistung Kurven neu] AFTER INSERT ON [Bestleistung Kurven] BEGIN %1; END"_s.arg(
            dropMonth),
        u"CREATE TRIGGER [Bestleistung Kurven geaendert] AFTER UPDATE ON [Bestleistung Kurven] BEGIN %1; END"_s
            .arg(dropMonth),
    };
    for (const QString &event : {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s})
        out << u"CREATE TRIGGER [ErgoTest %1 Bestleistung] AFTER %1 ON ErgoTest "
               "BEGIN DELETE FROM [Bestleistung Monat] WHERE Reihe = 3; END"_s.arg(event);
    return out;
}

// Every recorded ride's track, thinned for the map of every ride (data/trackstore.h); none
// outlives its ride.
QStringList thinnedTrackStatements()
{
    return {
        u"CREATE TABLE Spur (Fahrt INTEGER PRIMARY KEY, Punkte BLOB NOT NULL)"_s,
        u"CREATE TRIGGER [Rad Training loescht Spur] AFTER DELETE ON [Rad Training] "
        "BEGIN DELETE FROM Spur WHERE Fahrt = old.rowid; END"_s,
    };
}

// The laps and climbs of each recording, worked out at import and whenever the rules change
// (lapstore.h); deleted with their recording.
QStringList lapStatements()
{
    return {
        u"CREATE TABLE Runden (Fahrt INTEGER NOT NULL REFERENCES Aufzeichnung(Fahrt), Nr INTEGER NOT NULL, "
        "Von INTEGER NOT NULL, Bis INTEGER NOT NULL, Beginn REAL NOT NULL, Geschrieben INTEGER NOT NULL, "
        "Kennzahlen TEXT NOT NULL, Geraet TEXT NOT NULL, PRIMARY KEY (Fahrt, Nr))"_s,
        u"CREATE TABLE Anstiege (Fahrt INTEGER NOT NULL REFERENCES Aufzeichnung(Fahrt), Nr INTEGER NOT NULL, "
        "Von INTEGER NOT NULL, Bis INTEGER NOT NULL, AbMeter REAL NOT NULL, Meter REAL NOT NULL, "
        "Hoehenmeter REAL NOT NULL, Steigung REAL NOT NULL, MaxSteigung REAL NOT NULL, Sekunden REAL NOT "
        "NULL, "
        "VAM REAL NOT NULL, Watt REAL, Puls REAL, PRIMARY KEY (Fahrt, Nr))"_s,
        u"CREATE TRIGGER [Aufzeichnung loescht Runden] AFTER DELETE ON Aufzeichnung "
        "BEGIN DELETE FROM Runden WHERE Fahrt = old.Fahrt; DELETE FROM Anstiege WHERE Fahrt = old.Fahrt; END"_s,
    };
}

// The tracks of routes and of stretches, the efforts ridden on the stretches and the boxes
// of where routes, stretches and rides went, the latter in SQLite's R*Tree, so that the
// candidates for a track are found without reading every track (data/routetrackstore.h).
// A route's track goes with its route, efforts go with their ride or stretch.
QStringList routeStatements()
{
    return {
        u"CREATE TABLE Streckenspur (Strecke INTEGER PRIMARY KEY, Punkte BLOB NOT NULL)"_s,
        u"CREATE VIRTUAL TABLE [Streckenspur Gebiet] USING rtree(Strecke, Sued, Nord, West, Ost)"_s,
        u"CREATE TRIGGER [Strecken loescht Streckenspur] AFTER DELETE ON Strecken BEGIN "
        "DELETE FROM Streckenspur WHERE Strecke = old.rowid; "
        "DELETE FROM [Streckenspur Gebiet] WHERE Strecke = old.rowid; END"_s,
        u"CREATE VIRTUAL TABLE [Spur Gebiet] USING rtree(Fahrt, Sued, Nord, West, Ost)"_s,
        u"CREATE TABLE Abschnitt (Id INTEGER PRIMARY KEY, Name TEXT NOT NULL, Punkte BLOB NOT NULL, "
        "Meter REAL NOT NULL)"_s,
        u"CREATE VIRTUAL TABLE [Abschnitt Gebiet] USING rtree(Abschnitt, Sued, Nord, West, Ost)"_s,
        u"CREATE TABLE Leistung (Abschnitt INTEGER NOT NULL REFERENCES Abschnitt(Id), Fahrt INTEGER NOT "
        u"NULL, "
        "Nr INTEGER NOT NULL, Von REAL NOT NULL, Bis REAL NOT NULL, Sekunden REAL NOT NULL, "
        "Meter REAL NOT NULL, Watt REAL, Puls REAL, VAM REAL, PRIMARY KEY (Abschnitt, Fahrt, Nr))"_s,
        u"CREATE INDEX [Leistung Fahrt] ON Leistung (Fahrt)"_s,
        u"CREATE TRIGGER [Rad Training loescht Leistung] AFTER DELETE ON [Rad Training] BEGIN "
        "DELETE FROM Leistung WHERE Fahrt = old.rowid; DELETE FROM [Spur Gebiet] WHERE Fahrt = old.rowid; END"_s,
        u"CREATE TRIGGER [Abschnitt loescht Leistung] AFTER DELETE ON Abschnitt BEGIN "
        "DELETE FROM Leistung WHERE Abschnitt = old.Id; DELETE FROM [Abschnitt Gebiet] WHERE Abschnitt = "
        "old.Id; "
        "END"_s,
    };
}

// What each ride with power keeps for its load from power (core/powerload.h): its seconds and
// its weighted power; the threshold is the day's. `Schaetzung` keeps the critical power of the
// 90 days up to the ride (0: too few bests; NULL: not worked out since a ride of those days
// changed): a ride's bests, day or leaving out make it stale for the 90 days from its day.
QStringList powerLoadStatements()
{
    const auto stale = [](const QString &day) {
        return u"UPDATE Leistungslast SET Schaetzung = NULL WHERE Schaetzung IS NOT NULL AND Fahrt IN "
               "(SELECT rowid FROM [Rad Training] WHERE Datum >= substr(%1, 1, 10) "
               "AND Datum < date(substr(%1, 1, 10), '+90 days'))"_s.arg(day);
    };
    const QString ofRide = u"(SELECT Datum FROM [Rad Training] WHERE rowid = new.Fahrt)"_s;
    return {
        u"CREATE TABLE Leistungslast (Fahrt INTEGER PRIMARY KEY, Sekunden REAL NOT NULL, "
        "Gewichtet REAL NOT NULL, Schaetzung REAL)"_s,
        u"CREATE TRIGGER [Rad Training loescht Leistungslast] AFTER DELETE ON [Rad Training] "
        "BEGIN DELETE FROM Leistungslast WHERE Fahrt = old.rowid; %1; END"_s.arg(stale(u"old.Datum"_s)),
        u"CREATE TRIGGER [Rad Training Datum Leistungslast] AFTER UPDATE OF Datum ON [Rad Training] "
        "BEGIN %1; %2; END"_s.arg(stale(u"old.Datum"_s), stale(u"new.Datum"_s)),
        u"CREATE TRIGGER [Bestleistung Kurven Leistungslast neu] AFTER INSERT ON [Bestleistung Kurven] "
        "BEGIN %1; END"_s.arg(stale(ofRide)),
        u"CREATE TRIGGER [Bestleistung Kurven Leistungslast] AFTER UPDATE ON [Bestleistung Kurven] "
        "BEGIN %1; END"_s.arg(stale(ofRide)),
        u"CREATE TRIGGER [Bestleistung Leistungslast] AFTER UPDATE OF Ausgelassen ON Bestleistung "
        "BEGIN %1; END"_s.arg(stale(ofRide)),
    };
}

// The device files offered for import, by the hash of their bytes (data/seenfilestore.h), with
// where they were seen last, so that a scan looks at names, sizes and times before any byte.
// Not derived from a ride: a deleted ride's file stays seen and is not offered again.
QStringList seenFileStatements()
{
    return {
        u"CREATE TABLE GeseheneDatei (Pruefsumme TEXT PRIMARY KEY, Zustand INTEGER NOT NULL DEFAULT 0, "
        "Pfad TEXT, Groesse INTEGER, Geaendert INTEGER)"_s,
    };
}

// A copy of the diary before its schema changes, named after the version it is brought to:
// "Spur vor Version 2 <date and time>.mdb".
Result<QString> copyBefore(Database &diary)
{
    const QString name = u"Spur vor Version %1 %2.mdb"_s.arg(
        QString::number(currentVersion), QDateTime::currentDateTime().toString(u"yyyy-MM-dd HHmmss"_s));
    return diarycopy::copy(diary.path(), diarycopy::safetyFolder(diary), name);
}

// The steps from one version to the next; step i leads from version i + 1 to i + 2.
QList<QStringList> steps()
{
    return {recordingStatements() + settingsStatements() + materialStatements() + trainingLoadStatements(),
        thinnedTrackStatements(), lapStatements(), bestEffortStatements(), routeStatements(),
        powerLoadStatements(), seenFileStatements()};
}

Result<void> upgrade(const QSqlDatabase &db, int from)
{
    diary::Transaction transaction(db, diary::Transaction::Lock::Immediate);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery q(db);
    const QList<QStringList> all = steps();
    for (int v = from; v < currentVersion; ++v) {
        for (const QString &sql : all.at(v - 1)) {
            if (!q.exec(sql))
                return fail(diary::failureOf(q));
        }
    }
    if (!q.exec(u"PRAGMA user_version = %1"_s.arg(currentVersion)))
        return fail(diary::failureOf(q));
    return transaction.commit();
}

} // namespace

QStringList extensionStatements()
{
    QStringList all;
    for (const QStringList &step : steps())
        all += step;
    return all;
}

Result<int> version(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return fail(diary::Failure::Other);
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next())
        return fail(diary::failureOf(q));
    return std::max(partsVersion, q.value(0).toInt());
}

Result<bool> isExtended(const QSqlDatabase &db)
{
    const Result<int> v = version(db);
    if (!v)
        return fail(v.error());
    return *v >= 2;
}

Result<QString> upgradeOnOpen(Database &diary)
{
    QSqlDatabase db = diary.connection();
    const Result<int> v = version(db);
    if (!v)
        return fail(v.error());
    if (*v > currentVersion)
        return fail(diary::Failure::Newer);
    if (*v == partsVersion || *v == currentVersion)
        return QString();
    Result<QString> copy = copyBefore(diary);
    if (!copy)
        return copy;
    if (const Result<void> done = upgrade(db, *v); !done)
        return fail(done.error());
    return copy;
}

Result<void> extend(Database &diary)
{
    QSqlDatabase db = diary.connection();
    const Result<int> v = version(db);
    if (!v)
        return fail(v.error());
    if (*v > currentVersion)
        return fail(diary::Failure::Newer);
    if (*v == currentVersion)
        return {};
    if (const Result<QString> copy = copyBefore(diary); !copy)
        return fail(copy.error());
    return upgrade(db, *v);
}

} // namespace diaryschema
