#pragma once
// The tables of later schema steps taken out again, for the tests that make a diary of an
// older version to see it upgraded: every step after the one under test must go too.

#include <QStringList>

namespace schemasteps {

using namespace Qt::StringLiterals;

// The tracks of routes and stretches, the efforts and the boxes.
inline QStringList withoutRoutes()
{
    return {u"DROP TRIGGER [Strecken loescht Streckenspur]"_s,
        u"DROP TRIGGER [Rad Training loescht Leistung]"_s, u"DROP TABLE Leistung"_s,
        u"DROP TABLE Abschnitt"_s, u"DROP TABLE [Abschnitt Gebiet]"_s, u"DROP TABLE [Spur Gebiet]"_s,
        u"DROP TABLE Streckenspur"_s, u"DROP TABLE [Streckenspur Gebiet]"_s};
}

} // namespace schemasteps
