/*
 * Checks what was typed for bikes and parts and works out when a part is worn. readBike() and
 * readPart() go through the boxes in a fixed order and return at the first fault; readKm() and
 * readDay() serve both and hand back a blank box as success without a value, so the callers decide
 * whether blank is allowed. replacedOn() reads its day the same way, then leaves the swap to
 * replaced(). clash() builds on kindKey() and overlaps(), state() on share().
 */
#include "core/material.h"

#include "core/regional.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace material {

QStringList partNames()
{
    return {
        u"Kette"_s, u"Kassette"_s, u"Reifen vorne"_s, u"Reifen hinten"_s, u"Bremsbeläge"_s, u"Schaltzüge"_s};
}

QString kindKey(const QString &art)
{
    // SQLite's lower(trim(x)): blanks at both ends, ASCII letters only.
    qsizetype from = 0;
    qsizetype to = art.size();
    while (from < to && art.at(from) == u' ')
        ++from;
    while (to > from && art.at(to - 1) == u' ')
        --to;
    QString key = art.mid(from, to - from);
    // QString::toLower() would also change umlauts, which the database's rule leaves alone, and
    // the two would disagree.
    for (QChar &c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

bool inUse(const Bike &bike, const QDate &day)
{
    // The null tests are needed: a null date sorts before every valid one, so without the second
    // test a bike still in use would count on no day.
    return (bike.seit.isNull() || bike.seit <= day) && (bike.bis.isNull() || day < bike.bis);
}

bool overlaps(const Bike &a, const Bike &b)
{
    // [a.seit, a.bis) and [b.seit, b.bis) share a day when each starts before the other ends.
    const bool aStartsBeforeBEnds = b.bis.isNull() || a.seit.isNull() || a.seit < b.bis;
    // With a.bis and b.seit both 1 May this is false, so a bike and its successor do not overlap.
    const bool bStartsBeforeAEnds = a.bis.isNull() || b.seit.isNull() || b.seit < a.bis;
    return aStartsBeforeBEnds && bStartsBeforeAEnds;
}

std::optional<Bike> clash(const Bike &bike, const QList<Bike> &bikes)
{
    const QString key = kindKey(bike.art);
    // A bike is not held against its own stored entry; one not yet stored has id 0 and is compared
    // with the stored ones. The first match in list order is returned.
    for (const Bike &other : bikes)
        if (other.id != bike.id && kindKey(other.art) == key && overlaps(bike, other))
            return other;
    return std::nullopt;
}

std::optional<double> share(double km, const std::optional<double> &limitKm)
{
    // A limit of 0 or less counts as none, which also keeps 0 out of the division below.
    if (!limitKm || *limitKm <= 0)
        return std::nullopt;
    return km / *limitKm;
}

State state(const Part &part, double km)
{
    if (!part.entfernt.isNull())
        return State::Removed;
    // Only asks whether there is a usable limit, so that part.limitKm can be dereferenced below.
    const std::optional<double> used = share(km, part.limitKm);
    if (!used)
        return State::Fine;
    // Compared in tenths, so that 90 % of 3000 km is 2700 km exactly (3000 * 0.9 is not).
    if (km >= *part.limitKm)
        return State::Due;
    if (km * 10 >= *part.limitKm * 9)
        return State::Soon;
    return State::Fine;
}

namespace {

Unexpected<InputFault> faultIn(Fault fault, const QString &box, const QString &text = {})
{
    return Unexpected(InputFault {fault, box, text});
}

// An empty box is nullopt; a text that is no number, or a negative one, is a fault.
Expected<std::optional<double>, InputFault> readKm(const QString &text, const QString &box)
{
    // Two layers: the outer one says whether the text was readable, the inner one whether there
    // was any.
    if (text.trimmed().isEmpty())
        return std::optional<double>();
    const std::optional<double> value = regional::localeToNumber(text);
    if (!value || !std::isfinite(*value))
        return faultIn(Fault::NumberNotNumeric, box, text);
    if (*value < 0)
        return faultIn(Fault::NumberNegative, box, text);
    return value;
}

Expected<QDate, InputFault> readDay(const QString &text, const QString &box, const QDate &today)
{
    if (text.trimmed().isEmpty())
        return QDate();
    const std::optional<QDate> day = regional::readDate(text.trimmed(), today);
    if (!day || !day->isValid())
        return faultIn(Fault::DateInvalid, box, text);
    return *day;
}

} // namespace

Expected<Bike, InputFault> readBike(const BikeInput &in, const QDate &today)
{
    Bike bike;
    bike.name = in.name.trimmed();
    if (bike.name.isEmpty())
        return faultIn(Fault::NameMissing, u"txtName"_s);
    bike.art = in.art.trimmed();
    if (bike.art.isEmpty())
        return faultIn(Fault::ArtMissing, u"cboArt"_s);
    const auto startKm = readKm(in.startKm, u"txtStartKm"_s);
    if (!startKm)
        return Unexpected(startKm.error());
    bike.startKm = startKm->value_or(0);
    const auto seit = readDay(in.seit, u"txtSeit"_s, today);
    if (!seit)
        return Unexpected(seit.error());
    const auto bis = readDay(in.bis, u"txtBis"_s, today);
    if (!bis)
        return Unexpected(bis.error());
    bike.seit = *seit;
    bike.bis = *bis;
    // The same day for both passes; under the half-open rule such a bike counts on no day.
    if (!bike.seit.isNull() && !bike.bis.isNull() && bike.bis < bike.seit)
        return faultIn(Fault::EndBeforeStart, u"txtBis"_s, in.bis);
    bike.notizen = in.notizen;
    return bike;
}

Expected<Part, InputFault> readPart(const PartInput &in, const QDate &today)
{
    Part part;
    part.name = in.name.trimmed();
    if (part.name.isEmpty())
        return faultIn(Fault::NameMissing, u"cboTeil"_s);
    // Tested before readDay(), which would accept a blank box and return a null date.
    if (in.montiert.trimmed().isEmpty())
        return faultIn(Fault::DateMissing, u"txtMontiert"_s);
    const auto montiert = readDay(in.montiert, u"txtMontiert"_s, today);
    if (!montiert)
        return Unexpected(montiert.error());
    part.montiert = *montiert;
    const auto carried = readKm(in.kmUebernommen, u"txtKmUebernommen"_s);
    if (!carried)
        return Unexpected(carried.error());
    part.kmUebernommen = carried->value_or(0);
    const auto limit = readKm(in.limit, u"txtLimit"_s);
    if (!limit)
        return Unexpected(limit.error());
    // readKm() lets 0 through, which will do for kilometres but not for a limit. A blank box
    // passes and means no limit.
    if (*limit && **limit <= 0)
        return faultIn(Fault::LimitNotPositive, u"txtLimit"_s, in.limit);
    part.limitKm = *limit;
    const auto entfernt = readDay(in.entfernt, u"txtEntfernt"_s, today);
    if (!entfernt)
        return Unexpected(entfernt.error());
    part.entfernt = *entfernt;
    if (!part.entfernt.isNull() && part.entfernt < part.montiert)
        return faultIn(Fault::EndBeforeStart, u"txtEntfernt"_s, in.entfernt);
    return part;
}

Expected<std::pair<Part, Part>, Fault> replaced(const Part &old, const QDate &day)
{
    if (!old.entfernt.isNull())
        return Unexpected(Fault::AlreadyRemoved);
    if (day < old.montiert)
        return Unexpected(Fault::EndBeforeStart);
    Part removed = old;
    removed.entfernt = day;
    // Built new rather than copied, so that the id, the carried kilometres and the removal date
    // start empty: the old part's count must not pass to the new one.
    Part fresh;
    fresh.bike = old.bike;
    fresh.name = old.name;
    fresh.limitKm = old.limitKm;
    fresh.montiert = day;
    return std::pair(removed, fresh);
}

Expected<std::pair<Part, Part>, InputFault> replacedOn(
    const Part &old, const QString &day, const QDate &today)
{
    const QString box = u"txtGewechselt"_s;
    if (day.trimmed().isEmpty())
        return faultIn(Fault::DateMissing, box);
    const auto read = readDay(day, box, today);
    if (!read)
        return Unexpected(read.error());
    // Checked here because replaced() is not told what today is.
    if (*read > today)
        return faultIn(Fault::DateInFuture, box, day);
    // replaced() names only the kind of fault; the box and its text are added here.
    const auto both = replaced(old, *read);
    if (!both)
        return faultIn(both.error(), box, day);
    return *both;
}

} // namespace material
