/*
 * Lets the user edit a yearly distance goal for several years in one go, and one weekly hours
 * goal. The distance box is shared by all years: m_typed holds a text for each year visited, and
 * m_shownYear says whose text the box holds now. Turning the year only moves texts between box and
 * m_typed; the diary is written in cmdSpeichern_Click() alone, after every text has passed
 * goals::read(). Cancelling therefore drops all edits.
 */
#include "training/frmziele.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/goalstore.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace goals {

Expected<std::optional<double>, Fault> read(const QString &text, double most)
{
    if (text.trimmed().isEmpty())
        return std::optional<double>();
    const std::optional<double> value = regional::localeToNumber(text.trimmed());
    // NaN would slip through both comparisons, hence the isfinite test. Both ends are allowed:
    // with a most of 168, 168 is taken and 168.5 refused.
    if (!value || !std::isfinite(*value) || *value < 0 || *value > most)
        return Unexpected(Fault::NotInRange);
    // 0 and an empty box both come out as "no goal", so callers need not tell them apart.
    return *value == 0 ? std::optional<double>() : value;
}

} // namespace goals

FrmZiele::FrmZiele(AppContext &ctx, int year, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_year(new QSpinBox(this))
    , m_km(new QLineEdit(this))
    , m_hours(new QLineEdit(this))
    , m_shownYear(year)
{
    setObjectName(u"frmZiele"_s);
    setWindowTitle(u"Ziele"_s);
    m_year->setObjectName(u"spnJahr"_s);
    m_year->setRange(1950, 2100);
    m_year->setValue(year);
    m_year->setToolTip(u"Das Jahr, dessen Ziel gilt"_s);
    m_km->setObjectName(u"txtKmJahr"_s);
    m_km->setToolTip(u"Kilometer im Jahr, z.B. 6000; leer: kein Ziel"_s);
    m_hours->setObjectName(u"txtStundenWoche"_s);
    m_hours->setToolTip(u"Stunden Training pro Woche, z.B. 7,5; leer: kein Ziel"_s);

    auto *form = new QFormLayout;
    form->addRow(u"Jahr"_s, m_year);
    form->addRow(u"Kilometer im Jahr"_s, m_km);
    form->addRow(u"Stunden pro Woche"_s, m_hours);
    const editdialog::Buttons buttons = editdialog::buttonRow(
        this, u"&Speichern"_s, u"cmdSpeichern"_s, [this] { cmdSpeichern_Click(); }, u"Abbrechen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.box);

    GoalStore store(ctx.database);
    const Result<std::optional<double>> km = store.yearKm(year);
    m_km->setText(goalText(km ? *km : std::nullopt));
    // Entered at once, so that coming back to the first year finds its text here.
    m_typed.insert(year, m_km->text());
    const Result<std::optional<double>> hours = store.weekHours();
    // The text as loaded is kept to tell on saving whether the hours were edited.
    m_hoursLoaded = goalText(hours ? *hours : std::nullopt);
    m_hours->setText(m_hoursLoaded);
    // Connected only after setValue() above, so filling the dialog does not run the slot while the
    // boxes are still empty.
    connect(m_year, &QSpinBox::valueChanged, this, &FrmZiele::spnJahr_Changed);
    m_km->setFocus();
}

QString FrmZiele::goalText(std::optional<double> goal) const
{
    // Uses the regional number form because goals::read() parses the box by the same regional
    // rules.
    return goal ? regional::generalNumber(*goal) : QString();
}

void FrmZiele::spnJahr_Changed(int year)
{
    // What was typed for the year before is kept until "Speichern".
    m_typed.insert(m_shownYear, m_km->text());
    m_shownYear = year;
    if (const auto typed = m_typed.constFind(year); typed != m_typed.cend()) {
        m_km->setText(*typed);
    } else {
        const Result<std::optional<double>> km = GoalStore(m_ctx.database).yearKm(year);
        m_km->setText(goalText(km ? *km : std::nullopt));
        m_typed.insert(year, m_km->text());
    }
}

void FrmZiele::cmdSpeichern_Click()
{
    // The year on show has had no change of year to file its text, so it is filed here.
    m_typed.insert(m_shownYear, m_km->text());
    GoalStore store(m_ctx.database);
    // Every box is checked before anything is stored.
    QList<std::pair<int, std::optional<double>>> years;
    for (auto it = m_typed.cbegin(); it != m_typed.cend(); ++it) {
        const auto goal = goals::read(it.value(), goals::mostKmPerYear);
        if (!goal) {
            m_year->setValue(it.key());
            m_km->setFocus();
            m_km->selectAll();
            editdialog::tell(m_ctx.dialogs, this,
                u"Das Jahresziel für %1 muss eine Zahl ab 0 sein, z.B. 6000 (Kilometer).\r\n"
                "Leer oder 0: kein Ziel."_s.arg(it.key()),
                nullptr, windowTitle());
            return;
        }
        // Years merely looked at are not written. A stored 6000 with "6000" in the box is skipped,
        // while an emptied box differs and stores "no goal". If the stored goal cannot be read,
        // the year is written to be sure.
        const Result<std::optional<double>> stored = store.yearKm(it.key());
        if (!stored || *stored != *goal)
            years.append({it.key(), *goal});
    }
    const auto hours = goals::read(m_hours->text(), goals::mostHoursPerWeek);
    if (!hours) {
        m_hours->setFocus();
        m_hours->selectAll();
        editdialog::tell(m_ctx.dialogs, this,
            u"Die Stunden pro Woche müssen eine Zahl von 0 bis 168 sein, z.B. 7,5.\r\n"
            "Leer oder 0: kein Ziel."_s,
            nullptr, windowTitle());
        return;
    }
    Result<void> done;
    // After the first failure the remaining years are skipped, and so are the hours, so done keeps
    // that first error for the message.
    for (const auto &[year, goal] : years)
        if (done)
            done = store.setYearKm(year, goal);
    // Compares texts, not numbers: if loading the hours failed, the box started empty, and leaving
    // it so does not overwrite the stored goal.
    if (done && m_hours->text() != m_hoursLoaded)
        done = store.setWeekHours(*hours);
    if (!done) {
        editdialog::tell(m_ctx.dialogs, this, diary::failureText(done.error(), m_ctx.database.path()),
            nullptr, windowTitle());
        // The dialog stays open with all texts, so saving can be tried again.
        return;
    }
    accept();
}
