/*
 * Turns load figures into the German words and numbers that are shown. Numbers with one decimal go
 * through value(), which sets the minus sign; signedValue() builds on it and adds the plus, and
 * captions and limits are put together from these two. The state and its limits come from
 * trainingload and are only worded here.
 */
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
    // Only a leading hyphen is exchanged, so -8.7 becomes "−8,7" and the digits stay untouched.
    if (text.startsWith(u'-'))
        text.replace(0, 1, QChar(0x2212));
    return text;
}

QString signedValue(double v)
{
    const QString text = value(v);
    // Tests the finished text, not v: 0.04 has already become "0,0" and gets no plus, 4.2 becomes
    // "+4,2", and a negative number starts with the minus sign, which is no digit, so it stays as
    // it is.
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
    // A load of another kind than these two shows the bare number.
    return value(load->load)
        + (load->kind == LoadKind::Estimated    ? u" (geschätzt)"_s
                : load->kind == LoadKind::Power ? u" (aus der Leistung)"_s
                                                : QString());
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

QString stateLine(double form, double fitness)
{
    const FormLimits limits = formLimits(fitness);
    // chopped(2) drops the decimal mark and the one decimal: 5 gives "+5,0", then "+5 %". A limit
    // with a fraction would lose it here.
    const auto percent = [](double p) -> QString { return signedValue(p).chopped(2) + u" %"_s; };
    const FormLimits &at = formLimitsPercent;
    // formState() gets the same fitness as formLimits(), so the state and the limits printed with
    // it belong together. One arg() call fills its markers in a single pass, so the "%" in an
    // inserted percentage is not read as a marker.
    switch (formState(form, fitness)) {
    case FormState::Frisch:
        return u"frisch: ausgeruht, bereit für ein Rennen (Form über %1 der Fitness, hier über %2)"_s.arg(
            percent(at.frisch), signedValue(limits.frisch));
    case FormState::Ausgeglichen:
        return u"ausgeglichen: Belastung und Erholung halten sich die Waage (Form %1 bis %2 der Fitness, "
               "hier %3 bis %4)"_s.arg(percent(at.ausgeglichen), percent(at.frisch),
                   signedValue(limits.ausgeglichen), signedValue(limits.frisch));
    case FormState::Belastet:
        return u"belastet: das Training wirkt, Erholung einplanen (Form %1 bis %2 der Fitness, hier %3 bis %4)"_s
            .arg(percent(at.belastet), percent(at.ausgeglichen), signedValue(limits.belastet),
                signedValue(limits.ausgeglichen));
    case FormState::Ueberlastet:
        return u"überlastet: zu viel in zu kurzer Zeit, Ruhetage nötig (Form unter %1 der Fitness, hier unter %2)"_s
            .arg(percent(at.belastet), signedValue(limits.belastet));
    }
    return {};
}

QString uncountedLine(int withoutValidTime, int withoutDate)
{
    QStringList lines;
    // A count of zero or less adds no part. 3 and 1 give "3 Fahrten ohne gültige Dauer nicht
    // gezählt; 1 Fahrt ohne Datum nicht gezählt".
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
    // By this formula a man with resting pulse 60 and maximum 180 who rides 60 minutes at 120 has
    // HRr 0.5 and a load of 60 × 0.5 × 0.64 × e^0.96, about 50.1.
    return u"Belastung einer Fahrt (TRIMP nach Banister): Minuten × HRr × a × e^(b × HRr) mit "
           "HRr = (Puls − Ruhepuls) / (maximaler Puls − Ruhepuls), begrenzt auf 0…1; a = 0,64, b = 1,92 "
           "(Mann), a = 0,86, b = 1,67 (Frau). Mit Pulsaufzeichnung zählt jede Minute mit ihrem Puls, "
           "mit Durchschnittspuls die Fahrzeit; ohne Puls zählt MIN × 1,0 (geschätzt). "
           "Fitness: Belastung der letzten Wochen (Zeitkonstante 42 Tage); Müdigkeit: der letzten Tage "
           "(7 Tage); Form eines Tages = Fitness − Müdigkeit des Vortags. Beide beginnen am Tag vor der "
           "ersten Fahrt beim Startwert aus „Pulswerte“ (ohne eigenen Wert: die mittlere Tagesbelastung "
           "der ersten vier Wochen)."_s;
}

QString explanation()
{
    // The 5, 10 and 30 percent are written out here, while stateLine() reads formLimitsPercent:
    // change both together.
    return u"Fitness ist die Belastung der letzten Wochen, gemittelt pro Tag: Sie wächst langsam mit "
           "regelmäßigem Training und sinkt langsam in Pausen. Eine Fitness, die über Monate steigt, zeigt, "
           "dass das Training wirkt. Müdigkeit ist dasselbe für die letzten Tage: Sie steigt nach harten "
           "Tagen schnell und fällt nach Ruhetagen schnell wieder. Form ist Fitness minus Müdigkeit: "
           "negativ nach viel Training, positiv nach Erholung. Die Grenzen richten sich nach der eigenen "
           "Fitness (mindestens 20): über +5 % der Fitness frisch, bis −10 % ausgeglichen, bis −30 % "
           "belastet, darunter überlastet. Belastet ist im Training normal, so wird man fitter; danach "
           "ruhigere Tage einplanen. Überlastet heißt: ein paar Tage ruhig fahren oder pausieren. Vor einem "
           "Rennen einige Tage weniger fahren, bis die Form frisch ist."_s;
}

} // namespace formtexts
