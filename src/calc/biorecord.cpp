// The record file of the biorhythm window: the birth date in 8 bytes.

#include "calc/bio.h"
#include "calc/calcshared.h"
#include "core/recordfile.h"

#include <QDir>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
// Holds a date written like 05.06.74. Saving pads or cuts the text to this length, and opening
// asks for the same number of bytes.
constexpr int kLength = 8;
}

QString Bio::dialogProposal() const
{
    // The last chosen file is proposed again; before the first choice it is the folder alone,
    // whose closing slash leaves the file name empty.
    if (!m_cdlFileName.isEmpty())
        return m_cdlFileName;
    return m_ctx.paths.resolve(u"C:\\spur"_s) + u'/';
}

void Bio::mnu_DateiOeff_Click()
{
    const QString chosen = m_ctx.dialogs.openFileName(
        this, {QString(), u"Bioryhtmus (*.bio)| *.bio"_s, dialogProposal(), 4096});
    if (chosen.isEmpty())
        return; // a cancelled dialog changes nothing
    // Kept before the file is read, so it is proposed next time and printed even if reading fails.
    m_cdlFileName = chosen;
    // Fills in the birth date alone; the results change only with the next calculation.
    if (const std::optional<QByteArray> record = recordfile::readFirst(chosen, kLength))
        box(u"Text2"_s)->setText(calc::fieldText(*record));
}

void Bio::mnu_DateiSpeich_Click()
{
    if (box(u"Text2"_s)->text().isEmpty()) {
        m_ctx.dialogs.message(this, u"Bitte Geburts - Datum eingeben"_s, Dialogs::appTitle());
        box(u"Text2"_s)->setFocus();
        raise();
        activateWindow();
        return;
    }
    // The name is remembered whether or not the writing below succeeds.
    const QString chosen
        = m_ctx.dialogs.saveFileName(this, {QString(), u"Biorythmus (*.bio)|*.bio"_s, dialogProposal(), 2});
    if (chosen.isEmpty())
        return;
    m_cdlFileName = chosen;
    if (!recordfile::writeFirst(chosen, calc::fixedField(box(u"Text2"_s)->text(), kLength)))
        m_ctx.dialogs.message(this,
            u"Die Datei %1 konnte nicht gespeichert werden."_s.arg(QDir::toNativeSeparators(chosen)),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}
