/*
 * Translates the chosen map source into what the tile code needs (address template, cache name,
 * zoom limit, texts) and keeps the choice in the diary's settings. The numeric value of Kind ties
 * it together: it indexes the stored words in both directions, so load undoes what save wrote. The
 * other functions are plain lookups without state.
 */
#include "map/mapsource.h"

#include "core/maptiles.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "data/settingsstore.h"

using namespace Qt::StringLiterals;

namespace mapsource {

namespace {

// The kinds as the settings keep them: stable words, never the index of the list.
const QStringList &keys()
{
    // Must keep the order of Kind, because load and save convert by position: Kind::OpenTopoMap is
    // 2 and so is stored as "opentopomap". Changing a word would make choices already stored read
    // as no map.
    static const QStringList all = {u"keine"_s, u"osm"_s, u"opentopomap"_s, u"adresse"_s, u"mbtiles"_s};
    return all;
}

QString settingKind()
{
    return u"Karte.Quelle"_s;
}
QString settingAddress()
{
    return u"Karte.Adresse"_s;
}
QString settingFile()
{
    return u"Karte.Datei"_s;
}

} // namespace

QStringList names()
{
    return {u"keine Karte"_s, u"OpenStreetMap"_s, u"OpenTopoMap"_s, u"eigene Adresse"_s, u"MBTiles-Datei"_s};
}

QString attribution(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::OpenStreetMap:
        return u"© OpenStreetMap-Mitwirkende"_s;
    case Kind::OpenTopoMap:
        return u"© OpenStreetMap-Mitwirkende, SRTM | Kartendarstellung: © OpenTopoMap (CC-BY-SA)"_s;
    case Kind::Address:
    case Kind::File:
        return u"© OpenStreetMap-Mitwirkende"_s;
    }
    return {};
}

QString terms(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return u"Die Strecke wird ohne Karte gezeichnet; kein Server wird gefragt."_s;
    case Kind::OpenStreetMap:
        return u"Kacheln der OpenStreetMap Foundation: nur für die angezeigte Strecke, mit Namensnennung, "
               "kein Herunterladen ganzer Gebiete (Tile Usage Policy)."_s;
    case Kind::OpenTopoMap:
        return u"Kacheln von OpenTopoMap: nur für die angezeigte Strecke, mit Namensnennung (CC-BY-SA), "
               "sparsam abzurufen."_s;
    case Kind::Address:
        return u"Ein eigener Kachelserver; die Adresse enthält {z}, {x} und {y}. Es gelten seine Bedingungen."_s;
    case Kind::File:
        return u"Eine MBTiles-Datei auf diesem Rechner: ohne Netz, mit der Namensnennung der Datei."_s;
    }
    return {};
}

QString urlTemplate(const Choice &choice)
{
    switch (choice.kind) {
    case Kind::OpenStreetMap:
        return u"https://tile.openstreetmap.org/{z}/{x}/{y}.png"_s;
    case Kind::OpenTopoMap:
        return u"https://tile.opentopomap.org/{z}/{x}/{y}.png"_s;
    case Kind::Address:
        return choice.address.trimmed();
    case Kind::None:
    case Kind::File:
        return {};
    }
    return {};
}

QString cacheKey(const Choice &choice)
{
    // An own server is named by its trimmed template, so two addresses never share cached tiles,
    // while blanks around one address make no difference.
    return choice.kind == Kind::Address ? urlTemplate(choice) : keys().at(int(choice.kind));
}

int highestZoom(Kind kind)
{
    return kind == Kind::OpenTopoMap ? 17 : maptiles::highestZoom;
}

Result<Choice> load(Database &diary)
{
    SettingsStore store(diary);
    Choice choice;
    const Result<std::optional<QString>> kind = store.value(settingKind());
    if (!kind)
        return fail(kind.error());
    // A missing setting gives 0, which is Kind::None; an unknown word gives -1 and is turned into
    // None on the next line. "osm" gives 1, OpenStreetMap.
    const qsizetype index = kind->has_value() ? keys().indexOf(**kind) : 0;
    choice.kind = index < 0 ? Kind::None : Kind(index);
    // Each setting is paired with a pointer to its field, so the loop writes straight into choice;
    // a setting that is absent leaves an empty string.
    for (const auto &[key, field] :
        {std::pair(settingAddress(), &choice.address), std::pair(settingFile(), &choice.file)}) {
        const Result<std::optional<QString>> text = store.value(key);
        if (!text)
            return fail(text.error());
        *field = text->value_or(QString());
    }
    return choice;
}

Result<void> save(Database &diary, const Choice &choice)
{
    SettingsStore store(diary);
    // The first write that fails ends the save with its error, and then no signal is sent.
    for (const auto &[key, value] : {std::pair(settingKind(), keys().at(int(choice.kind))),
             std::pair(settingAddress(), choice.address), std::pair(settingFile(), choice.file)})
        if (const Result<void> ok = store.setValue(key, value); !ok)
            return ok;
    // Sent only after all three values are written, so a listener that loads the choice again
    // finds the new one complete.
    Q_EMIT diary.events().settingsChanged();
    return {};
}

} // namespace mapsource
