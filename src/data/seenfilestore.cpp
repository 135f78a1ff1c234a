/*
 * Reads and writes one table keyed by a file's checksum, so a file that was moved or renamed is
 * still recognised. Reading checks the schema version first and leaves an older diary as it is,
 * while writing extends the schema before it touches the table. Each database failure goes back to
 * the caller as a Result.
 */
#include "data/seenfilestore.h"

#include "data/database.h"
#include "data/diaryschema.h"
#include "data/failure.h"
#include "data/transaction.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

Result<QHash<QString, seenfiles::Seen>> SeenFileStore::all() const
{
    QSqlDatabase db = m_diary.connection();
    const Result<int> version = diaryschema::version(db);
    if (!version)
        return fail(version.error());
    QHash<QString, seenfiles::Seen> out;
    if (*version < diaryschema::currentVersion)
        return out; // a diary of the four tables alone has seen nothing
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(u"SELECT Pruefsumme, Zustand, Pfad, Groesse, Geaendert FROM GeseheneDatei"_s))
        return fail(diary::failureOf(q));
    while (q.next()) {
        seenfiles::Seen s;
        s.hash = q.value(0).toString();
        // Clamped so that the cast lands on 0 to 2: a stored 7 reads as 2, a -1 as 0.
        s.state = seenfiles::State(std::clamp(q.value(1).toInt(), 0, 2));
        s.path = q.value(2).toString();
        s.size = q.value(3).toLongLong();
        s.modified = q.value(4).toLongLong();
        out.insert(s.hash, s);
    }
    return out;
}

Result<void> SeenFileStore::remember(const QList<seenfiles::Seen> &files)
{
    // Tested before extend(), so an empty list does not alter the diary's schema.
    if (files.isEmpty())
        return {};
    if (const Result<void> ok = diaryschema::extend(m_diary); !ok)
        return ok;
    QSqlDatabase db = m_diary.connection();
    diary::Transaction transaction(db);
    if (const Result<void> begun = transaction.begun(); !begun)
        return begun;
    QSqlQuery q(db);
    // Left never replaces a state taken or refused (seenfiles::merged).
    q.prepare(
        u"INSERT INTO GeseheneDatei (Pruefsumme, Zustand, Pfad, Groesse, Geaendert) VALUES (?, ?, ?, ?, ?) "
        "ON CONFLICT (Pruefsumme) DO UPDATE SET Zustand = CASE WHEN excluded.Zustand = 0 THEN Zustand "
        "ELSE excluded.Zustand END, Pfad = excluded.Pfad, Groesse = excluded.Groesse, "
        "Geaendert = excluded.Geaendert"_s);
    for (const seenfiles::Seen &s : files) {
        // Bound by position in the order of the column list; after exec() binding starts again at
        // the first placeholder.
        q.addBindValue(s.hash);
        q.addBindValue(int(s.state));
        q.addBindValue(s.path);
        q.addBindValue(s.size);
        q.addBindValue(s.modified);
        if (!q.exec())
            return fail(diary::failureOf(q));
    }
    return transaction.commit();
}
