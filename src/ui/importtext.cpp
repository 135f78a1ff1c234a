/*
 * Words the outcome of reading a file for one row of the import preview. stateText() chooses by
 * the row's state; a new ride and a ride found twice in the selection have helpers of their own,
 * which add how complete the file is or why another file is preferred. droppedText() and
 * sportText() also stand alone for other callers.
 */
#include "ui/importtext.h"

#include "ui/failuretext.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace importtext {

QString droppedText(const RideFigures &figures)
{
    // Column of Recording, then the plural and the singular.
    static const struct
    {
        // Index into figures.dropped, which therefore has to reach up to 9. The order of the rows
        // is the order of the parts in the text, and a column without a row here is not reported.
        int column;
        const char16_t *many, *one;
    } names[] = {
        {8, u"unplausible Leistungswerte", u"unplausibler Leistungswert"},
        {6, u"unplausible Pulswerte", u"unplausibler Pulswert"},
        {7, u"unplausible Trittfrequenzwerte", u"unplausibler Trittfrequenzwert"},
        {5, u"unplausible Geschwindigkeitswerte", u"unplausibler Geschwindigkeitswert"},
        {3, u"unplausible Höhenwerte", u"unplausibler Höhenwert"},
        {9, u"unplausible Temperaturwerte", u"unplausibler Temperaturwert"},
    };
    QStringList parts;
    // Four dropped values in column 8 and one in column 6 give "4 unplausible Leistungswerte
    // verworfen; 1 unplausibler Pulswert verworfen".
    for (const auto &n : names)
        if (const int count = figures.dropped[n.column]; count > 0)
            parts << u"%1 %2 verworfen"_s.arg(count).arg(QString::fromUtf16(count == 1 ? n.one : n.many));
    return parts.join(u"; "_s);
}

namespace {

QString newText(const ImportRow &row)
{
    QString text = u"neu"_s;
    // Zero counts as a break at the very first byte; only a negative cutAt means no break. A break
    // hides a wrong checksum, while dropped values are added in either case.
    if (row.ride.cutAt >= 0)
        text = u"unvollständig: Datei bricht bei Byte %1 ab"_s.arg(row.ride.cutAt);
    else if (row.ride.checksumWrong)
        text = u"unvollständig: Prüfsumme falsch"_s;
    if (const QString dropped = droppedText(row.ride.figures); !dropped.isEmpty())
        text += u"; "_s + dropped;
    return text;
}

QString inSelectionText(const ImportRow &row)
{
    switch (row.better) {
    case ImportRow::Better::Earlier:
        // An earlier row wins without a measurable advantage, so the plain sentence below names no
        // file.
        break;
    case ImportRow::Better::Distance:
        return u"schon in dieser Auswahl: %1 hat die Strecke"_s.arg(row.betterFile);
    case ImportRow::Better::Columns:
        return u"schon in dieser Auswahl: %1 hat mehr Messgrößen"_s.arg(row.betterFile);
    case ImportRow::Better::Samples:
        return u"schon in dieser Auswahl: %1 hat mehr Messpunkte"_s.arg(row.betterFile);
    }
    return u"schon in dieser Auswahl"_s;
}

} // namespace

QString stateText(const ImportRow &row)
{
    switch (row.state) {
    case ImportRow::State::New:
        return newText(row);
    case ImportRow::State::InDiary:
        return u"schon im Tagebuch"_s;
    case ImportRow::State::InSelection:
        return inSelectionText(row);
    case ImportRow::State::NotCycling:
        return u"keine Radfahrt"_s;
    case ImportRow::State::Empty:
        return u"leer"_s;
    case ImportRow::State::Planned:
        return u"geplante Route, keine aufgezeichnete Fahrt"_s;
    case ImportRow::State::Unreadable:
        // Only this state reads row.reason.
        return u"nicht lesbar: "_s + readFailureText(row.reason);
    }
    return {};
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
    // The lookup is exact, upper and lower case included; a sport that is given but not listed
    // becomes "andere", an empty one "unbekannt" above.
    return names.value(sport, u"andere"_s);
}

} // namespace importtext
