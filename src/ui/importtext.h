#pragma once
// The German texts of the import preview's rows.

#include "core/importedride.h"

#include <QString>

namespace importtext {

// "neu", "schon im Tagebuch", "schon in dieser Auswahl", "keine Radfahrt", "leer",
// "geplante Route, keine aufgezeichnete Fahrt", "nicht lesbar: <Grund>"; a new ride of a
// file that is not whole "unvollständig: ...", why another row of the same ride is offered
// instead, and the values dropped as implausible.
QString stateText(const ImportRow &row);
// "4 unplausible Leistungswerte verworfen", one part per column, joined by "; "; empty
// when nothing was dropped.
QString droppedText(const RideFigures &figures);
// The sport in German ("Radfahren", "Laufen", ...).
QString sportText(const QString &sport);

} // namespace importtext
