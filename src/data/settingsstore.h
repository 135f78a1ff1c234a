#pragma once
// The diary's settings (heart-rate values, goals, ...): one key/value table of the diary
// file, so a backup holds them. A diary without the table reads as one without settings;
// the first store adds it (diaryschema::extend).

#include "core/result.h"

#include <QString>
#include <optional>

class Database;

class SettingsStore
{
public:
    explicit SettingsStore(Database &diary)
        : m_diary(diary)
    { }

    // The stored text of a key; nullopt when none is stored.
    Result<std::optional<QString>> value(const QString &key) const;
    // Stores a key's text, replacing what was there.
    Result<void> setValue(const QString &key, const QString &value);
    // Removes a key (nothing to do when it is not there).
    Result<void> remove(const QString &key);

private:
    Database &m_diary;
};
