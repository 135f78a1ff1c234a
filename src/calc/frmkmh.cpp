#include "calc/frmkmh.h"

#include "calc/calcshared.h"
#include "core/regional.h"
#include "ui/caption.h"
#include "ui/controls.h"
#include "ui/module1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Stundenmittel");

// Rows around the middle row 3, in the two orders in which the table is written.
constexpr int kRowsDown[] = {0, 1, 2, 4, 5, 6};
constexpr int kRowsOut[] = {2, 1, 0, 4, 5, 6};

// Steps of a row from the middle row; the hours are the doubles nearest to the decimals.
constexpr double kWholeSteps[] = {-3, -2, -1, 0, 1, 2, 3};
constexpr double kHourSteps[] = {-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3};

QString cellName(int column, int row)
{
    return QStringLiteral("Text%1(%2)").arg(column).arg(row);
}

QList<ControlDef> controls()
{
    const QString optionTip = QStringLiteral("Klicken um Wert in dieser Spalte konstant zu halten");
    QList<ControlDef> defs = {
        {"Frame2", Ctl::Frame, 2520, 240, 2892, 735, "? Wert über Spalte konstant halten"},
        {"Frame1", Ctl::Frame, 120, 1200, 2172, 3255, "Eingabe: 2 von 3 Werten"},
        {"Check1", Ctl::Check, 360, 360, 1215, 495, "Minuten - Einheit", "Minuten Ja oder Nein"},
        {"Option(0)", Ctl::Option, 2880, 480, 495, 375, {}, optionTip},
        {"Option(1)", Ctl::Option, 3840, 480, 372, 375, {}, optionTip},
        {"Option(2)", Ctl::Option, 4920, 480, 252, 375, {}, optionTip},
        {"Text7(0)", Ctl::TextBox, 240, 1680, 852, 375, "KM", {}, Locked | GreyBack | AlignCenter},
        {"Text5", Ctl::TextBox, 1200, 1680, 852, 375, {}, "KM eintippen"},
        {"Text7(1)", Ctl::TextBox, 240, 2280, 855, 375, "MIN", {}, Locked | GreyBack | AlignCenter},
        {"Text4", Ctl::TextBox, 1200, 2280, 852, 375, {}, "Zeit eintippen"},
        {"Text7(2)", Ctl::TextBox, 240, 2880, 855, 375, "KM/H", {}, Locked | GreyBack | AlignCenter},
        {"Text6", Ctl::TextBox, 1200, 2880, 852, 375, {}, "KM/H eintippen"},
        {"Command1", Ctl::Button, 240, 3480, 1812, 375, "3. Wert &berechnen",
            "Klicken um 3. Wert zu berechnen", DefaultButton},
        {"Command3", Ctl::Button, 240, 3960, 1812, 372, "&Neue Berechnung"},
        {"Command4", Ctl::Button, 360, 4680, 1692, 372, "&Drucken", {}, Hidden},
        {"Command2", Ctl::Button, 3960, 5160, 1452, 375, "&Beenden", "verlassen"},
        {"Label1", Ctl::Label, 2520, 1320, 732, 372, "KM", {}, Bordered | AlignCenter},
        {"Label2", Ctl::Label, 3600, 1320, 732, 372, "MIN", {}, Bordered | AlignCenter},
        {"Label3", Ctl::Label, 4680, 1320, 732, 372, "KM/H", {}, Bordered | AlignCenter},
    };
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
    setObjectName(QStringLiteral("frmKMH"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(calc::designFont(8));
    setDesignSize(this, 5592, 5760);
    m_form.build(this, controls());

    m_check1 = m_form.get<QCheckBox>("Check1");
    m_check1->setChecked(true);
    m_check1->setLayoutDirection(Qt::RightToLeft); // the box stands right of its caption
    wrapCaption(m_check1);
    m_command4 = m_form.get<QPushButton>("Command4");

    const QFont captionFont = calc::designFont(7.8, true);
    for (const char *name : {"Text7(0)", "Text7(1)", "Text7(2)", "Label1", "Label2", "Label3"})
        m_form[name]->setFont(captionFont);
    for (int i = 0; i < 3; ++i)
        m_form[QStringLiteral("Text7(%1)").arg(i)]->setFocusPolicy(Qt::NoFocus);
    for (const char *name : {"Text4", "Text5", "Text6"}) {
        m_form[name]->setFont(calc::designFont(9.6));
        installNumKeyFilter(m_form[name]);
    }
    for (int column = 1; column <= 3; ++column) {
        QPalette pal = cell(column, 3)->palette();
        pal.setColor(QPalette::Text, QColor(0, 0, 255));
        cell(column, 3)->setPalette(pal);
    }
    // The inputs come first in the tab order, then the buttons.
    setTabOrder(box("Text5"), box("Text4"));
    setTabOrder(box("Text4"), box("Text6"));
    setTabOrder(box("Text6"), m_form["Command1"]);

    connect(m_form.get<QPushButton>("Command1"), &QPushButton::clicked, this, &FrmKMH::Command1_Click);
    connect(m_form.get<QPushButton>("Command2"), &QPushButton::clicked, this, &FrmKMH::Command2_Click);
    connect(m_form.get<QPushButton>("Command3"), &QPushButton::clicked, this, &FrmKMH::Command3_Click);
    connect(m_command4, &QPushButton::clicked, this, &FrmKMH::Command4_Click);
    connect(m_check1, &QCheckBox::clicked, this, &FrmKMH::Check1_Click);
    for (int i = 0; i < 3; ++i)
        connect(m_form.get<QRadioButton>(QStringLiteral("Option(%1)").arg(i)), &QRadioButton::clicked, this,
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
    for (const char *name : {"Text4", "Text5", "Text6"})
        box(name)->clear();
    for (int column = 1; column <= 3; ++column)
        for (int row = 0; row <= 6; ++row)
            cell(column, row)->clear();
}

void FrmKMH::Command1_Click()
{
    QLineEdit *distance = box("Text5"), *time = box("Text4"), *speed = box("Text6");
    setBox(cell(1, 3), distance->text());
    setBox(cell(2, 3), time->text());
    setBox(cell(3, 3), speed->text());
    if (!distance->text().isEmpty() && !time->text().isEmpty() && !speed->text().isEmpty()) {
        m_ctx.dialogs.message(this, QStringLiteral("Bitte nur 2 Werte eingeben"), kTitle);
        clearAll();
        m_check1->show();
        distance->setFocus();
        return;
    }
    const bool perMinute = minutes();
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
    if (distance->text().isEmpty())
        setBox(distance, cell(1, 3)->text());
    if (time->text().isEmpty())
        setBox(time, cell(2, 3)->text());
    if (speed->text().isEmpty())
        setBox(speed, cell(3, 3)->text());
    m_check1->hide(); // the unit stays as it is until the next new calculation
    m_command4->show();
}

void FrmKMH::Option_Click(int index)
{
    const bool perMinute = minutes();
    const double *timeSteps = perMinute ? kWholeSteps : kHourSteps;
    // A stepped cell: the middle cell's number plus the row's step.
    auto step = [this](int column, int row, const double *steps) {
        const auto middle = number(cell(column, 3));
        return middle && write(cell(column, row), *middle + steps[row]);
    };
    auto copy = [this](int column, const int *rows) {
        for (int i = 0; i < 6; ++i)
            setBox(cell(column, rows[i]), cell(column, 3)->text());
    };
    auto speeds = [this, perMinute] {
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
        const QString unit = minutes() ? QStringLiteral("MIN") : QStringLiteral("Stunden");
        setBox(box("Text7(1)"), unit);
        m_form.get<QLabel>("Label2")->setText(unit);
        setBox(box("Text4"), cell(2, 3)->text());
    };
    if (!box("Text4")->text().isEmpty() && !box("Text5")->text().isEmpty()
        && !box("Text6")->text().isEmpty()) {
        if (m_ctx.dialogs.message(
                this, QStringLiteral("Neue Berechnung starten"), kTitle, MsgButtons::YesNo, MsgIcon::Question)
            == MsgAnswer::Yes) {
            clearAll();
            showUnit();
            box("Text5")->setFocus();
            return;
        }
    }
    showUnit();
}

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

void FrmKMH::closeEvent(QCloseEvent *event)
{
    event->accept();
}
