/*
 * Computes the gap to the winner from two time texts and words the reason when there is none.
 * minutes() brings each text into 16 bits, raceGap stops at the first obstacle and returns it as a
 * status, and raceGapMessage turns that status into the German text.
 */
#include "records/racecalc.h"

#include "core/regional.h"
#include "data/recordsource.h"

using namespace Qt::StringLiterals;

namespace {

// Whole minutes of a time box, read as the record source stores the box ("," or "." as
// decimal mark), so the gap always agrees with the stored times.
std::optional<qint16> minutes(const QString &text)
{
    const auto stored = RecordSource::storedValue(text, FieldKind::Number);
    if (!stored || stored->isNull())
        return std::nullopt;
    return regional::toInt16(stored->toDouble());
}

} // namespace

RaceGap raceGap(const QString &ownTime, const QString &winnerTime)
{
    const auto own = minutes(ownTime);
    // The own time is checked first, so two unreadable boxes report OwnNotNumber.
    if (!own)
        return {RaceGap::OwnNotNumber};
    const auto winner = minutes(winnerTime);
    if (!winner)
        return {RaceGap::WinnerNotNumber};
    if (*winner == 0)
        return {RaceGap::WinnerZero};

    // Every 16-bit step may overflow: the difference, then the product.
    const int difference = int(*own) - int(*winner);
    // Computed in int, where even 65535 x 100 fits, so the test below sees true values. A
    // difference of 327 passes (32700), 328 does not (32800).
    const int product = difference * 100;
    if (difference < -32768 || difference > 32767 || product < -32768 || product > 32767)
        return {RaceGap::OutOfRange};
    // Own 130 and winner 120 give 1000 / 120 = 8.33, a gap of 8.
    const float quotient = float(product) / float(*winner);
    const auto gap = regional::toInt16(double(quotient));
    if (!gap)
        return {RaceGap::OutOfRange};
    return {RaceGap::Ok, *gap};
}

QString raceGapMessage(RaceGap::Status status)
{
    switch (status) {
    case RaceGap::Ok:
        return {};
    case RaceGap::OwnNotNumber:
        return u"Die eigene Zeit ist keine Zahl von -32768 bis 32767 Minuten.\n"
               "Der Abstand wurde nicht berechnet."_s;
    case RaceGap::WinnerNotNumber:
        return u"Die Sieger-Zeit ist keine Zahl von -32768 bis 32767 Minuten.\n"
               "Der Abstand wurde nicht berechnet."_s;
    case RaceGap::WinnerZero:
        return u"Die Sieger-Zeit ist 0 Minuten.\n"
               "Durch 0 lässt sich nicht teilen, der Abstand wurde nicht berechnet."_s;
    case RaceGap::OutOfRange:
        return u"Die Zeiten liegen zu weit auseinander.\n"
               "Der Abstand ist zu groß und wurde nicht berechnet."_s;
    }
    // Reached only by a value outside the enum.
    return {};
}
