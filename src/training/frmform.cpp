/*
 * Builds a window with today's training values and a chart over a span of days, and keeps both in
 * step with the diary. Day loads read through TrainingLoadStore are kept by date in m_loads;
 * applyLoads turns them into m_curve, which the chart was given once as a pointer. A change in the
 * diary leads to a full read or, where the changed days are known, to a read of that stretch, and
 * followSpan then renews a span chosen by button. Buttons and typed dates both end in the chart's
 * setSpan, but the buttons write their span into the date boxes as well. After a failed read of
 * the loads the former curve stays on view.
 */
#include "training/frmform.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/trainingloadstore.h"
#include "training/formchart.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/formtexts.h"
#include "ui/screenfit.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using namespace trainingload;

namespace {

// Scales the label's own font, so the size follows the font of the application: 9 points become
// 13.5.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// A date box that takes a date typed whole, "1.11.26" or "01.11.2026", as the entry windows
// do (two-digit years in 1950 to 2049); the arrow keys still step its day, month or year.
// Typed separators would otherwise jump over sections and slip the digits into the wrong one.
class TypedDateEdit : public QDateEdit
{
public:
    using QDateEdit::QDateEdit;

protected:
    // While m_typing is on, digits and separators are gathered in m_typed and bypass the base
    // class. "1.11.26" sets the text seven times, the last time as a whole date.
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString text = event->text();
        // Shift and the keypad flag are let through, since a keyboard may need Shift for a
        // separator and the number pad sets its own flag. With Ctrl, Alt or Meta the key is left
        // to the base class as a command.
        const bool typed = text.size() == 1 && (text.at(0).isDigit() || u"./-"_s.contains(text.at(0)))
            && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // Backspace is taken over during typing alone; otherwise the base class edits the date
        // shown.
        if (typed || (m_typing && event->key() == Qt::Key_Backspace)) {
            if (!m_typing) {
                m_typing = true; // the first key replaces the date shown
                m_typed.clear();
            }
            if (typed)
                m_typed += text;
            else
                m_typed.chop(1);
            // The whole typed text each time: the box's own sections do not move the cursor in it.
            lineEdit()->setText(m_typed);
            event->accept();
            return;
        }
        // m_typing has to stay on during this call: when Enter commits the text, the base class
        // asks validate and dateTimeFromText, which must still read it as a typed date and not by
        // the display format.
        QDateEdit::keyPressEvent(event);
        m_typing = false;
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        // The same order as for keys: leaving the box commits the text, and it must be read as
        // typed before the mode ends.
        QDateEdit::focusOutEvent(event);
        m_typing = false;
    }

    // Decides in typing mode what may stand in the box: a readable date is Acceptable, an
    // unfinished one Intermediate, the rest Invalid. An empty text counts as unfinished, so
    // Backspace can clear the box.
    QValidator::State validate(QString &input, int &pos) const override
    {
        if (!m_typing)
            return QDateEdit::validate(input, pos);
        if (regional::readDate(input, m_today))
            return QValidator::Acceptable;
        // Ten characters are just enough for "01.11.2026".
        static const QRegularExpression partial(u"^[0-9./-]{0,10}$"_s);
        return partial.match(input).hasMatch() ? QValidator::Intermediate : QValidator::Invalid;
    }

    // A half-typed text is left as it stands; the base class may repair the text outside typing
    // only.
    void fixup(QString &input) const override
    {
        if (!m_typing)
            QDateEdit::fixup(input);
    }

    // A text that is no date yet gives back the value the box already holds, so an unfinished
    // entry does not move the date.
    QDateTime dateTimeFromText(const QString &text) const override
    {
        if (!m_typing)
            return QDateEdit::dateTimeFromText(text);
        const std::optional<QDate> day = regional::readDate(text, m_today);
        return day ? QDateTime(*day, QTime(0, 0)) : dateTime();
    }

private:
    bool m_typing = false;
    QString m_typed;
    QDate m_today = QDate::currentDate(); // the year of a date typed without one
};

QDateEdit *dateBox(const QString &name, QWidget *parent)
{
    auto *box = new TypedDateEdit(parent);
    box->setKeyboardTracking(false); // a typed date counts once it is whole
    box->setObjectName(name);
    box->setDisplayFormat(u"dd.MM.yy"_s);
    box->setMinimumDate(QDate(1900, 1, 1));
    return box;
}

} // namespace

// Widgets come first, then the connections, then the data, because the reads and the click at the
// end write to labels, date boxes and chart.
FrmForm::FrmForm(AppContext &ctx, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_ctx(ctx)
{
    setObjectName(u"frmForm"_s);
    setWindowTitle(u"Form"_s);
    setAttribute(Qt::WA_DeleteOnClose);

    m_lblFitness = valueLabel(u"lblFitness"_s, this);
    m_lblMuedigkeit = valueLabel(u"lblMuedigkeit"_s, this);
    m_lblForm = valueLabel(u"lblForm"_s, this);
    m_lblZustand = new QLabel(this);
    m_lblZustand->setObjectName(u"lblZustand"_s);
    m_lblUngezaehlt = new QLabel(this);
    m_lblUngezaehlt->setObjectName(u"lblUngezaehlt"_s);
    m_lblAnzeige = new QLabel(this);
    m_lblAnzeige->setObjectName(u"lblAnzeige"_s);
    m_lblAnzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblHilfe = new QLabel(formtexts::explanation() + u"\n"_s + formtexts::definitions(), this);
    m_lblHilfe->setObjectName(u"lblHilfe"_s);
    m_lblHilfe->setWordWrap(true);
    m_lblHilfe->hide();

    m_optNeunzig = new QRadioButton(u"90 Tage"_s, this);
    m_optNeunzig->setObjectName(u"optNeunzig"_s);
    m_optJahr = new QRadioButton(u"1 Jahr"_s, this);
    m_optJahr->setObjectName(u"optJahr"_s);
    m_optAlles = new QRadioButton(u"alles"_s, this);
    m_optAlles->setObjectName(u"optAlles"_s);
    m_dtpVon = dateBox(u"dtpVon"_s, this);
    m_dtpBis = dateBox(u"dtpBis"_s, this);
    auto *von = new QLabel(u"&von"_s, this);
    von->setBuddy(m_dtpVon);
    auto *bis = new QLabel(u"&bis"_s, this);
    bis->setBuddy(m_dtpBis);

    m_chart = new FormChart(this);
    m_cmdDrucken = new QPushButton(u"&Drucken"_s, this);
    m_cmdDrucken->setObjectName(u"cmdDrucken"_s);
    m_cmdHilfe = new QPushButton(u"?"_s, this);
    m_cmdHilfe->setObjectName(u"cmdHilfe"_s);
    m_cmdHilfe->setToolTip(u"Was die Werte bedeuten"_s);
    m_cmdHilfe->setCheckable(true);
    m_cmdSchliessen = new QPushButton(u"&Schließen"_s, this);
    m_cmdSchliessen->setObjectName(u"cmdSchliessen"_s);

    auto *values = new QHBoxLayout;
    for (QLabel *l : {m_lblFitness, m_lblMuedigkeit, m_lblForm}) {
        values->addWidget(l);
        values->addSpacing(24);
    }
    values->addStretch();
    auto *span = new QHBoxLayout;
    for (QRadioButton *opt : {m_optNeunzig, m_optJahr, m_optAlles})
        span->addWidget(opt);
    span->addSpacing(16);
    span->addWidget(von);
    span->addWidget(m_dtpVon);
    span->addWidget(bis);
    span->addWidget(m_dtpBis);
    span->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_lblAnzeige, 1);
    buttons->addWidget(m_cmdHilfe);
    buttons->addWidget(m_cmdDrucken);
    buttons->addWidget(m_cmdSchliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(values);
    layout->addWidget(m_lblZustand);
    layout->addWidget(m_lblUngezaehlt);
    layout->addLayout(span);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_lblHilfe);
    layout->addLayout(buttons);

    // clicked is emitted for the user's clicks but not by setChecked, so code can check or clear
    // these buttons without setting a span.
    connect(m_optNeunzig, &QRadioButton::clicked, this, &FrmForm::optNeunzig_Click);
    connect(m_optJahr, &QRadioButton::clicked, this, &FrmForm::optJahr_Click);
    connect(m_optAlles, &QRadioButton::clicked, this, &FrmForm::optAlles_Click);
    // Both boxes share one slot, as it reads the two dates together.
    connect(m_dtpVon, &QDateEdit::dateChanged, this, &FrmForm::dtpVon_Change);
    connect(m_dtpBis, &QDateEdit::dateChanged, this, &FrmForm::dtpVon_Change);
    connect(m_cmdDrucken, &QPushButton::clicked, this, &FrmForm::cmdDrucken_Click);
    connect(m_cmdHilfe, &QPushButton::clicked, this, &FrmForm::cmdHilfe_Click);
    connect(m_cmdSchliessen, &QPushButton::clicked, this, &FrmForm::cmdSchliessen_Click);
    connect(m_chart, &FormChart::hovered, m_lblAnzeige, &QLabel::setText);

    // Qt drops these connections when the window is destroyed, so closing it needs no disconnect.
    DiaryEvents &events = m_ctx.database.events();
    connect(&events, &DiaryEvents::ridesChanged, this, &FrmForm::ridesChanged);
    connect(&events, &DiaryEvents::settingsChanged, this, &FrmForm::settingsChanged);
    connect(&events, &DiaryEvents::racesChanged, this, &FrmForm::marksChanged);
    connect(&events, &DiaryEvents::testsChanged, this, &FrmForm::marksChanged);

    // The chart gets pointers to the two members. They must be changed in place, as the reloads
    // do; a later reload then needs no new call here, just a repaint.
    m_chart->setCurve(&m_curve);
    m_chart->setSources(&m_sourcesOn);
    reloadLoads();
    reloadMarks();
    // setChecked does not emit clicked, so the slot is called by hand. It has to come after
    // reloadLoads, because showLast shortens the span by the first day of the curve.
    m_optJahr->setChecked(true);
    optJahr_Click();
    // The room it likes where the screen has it; a small screen gets what it has, but never
    // less than its contents need.
    resize(screenfit::within(this, QSize(900, 560)).expandedTo(minimumSizeHint()));
}

void FrmForm::tell(const QString &text)
{
    // One message per trouble, not one per change signal.
    if (m_toldFailure)
        return;
    // Set before the message appears, so trouble arising while it is open is already silenced. The
    // next successful read of day loads clears it; a good read of the marks does not.
    m_toldFailure = true;
    editdialog::tell(m_ctx.dialogs, this, text, nullptr, windowTitle());
}

// Reads everything anew. The heart-rate values come first because the day loads are worked out
// with them. On failure it returns false and leaves m_loads and the curve as they were, and the
// callers then leave the span alone.
bool FrmForm::reloadLoads()
{
    TrainingLoadStore store(m_ctx.database);
    const Result<HeartRateValues> values = store.heartRateValues();
    if (!values) {
        tell(diary::failureText(values.error(), m_ctx.database.path()));
        return false;
    }
    m_values = *values;
    const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads(m_values);
    if (!loads) {
        tell(diary::failureText(loads.error(), m_ctx.database.path()));
        return false;
    }
    m_toldFailure = false;
    // Taken from the full read alone: reloadDays leaves this count as it was, so a change that
    // involves an invalid date has to come this way.
    m_withoutDate = loads->withoutDate;
    m_loads.clear();
    for (const auto &[day, load] : loads->loads)
        m_loads.insert(day, load);
    m_withoutValidTimeOn = loads->withoutValidTimeOn;
    m_sourcesOn = loads->sourcesOn;
    applyLoads();
    return true;
}

// Needs at least one day, as the results of min_element and max_element are dereferenced, and the
// days must be valid; ridesChanged checks both.
bool FrmForm::reloadDays(const QList<QDate> &days)
{
    // Only the days that changed are read again; the heart-rate values are checked, since
    // their defaults follow the rides and weigh every recorded ride.
    TrainingLoadStore store(m_ctx.database);
    const Result<HeartRateValues> values = store.heartRateValues();
    if (!values) {
        tell(diary::failureText(values.error(), m_ctx.database.path()));
        return false;
    }
    // Other heart-rate values change the load of days that were not touched, so replacing one
    // stretch would mix sums made with different values.
    if (*values != m_values)
        return reloadLoads();
    // One stretch covers the days in between as well: changes on 3 and 20 May read all 18 days
    // from the 3rd to the 20th.
    const QDate from = *std::min_element(days.cbegin(), days.cend());
    const QDate to = *std::max_element(days.cbegin(), days.cend());
    const Result<TrainingLoadStore::DailyLoads> loads = store.dailyLoads(m_values, from, to);
    if (!loads) {
        tell(diary::failureText(loads.error(), m_ctx.database.path()));
        return false;
    }
    m_toldFailure = false;
    // The old entries go before the new ones come: a day whose last ride was deleted is not
    // overwritten by the insert and would keep its former load. upperBound lies behind `to`, so
    // that day is removed too.
    m_loads.erase(std::as_const(m_loads).lowerBound(from), std::as_const(m_loads).upperBound(to));
    for (const auto &[day, load] : loads->loads)
        m_loads.insert(day, load);
    // The two hashes need the same clearing, but have no order by date, so each key is tested
    // against the stretch.
    m_withoutValidTimeOn.removeIf(
        [&](const auto &entry) { return entry.key() >= from && entry.key() <= to; });
    m_withoutValidTimeOn.insert(loads->withoutValidTimeOn);
    m_sourcesOn.removeIf([&](const auto &entry) { return entry.key() >= from && entry.key() <= to; });
    m_sourcesOn.insert(loads->sourcesOn);
    applyLoads();
    return true;
}

// Works out everything derived from the containers kept by day, so a partial read has to correct
// only its own days. The count is summed afresh for the same reason. As m_loads is a QMap, the
// list for setLoads is in ascending order of days.
void FrmForm::applyLoads()
{
    m_withoutValidTime = 0;
    for (const int n : std::as_const(m_withoutValidTimeOn))
        m_withoutValidTime += n;
    QList<std::pair<QDate, double>> loads;
    loads.reserve(m_loads.size());
    for (auto it = m_loads.cbegin(); it != m_loads.cend(); ++it)
        loads.append({it.key(), it.value()});
    m_curve.setLoads(loads, m_ctx.today(), startOf(m_values, loads, m_ctx.today()));
    showToday();
}

// Reads both lists before either is shown: if one fails, the former marks stay complete. When both
// fail, the error of the races is the one told.
void FrmForm::reloadMarks()
{
    TrainingLoadStore store(m_ctx.database);
    const Result<QList<TrainingLoadStore::Mark>> races = store.races();
    const Result<QList<TrainingLoadStore::Mark>> tests = store.tests();
    if (!races || !tests) {
        tell(diary::failureText(!races ? races.error() : tests.error(), m_ctx.database.path()));
        return;
    }
    QList<FormChart::Mark> marks;
    // The last field tells the kinds apart: true for a race, false for a test.
    for (const TrainingLoadStore::Mark &m : *races)
        marks.append({m.day, m.text, true});
    for (const TrainingLoadStore::Mark &m : *tests)
        marks.append({m.day, m.text, false});
    m_chart->setMarks(std::move(marks));
}

void FrmForm::showToday()
{
    // Today is asked for on every call, so a window left open past midnight moves on with the next
    // change.
    const DayValues today = m_curve.at(m_ctx.today());
    m_lblFitness->setText(formtexts::fitness(today.fitness));
    m_lblMuedigkeit->setText(formtexts::fatigue(today.fatigue));
    m_lblForm->setText(formtexts::form(today.form));
    // An empty curve gets its own sentence in place of a state derived from no rides.
    m_lblZustand->setText(m_curve.isEmpty() ? u"Noch keine Fahrten im Tagebuch."_s
                                            : formtexts::stateLine(today.form, today.fitness));
    const QString uncounted = formtexts::uncountedLine(m_withoutValidTime, m_withoutDate);
    m_lblUngezaehlt->setText(uncounted);
    m_lblUngezaehlt->setVisible(!uncounted.isEmpty());
    m_chart->setToday(m_ctx.today());
    // The curve was changed behind the chart's pointer, so the chart has to be told to repaint.
    m_chart->update();
}

void FrmForm::setSpan(QDate from, QDate to)
{
    {
        // Unblocked, each setDate would emit dateChanged, and dtpVon_Change would clear the button
        // just pressed; after the first call it would also give the chart the new start with the
        // old end.
        const QSignalBlocker a(m_dtpVon);
        const QSignalBlocker b(m_dtpBis);
        m_dtpVon->setDate(from);
        m_dtpBis->setDate(to);
    }
    m_chart->setSpan(from, to);
}

void FrmForm::showLast(int days)
{
    // A diary younger than the span shows the days that hold its rides, from the first on
    // (a week at least).
    const QDate today = m_ctx.today();
    // Both ends count: 90 days begin 89 days before today.
    QDate from = today.addDays(1 - days);
    // With today 20 June and a first ride on 17 June, the start moves to the 17th and then back to
    // 14 June, which makes seven days. If the first ride lies after today, the full span stays.
    if (!m_curve.isEmpty() && m_curve.firstDay() > from && m_curve.firstDay() <= today)
        from = std::min(m_curve.firstDay(), today.addDays(-6));
    setSpan(from, today);
}

void FrmForm::optNeunzig_Click()
{
    showLast(90);
}

void FrmForm::optJahr_Click()
{
    showLast(365);
}

// Today is kept inside the span even if the curve ends earlier or begins later. An empty diary
// shows 365 days, today included.
void FrmForm::optAlles_Click()
{
    const QDate today = m_ctx.today();
    if (m_curve.isEmpty())
        setSpan(today.addDays(-364), today);
    else
        setSpan(std::min(m_curve.firstDay(), today), std::max(m_curve.lastDay(), today));
}

void FrmForm::dtpVon_Change()
{
    // Dates typed by hand: the span buttons no longer describe the chart.
    for (QRadioButton *opt : {m_optNeunzig, m_optJahr, m_optAlles}) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked, so the rule
        // is lifted for a moment. With no button checked, followSpan leaves the typed dates alone.
        opt->setAutoExclusive(false);
        opt->setChecked(false);
        opt->setAutoExclusive(true);
    }
    QDate from = m_dtpVon->date();
    QDate to = m_dtpBis->date();
    // Dates in the wrong order are swapped for the chart; the boxes keep what was typed.
    if (to < from)
        std::swap(from, to);
    m_chart->setSpan(from, to);
}

void FrmForm::ridesChanged(const QList<QDate> &days)
{
    // An empty list stands for all days and needs its own test, since all_of is true for it. One
    // invalid date is enough to call for the full read.
    const bool known
        = !days.isEmpty() && std::all_of(days.cbegin(), days.cend(), [](QDate d) { return d.isValid(); });
    if (known ? reloadDays(days) : reloadLoads())
        followSpan();
}

void FrmForm::settingsChanged()
{
    if (reloadLoads())
        followSpan();
}

// Running the button's slot again ends the span at the present day and takes in an earlier first
// ride.
void FrmForm::followSpan()
{
    // A span chosen by its button follows the rides; dates typed by hand stay.
    if (m_optAlles->isChecked())
        optAlles_Click();
    else if (m_optJahr->isChecked())
        optJahr_Click();
    else if (m_optNeunzig->isChecked())
        optNeunzig_Click();
}

void FrmForm::marksChanged()
{
    reloadMarks();
}

// There are three outcomes: a failed job, a PDF written in place of paper, whose path is told, and
// a print on paper, which needs no message.
void FrmForm::cmdDrucken_Click()
{
    if (!printForm(m_ctx, *this))
        m_ctx.dialogs.message(this, u"Die Form konnte nicht gedruckt werden."_s, windowTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!m_ctx.printer.pdfWritten().isEmpty())
        m_ctx.dialogs.message(this,
            u"Es ist kein Drucker eingerichtet.\r\nDie Form wurde als PDF gespeichert:\r\n%1"_s.arg(
                QDir::toNativeSeparators(m_ctx.printer.pdfWritten())),
            windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}

void FrmForm::cmdHilfe_Click()
{
    // The button is checkable, so its new state is already set when clicked arrives.
    m_lblHilfe->setVisible(m_cmdHilfe->isChecked());
}

void FrmForm::cmdSchliessen_Click()
{
    close();
}
