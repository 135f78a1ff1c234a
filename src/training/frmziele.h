#pragma once
// Goals: km in a calendar year (each year its own) and riding hours per week, kept in the
// diary. Letters, negative numbers and more hours than a week has are refused with a message.

#include "core/result.h"

#include <QDialog>
#include <QHash>
#include <optional>

struct AppContext;
class QLineEdit;
class QSpinBox;

namespace goals {

// Why a goal box cannot be stored: its text is no number of 0 up to the most a goal may be.
enum class Fault { NotInRange };

// What a goal box says: the goal, or nothing for an empty box or 0 (no goal).
Expected<std::optional<double>, Fault> read(const QString &text, double most);

constexpr double mostKmPerYear = 1000000;
constexpr double mostHoursPerWeek = 168;

} // namespace goals

class FrmZiele : public QDialog
{
    Q_OBJECT
public:
    FrmZiele(AppContext &ctx, int year, QWidget *parent = nullptr);

    // Checks both boxes, stores the goals of every year whose box was changed, closes.
    void cmdSpeichern_Click();
    void spnJahr_Changed(int year);

private:
    QString goalText(std::optional<double> goal) const;

    AppContext &m_ctx;
    QSpinBox *m_year;
    QLineEdit *m_km;
    QLineEdit *m_hours;
    int m_shownYear;
    QHash<int, QString> m_typed; // year: the km text typed for it
    QString m_hoursLoaded;
};
