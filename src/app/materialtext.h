#pragma once
// The German words of the material windows: what a fault in the bike and part dialogs
// means, and the reminder a part's state gives.

#include "core/material.h"

#include <QString>

namespace materialtext {

// The message for a box typed wrong.
QString fault(const material::InputFault &fault);
// Two bikes of one kind at the same time: the other one named.
QString clash(const material::Bike &other);
// Why a part cannot be replaced on the day typed.
QString replaceFault(const material::InputFault &fault, const material::Part &part);
// "bald wechseln", "wechseln", "entfernt am 01.02.26"; empty for a part in order.
QString state(const material::Part &part, material::State state);

} // namespace materialtext
