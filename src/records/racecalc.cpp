#include "racecalc.h"

#include "platform/regional.h"

RaceGap raceGap(const QString &ownTime, const QString &winnerTime)
{
    const auto ownNumber = regional::localeToNumber(ownTime);
    const auto own = ownNumber ? regional::toInt16(*ownNumber) : std::nullopt;
    if (!own)
        return {RaceGap::OwnNotNumber};
    const auto winnerNumber = regional::localeToNumber(winnerTime);
    const auto winner = winnerNumber ? regional::toInt16(*winnerNumber) : std::nullopt;
    if (!winner)
        return {RaceGap::WinnerNotNumber};
    if (*winner == 0)
        return {RaceGap::WinnerZero};

    // Every 16-bit step may overflow: the difference, then the product.
    const int difference = int(*own) - int(*winner);
    const int product = difference * 100;
    if (difference < -32768 || difference > 32767 || product < -32768 || product > 32767)
        return {RaceGap::OutOfRange};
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
        return QStringLiteral("Die eigene Zeit ist keine Zahl von -32768 bis 32767 Minuten.\n"
                              "Der Abstand wurde nicht berechnet.");
    case RaceGap::WinnerNotNumber:
        return QStringLiteral("Die Sieger-Zeit ist keine Zahl von -32768 bis 32767 Minuten.\n"
                              "Der Abstand wurde nicht berechnet.");
    case RaceGap::WinnerZero:
        return QStringLiteral("Die Sieger-Zeit ist 0 Minuten.\n"
                              "Durch 0 lässt sich nicht teilen, der Abstand wurde nicht berechnet.");
    case RaceGap::OutOfRange:
        return QStringLiteral("Die Zeiten liegen zu weit auseinander.\n"
                              "Der Abstand ist zu groß und wurde nicht berechnet.");
    }
    return {};
}
