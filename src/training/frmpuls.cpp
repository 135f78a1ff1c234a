/*
 * Lets the rider view and change the heart-rate values, weighting, starting fitness and threshold
 * power kept in the diary. The constructor builds the boxes and ends with Form_Load, which fills
 * them through TrainingLoadStore and BestEffortStore and remembers two texts as they opened,
 * m_startDefaultText and m_schwelleText. On OK, cmdOK_Click passes the boxes to readPulswerte,
 * whose fault pulsFaultText turns into a message, and compares both remembered texts with the
 * boxes to tell a kept default or an unchanged threshold from a new entry. Writing starts only
 * after all input has passed, and the window closes only when the writing has succeeded.
 */
#include "training/frmpuls.h"

#include "core/regional.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "data/trainingloadstore.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/formtexts.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// A heart rate a person can have; anything else is a typing slip.
constexpr double highestPuls = 250;
// A daily load no rider keeps up: four hours a day at the maximal heart rate.
constexpr double highestStartFitness = 1000;

// Reads one pulse box. The limits are above 0 and up to and including highestPuls: 250 passes, 251
// gives TooHigh, and both 0 and -5 give NotAboveZero. The box is carried into the fault so that
// the message can name it.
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

// Checks the boxes in a fixed order, maximum, resting rate, then start value, and returns at the
// first fault, so the rider is told of one slip at a time.
Expected<HeartRateValues, PulsFault> readPulswerte(
    const QString &maxPuls, const QString &ruhepuls, Weighting weighting, const QString &startFitness)
{
    const auto max = readPuls(maxPuls, PulsFault::Box::MaxPuls);
    if (!max)
        return Unexpected(max.error());
    const auto rest = readPuls(ruhepuls, PulsFault::Box::Ruhepuls);
    if (!rest)
        return Unexpected(rest.error());
    // Equal values are refused too: 60 over 60 fails, 61 over 60 passes. The check needs both
    // numbers, so it comes after each has passed alone, and the fault is put on the maximum's box.
    if (*max <= *rest)
        return Unexpected(PulsFault {PulsFault::Kind::MaxNotAboveRest, PulsFault::Box::MaxPuls});
    HeartRateValues values {*max, *rest, weighting, {}};
    // Blank or only spaces leaves startFitness without a value, which stands for the default; a
    // typed 0 is a value of its own and is kept.
    if (!startFitness.trimmed().isEmpty()) {
        const std::optional<double> start = regional::localeToNumber(startFitness);
        const PulsFault::Box box = PulsFault::Box::StartFitness;
        // The finite test comes before the range tests because a NaN compares false with
        // everything and would pass both of them.
        if (!start || !std::isfinite(*start))
            return Unexpected(PulsFault {PulsFault::Kind::NotANumber, box});
        if (*start < 0)
            return Unexpected(PulsFault {PulsFault::Kind::Negative, box});
        if (*start > highestStartFitness)
            return Unexpected(PulsFault {PulsFault::Kind::TooHigh, box});
        values.startFitness = start;
    }
    return values;
}

// The start box is dealt with first, as it has its own limit and, unlike the pulses, accepts 0.
// The rest share sentences into which the name of the box is put.
QString pulsFaultText(const PulsFault &fault)
{
    if (fault.box == PulsFault::Box::StartFitness) {
        switch (fault.kind) {
        case PulsFault::Kind::TooHigh:
            return u"Die Fitness zu Beginn kann nicht über %1 liegen."_s.arg(
                regional::generalNumber(highestStartFitness));
        case PulsFault::Kind::Negative:
        case PulsFault::Kind::NotAboveZero:
            return u"Die Fitness zu Beginn kann nicht negativ sein."_s;
        // Takes NotANumber for this box, and with it MaxNotAboveRest, which readPulswerte reports
        // only for the maximum.
        default:
            return u"Bitte für die Fitness zu Beginn eine Zahl eingeben; leer gilt der Wert der ersten vier Wochen."_s;
        }
    }
    // `subject` names the value as a sentence starts, `object` as it is asked for.
    const bool max = fault.box == PulsFault::Box::MaxPuls;
    const QString subject = max ? u"Der maximale Puls"_s : u"Der Ruhepuls"_s;
    const QString object = max ? u"den maximalen Puls"_s : u"den Ruhepuls"_s;
    switch (fault.kind) {
    case PulsFault::Kind::NotANumber:
        return u"Bitte für %1 eine Zahl eingeben."_s.arg(object);
    // readPuls reports zero and negative pulses alike as NotAboveZero; Negative comes from the
    // start value, and is listed here so that the switch names each kind.
    case PulsFault::Kind::NotAboveZero:
    case PulsFault::Kind::Negative:
        return u"%1 muss größer als 0 sein."_s.arg(subject);
    case PulsFault::Kind::TooHigh:
        return u"%1 kann nicht über %2 liegen."_s.arg(subject, regional::generalNumber(highestPuls));
    case PulsFault::Kind::MaxNotAboveRest:
        return u"Der maximale Puls muss über dem Ruhepuls liegen."_s;
    }
    // Reached only by a value outside the enumeration. With no default label above, compilers can
    // warn when a new kind is added without its text.
    return {};
}

FrmPuls::FrmPuls(AppContext &ctx, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
{
    setObjectName(u"frmPuls"_s);
    setWindowTitle(u"Puls- und Leistungswerte"_s);
    m_txtMaxPuls = new QLineEdit(this);
    m_txtMaxPuls->setObjectName(u"txtMaxPuls"_s);
    m_txtRuhepuls = new QLineEdit(this);
    m_txtRuhepuls->setObjectName(u"txtRuhepuls"_s);
    m_txtStartFitness = new QLineEdit(this);
    m_txtStartFitness->setObjectName(u"txtStartFitness"_s);
    m_txtStartFitness->setToolTip(
        u"Fitness und Müdigkeit am Tag vor der ersten Fahrt; leer: der Wert der ersten vier Wochen"_s);
    m_txtSchwelleWatt = new QLineEdit(this);
    m_txtSchwelleWatt->setObjectName(u"txtSchwelleWatt"_s);
    m_txtSchwelleWatt->setToolTip(
        u"Leistung an der Schwelle in Watt, gültig ab dem Tag, an dem sie gesetzt wird; "
        "leer: die kritische Leistung der Bestleistungen"_s);
    for (QLineEdit *box : {m_txtMaxPuls, m_txtRuhepuls, m_txtStartFitness, m_txtSchwelleWatt})
        box->setMaxLength(6);
    // The two buttons share a parent, so Qt makes them exclusive: checking one clears the other.
    m_optMann = new QRadioButton(u"&Mann"_s, this);
    m_optMann->setObjectName(u"optMann"_s);
    m_optFrau = new QRadioButton(u"&Frau"_s, this);
    m_optFrau->setObjectName(u"optFrau"_s);
    m_lblVorgabe = new QLabel(this);
    m_lblVorgabe->setObjectName(u"lblVorgabe"_s);
    m_lblVorgabe->setWordWrap(true);
    m_cmdOK = new QPushButton(u"OK"_s, this);
    m_cmdOK->setObjectName(u"cmdOK"_s);
    // Enter in one of the boxes presses OK.
    m_cmdOK->setDefault(true);
    m_cmdAbbrechen = new QPushButton(u"Abbrechen"_s, this);
    m_cmdAbbrechen->setObjectName(u"cmdAbbrechen"_s);

    auto *weighting = new QHBoxLayout;
    weighting->addWidget(m_optMann);
    weighting->addWidget(m_optFrau);
    weighting->addStretch();
    // addRow with a text and a widget makes that widget the label's buddy, so the & letter in the
    // label moves the focus to its box.
    auto *fields = new QFormLayout;
    fields->addRow(u"maximaler &Puls"_s, m_txtMaxPuls);
    fields->addRow(u"&Ruhepuls"_s, m_txtRuhepuls);
    fields->addRow(u"Gewichtung"_s, weighting);
    fields->addRow(u"Fitness zu &Beginn"_s, m_txtStartFitness);
    fields->addRow(u"&Schwellenleistung (W)"_s, m_txtSchwelleWatt);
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
    // Form_Load writes to the boxes and the hint label and uses the window title for its message,
    // so it has to run after all of them are set.
    Form_Load();
    resize(380, 200);
}

// Reads everything it needs before touching a box. If a read fails, the message is shown and the
// boxes stay empty; m_schwelleText is then empty as well, so OK leaves the threshold alone unless
// one is typed.
void FrmPuls::Form_Load()
{
    TrainingLoadStore store(m_ctx.database);
    const Result<HeartRateValues> values = store.heartRateValues();
    const Result<HeartRateValues> defaults = store.defaultHeartRateValues();
    // The default start is worked out with the heart rates in force, so it can only be asked for
    // once these are read. The 0.0 merely fills in when they failed, and the test below then
    // reports the error of the first failed read.
    const Result<double> start = values ? store.defaultStart(*values, m_ctx.today()) : Result<double>(0.0);
    if (!values || !defaults || !start) {
        const diary::Failure failure = !values ? values.error()
            : !defaults                        ? defaults.error()
                                               : start.error();
        editdialog::tell(
            m_ctx.dialogs, this, diary::failureText(failure, m_ctx.database.path()), nullptr, windowTitle());
        return;
    }
    m_txtMaxPuls->setText(regional::generalNumber(values->maxPuls));
    m_txtRuhepuls->setText(regional::generalNumber(values->ruhepuls));
    (values->weighting == Weighting::Frau ? m_optFrau : m_optMann)->setChecked(true);
    const QString startText = formtexts::value(*start);
    // Left empty when the rider has a stored value, which tells cmdOK_Click to take the box as
    // typed. Otherwise it holds the very text put into the box, so the two can be compared as
    // strings.
    m_startDefaultText = values->startFitness ? QString() : startText;
    m_txtStartFitness->setText(
        values->startFitness ? regional::generalNumber(*values->startFitness) : m_startDefaultText);
    if (const Result<std::optional<BestEffortStore::Threshold>> set
        = BestEffortStore(m_ctx.database).threshold();
        set && *set) {
        // The same text goes into the box and into m_schwelleText; with no threshold set, both
        // stay empty.
        m_schwelleText = regional::generalNumber((*set)->watts);
        m_txtSchwelleWatt->setToolTip(
            m_txtSchwelleWatt->toolTip() + u"\nGesetzt am %1."_s.arg(regional::shortDate((*set)->since)));
    }
    m_txtSchwelleWatt->setText(m_schwelleText);
    m_lblVorgabe->setText(
        u"Ohne eigene Werte gelten maximaler Puls %1 (aus ErgoTests oder Fahrten), Ruhepuls %2 "
        "und Fitness zu Beginn %3 (mittlere Tagesbelastung der ersten vier Wochen)."_s.arg(
            regional::generalNumber(defaults->maxPuls), regional::generalNumber(defaults->ruhepuls),
            startText));
}

// Checks all boxes first, then writes the threshold, then the heart rates. Each failure shows its
// message and returns with the window still open and the typed text in place.
void FrmPuls::cmdOK_Click()
{
    // The default as it opened is no value of the rider's: it keeps following the rides.
    const QString start = m_txtStartFitness->text().trimmed();
    // If the box opened with a default of 42 and still reads 42, an empty text is passed on and no
    // start value is stored; 43 would be stored as the rider's own.
    const auto read = readPulswerte(m_txtMaxPuls->text(), m_txtRuhepuls->text(),
        m_optFrau->isChecked() ? Weighting::Frau : Weighting::Mann,
        !m_startDefaultText.isEmpty() && start == m_startDefaultText ? QString() : start);
    if (!read) {
        editdialog::tell(m_ctx.dialogs, this, pulsFaultText(read.error()), nullptr, windowTitle());
        return;
    }
    // The threshold power: empty removes it; a changed value counts from today.
    const QString schwelle = m_txtSchwelleWatt->text().trimmed();
    std::optional<double> watts;
    if (!schwelle.isEmpty()) {
        watts = regional::localeToNumber(schwelle);
        // Written as !(x > 0) so that NaN is refused as well; the upper bound also catches
        // infinity, and spikeWatts itself is still accepted.
        if (!watts || !(*watts > 0) || *watts > besteffort::spikeWatts) {
            editdialog::tell(m_ctx.dialogs, this,
                u"Bitte für die Schwellenleistung eine Zahl über 0 und bis %1 W eingeben; leer gilt die "
                u"kritische "
                "Leistung der Bestleistungen."_s.arg(regional::generalNumber(besteffort::spikeWatts)),
                m_txtSchwelleWatt, windowTitle());
            return;
        }
    }
    // An unchanged text skips the write, since setThreshold would date the value from today and
    // lose the day it was set. Texts are compared, not numbers, so the same value written another
    // way counts as a change.
    if (schwelle != m_schwelleText) {
        if (const Result<void> set = BestEffortStore(m_ctx.database).setThreshold(watts, m_ctx.today());
            !set) {
            editdialog::tell(m_ctx.dialogs, this, diary::failureText(set.error(), m_ctx.database.path()),
                nullptr, windowTitle());
            return;
        }
    }
    TrainingLoadStore store(m_ctx.database);
    if (const Result<void> stored = store.setHeartRateValues(*read); !stored) {
        editdialog::tell(m_ctx.dialogs, this, diary::failureText(stored.error(), m_ctx.database.path()),
            nullptr, windowTitle());
        return;
    }
    accept();
}

// Nothing is written before OK, so there is nothing to undo here.
void FrmPuls::cmdAbbrechen_Click()
{
    reject();
}
