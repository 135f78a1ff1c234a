/*
 * Turns the faults and states of bikes and parts into the German sentences shown to the rider. A
 * fault brings the object name of its box and the text typed there; fault() picks the sentence by
 * the kind of fault and bends it by the box, with boxName supplying the words for that box.
 * replaceFault puts one sentence of its own before that path. Nothing is stored or shown here: the
 * functions just return text.
 */
#include "app/materialtext.h"

#include "core/regional.h"

using namespace Qt::StringLiterals;

namespace materialtext {

namespace {

// What a box is called in a sentence, by its object name.
QString boxName(const QString &box)
{
    // These names start a sentence or stand in brackets, so they carry their article or their
    // quotation marks. The two km boxes are plural and the limit is singular, which fault() has to
    // match with its verb.
    if (box == u"txtStartKm"_s)
        return u"Die Start-km"_s;
    if (box == u"txtKmUebernommen"_s)
        return u"Die übernommenen km"_s;
    if (box == u"txtLimit"_s)
        return u"Das Limit"_s;
    if (box == u"txtSeit"_s)
        return u"„In Gebrauch seit“"_s;
    if (box == u"txtBis"_s)
        return u"„Ausgemustert am“"_s;
    if (box == u"txtMontiert"_s)
        return u"„Montiert am“"_s;
    if (box == u"txtEntfernt"_s)
        return u"„Entfernt am“"_s;
    if (box == u"txtGewechselt"_s)
        return u"„Gewechselt am“"_s;
    // A box without words of its own appears under its object name, so a new date or number box
    // needs a line above.
    return box;
}

} // namespace

QString fault(const material::InputFault &f)
{
    using F = material::Fault;
    // There is no default, so that a compiler can warn when a new kind of fault has no sentence.
    switch (f.fault) {
    case F::None:
        return {};
    case F::NameMissing:
        // The name box of a part is cboTeil; a missing name from another box is taken as that of a
        // bike.
        return f.box == u"cboTeil"_s ? u"Bitte den Namen des Teils eingeben."_s
                                     : u"Bitte einen Namen für das Rad eingeben."_s;
    case F::ArtMissing:
        return u"Bitte die Art des Rades eingeben, so wie sie bei den Fahrten steht (z. B. RR oder MTB)."_s;
    case F::NumberNotNumeric:
        // The limit is one, the km are many.
        return (f.box == u"txtLimit"_s ? u"%1 muss eine Zahl sein; „%2“ ist keine."_s
                                       : u"%1 müssen eine Zahl sein; „%2“ ist keine."_s)
            .arg(boxName(f.box), f.text.trimmed());
    case F::NumberNegative:
        return (
            f.box == u"txtLimit"_s ? u"%1 darf nicht negativ sein."_s : u"%1 dürfen nicht negativ sein."_s)
            .arg(boxName(f.box));
    case F::LimitNotPositive:
        return u"Das Limit muss größer als 0 km sein; leer heißt: kein Limit."_s;
    // "abc" typed in txtBis gives: „abc“ ist kein gültiges Datum („Ausgemustert am“); bitte so
    // eingeben: 01.01.20.
    case F::DateInvalid:
        return u"„%1“ ist kein gültiges Datum (%2); bitte so eingeben: 01.01.20."_s.arg(
            f.text.trimmed(), boxName(f.box));
    case F::DateMissing:
        return f.box == u"txtGewechselt"_s ? u"Bitte das Datum eingeben, an dem das Teil gewechselt wurde."_s
                                           : u"Bitte das Datum eingeben, an dem das Teil montiert wurde."_s;
    case F::EndBeforeStart:
        return f.box == u"txtEntfernt"_s
            ? u"Ein Teil kann nicht vor seiner Montage entfernt werden."_s
            : u"Ein Rad kann nicht ausgemustert werden, bevor es in Gebrauch ist."_s;
    case F::AlreadyRemoved:
        return u"Das Teil ist schon entfernt."_s;
    case F::DateInFuture:
        return u"Ein Teil kann nicht an einem Tag gewechselt werden, der noch kommt; bitte ein Datum bis heute eingeben."_s;
    }
    return {};
}

QString clash(const material::Bike &other)
{
    // %2 stands twice and is filled both times: with the kind RR the proposal reads „RR Winter“.
    return u"Das Rad „%1“ ist zur selben Zeit mit der Art „%2“ in Gebrauch. Eine Fahrt zählt nur für ein "
           u"Rad: "
           "bitte dem einen Rad eine eigene Art geben (z. B. „%2 Winter“) oder das andere ausmustern."_s.arg(
               other.name, other.art);
}

QString replaceFault(const material::InputFault &f, const material::Part &part)
{
    // Must be caught before fault(): the box there is not txtEntfernt, so the general sentence
    // would speak of retiring a bike. This one also names the day of mounting.
    if (f.fault == material::Fault::EndBeforeStart)
        return u"Das Teil wurde erst am %1 montiert; es kann nicht vorher gewechselt werden."_s.arg(
            regional::shortDate(part.montiert));
    return fault(f);
}

QString state(const material::Part &part, material::State s)
{
    // The state is the caller's finding and is not checked against the part; the part is read just
    // for the day of removal.
    switch (s) {
    case material::State::Fine:
        return {};
    case material::State::Soon:
        return u"bald wechseln"_s;
    case material::State::Due:
        return u"wechseln"_s;
    case material::State::Removed:
        return u"entfernt am %1"_s.arg(regional::shortDate(part.entfernt));
    }
    return {};
}

} // namespace materialtext
