#include "app/takeover.h"

#include "core/schema.h"
#include "data/database.h"
#include "ui/cursor.h"
#include "ui/dialogs.h"

#include <QDir>
#include <tuple>

using namespace Qt::StringLiterals;

namespace takeover {

namespace {

// The rows of a table counted in words: "1 Fahrt", "21 Fahrten".
QString rowsOf(qint64 n, const QString &table)
{
    static const QList<std::tuple<const TableDef *, QString, QString>> nouns = {
        {&schema::rides(), u"Fahrt"_s, u"Fahrten"_s},
        {&schema::routes(), u"Strecke"_s, u"Strecken"_s},
        {&schema::races(), u"Rennen"_s, u"Rennen"_s},
        {&schema::ergoTests(), u"Test"_s, u"Tests"_s},
    };
    for (const auto &[def, one, many] : nouns)
        if (def->name == table)
            return u"%1 %2"_s.arg(n).arg(n == 1 ? one : many);
    return u"%1 Datensätzen der Tabelle \"%2\""_s.arg(n).arg(table);
}

QString rowsOf(const JetImport::Result &r, const TableDef &table)
{
    return rowsOf(r.rowsOf(table.name), table.name);
}

} // namespace

QString summary(const JetImport::Result &r)
{
    QString text
        = u"Die alte Datenbank wurde übernommen: %1, %2, %3 und %4."_s.arg(rowsOf(r, schema::rides()),
            rowsOf(r, schema::routes()), rowsOf(r, schema::races()), rowsOf(r, schema::ergoTests()));
    for (const JetImport::Result::Cut &cut : r.cut)
        text += u"\r\nIn %1 war das Feld %2 beschädigt und wurde gekürzt übernommen."_s.arg(
            rowsOf(cut.rows, cut.table), cut.field);
    if (!r.leftOut.isEmpty())
        text += u"\r\nNicht übernommen wurden die Felder %1."_s.arg(r.leftOut.join(u", "_s));
    text += u"\r\nDie alte Datei liegt unverändert unter %1."_s.arg(QDir::toNativeSeparators(r.keptAs));
    return text;
}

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

    ctx.database.close();
    cursor::setBusy(true);
    const JetImport::Result result = JetImport::takeOver(path, path, timeoutMs);
    cursor::setBusy(false);
    if (!result.ok) {
        ctx.dialogs.message(parent, result.error, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    ctx.dialogs.message(parent, summary(result), Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Information);
    return true;
}

} // namespace takeover
