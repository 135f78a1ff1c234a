#include "ui/formtexts.h"

#include "core/regional.h"

#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace formtexts {

QString value(double v)
{
    QString text = regional::formatNumber(v, u"0.0"_s);
    if (text.startsWith(u'-'))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

QString signedValue(double v)
{
    const QString text = value(v);
    return text.front().isDigit() && text != u"0,0"_s ? u'+' + text : text;
}

QString fitness(double v)
{
    return u"Fitness "_s + value(v);
}

QString fatigue(double v)
{
    return u"Müdigkeit "_s + value(v);
}

QString form(double v)
{
    return u"Form "_s + signedValue(v);
}

QString grouped(double v)
{
    return regional::wholeNumber(v, QChar(0x2212));
}

QString rideLoad(const std::optional<RideLoad> &load)
{
    if (!load)
        return {};
    return value(load->load) + (load->kind == LoadKind::Estimated ? u" (geschätzt)"_s : QString());
}

QString stateName(FormState state)
{
    switch (state) {
    case FormState::Frisch:
        return u"frisch"_s;
    case FormState::Ausgeglichen:
        return u"ausgeglichen"_s;
    case FormState::Belastet:
        return u"belastet"_s;
    case FormState::Ueberlastet:
        return u"überlastet"_s;
    }
    return {};
}

QString stateLine(double v)
{
    const FormState state = formState(v);
    switch (state) {
    case FormState::Frisch:
        return u"frisch: ausgeruht, bereit für ein Rennen (Form über +5)"_s;
    case FormState::Ausgeglichen:
        return u"ausgeglichen: Belastung und Erholung halten sich die Waage (Form −10 bis +5)"_s;
    case FormState::Belastet:
        return u"belastet: das Training wirkt, Erholung einplanen (Form −30 bis −10)"_s;
    case FormState::Ueberlastet:
        return u"überlastet: zu viel in zu kurzer Zeit, Ruhetage nötig (Form unter −30)"_s;
    }
    return {};
}

QString uncountedLine(int withoutValidTime, int withoutDate)
{
    QStringList lines;
    if (withoutValidTime > 0)
        lines << (withoutValidTime == 1
                ? u"1 Fahrt ohne gültige Dauer nicht gezählt"_s
                : u"%1 Fahrten ohne gültige Dauer nicht gezählt"_s.arg(withoutValidTime));
    if (withoutDate > 0)
        lines << (withoutDate == 1 ? u"1 Fahrt ohne Datum nicht gezählt"_s
                                   : u"%1 Fahrten ohne Datum nicht gezählt"_s.arg(withoutDate));
    return lines.join(u"; "_s);
}

QString definitions()
{
    return u"Belastung einer Fahrt (TRIMP nach Banister): Minuten × HRr × a × e^(b × HRr) mit "
           "HRr = (Puls − Ruhepuls) / (maximaler Puls − Ruhepuls), begrenzt auf 0…1; a = 0,64, b = 1,92 "
           "(Mann), a = 0,86, b = 1,67 (Frau). Mit Pulsaufzeichnung zählt jede Minute mit ihrem Puls, "
           "mit Durchschnittspuls die Fahrzeit; ohne Puls zählt MIN × 1,0 (geschätzt). "
           "Fitness: Belastung der letzten Wochen (Zeitkonstante 42 Tage); Müdigkeit: der letzten Tage "
           "(7 Tage); Form eines Tages = Fitness − Müdigkeit des Vortags."_s;
}

} // namespace formtexts
