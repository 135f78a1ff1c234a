#pragma once
// The tracks of the routes of "Strecken" (table `Streckenspur`, keyed by the route's rowid),
// the stretches (`Abschnitt`) with the efforts ridden on them (`Leistung`), and the boxes of
// where routes, stretches and rides went (R*Tree), through which the candidates for a track
// are found without reading every track. The matching itself is core/routematch.h.

#include "core/result.h"
#include "core/routematch.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>

class Database;
struct ImportRow;
struct Recording;

// A route of the catalogue by its rowid, and whether it has a track.
struct CatalogueRoute
{
    qint64 id = 0;
    QString name;
    bool hasTrack = false;
};

// A ride of a route for the route window.
struct RouteRide
{
    qint64 ride = 0;
    QDate day;
    double seconds = qQNaN(); // riding time; NaN where the ride has none
    double km = qQNaN();
    double averageHeartRate = qQNaN();
    double maxHeartRate = qQNaN();
    double averagePower = qQNaN();
    bool recorded = false; // imported with its recording
};

struct Stretch
{
    qint64 id = 0;
    QString name;
    QList<QPointF> points; // x: latitude, y: longitude
    double metres = 0;
    double best = qQNaN(); // the best time, seconds; NaN without efforts
    int efforts = 0;
};

struct StretchEffort
{
    qint64 stretch = 0;
    QString name; // the stretch's
    qint64 ride = 0;
    QDate day;
    int nr = 0; // the passage within the ride, from 0
    double first = 0, last = 0; // seconds of the recording where it entered and left
    double seconds = 0, metres = 0;
    double averagePower = qQNaN(), averageHeartRate = qQNaN(), vam = qQNaN();
    int rank = 0; // 1 for the best time of the stretch
    int of = 0; // the stretch's efforts
};

class RouteTrackStore
{
public:
    explicit RouteTrackStore(Database &diary)
        : m_diary(diary)
    { }

    // The routes of the catalogue in stored order.
    Result<QList<CatalogueRoute>> routes() const;
    // Gives the route `name` the track: the first route of that name, else a new route with
    // the kind, kilometres and height given; the ride `ride` (0: none) the track came from is
    // named by the route unless it names one. Returns the route's rowid.
    Result<qint64> saveRoute(const QString &name, const QString &art, double km, double hm,
        const QList<QPointF> &track, qint64 ride = 0);
    // The name of the route whose track the ride's follows most closely; empty when none does.
    Result<QString> closestRoute(const QList<QPointF> &rideTrack) const;
    // The import preview's rides named by the route they follow where they name none; rows
    // stay as they are when the diary cannot be read.
    void nameRoutes(QList<ImportRow> &rows) const;
    // Names the route for the recorded rides without a route that follow it (and no other
    // route more closely); a route typed by the user is never changed. Returns how many.
    Result<int> assignRides(const QString &route);
    // Every ride named by the route (case and blanks at the ends aside), newest first.
    Result<QList<RouteRide>> ridesOf(const QString &route) const;

    // The box of a recorded ride, kept beside its thinned track (inside the caller's
    // transaction), and the efforts of the stretches it rides.
    Result<void> rideStored(qint64 ride, const Recording &recording);
    // Gives the box to the recorded rides that have none yet (rides of an older version).
    Result<void> indexRides();

    // Stretches: a new one of the points (thinned here), its id.
    Result<qint64> addStretch(const QString &name, const QList<QPointF> &points);
    Result<void> removeStretch(qint64 id);
    // Every stretch with its best time and count of efforts, in German order.
    Result<QList<Stretch>> stretches() const;
    Result<Stretch> stretch(qint64 id) const;
    // The rides that may ride the stretch: their box holds it.
    Result<QList<qint64>> candidates(const Stretch &stretch) const;
    // Looks for the stretch in one ride (its thinned track first, the samples only where it
    // comes near both ends) and keeps what it finds. Returns the efforts found.
    Result<int> search(const Stretch &stretch, qint64 ride);
    // The same for several rides in one transaction.
    Result<int> search(const Stretch &stretch, const QList<qint64> &rides);
    // The efforts of a stretch, best first, each with its rank.
    Result<QList<StretchEffort>> efforts(qint64 stretch) const;
    // The efforts ridden in one ride, in the order ridden, each with its rank on its stretch.
    Result<QList<StretchEffort>> effortsOfRide(qint64 ride) const;

private:
    Result<void> putEfforts(
        qint64 stretch, qint64 ride, const QList<routematch::Effort> &found, const Recording &recording);

    Database &m_diary;
};
