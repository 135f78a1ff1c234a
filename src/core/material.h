#pragma once
// Bikes and their parts: what the rider types, read and checked, and the rules that turn
// kilometres into a reminder. No database here; the sums come from data/materialstore.h.
//
// Time spans are half-open: a bike counts from its first day (`seit`) up to the day before
// it is retired (`bis`), a part from the day it is mounted up to the day before it is
// removed. So a bike retired on the day its successor starts, or a part removed on the day
// its successor is mounted, never shares a ride with it.

#include "core/result.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace material {

struct Bike
{
    qint64 id = 0; // 0 while not stored
    QString name;
    QString art; // as typed; compared through kindKey()
    double startKm = 0; // ridden before the diary
    QDate seit; // null: since ever
    QDate bis; // null: in use
    QString notizen;
};

struct Part
{
    qint64 id = 0;
    qint64 bike = 0;
    QString name;
    QDate montiert;
    double kmUebernommen = 0; // ridden on another bike before
    std::optional<double> limitKm; // none: no limit
    QDate entfernt; // null: still mounted
};

// The parts rides wear out most, offered in the part dialog; any other name may be typed.
QStringList partNames();

// How a bike's kind is compared with a ride's: case and surrounding blanks ignored, the
// same rule the database applies (ASCII letters, blanks only), so both agree.
QString kindKey(const QString &art);

// Whether a bike counts on a day, and whether two spans share a day.
bool inUse(const Bike &bike, const QDate &day);
bool overlaps(const Bike &a, const Bike &b);
// The other bike that is in use at the same time with the same kind, if any.
std::optional<Bike> clash(const Bike &bike, const QList<Bike> &bikes);

// Soon from 90 % of the limit on, Due from 100 %.
enum class State { Fine, Soon, Due, Removed };

// km / limit; none without a limit.
std::optional<double> share(double km, const std::optional<double> &limitKm);
State state(const Part &part, double km);

// What was typed wrong; the window says it in German.
enum class Fault {
    None,
    NameMissing,
    ArtMissing,
    NumberNotNumeric, // letters in a km box
    NumberNegative,
    LimitNotPositive,
    DateInvalid,
    DateMissing,
    EndBeforeStart, // retired before in use, removed before mounted
    AlreadyRemoved, // a part replaced a second time
    DateInFuture, // a part replaced on a day still to come
};

// The box a fault is about, by its object name, and the text it held.
struct InputFault
{
    Fault fault = Fault::None;
    QString box;
    QString text;
};

// The boxes of the bike and part dialogs as typed.
struct BikeInput
{
    QString name, art, startKm, seit, bis, notizen;
};
struct PartInput
{
    QString name, montiert, kmUebernommen, limit, entfernt;
};

// The typed boxes read by the program's regional rules; the first fault wins.
Expected<Bike, InputFault> readBike(const BikeInput &in, const QDate &today);
Expected<Part, InputFault> readPart(const PartInput &in, const QDate &today);

// The part that replaces a worn one: the old one removed on `day`, a new one of the same
// name and limit mounted on `day`; EndBeforeStart when the old one was mounted later.
Expected<std::pair<Part, Part>, Fault> replaced(const Part &old, const QDate &day);
// The same on the day typed in the box `txtGewechselt` ("01.03.26", as every date box): a day
// is needed, and it may not lie after `today`. A fault names that box.
Expected<std::pair<Part, Part>, InputFault> replacedOn(
    const Part &old, const QString &day, const QDate &today);

} // namespace material
