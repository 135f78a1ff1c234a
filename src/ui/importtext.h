#pragma once
// The German texts of the import preview's rows.

#include "core/importedride.h"

#include <QString>

namespace importtext {

// "neu", "schon im Tagebuch", "schon in dieser Auswahl", "keine Radfahrt", "leer",
// "geplante Route, keine aufgezeichnete Fahrt", "nicht lesbar: <Grund>"
QString stateText(const ImportRow &row);
// The sport in German ("Radfahren", "Laufen", ...).
QString sportText(const QString &sport);

} // namespace importtext
