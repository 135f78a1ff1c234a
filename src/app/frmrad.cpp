/*
 * Edits one bike, new (id 0) or stored, in a form of plain text fields. The constructor fills the
 * fields from a copy of the bike, and nothing is written until cmdOK_Click() has parsed the texts,
 * compared the result with the stored bikes and saved it. Each failed step shows a message and
 * leaves the dialog open with the input intact; only a successful save accepts it.
 */
#include "app/frmrad.h"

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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

using editdialog::dayText;
using editdialog::named;

FrmRad::FrmRad(AppContext &ctx, const material::Bike &bike, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_bike(bike)
    , m_txtName(named(new QLineEdit(bike.name, this), u"txtName"_s))
    , m_cboArt(named(new QComboBox(this), u"cboArt"_s, u"Die Art, die bei den Fahrten dieses Rades steht"_s))
    , m_txtStartKm(
          named(new QLineEdit(this), u"txtStartKm"_s, u"km, die das Rad vor dem Tagebuch gefahren ist"_s))
    , m_txtSeit(named(new QLineEdit(dayText(bike.seit), this), u"txtSeit"_s, u"z. B. 01.01.20"_s))
    , m_txtBis(named(
          new QLineEdit(dayText(bike.bis), this), u"txtBis"_s, u"leer, solange das Rad in Gebrauch ist"_s))
    , m_txtNotizen(named(new QPlainTextEdit(bike.notizen, this), u"txtNotizen"_s))
{
    setObjectName(u"frmRad"_s);
    setWindowTitle(bike.id == 0 ? u"Neues Rad"_s : u"Rad ändern"_s);

    m_cboArt->setEditable(true);
    QStringList kinds {u"RR"_s, u"MTB"_s};
    // If the kinds cannot be read, the two fixed ones remain and others can still be typed in.
    if (const Result<QStringList> more = MaterialStore(ctx.database).kindsInUse(ctx.today()))
        kinds += *more;
    m_cboArt->addItems(kinds);
    // Has to follow addItems(): a combo box that was empty selects its first item, and a new bike
    // would start out as RR.
    m_cboArt->setEditText(bike.id == 0 ? QString() : bike.art);
    // A new bike with 0 km leaves the field empty, while a stored bike shows its 0.
    if (bike.id != 0 || bike.startKm != 0)
        m_txtStartKm->setText(regional::generalNumber(bike.startKm));
    m_txtNotizen->setTabChangesFocus(true);
    m_txtNotizen->setMinimumHeight(fontMetrics().lineSpacing() * 4);

    auto *form = new QFormLayout;
    form->addRow(u"&Name:"_s, m_txtName);
    form->addRow(u"&Art:"_s, m_cboArt);
    form->addRow(u"&Start-km:"_s, m_txtStartKm);
    form->addRow(u"In Gebrauch s&eit:"_s, m_txtSeit);
    form->addRow(u"Ausgemustert a&m:"_s, m_txtBis);
    form->addRow(u"N&otizen:"_s, m_txtNotizen);

    const editdialog::Buttons buttons = editdialog::buttonRow(
        this, u"OK"_s, u"cmdOK"_s, [this] { cmdOK_Click(); }, u"Abbrechen"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addWidget(buttons.box);
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 50, 0)));
}

void FrmRad::cmdOK_Click()
{
    const auto read
        = material::readBike({m_txtName->text(), m_cboArt->currentText(), m_txtStartKm->text(),
                                 m_txtSeit->text(), m_txtBis->text(), m_txtNotizen->toPlainText()},
            m_ctx.today());
    if (!read) {
        // The fault names its field by object name, so the names given in the constructor must
        // match those readBike() reports.
        editdialog::tell(
            m_ctx.dialogs, this, materialtext::fault(read.error()), findChild<QWidget *>(read.error().box));
        return;
    }
    material::Bike bike = *read;
    // The texts hold no id. The bike's own is put back before clash() and saveBike() get it; 0
    // marks a new one.
    bike.id = m_bike.id;
    MaterialStore store(m_ctx.database);
    // Read afresh, so the comparison uses the bikes as stored now and not as they were when the
    // dialog opened.
    const Result<MaterialFigures> all = store.figures(m_ctx.today());
    if (!all) {
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Rad wurde nicht gespeichert.\r\n"_s
                + diary::failureText(all.error(), m_ctx.database.path()),
            nullptr);
        return;
    }
    if (const std::optional<material::Bike> other = material::clash(bike, all->bikeList())) {
        editdialog::tell(m_ctx.dialogs, this, materialtext::clash(*other), m_cboArt);
        return;
    }
    const Result<qint64> id = store.saveBike(bike);
    if (!id) {
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Rad wurde nicht gespeichert.\r\n"_s + diary::failureText(id.error(), m_ctx.database.path()),
            nullptr);
        return;
    }
    // The copy takes over the stored id before accept(), because FrmMaterial asks the dialog for
    // it in its accepted handler.
    bike.id = *id;
    m_bike = bike;
    accept();
}
