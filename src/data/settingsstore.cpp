/*
 * Keeps texts by name in a table that an older diary may lack. Reading and removing first ask
 * whether the diary is extended and answer without touching the table if it is not; only storing
 * extends it.
 */
#include "data/settingsstore.h"

#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Result<std::optional<QString>> SettingsStore::value(const QString &key) const
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    if (!*extended)
        return std::optional<QString>();
    QSqlQuery q(db);
    q.prepare(u"SELECT Wert FROM Einstellungen WHERE Name = ?"_s);
    q.addBindValue(key);
    if (!q.exec())
        return fail(diary::failureOf(q));
    // No row gives nullopt, whereas a stored empty text gives an optional holding an empty string;
    // callers can tell the two apart.
    if (!q.next())
        return std::optional<QString>();
    return std::optional<QString>(q.value(0).toString());
}

Result<void> SettingsStore::setValue(const QString &key, const QString &value)
{
    // Has to come before prepare(), which fails in SQLite while the table does not exist.
    if (const Result<void> ok = diaryschema::extend(m_diary); !ok)
        return ok;
    QSqlQuery q(m_diary.connection());
    q.prepare(u"INSERT OR REPLACE INTO Einstellungen (Name, Wert) VALUES (?, ?)"_s);
    q.addBindValue(key);
    q.addBindValue(value);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}

Result<void> SettingsStore::remove(const QString &key)
{
    QSqlDatabase db = m_diary.connection();
    const Result<bool> extended = diaryschema::isExtended(db);
    if (!extended)
        return fail(extended.error());
    // Nothing can be stored yet, so removing succeeds without extending the diary.
    if (!*extended)
        return {};
    QSqlQuery q(db);
    q.prepare(u"DELETE FROM Einstellungen WHERE Name = ?"_s);
    q.addBindValue(key);
    if (!q.exec())
        return fail(diary::failureOf(q));
    return {};
}
