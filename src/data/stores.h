#pragma once
// The typed stores of the diary's four tables: the only code that writes their SQL.
// Each reads and writes its rows as values (data/rows.h) and answers with a Result;
// the caller makes the German text of a failure (diary::failureText, ui/failuretext.h).

#include "core/result.h"
#include "data/rows.h"

#include <QList>
#include <QString>

#include <functional>

class Database;

class RideStore
{
public:
    explicit RideStore(Database &database)
        : m_database(database)
    { }

    // The rides of the days first to last, both included, in stored order; through the date index.
    Result<QList<Ride>> inRange(const QDate &first, const QDate &last) const;
    // Stores the rides in one transaction: all or none. afterEach, where given, runs inside
    // the transaction after each ride with its index and new row id (to store what belongs
    // to the ride); a failure it answers undoes every ride.
    using AfterEach = std::function<Result<void>(qsizetype index, qint64 rowId)>;
    Result<void> insert(const QList<Ride> &rides, const AfterEach &afterEach = {});

    // The search window's query over the rides of start to end, in the old dialect the window
    // shows as its record source; its columns are named as the grid heads them.
    static QString searchQuery(const QDate &start, const QDate &end);

private:
    Database &m_database;
};

class RouteStore
{
public:
    explicit RouteStore(Database &database)
        : m_database(database)
    { }

    // Every route of the catalogue in stored order, read without writing.
    Result<QList<Route>> all() const;
    // The same from a catalogue of its own (an SQLite file with the table), opened only
    // for reading and closed again; Damaged when the file is no diary.
    static Result<QList<Route>> allInFile(const QString &path);

private:
    Database &m_database;
};

class RaceStore
{
public:
    explicit RaceStore(Database &database)
        : m_database(database)
    { }

    // The races of the days first to last, both included, in date order.
    Result<QList<Race>> inRange(const QDate &first, const QDate &last) const;

private:
    Database &m_database;
};

class ErgoTestStore
{
public:
    explicit ErgoTestStore(Database &database)
        : m_database(database)
    { }

    // The ergometer tests of the days first to last, both included, in date order.
    Result<QList<ErgoTest>> inRange(const QDate &first, const QDate &last) const;

private:
    Database &m_database;
};
