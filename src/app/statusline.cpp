/*
 * Builds the texts of the overview's status line and breaks them to a given width. The texts are
 * joined with one shared separator, and wrapped splits at that same separator, so a list of worn
 * parts passed in as a further part can also break between its entries.
 */
#include "app/statusline.h"

#include "core/regional.h"
#include "ui/formtexts.h"

#include <QFontMetrics>

using namespace Qt::StringLiterals;

namespace statusline {

namespace {

const QString separator = u" · "_s;

} // namespace

double evenPace(double goalKm, const QDate &today)
{
    // Leap years count 366 days. On 15 December 2026, day 349, a goal of 6000 km gives 6000 * 349
    // / 365, about 5737 km.
    return goalKm * today.dayOfYear() / today.daysInYear();
}

QString text(const StatusInput &in)
{
    QString year = u"%1: %2 km"_s.arg(in.today.year()).arg(regional::wholeNumber(in.yearKm));
    // A goal of zero counts as none, which also keeps the percentage from dividing by zero.
    if (in.yearGoalKm && *in.yearGoalKm > 0) {
        const double goal = *in.yearGoalKm;
        year += u" von %1 km (%2 %, Soll heute %3 km)"_s.arg(regional::wholeNumber(goal),
            regional::wholeNumber(100 * in.yearKm / goal), regional::wholeNumber(evenPace(goal, in.today)));
    }
    QStringList parts {year,
        u"Woche: %1 km, %2"_s.arg(
            regional::wholeNumber(in.weekKm), regional::hoursMinutes(in.weekMinutes) + u" h"_s)};
    for (const QString &part : in.further)
        if (!part.isEmpty())
            parts << part;
    return parts.join(separator);
}

QString form(const std::optional<double> &form)
{
    return form ? formtexts::form(*form) : QString();
}

QString wornParts(const QList<WornPart> &parts)
{
    QStringList out;
    for (const WornPart &p : parts)
        out << u"%1 (%2) %3"_s.arg(
            p.part, p.bike, p.state == material::State::Due ? u"wechseln"_s : u"bald wechseln"_s);
    return out.join(separator);
}

QString wrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    // A part wider than `width` still gets a line of its own, uncut.
    for (const QString &part : text.split(separator)) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + separator + part) <= width)
            lines.last() += separator + part;
        else
            lines << part;
    }
    return lines.join(u'\n');
}

} // namespace statusline
