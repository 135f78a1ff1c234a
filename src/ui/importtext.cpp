#include "ui/importtext.h"

#include "ui/failuretext.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace importtext {

QString stateText(const ImportRow &row)
{
    switch (row.state) {
    case ImportRow::State::New:
        return u"neu"_s;
    case ImportRow::State::InDiary:
        return u"schon im Tagebuch"_s;
    case ImportRow::State::InSelection:
        return u"schon in dieser Auswahl"_s;
    case ImportRow::State::NotCycling:
        return u"keine Radfahrt"_s;
    case ImportRow::State::Empty:
        return u"leer"_s;
    case ImportRow::State::Planned:
        return u"geplante Route, keine aufgezeichnete Fahrt"_s;
    case ImportRow::State::Unreadable:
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
    return names.value(sport, u"andere"_s);
}

} // namespace importtext
