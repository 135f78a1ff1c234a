/*
 * Edits one part of a bike: the constructor turns the part's values into text, and OK has
 * material::readPart() turn the text back into a part, stores it through MaterialStore and only
 * then closes. A fault in the input or a failed save leaves the dialog open with the texts as
 * typed and m_part unchanged, so part() gives the new values only after OK has succeeded.
 */
#include "app/frmteil.h"

#include "app/materialtext.h"
#include "core/regional.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using editdialog::dayText;
using editdialog::named;

FrmTeil::FrmTeil(AppContext &ctx, const material::Part &part, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_part(part)
    , m_cboTeil(named(new QComboBox(this), u"cboTeil"_s))
    , m_txtMontiert(named(new QLineEdit(this), u"txtMontiert"_s, u"z. B. 01.01.20"_s))
    , m_txtKmUebernommen(named(new QLineEdit(this), u"txtKmUebernommen"_s,
          u"km, die das Teil an einem anderen Rad gefahren ist"_s))
    , m_txtLimit(named(new QLineEdit(this), u"txtLimit"_s, u"nach so vielen km wechseln; leer: kein Limit"_s))
    , m_txtEntfernt(named(new QLineEdit(dayText(part.entfernt), this), u"txtEntfernt"_s,
          u"leer, solange das Teil montiert ist"_s))
{
    setObjectName(u"frmTeil"_s);
    setWindowTitle(part.id == 0 ? u"Neues Teil"_s : u"Teil ändern"_s);

    m_cboTeil->setEditable(true);
    m_cboTeil->addItems(material::partNames());
    // Set after the list is filled, because adding items to an empty box puts the first of them
    // into the edit field.
    m_cboTeil->setEditText(part.name);
    // Only a new part without a mounting day gets today; an existing part without one is not given
    // a day.
    m_txtMontiert->setText(dayText(part.id == 0 && part.montiert.isNull() ? ctx.today() : part.montiert));
    if (part.kmUebernommen != 0)
        m_txtKmUebernommen->setText(regional::generalNumber(part.kmUebernommen));
    if (part.limitKm)
        m_txtLimit->setText(regional::generalNumber(*part.limitKm));

    auto *form = new QFormLayout;
    form->addRow(u"&Teil:"_s, m_cboTeil);
    form->addRow(u"&Montiert am:"_s, m_txtMontiert);
    form->addRow(u"km ü&bernommen:"_s, m_txtKmUebernommen);
    form->addRow(u"&Limit (km):"_s, m_txtLimit);
    form->addRow(u"&Entfernt am:"_s, m_txtEntfernt);

    const editdialog::Buttons buttons = editdialog::buttonRow(
        this, u"OK"_s, u"cmdOK"_s, [this] { cmdOK_Click(); }, u"Abbrechen"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons.box);
    // At least 45 average characters wide, which at 7 pixels each is 315; the 0 leaves the height
    // as hinted.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 45, 0)));
}

void FrmTeil::cmdOK_Click()
{
    const auto read
        = material::readPart({m_cboTeil->currentText(), m_txtMontiert->text(), m_txtKmUebernommen->text(),
                                 m_txtLimit->text(), m_txtEntfernt->text()},
            m_ctx.today());
    if (!read) {
        // The fault's box is looked up as an object name, so the names given in the constructor
        // must match those readPart() reports.
        editdialog::tell(
            m_ctx.dialogs, this, materialtext::fault(read.error()), findChild<QWidget *>(read.error().box));
        return;
    }
    material::Part part = *read;
    // Id and bike are not typed in the dialog; they come from the part it was opened with.
    part.id = m_part.id;
    part.bike = m_part.bike;
    const Result<qint64> id = MaterialStore(m_ctx.database).savePart(part);
    if (!id) {
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Teil wurde nicht gespeichert.\r\n"_s
                + diary::failureText(id.error(), m_ctx.database.path()));
        return;
    }
    part.id = *id;
    m_part = part;
    accept();
}
