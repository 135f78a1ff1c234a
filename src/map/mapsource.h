#pragma once
// Where the map under a track comes from, as the user chose it in "Karte": no map (until the
// user picks one, so that no server is asked unasked), one of two public tile servers, a
// server of the user's own (a URL template with {z}, {x} and {y}) or an MBTiles file. The
// choice is kept in the diary's settings.

#include "core/result.h"

#include <QString>
#include <QStringList>

class Database;

namespace mapsource {

enum class Kind { None, OpenStreetMap, OpenTopoMap, Address, File };

struct Choice
{
    Kind kind = Kind::None;
    QString address; // the URL template of Kind::Address
    QString file; // the MBTiles file of Kind::File
    bool operator==(const Choice &) const = default;
};

// The sources as "Quelle" offers them, in the order of Kind.
QStringList names();
// The line drawn on the map and its printout.
QString attribution(Kind kind);
// What the source's terms ask of whoever shows its tiles.
QString terms(Kind kind);
// The URL template of a server's tiles; empty for no map and for a file.
QString urlTemplate(const Choice &choice);
// The name its tiles are kept under in the cache: one per server, one per own address.
QString cacheKey(const Choice &choice);
// The highest zoom the source draws.
int highestZoom(Kind kind);

// The choice kept in the diary; no map where none is kept or what is kept is unknown.
Result<Choice> load(Database &diary);
// Keeps the choice and tells the open windows (settingsChanged).
Result<void> save(Database &diary, const Choice &choice);

} // namespace mapsource
