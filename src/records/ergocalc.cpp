/*
 * Turns three typed texts into two quotients per kilogram and a rating, stopping at the first
 * value that is not above 1.
 */
#include "records/ergocalc.h"

#include "core/regional.h"

using namespace Qt::StringLiterals;

ErgoStatistics ergoStatistics(const QString &weight, const QString &maxWatt, const QString &vo2max)
{
    ErgoStatistics s;
    const double w = regional::leadingNumber(weight);
    const double p = regional::leadingNumber(maxWatt);
    const double v = regional::leadingNumber(vo2max);
    // Weight goes first because it is the divisor below; on a failure the quotients stay 0 and the
    // texts empty.
    if (w <= 1)
        s.failed = ErgoStatistics::Weight;
    else if (p <= 1)
        s.failed = ErgoStatistics::Watt;
    else if (v <= 1)
        s.failed = ErgoStatistics::VO2;
    if (s.failed != ErgoStatistics::Ok)
        return s;
    s.wattPerKg = p / w;
    s.vo2PerKg = v / w;
    s.wattPerKgText = regional::formatNumber(s.wattPerKg, u"##.00"_s);
    s.vo2PerKgText = regional::formatNumber(s.vo2PerKg, u"##.00"_s);
    // The rating looks at the unrounded quotient.
    s.rating = ergoRating(s.vo2PerKg);
    return s;
}

// The bounds are inclusive: 4900 at 70 kg gives exactly 70 and "Freizeit Biker", while 5000 gives
// 71.43 and "Hobbyklasse".
QString ergoRating(double vo2PerKg)
{
    if (vo2PerKg <= 70)
        return u"Freizeit Biker"_s;
    if (vo2PerKg <= 75)
        return u"Hobbyklasse"_s;
    if (vo2PerKg <= 80)
        return u"Amateur"_s;
    return u"Profi"_s;
}
