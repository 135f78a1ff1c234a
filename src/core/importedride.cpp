#include "core/importedride.h"

#include "core/trackfile.h"

#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

ImportedRide toRide(const Activity &activity, const QString &fileName, const QTimeZone &zone)
{
    ImportedRide r;
    r.recording = activity.recording;
    r.figures = activity.figures;
    r.original = activity.original;
    r.start = activity.start;
    r.datum = activity.start.toTimeZone(zone).date();
    r.km = std::round(activity.metres / 100.0) / 10.0;
    r.minutes = int(std::floor(activity.seconds / 60.0 + 0.5));
    r.pulsMax = activity.maxHeartRate;
    r.sport = activity.sport;
    r.notizen = fileName.left(notizenLimit);
    return r;
}

bool isCycling(const QString &sport)
{
    // A file that does not name its sport is taken for a ride: this is a cycling diary.
    return sport.isEmpty() || sport == u"cycling"_s || sport == u"e_biking"_s;
}

QString sportText(const QString &sport)
{
    static const QHash<QString, QString> names = {
        {u"cycling"_s, u"Radfahren"_s},
        {u"e_biking"_s, u"E-Bike"_s},
        {u"running"_s, u"Laufen"_s},
        {u"swimming"_s, u"Schwimmen"_s},
        {u"transition"_s, u"Wechsel"_s},
        {u"walking"_s, u"Gehen"_s},
        {u"hiking"_s, u"Wandern"_s},
        {u"training"_s, u"Training"_s},
        {u"fitness_equipment"_s, u"Fitnessgerät"_s},
        {u"rowing"_s, u"Rudern"_s},
        {u"cross_country_skiing"_s, u"Skilanglauf"_s},
    };
    if (sport.isEmpty())
        return u"unbekannt"_s;
    return names.value(sport, u"andere"_s);
}

bool sameRide(const ImportedRide &ride, const DiaryRide &diary)
{
    // The diary keeps what was typed; a little slack for the decimal that was rounded away.
    constexpr double slack = 1e-9;
    return ride.datum == diary.datum && std::abs(ride.km - diary.km) <= 0.1 + slack
        && std::abs(ride.minutes - diary.minutes) <= 1 + slack;
}

bool sameRide(const ImportedRide &a, const ImportedRide &b)
{
    if (a.start.isValid() && b.start.isValid() && std::abs(a.start.secsTo(b.start)) <= 120)
        return true;
    return sameRide(a, DiaryRide {b.datum, b.km, double(b.minutes)});
}

QString ImportRow::stateText() const
{
    switch (state) {
    case State::New:
        return u"neu"_s;
    case State::InDiary:
        return u"schon im Tagebuch"_s;
    case State::InSelection:
        return u"schon in dieser Auswahl"_s;
    case State::NotCycling:
        return u"keine Radfahrt"_s;
    case State::Empty:
        return u"leer"_s;
    case State::Planned:
        return u"geplante Route, keine aufgezeichnete Fahrt"_s;
    case State::Unreadable:
        return u"nicht lesbar: "_s + reason;
    }
    return {};
}

QList<ImportRow> rowsOf(const QString &fileName, const FileActivities &read, const QTimeZone &zone)
{
    QList<ImportRow> rows;
    if (!read.ok()) {
        ImportRow row;
        row.fileName = fileName;
        row.state = read.plannedRoute ? ImportRow::State::Planned : ImportRow::State::Unreadable;
        row.reason = read.error;
        return {row};
    }
    for (const Activity &a : read.activities) {
        ImportRow row;
        row.fileName = fileName;
        row.ride = toRide(a, fileName, zone);
        if (!isCycling(a.sport))
            row.state = ImportRow::State::NotCycling;
        else if (row.ride.km == 0 && row.ride.minutes == 0)
            row.state = ImportRow::State::Empty;
        row.checked = row.state == ImportRow::State::New;
        rows.append(row);
    }
    return rows;
}

void markInSelection(QList<ImportRow> &rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].state != ImportRow::State::New)
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            const ImportRow &earlier = rows[j];
            const bool ride = earlier.state == ImportRow::State::New
                || earlier.state == ImportRow::State::InDiary
                || earlier.state == ImportRow::State::InSelection;
            if (ride && sameRide(rows[i].ride, earlier.ride)) {
                rows[i].state = ImportRow::State::InSelection;
                rows[i].checked = false;
                break;
            }
        }
    }
}

QList<ImportRow> rowsOfFile(const QString &path, const QTimeZone &zone)
{
    return rowsOf(QFileInfo(path).fileName(), trackfile::readFile(path), zone);
}
