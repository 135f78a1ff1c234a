#pragma once
// Statistics of an ergometer test: power and oxygen uptake per kilogram of
// body weight, and a rating of the uptake.

#include <QString>

struct ErgoStatistics
{
    // The first check that failed, in the order they are made.
    enum Check { Ok, Weight, Watt, VO2 };
    Check failed = Ok;
    double wattPerKg = 0;
    double vo2PerKg = 0;
    QString wattPerKgText; // "##.00"
    QString vo2PerKgText;
    QString rating;
};

// The three texts are read as leading numbers ("72,5" reads 72); each must be above 1.
ErgoStatistics ergoStatistics(const QString &weight, const QString &maxWatt, const QString &vo2max);

// "Freizeit Biker" up to 70, "Hobbyklasse" up to 75, "Amateur" up to 80, "Profi" above.
QString ergoRating(double vo2PerKg);
