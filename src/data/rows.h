#pragma once
// The rows of the diary's four tables as values, field by field as the schema
// (core/schema.cpp) names them; an empty number is nullopt, an empty text empty.

#include <QDate>
#include <QString>
#include <optional>

// A row of "Rad Training".
struct Ride
{
    QDate datum;
    QString strecke;
    QString art;
    std::optional<double> km;
    std::optional<double> min;
    std::optional<double> pulsMax;
    QString notizen;
};

// A row of "Strecken", the route catalogue.
struct Route
{
    QString strecke;
    QString art;
    std::optional<double> km;
    std::optional<double> hm;
};

// A row of "NeuRennen".
struct Race
{
    QDate datum;
    std::optional<double> zeit;
    std::optional<double> plazierung;
    QString sieger;
    QString notizen;
    std::optional<double> siegerZeit;
    std::optional<double> prozentualeAbstand;
    QString strecke;
    QString art;
};

// A row of "ErgoTest".
struct ErgoTest
{
    QDate datum;
    QString ort;
    std::optional<double> maxPuls;
    std::optional<double> maxWatt;
    std::optional<double> anaerobeSchwellePuls;
    std::optional<double> anaerobeSchwelleWatt;
    std::optional<double> aerobeSchwellePuls;
    std::optional<double> aerobeSchwelleWatt;
    std::optional<double> wattProKg;
    std::optional<double> v02max;
    std::optional<double> v02ProKg;
    std::optional<double> kg;
    QString zustand;
    QString notizen;
};
