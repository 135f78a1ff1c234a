// The record file of the biorhythm window: the birth date in 8 bytes.

#include "calc/bio.h"
#include "calc/calcshared.h"
#include "core/recordfile.h"

#include <QDir>
#include <QLineEdit>

namespace {
constexpr int kLength = 8;
}

QString Bio::dialogProposal() const
{
    if (!m_cdlFileName.isEmpty())
        return m_cdlFileName;
    return m_ctx.paths.resolve(QStringLiteral("C:\\spur")) + u'/';
}

void Bio::mnu_DateiOeff_Click()
{
    const QString chosen = m_ctx.dialogs.openFileName(
        this, {QString(), QStringLiteral("Bioryhtmus (*.bio)| *.bio"), dialogProposal(), 4096});
    if (chosen.isEmpty())
        return; // a cancelled dialog changes nothing
    m_cdlFileName = chosen;
    if (const std::optional<QByteArray> record = recordfile::readFirst(chosen, kLength))
        box("Text2")->setText(calc::fieldText(*record));
}

void Bio::mnu_DateiSpeich_Click()
{
    if (box("Text2")->text().isEmpty()) {
        m_ctx.dialogs.message(this, QStringLiteral("Bitte Geburts - Datum eingeben"), Dialogs::appTitle());
        box("Text2")->setFocus();
        raise();
        activateWindow();
        return;
    }
    const QString chosen = m_ctx.dialogs.saveFileName(
        this, {QString(), QStringLiteral("Biorythmus (*.bio)|*.bio"), dialogProposal(), 2});
    if (chosen.isEmpty())
        return;
    m_cdlFileName = chosen;
    if (!recordfile::writeFirst(chosen, calc::fixedField(box("Text2")->text(), kLength)))
        m_ctx.dialogs.message(this,
            QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.")
                .arg(QDir::toNativeSeparators(chosen)),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}
