#include "app/takeover.h"

#include "data/database.h"
#include "ui/cursor.h"
#include "ui/dialogs.h"

#include <QDir>
#include <array>

namespace takeover {

namespace {

// The rows of a table counted in words: "1 Fahrt", "21 Fahrten".
QString rowsOf(qint64 n, const QString &table)
{
    static const QList<std::array<QString, 3>> nouns = {
        {QStringLiteral("Rad Training"), QStringLiteral("Fahrt"), QStringLiteral("Fahrten")},
        {QStringLiteral("Strecken"), QStringLiteral("Strecke"), QStringLiteral("Strecken")},
        {QStringLiteral("NeuRennen"), QStringLiteral("Rennen"), QStringLiteral("Rennen")},
        {QStringLiteral("ErgoTest"), QStringLiteral("Test"), QStringLiteral("Tests")},
    };
    for (const auto &[name, one, many] : nouns)
        if (name == table)
            return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? one : many);
    return QStringLiteral("%1 Datensätzen der Tabelle \"%2\"").arg(n).arg(table);
}

} // namespace

QString summary(const JetImport::Result &r)
{
    QString text = QStringLiteral("Die alte Datenbank wurde übernommen: %1, %2, %3 und %4.")
                       .arg(rowsOf(r.rowsOf(QStringLiteral("Rad Training")), QStringLiteral("Rad Training")),
                           rowsOf(r.rowsOf(QStringLiteral("Strecken")), QStringLiteral("Strecken")),
                           rowsOf(r.rowsOf(QStringLiteral("NeuRennen")), QStringLiteral("NeuRennen")),
                           rowsOf(r.rowsOf(QStringLiteral("ErgoTest")), QStringLiteral("ErgoTest")));
    for (const JetImport::Result::Cut &cut : r.cut)
        text += QStringLiteral("\r\nIn %1 war das Feld %2 beschädigt und wurde gekürzt übernommen.")
                    .arg(rowsOf(cut.rows, cut.table), cut.field);
    if (!r.leftOut.isEmpty())
        text += QStringLiteral("\r\nNicht übernommen wurden die Felder %1.")
                    .arg(r.leftOut.join(QStringLiteral(", ")));
    text += QStringLiteral("\r\nDie alte Datei liegt unverändert unter %1.")
                .arg(QDir::toNativeSeparators(r.keptAs));
    return text;
}

bool offerTakeOver(AppContext &ctx, QWidget *parent, int timeoutMs)
{
    if (ctx.database.state() != Database::State::Legacy)
        return false;
    const QString path = ctx.database.path();
    const QString question = QStringLiteral("Die Datenbank %1 stammt noch aus dem alten Programm.\r\n"
                                            "Soll Spurwerk sie jetzt in eine neue Datenbank übernehmen? "
                                            "Die alte Datei bleibt dabei erhalten.")
                                 .arg(QDir::toNativeSeparators(path));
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
