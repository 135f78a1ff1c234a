#include "training/frmpuls.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/trainingloadstore.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// A heart rate a person can have; anything else is a typing slip.
constexpr double highestPuls = 250;

Expected<double, PulsFault> readPuls(const QString &text, PulsFault::Box box)
{
    const std::optional<double> v = regional::localeToNumber(text);
    if (!v)
        return Unexpected(PulsFault {PulsFault::Kind::NotANumber, box});
    if (*v <= 0)
        return Unexpected(PulsFault {PulsFault::Kind::NotAboveZero, box});
    if (*v > highestPuls)
        return Unexpected(PulsFault {PulsFault::Kind::TooHigh, box});
    return *v;
}

} // namespace

Expected<HeartRateValues, PulsFault> readPulswerte(
    const QString &maxPuls, const QString &ruhepuls, Weighting weighting)
{
    const auto max = readPuls(maxPuls, PulsFault::Box::MaxPuls);
    if (!max)
        return Unexpected(max.error());
    const auto rest = readPuls(ruhepuls, PulsFault::Box::Ruhepuls);
    if (!rest)
        return Unexpected(rest.error());
    if (*max <= *rest)
        return Unexpected(PulsFault {PulsFault::Kind::MaxNotAboveRest, PulsFault::Box::MaxPuls});
    return HeartRateValues {*max, *rest, weighting};
}

QString pulsFaultText(const PulsFault &fault)
{
    // `subject` names the value as a sentence starts, `object` as it is asked for.
    const bool max = fault.box == PulsFault::Box::MaxPuls;
    const QString subject = max ? u"Der maximale Puls"_s : u"Der Ruhepuls"_s;
    const QString object = max ? u"den maximalen Puls"_s : u"den Ruhepuls"_s;
    switch (fault.kind) {
    case PulsFault::Kind::NotANumber:
        return u"Bitte für %1 eine Zahl eingeben."_s.arg(object);
    case PulsFault::Kind::NotAboveZero:
        return u"%1 muss größer als 0 sein."_s.arg(subject);
    case PulsFault::Kind::TooHigh:
        return u"%1 kann nicht über %2 liegen."_s.arg(subject, regional::generalNumber(highestPuls));
    case PulsFault::Kind::MaxNotAboveRest:
        return u"Der maximale Puls muss über dem Ruhepuls liegen."_s;
    }
    return {};
}

FrmPuls::FrmPuls(AppContext &ctx, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
{
    setObjectName(u"frmPuls"_s);
    setWindowTitle(u"Pulswerte"_s);
    m_txtMaxPuls = new QLineEdit(this);
    m_txtMaxPuls->setObjectName(u"txtMaxPuls"_s);
    m_txtRuhepuls = new QLineEdit(this);
    m_txtRuhepuls->setObjectName(u"txtRuhepuls"_s);
    for (QLineEdit *box : {m_txtMaxPuls, m_txtRuhepuls})
        box->setMaxLength(6);
    m_optMann = new QRadioButton(u"&Mann"_s, this);
    m_optMann->setObjectName(u"optMann"_s);
    m_optFrau = new QRadioButton(u"&Frau"_s, this);
    m_optFrau->setObjectName(u"optFrau"_s);
    m_lblVorgabe = new QLabel(this);
    m_lblVorgabe->setObjectName(u"lblVorgabe"_s);
    m_lblVorgabe->setWordWrap(true);
    m_cmdOK = new QPushButton(u"OK"_s, this);
    m_cmdOK->setObjectName(u"cmdOK"_s);
    m_cmdOK->setDefault(true);
    m_cmdAbbrechen = new QPushButton(u"Abbrechen"_s, this);
    m_cmdAbbrechen->setObjectName(u"cmdAbbrechen"_s);

    auto *weighting = new QHBoxLayout;
    weighting->addWidget(m_optMann);
    weighting->addWidget(m_optFrau);
    weighting->addStretch();
    auto *fields = new QFormLayout;
    fields->addRow(u"maximaler &Puls"_s, m_txtMaxPuls);
    fields->addRow(u"&Ruhepuls"_s, m_txtRuhepuls);
    fields->addRow(u"Gewichtung"_s, weighting);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdAbbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_lblVorgabe);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_cmdOK, &QPushButton::clicked, this, &FrmPuls::cmdOK_Click);
    connect(m_cmdAbbrechen, &QPushButton::clicked, this, &FrmPuls::cmdAbbrechen_Click);
    Form_Load();
    resize(380, 200);
}

void FrmPuls::Form_Load()
{
    TrainingLoadStore store(m_ctx.database);
    const Result<HeartRateValues> values = store.heartRateValues();
    const Result<HeartRateValues> defaults = store.defaultHeartRateValues();
    if (!values || !defaults) {
        editdialog::tell(m_ctx.dialogs, this,
            diary::failureText(!values ? values.error() : defaults.error(), m_ctx.database.path()), nullptr,
            windowTitle());
        return;
    }
    m_txtMaxPuls->setText(regional::generalNumber(values->maxPuls));
    m_txtRuhepuls->setText(regional::generalNumber(values->ruhepuls));
    (values->weighting == Weighting::Frau ? m_optFrau : m_optMann)->setChecked(true);
    m_lblVorgabe->setText(
        u"Ohne eigene Werte gelten maximaler Puls %1 (aus ErgoTests oder Fahrten), Ruhepuls %2."_s.arg(
            regional::generalNumber(defaults->maxPuls), regional::generalNumber(defaults->ruhepuls)));
}

void FrmPuls::cmdOK_Click()
{
    const auto read = readPulswerte(m_txtMaxPuls->text(), m_txtRuhepuls->text(),
        m_optFrau->isChecked() ? Weighting::Frau : Weighting::Mann);
    if (!read) {
        editdialog::tell(m_ctx.dialogs, this, pulsFaultText(read.error()), nullptr, windowTitle());
        return;
    }
    TrainingLoadStore store(m_ctx.database);
    if (const Result<void> stored = store.setHeartRateValues(*read); !stored) {
        editdialog::tell(m_ctx.dialogs, this, diary::failureText(stored.error(), m_ctx.database.path()),
            nullptr, windowTitle());
        return;
    }
    accept();
}

void FrmPuls::cmdAbbrechen_Click()
{
    reject();
}
