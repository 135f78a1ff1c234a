/*
 * Offers to take over a database of the old program into a new one, and words the outcome for the
 * user. offerTakeOver asks, closes the database, runs the import and shows either summary or
 * failureMessage. The text functions change nothing themselves; they turn the import's result or
 * failure record into German sentences, with row counts put into words by rowsOf.
 */
#include "app/takeover.h"

#include "core/schema.h"
#include "data/database.h"
#include "ui/cursor.h"
#include "ui/dialogs.h"
#include "ui/failuretext.h"

#include <QDir>
#include <tuple>

using namespace Qt::StringLiterals;

namespace takeover {

namespace {

// The rows of a table counted in words: "1 Fahrt", "21 Fahrten".
QString rowsOf(qint64 n, const QString &table)
{
    // Holds pointers to the table definitions for the rest of the run, so the schema functions
    // must return references to lasting objects.
    static const QList<std::tuple<const TableDef *, QString, QString>> nouns = {
        {&schema::rides(), u"Fahrt"_s, u"Fahrten"_s},
        {&schema::routes(), u"Strecke"_s, u"Strecken"_s},
        {&schema::races(), u"Rennen"_s, u"Rennen"_s},
        {&schema::ergoTests(), u"Test"_s, u"Tests"_s},
    };
    for (const auto &[def, one, many] : nouns)
        if (def->name == table)
            return u"%1 %2"_s.arg(n).arg(n == 1 ? one : many);
    // Fallback for a table without a noun of its own; the dative fits the "In ..." sentence about
    // cut fields in summary.
    return u"%1 Datensätzen der Tabelle \"%2\""_s.arg(n).arg(table);
}

QString rowsOf(const JetImport::TakenOver &r, const TableDef &table)
{
    return rowsOf(r.rowsOf(table.name), table.name);
}

} // namespace

QString summary(const JetImport::TakenOver &r)
{
    QString text
        = u"Die alte Datenbank wurde übernommen: %1, %2, %3 und %4."_s.arg(rowsOf(r, schema::rides()),
            rowsOf(r, schema::routes()), rowsOf(r, schema::races()), rowsOf(r, schema::ergoTests()));
    // One line per damaged field, such as "In 3 Fahrten war das Feld ...", with the count of rows
    // affected and not of the whole table.
    for (const JetImport::TakenOver::Cut &cut : r.cut)
        text += u"\r\nIn %1 war das Feld %2 beschädigt und wurde gekürzt übernommen."_s.arg(
            rowsOf(cut.rows, cut.table), cut.field);
    if (!r.leftOut.isEmpty())
        text += u"\r\nNicht übernommen wurden die Felder %1."_s.arg(r.leftOut.join(u", "_s));
    text += u"\r\nDie alte Datei liegt unverändert unter %1."_s.arg(QDir::toNativeSeparators(r.keptAs));
    return text;
}

// The fields of the failure change their meaning with its kind: `path` may be the old database,
// the reader program, a folder or the target file, and `number` may be seconds or rows. A new kind
// needs its own case here, in step with the code that fills the record.
QString failureText(const JetFailure &failure)
{
    const QString file = QDir::toNativeSeparators(failure.path);
    // value(0) gives an empty string when no table is named, so kinds without tables are fine
    // here.
    const QString table = failure.tables.value(0);
    switch (failure.kind) {
    case JetFailure::Kind::NotFound:
        return u"Die Datei %1 wurde nicht gefunden."_s.arg(file);
    case JetFailure::Kind::Incomplete:
        return u"Die alte Datenbank %1 ist unvollständig oder beschädigt."_s.arg(file);
    case JetFailure::Kind::TimedOut:
        return u"Die alte Datenbank %1 ließ sich in %2 Sekunden nicht lesen; "
               "sie ist vermutlich beschädigt."_s.arg(file)
                   .arg(failure.number);
    case JetFailure::Kind::ReaderNotStarted:
        return u"Das Programm %1, das alte Datenbanken liest, lässt sich nicht starten."_s.arg(file);
    case JetFailure::Kind::Unreadable:
        return u"Die Datei %1 lässt sich nicht als alte Datenbank lesen: Sie ist "
               "beschädigt, durch ein Kennwort geschützt oder in einem neueren "
               "Format gespeichert."_s.arg(file);
    case JetFailure::Kind::Damaged:
        return u"Die alte Datenbank %1 ist beschädigt."_s.arg(file);
    // Here `number` is the row count the old file records and `count` the rows that could be read:
    // 500 and 480 read as "sind 500 Datensätze verzeichnet, lesbar sind 480".
    case JetFailure::Kind::LostRows:
        return u"Die alte Datenbank %1 ist beschädigt: In der Tabelle \"%2\" sind %3 "
               "Datensätze verzeichnet, lesbar sind %4."_s.arg(file, table)
                   .arg(failure.number)
                   .arg(failure.count);
    case JetFailure::Kind::MissingTables:
        if (failure.tables.size() == 1)
            return u"In der alten Datenbank %1 fehlt die Tabelle %2."_s.arg(file, table);
        return u"In der alten Datenbank %1 fehlen die Tabellen %2."_s.arg(file, failure.tables.join(u", "_s));
    case JetFailure::Kind::DiaryExists:
        return u"Unter %1 liegt bereits eine Datei."_s.arg(file);
    case JetFailure::Kind::CannotCreate:
        return u"Im Ordner %1 kann keine neue Datenbank angelegt werden."_s.arg(file);
    // A diary failure explains itself; without one the row counts did not match. Unlike in the
    // case of lost rows, `number` is the rows found and `count` the rows expected: 480 and 500
    // give "480 statt 500 Datensätze".
    case JetFailure::Kind::NotWritten:
        return u"Die neue Datenbank konnte nicht geschrieben werden.\r\n"_s
            + (failure.diary != diary::Failure::None ? diary::failureText(failure.diary, failure.path)
                                                     : u"Tabelle \"%1\": %2 statt %3 Datensätze"_s.arg(table)
                                                           .arg(failure.number)
                                                           .arg(failure.count));
    case JetFailure::Kind::NotKept:
        return u"Die alte Datenbank konnte nicht als %1 aufbewahrt werden."_s.arg(file);
    case JetFailure::Kind::NotPlaced:
        return u"Die neue Datenbank konnte nicht als %1 abgelegt werden."_s.arg(file);
    }
    // Reached only by a value outside the cases above, since each of them returns.
    return {};
}

// Adds the assurance about the old file to whichever failure it is, so it suits failures of a
// takeover that leave that file as it was.
QString failureMessage(const JetFailure &failure)
{
    return failureText(failure) + u"\r\nDie alte Datenbank bleibt unverändert."_s;
}

// True only after a completed takeover; false covers a database that is not an old one, a question
// not answered with Yes, and a failed import. After a Yes the database has been closed and is not
// opened again here, whatever the result, so the caller has to see to that.
bool offerTakeOver(AppContext &ctx, QWidget *parent, int timeoutMs)
{
    if (ctx.database.state() != Database::State::Legacy)
        return false;
    const QString path = ctx.database.path();
    const QString question = u"Die Datenbank %1 stammt noch aus dem alten Programm.\r\n"
                             "Soll Spurwerk sie jetzt in eine neue Datenbank übernehmen? "
                             "Die alte Datei bleibt dabei erhalten."_s.arg(QDir::toNativeSeparators(path));
    if (ctx.dialogs.message(parent, question, Dialogs::appTitle(), MsgButtons::YesNo, MsgIcon::Question)
        != MsgAnswer::Yes)
        return false;

    // Closed before the import because source and target are the same path: the new database is to
    // take the place of the file that was open.
    ctx.database.close();
    cursor::setBusy(true);
    const auto result = JetImport::takeOver(path, path, timeoutMs);
    // Reset before looking at the result, so that neither the failure nor the success message
    // appears under a busy cursor.
    cursor::setBusy(false);
    if (!result) {
        ctx.dialogs.message(parent, failureMessage(result.error()), Dialogs::appTitle(), MsgButtons::Ok,
            MsgIcon::Exclamation);
        return false;
    }
    ctx.dialogs.message(parent, summary(*result), Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Information);
    return true;
}

} // namespace takeover
