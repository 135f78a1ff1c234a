#pragma once
// The overview's status line: the year's km against the year goal, this week's riding,
// and whatever further parts (form, worn parts) have something to say today.

#include "data/materialstore.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QFontMetrics;

struct StatusInput
{
    QDate today;
    double yearKm = 0;
    std::optional<double> yearGoalKm; // km of today's year
    double weekKm = 0;
    double weekMinutes = 0;
    QStringList further; // texts of the further parts, in order
};

namespace statusline {

// "2026: 3 412 km von 6 000 km (57 %, Soll heute 5 737 km) · Woche: 142 km, 5:10 h · ..."
QString text(const StatusInput &in);
// The km the even pace towards the goal has reached by the end of `today`.
double evenPace(double goalKm, const QDate &today);
// Today's form, "Form +4,2"; empty without a ride.
QString form(const std::optional<double> &form);
// "Kette (Rennrad) bald wechseln · Reifen hinten (MTB) wechseln", in the order given.
QString wornParts(const QList<WornPart> &parts);
// The parts of a status text on as few lines as fit `width`, broken only between parts.
QString wrapped(const QString &text, const QFontMetrics &metrics, int width);

} // namespace statusline
