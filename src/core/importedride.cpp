#include "core/importedride.h"

#include "core/trackfile.h"

#include <QFileInfo>
#include <cmath>

ImportedRide toRide(const Activity &activity, const QString &fileName, const QTimeZone &zone)
{
    ImportedRide r;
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
    return sport.isEmpty() || sport == QLatin1String("cycling") || sport == QLatin1String("e_biking");
}

QString sportText(const QString &sport)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("cycling"), QStringLiteral("Radfahren")},
        {QStringLiteral("e_biking"), QStringLiteral("E-Bike")},
        {QStringLiteral("running"), QStringLiteral("Laufen")},
        {QStringLiteral("swimming"), QStringLiteral("Schwimmen")},
        {QStringLiteral("transition"), QStringLiteral("Wechsel")},
        {QStringLiteral("walking"), QStringLiteral("Gehen")},
        {QStringLiteral("hiking"), QStringLiteral("Wandern")},
        {QStringLiteral("training"), QStringLiteral("Training")},
        {QStringLiteral("fitness_equipment"), QStringLiteral("Fitnessgerät")},
        {QStringLiteral("rowing"), QStringLiteral("Rudern")},
        {QStringLiteral("cross_country_skiing"), QStringLiteral("Skilanglauf")},
    };
    if (sport.isEmpty())
        return QStringLiteral("unbekannt");
    return names.value(sport, QStringLiteral("andere"));
}

bool sameRide(const ImportedRide &ride, const DiaryRide &diary)
{
    // The diary keeps what was typed; a little slack for the decimal that was rounded away.
    constexpr double slack = 1e-9;
    return ride.datum == diary.datum && std::abs(ride.km - diary.km) <= 0.1 + slack
        && std::abs(ride.minutes - diary.minutes) <= 1 + slack;
}

QString ImportRow::stateText() const
{
    switch (state) {
    case State::New:
        return QStringLiteral("neu");
    case State::InDiary:
        return QStringLiteral("schon im Tagebuch");
    case State::NotCycling:
        return QStringLiteral("keine Radfahrt");
    case State::Unreadable:
        return QStringLiteral("nicht lesbar: ") + reason;
    }
    return {};
}

QList<ImportRow> rowsOf(const QString &fileName, const FileActivities &read, const QTimeZone &zone)
{
    QList<ImportRow> rows;
    if (!read.ok()) {
        ImportRow row;
        row.fileName = fileName;
        row.state = ImportRow::State::Unreadable;
        row.reason = read.error;
        return {row};
    }
    for (const Activity &a : read.activities) {
        ImportRow row;
        row.fileName = fileName;
        row.ride = toRide(a, fileName, zone);
        row.state = isCycling(a.sport) ? ImportRow::State::New : ImportRow::State::NotCycling;
        row.checked = row.state == ImportRow::State::New;
        rows.append(row);
    }
    return rows;
}

QList<ImportRow> rowsOfFile(const QString &path, const QTimeZone &zone)
{
    return rowsOf(QFileInfo(path).fileName(), trackfile::readFile(path), zone);
}
