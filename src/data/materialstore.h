#pragma once
// Bikes and their parts in the diary (tables Rad and Teil), with the kilometres the
// database sums for them from "Rad Training": a ride counts for the bike in use on its day
// whose Art is the ride's Art (case and surrounding blanks ignored); a part's km are those
// of its bike's rides from its mounting to its removal, plus the km it brought along.
// A diary without the tables reads as one without bikes; the first write adds them.

#include "core/material.h"
#include "core/result.h"

#include <QDate>
#include <QList>
#include <QStringList>

class Database;

struct BikeFigures
{
    material::Bike bike;
    double km = 0; // start km plus every ride counted
    double kmThisYear = 0; // the rides counted in today's year
};

struct PartFigures
{
    material::Part part;
    double km = 0; // carried over plus the rides counted
    material::State state = material::State::Fine;
};

// Everything the material window shows, in its order: bikes in use before retired ones,
// each by name; parts by mounting day.
struct MaterialFigures
{
    QList<BikeFigures> bikes;
    QList<PartFigures> parts;

    QList<PartFigures> partsOf(qint64 bike) const;
    QList<material::Bike> bikeList() const;
};

// A mounted part at 90 % of its limit or more.
struct WornPart
{
    QString part;
    QString bike;
    material::State state = material::State::Soon; // Soon or Due
    double km = 0;
    double limitKm = 0;
};

class MaterialStore
{
public:
    explicit MaterialStore(Database &diary)
        : m_diary(diary)
    { }

    // One query: every bike and part with its km as of `today`.
    Result<MaterialFigures> figures(const QDate &today) const;
    // The mounted parts due or soon due, worst first (one query over the parts with a limit).
    Result<QList<WornPart>> wornParts() const;
    // The kinds of the bikes not retired on `today`, other than "RR" and "MTB", each once.
    Result<QStringList> kindsInUse(const QDate &today) const;

    // Stores a bike (a new one when its id is 0) and returns its id.
    Result<qint64> saveBike(const material::Bike &bike);
    // Removes a bike with its parts; rides are not touched.
    Result<void> removeBike(qint64 id);
    Result<qint64> savePart(const material::Part &part);
    Result<void> removePart(qint64 id);
    // Stores the removed part and mounts its successor in one transaction; the new id.
    Result<qint64> replacePart(const material::Part &removed, const material::Part &fresh);

    // The statement figures() runs, two values bound (first days of this year and the next),
    // for the bench to run beside the sqlite3 shell.
    static QString figuresStatement();

private:
    Result<qint64> insertOrUpdatePart(const material::Part &part);

    Database &m_diary;
};
