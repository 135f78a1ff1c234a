// The record file of the body-weight window: open and save through the "&Datei" menu.

#include "calc/bmirecord.h"

#include "calc/calcshared.h"
#include "calc/frmbmi.h"
#include "core/recordfile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace bmirecord {

namespace {

// Place of one text field in the record, counted in bytes from its start.
struct Field
{
    int offset, width;
};
// From 30 on the fields join without a gap: 30 + 3 = 33, 33 + 3 = 36, 36 + 35 = 71, and 71 + 30 =
// 101, the record length. A changed width moves all that follow and breaks existing files.
constexpr Field kDate {0, 10}, kWeight {30, 3}, kHeight {33, 3}, kRating {36, 35}, kResult {71, 30};

QString read(const QByteArray &bytes, Field f)
{
    return calc::fieldText(bytes.mid(f.offset, f.width));
}

void write(QByteArray &record, Field f, const QString &text)
{
    // The new bytes must be exactly as many as those replaced, or the later fields and the record
    // length would shift.
    record.replace(f.offset, f.width, calc::fixedField(text, f.width));
}

} // namespace

QByteArray &buffer()
{
    // Created at the first call and then shared by every window of this run.
    static QByteArray record(kLength, '\0');
    return record;
}

void store(const Fields &fields)
{
    QByteArray &record = buffer();
    write(record, kDate, fields.date);
    write(record, kWeight, fields.weight);
    write(record, kHeight, fields.height);
    write(record, kRating, fields.rating);
    write(record, kResult, fields.result);
}

Fields load(const QByteArray &bytes)
{
    const QByteArray held = bytes.left(kLength);
    // The buffer is filled up to its full length, but the fields are read from the unpadded bytes.
    // A file of 40 bytes thus gives a rating of 4 characters and an empty result instead of texts
    // full of zero characters.
    buffer() = held + QByteArray(kLength - held.size(), '\0');
    return {read(held, kDate), read(held, kWeight), read(held, kHeight), read(held, kRating),
        read(held, kResult)};
}

} // namespace bmirecord

QString FrmBMI::dialogProposal() const
{
    if (!m_cdlFileName.isEmpty())
        return m_cdlFileName;
    return m_ctx.paths.resolve(u"C:\\spur"_s) + u'/';
}

void FrmBMI::mnu_DOeff_Click()
{
    const QString chosen = m_ctx.dialogs.openFileName(
        this, {QString(), u"BodyMassIndex (*.bmi)| *.bmi"_s, dialogProposal(), 4096});
    if (chosen.isEmpty())
        return; // a cancelled dialog changes nothing
    m_cdlFileName = chosen;
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(bmirecord::kLength);
    // Checked before the buffer or a box is touched, so a failed read leaves the shown values
    // alone.
    if (file.error() != QFileDevice::NoError)
        return;
    // Set only after a good read, unlike m_cdlFileName; this is the name the printout ends with.
    m_lastOpened = chosen;
    const bmirecord::Fields fields = bmirecord::load(bytes);
    setRating(fields.rating);
    setResultLine(fields.result);
    box(u"txtKG"_s)->setText(fields.weight);
    box(u"txtCM"_s)->setText(fields.height);
    box(u"txtDatum"_s)->setText(fields.date);
}

void FrmBMI::mnu_DSpeich_Click()
{
    if (box(u"txtDatum"_s)->text().isEmpty()) {
        m_ctx.dialogs.message(this, u"Bitte Datum eingeben"_s, Dialogs::appTitle());
        box(u"txtDatum"_s)->setFocus();
        raise();
        activateWindow();
        return;
    }
    const QString chosen = m_ctx.dialogs.saveFileName(
        this, {QString(), u"BodyMassIndex (*.bmi)|*.bmi"_s, dialogProposal(), 2});
    if (chosen.isEmpty())
        return;
    m_cdlFileName = chosen;
    // All five members are strings, so the compiler won't notice a swap: date, weight, height,
    // rating, result. The rating comes from lblErgebnis and the result from Label3.
    bmirecord::store({box(u"txtDatum"_s)->text(), box(u"txtKG"_s)->text(), box(u"txtCM"_s)->text(),
        label(u"lblErgebnis"_s)->text(), label(u"Label3"_s)->text()});
    if (!recordfile::writeFirst(chosen, bmirecord::buffer()))
        m_ctx.dialogs.message(this,
            u"Die Datei %1 konnte nicht gespeichert werden."_s.arg(QDir::toNativeSeparators(chosen)),
            Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}
