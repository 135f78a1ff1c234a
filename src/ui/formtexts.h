#pragma once
// The words and figures of fitness, fatigue and form as the windows, the printout and the
// overview's status line show them: one decimal, "," as decimal mark, a true minus sign.

#include "core/trainingload.h"

#include <QString>
#include <optional>

namespace formtexts {

// "42,3"; "−8,7" with the minus sign U+2212.
QString value(double v);
// The form with its sign: "+4,2", "−8,7", "0,0".
QString signedValue(double v);
// "Fitness 42,3", "Müdigkeit 51,0", "Form −8,7".
QString fitness(double v);
QString fatigue(double v);
QString form(double v);
// A whole figure grouped by blanks: "1 234".
QString grouped(double v);
// One ride's load: "85,3", "60,0 (geschätzt)" when weighed by its riding time alone;
// empty when it counts nothing.
QString rideLoad(const std::optional<trainingload::RideLoad> &load);
// "frisch", "ausgeglichen", "belastet", "überlastet".
QString stateName(trainingload::FormState state);
// The state with what it means for the rider now, and its limits at the rider's fitness.
QString stateLine(double form, double fitness);
// "3 Fahrten ohne gültige Dauer nicht gezählt"; empty for none.
QString uncountedLine(int withoutValidTime, int withoutDate);
// The definitions, for the window's "?" line, the printed page and the README.
QString definitions();
// In words: what fitness, fatigue and form tell a rider and what to do with them; the
// window's "?" line, before the definitions.
QString explanation();

} // namespace formtexts
