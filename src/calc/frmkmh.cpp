/*
 * Computes distance, time or speed from the other two and spreads the set over a table of seven
 * rows. Row 3 of the table is the shared state: Command1_Click copies the inputs there and writes
 * the missing value, then Option_Click derives the six rows around it, so a calculation has to
 * come first. Numbers live only as text in the boxes; number() reads them, write() puts them back
 * and refuses results that are not finite, upon which the caller stops. The check box picks
 * minutes or hours for each formula.
 */
#include "calc/frmkmh.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/numkeyfilter.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"Stundenmittel"_s;

// Rows around the middle row 3, in the two orders in which the table is written.
constexpr int kRowsDown[] = {0, 1, 2, 4, 5, 6};
constexpr int kRowsOut[] = {2, 1, 0, 4, 5, 6};

// Steps of a row from the middle row; the hours are the doubles nearest to the decimals.
constexpr double kWholeSteps[] = {-3, -2, -1, 0, 1, 2, 3};
// Indexed by the row number, so seven entries with 0 at row 3; 0.1 hour is 6 minutes.
constexpr double kHourSteps[] = {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3};

QString cellName(int column, int row)
{
    return u"Text%1(%2)"_s.arg(column).arg(row);
}

QList<ControlDef> controls()
{
    const QString optionTip = u"Klicken um Wert in dieser Spalte konstant zu halten"_s;
    QList<ControlDef> defs = {
        {u"Frame2"_s, Ctl::Frame, 2520, 240, 2892, 735, u"? Wert über Spalte konstant halten"_s},
        {u"Frame1"_s, Ctl::Frame, 120, 1200, 2172, 3255, u"Eingabe: 2 von 3 Werten"_s},
        {u"Check1"_s, Ctl::Check, 360, 360, 1215, 495, u"Minuten - Einheit"_s, u"Minuten Ja oder Nein"_s},
        {u"Option(0)"_s, Ctl::Option, 2880, 480, 495, 375, {}, optionTip},
        {u"Option(1)"_s, Ctl::Option, 3840, 480, 372, 375, {}, optionTip},
        {u"Option(2)"_s, Ctl::Option, 4920, 480, 252, 375, {}, optionTip},
        {u"Text7(0)"_s, Ctl::TextBox, 240, 1680, 852, 375, u"KM"_s, {}, Locked | GreyBack | AlignCenter},
        {u"Text5"_s, Ctl::TextBox, 1200, 1680, 852, 375, {}, u"KM eintippen"_s},
        {u"Text7(1)"_s, Ctl::TextBox, 240, 2280, 855, 375, u"MIN"_s, {}, Locked | GreyBack | AlignCenter},
        {u"Text4"_s, Ctl::TextBox, 1200, 2280, 852, 375, {}, u"Zeit eintippen"_s},
        {u"Text7(2)"_s, Ctl::TextBox, 240, 2880, 855, 375, u"KM/H"_s, {}, Locked | GreyBack | AlignCenter},
        {u"Text6"_s, Ctl::TextBox, 1200, 2880, 852, 375, {}, u"KM/H eintippen"_s},
        {u"Command1"_s, Ctl::Button, 240, 3480, 1812, 375, u"3. Wert &berechnen"_s,
            u"Klicken um 3. Wert zu berechnen"_s, DefaultButton},
        {u"Command3"_s, Ctl::Button, 240, 3960, 1812, 372, u"&Neue Berechnung"_s},
        {u"Command4"_s, Ctl::Button, 360, 4680, 1692, 372, u"&Drucken"_s, {}, Hidden},
        {u"Command2"_s, Ctl::Button, 3960, 5160, 1452, 375, u"&Beenden"_s, u"verlassen"_s},
        {u"Label1"_s, Ctl::Label, 2520, 1320, 732, 372, u"KM"_s, {}, Bordered | AlignCenter},
        {u"Label2"_s, Ctl::Label, 3600, 1320, 732, 372, u"MIN"_s, {}, Bordered | AlignCenter},
        {u"Label3"_s, Ctl::Label, 4680, 1320, 732, 372, u"KM/H"_s, {}, Bordered | AlignCenter},
    };
    // Column 2, row 3 lies at 2520 + 1080 = 3600 and 1800 + 3 * 480 = 3240; the left edges 2520,
    // 3600 and 4680 are those of Label1 to Label3, which head the columns.
    for (int column = 1; column <= 3; ++column)
        for (int row = 0; row <= 6; ++row)
            defs.append({cellName(column, row), Ctl::TextBox, 2520 + 1080 * (column - 1), 1800 + 480 * row,
                732, 285, {}, {}, Locked});
    return defs;
}

// The old runtime stopped on a division by zero or an overflow; in doubles both end
// as a result that is not finite.
std::optional<double> finiteOnly(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

} // namespace

FrmKMH::FrmKMH(Services &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(u"frmKMH"_s);
    setWindowTitle(kTitle);
    // Closing deletes the window, so it has to live on the heap and a pointer to it is dead
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(calc::designFont(8));
    setDesignSize(this, 5592, 5760);
    m_form.build(this, controls());

    m_check1 = m_form.get<QCheckBox>(u"Check1"_s);
    // The controls are built with the caption MIN, so the box has to start checked to agree with
    // them.
    m_check1->setChecked(true);
    m_check1->setLayoutDirection(Qt::RightToLeft); // the box stands right of its caption
    wrapCaption(m_check1);
    m_command4 = m_form.get<QPushButton>(u"Command4"_s);

    const QFont captionFont = calc::designFont(7.8, true);
    for (const QString &name :
        {u"Text7(0)"_s, u"Text7(1)"_s, u"Text7(2)"_s, u"Label1"_s, u"Label2"_s, u"Label3"_s})
        m_form[name]->setFont(captionFont);
    // These boxes serve as captions; Tab and the mouse pass over them.
    for (int i = 0; i < 3; ++i)
        m_form[arrayName(u"Text7"_s, i)]->setFocusPolicy(Qt::NoFocus);
    for (const QString &name : {u"Text4"_s, u"Text5"_s, u"Text6"_s}) {
        m_form[name]->setFont(calc::designFont(9.6));
        installNumKeyFilter(m_form[name]);
    }
    for (int column = 1; column <= 3; ++column) {
        QPalette pal = cell(column, 3)->palette();
        pal.setColor(QPalette::Text, QColor(0, 0, 255));
        cell(column, 3)->setPalette(pal);
    }
    // The inputs come first in the tab order, then the buttons.
    setTabOrder(box(u"Text5"_s), box(u"Text4"_s));
    // Each call hangs its second widget behind the first, so the chain must be set up in this
    // order.
    setTabOrder(box(u"Text4"_s), box(u"Text6"_s));
    setTabOrder(box(u"Text6"_s), m_form[u"Command1"_s]);

    connect(m_form.get<QPushButton>(u"Command1"_s), &QPushButton::clicked, this, &FrmKMH::Command1_Click);
    connect(m_form.get<QPushButton>(u"Command2"_s), &QPushButton::clicked, this, &FrmKMH::Command2_Click);
    connect(m_form.get<QPushButton>(u"Command3"_s), &QPushButton::clicked, this, &FrmKMH::Command3_Click);
    connect(m_command4, &QPushButton::clicked, this, &FrmKMH::Command4_Click);
    // clicked() comes from the user and not from setChecked(); the new state is already in place
    // when the slot runs.
    connect(m_check1, &QCheckBox::clicked, this, &FrmKMH::Check1_Click);
    for (int i = 0; i < 3; ++i)
        connect(m_form.get<QRadioButton>(arrayName(u"Option"_s, i)), &QRadioButton::clicked, this,
            [this, i] { Option_Click(i); });
    CenterForm(this);
}

QLineEdit *FrmKMH::cell(int column, int row) const
{
    return m_form.get<QLineEdit>(cellName(column, row));
}

QLineEdit *FrmKMH::box(const QString &name) const
{
    return m_form.get<QLineEdit>(name);
}

bool FrmKMH::minutes() const
{
    return m_check1->isChecked();
}

std::optional<double> FrmKMH::number(QLineEdit *cell) const
{
    const std::optional<double> value = regional::localeToNumber(cell->text());
    return value ? finiteOnly(*value) : std::nullopt;
}

// A missing or infinite value leaves the cell's old text standing, and the false tells the caller
// to stop.
bool FrmKMH::write(QLineEdit *cell, std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return false;
    setBox(cell, regional::generalNumber(*value));
    return true;
}

void FrmKMH::setBox(QLineEdit *box, const QString &text)
{
    box->setText(text);
    box->setCursorPosition(0); // long numbers show their first digits
}

void FrmKMH::clearAll()
{
    for (const QString &name : {u"Text4"_s, u"Text5"_s, u"Text6"_s})
        box(name)->clear();
    for (int column = 1; column <= 3; ++column)
        for (int row = 0; row <= 6; ++row)
            cell(column, row)->clear();
}

void FrmKMH::Command1_Click()
{
    QLineEdit *distance = box(u"Text5"_s), *time = box(u"Text4"_s), *speed = box(u"Text6"_s);
    setBox(cell(1, 3), distance->text());
    setBox(cell(2, 3), time->text());
    setBox(cell(3, 3), speed->text());
    // After a calculation the result stands in its input box too, so a second press without
    // clearing also ends here.
    if (!distance->text().isEmpty() && !time->text().isEmpty() && !speed->text().isEmpty()) {
        m_ctx.dialogs.message(this, u"Bitte nur 2 Werte eingeben"_s, kTitle);
        clearAll();
        m_check1->show();
        distance->setFocus();
        return;
    }
    const bool perMinute = minutes();
    // Given two values, one of the three blocks runs, since each looks for an empty cell. 30 km in
    // 90 minutes: 30 / (90 / 60) = 20 km/h.
    if (cell(3, 3)->text().isEmpty()) {
        const auto s = number(cell(1, 3)), t = number(cell(2, 3));
        if (!s || !t || !write(cell(3, 3), perMinute ? *s / (*t / 60) : *s / *t))
            return;
    }
    if (cell(2, 3)->text().isEmpty()) {
        const auto s = number(cell(1, 3)), v = number(cell(3, 3));
        if (!s || !v || !write(cell(2, 3), perMinute ? (*s * 60) / *v : *s / *v))
            return;
    }
    if (cell(1, 3)->text().isEmpty()) {
        const auto t = number(cell(2, 3)), v = number(cell(3, 3));
        if (!t || !v || !write(cell(1, 3), perMinute ? *v * (*t / 60) : *t * *v))
            return;
    }
    // Only the box left empty takes the result; what the user typed stays as typed.
    if (distance->text().isEmpty())
        setBox(distance, cell(1, 3)->text());
    if (time->text().isEmpty())
        setBox(time, cell(2, 3)->text());
    if (speed->text().isEmpty())
        setBox(speed, cell(3, 3)->text());
    m_check1->hide(); // the unit stays as it is until the next new calculation
    m_command4->show();
}

// Holds one column constant (0 distance, 1 time, 2 speed), steps a second one around row 3 and
// computes the third. The formulas read the cells back from their text, so copying and stepping
// have to come before them.
void FrmKMH::Option_Click(int index)
{
    const bool perMinute = minutes();
    const double *timeSteps = perMinute ? kWholeSteps : kHourSteps;
    // A stepped cell: the middle cell's number plus the row's step.
    auto step = [this](int column, int row, const double *steps) {
        const auto middle = number(cell(column, 3));
        return middle && write(cell(column, row), *middle + steps[row]);
    };
    // Copies the text and not the number, so the constant column repeats row 3 character for
    // character.
    auto copy = [this](int column, const int *rows) {
        for (int i = 0; i < 6; ++i)
            setBox(cell(column, rows[i]), cell(column, 3)->text());
    };
    auto speeds = [this, perMinute] {
        // Row 3 is left out and keeps the values of the calculation. A time of 0 ends the loop:
        // with 3 minutes in the middle, row 0 has 3 - 3 = 0, the quotient is not finite and
        // write() refuses it.
        for (int row : kRowsDown) {
            const auto s = number(cell(1, row)), t = number(cell(2, row));
            if (!s || !t || !write(cell(3, row), perMinute ? (*s / *t) * 60 : *s / *t))
                return;
        }
    };

    switch (index) {
    case 0:
        copy(1, kRowsDown);
        for (int row : kRowsOut)
            if (!step(2, row, timeSteps))
                return;
        speeds();
        break;
    case 1:
        for (int row : kRowsOut)
            if (!step(1, row, kWholeSteps))
                return;
        copy(2, kRowsDown);
        speeds();
        break;
    case 2:
        copy(3, kRowsOut);
        for (int row : kRowsOut)
            if (!step(2, row, timeSteps))
                return;
        // At 20 km/h around 60 minutes, row 0 has 57 minutes and gets 57 * 20 / 60 = 19 km.
        for (int row : kRowsDown) {
            const auto t = number(cell(2, row)), v = number(cell(3, row));
            if (!t || !v || !write(cell(1, row), perMinute ? (*t * *v) / 60 : *t * *v))
                return;
        }
        break;
    }
}

void FrmKMH::Check1_Click()
{
    auto showUnit = [this] {
        // The captions change to the new unit; no number is converted.
        const QString unit = minutes() ? u"MIN"_s : u"Stunden"_s;
        setBox(box(u"Text7(1)"_s), unit);
        m_form.get<QLabel>(u"Label2"_s)->setText(unit);
        setBox(box(u"Text4"_s), cell(2, 3)->text());
    };
    if (!box(u"Text4"_s)->text().isEmpty() && !box(u"Text5"_s)->text().isEmpty()
        && !box(u"Text6"_s)->text().isEmpty()) {
        if (m_ctx.dialogs.message(
                this, u"Neue Berechnung starten"_s, kTitle, MsgButtons::YesNo, MsgIcon::Question)
            == MsgAnswer::Yes) {
            // Cleared before showUnit(), which copies the time of row 3 into Text4 and so leaves
            // it empty.
            clearAll();
            showUnit();
            box(u"Text5"_s)->setFocus();
            return;
        }
    }
    showUnit();
}

// Brings back the unit box that a calculation hides and hides the print button, since the table is
// empty again.
void FrmKMH::Command3_Click()
{
    clearAll();
    m_check1->show();
    m_command4->hide();
}

void FrmKMH::Command2_Click()
{
    close();
}

void FrmKMH::reject() { }

// QDialog's own closeEvent() calls reject() and ignores the event while the dialog is still
// visible; as reject() does nothing here, the window could not be closed without this override.
void FrmKMH::closeEvent(QCloseEvent *event)
{
    event->accept();
}
