#pragma once
// Search and sort: the rides of a date range in a grid that sorts by route, km,
// kind or minutes, with totals for the range and a printed list.

#include "ui/form.h"

#include <QDate>
#include <QDialog>
#include <optional>

struct AppContext;
class FlexGrid;
class FlexModel;
class QAction;
class QLineEdit;
class QModelIndex;
class QRadioButton;

class FrmSuSort : public QDialog
{
    Q_OBJECT
public:
    // Modeless; the window deletes itself when it is closed.
    FrmSuSort(AppContext &ctx, QWidget *parent = nullptr);

    // The query of list, totals and printout, in the old dialect with #m/d/yy# literals.
    static QString queryText(const QDate &start, const QDate &end);

    FlexGrid *flex() const { return m_flex; }
    // The record source of the grid; its text is the last query run.
    FlexModel *Data1() const;

    // The outer size the design counts: client area below the menu bar plus
    // borders, title and menu bar of the old window.
    static constexpr int frameWidthTwips = 84;
    static constexpr int frameHeightTwips = 600;

    void Command3_Click();
    void Command1_Click();
    void mnuSort_Click(int index);
    void OptAuf_Click();
    void OptAb_Click();
    void mnuDrucken_Click();
    void mnuDruckEinr_Click();
    void mnuBeenden_Click();
    // The listed rides with a recording, one GPX file each, into a folder (frmsusort_export.cpp).
    void mnuGpx_Click();
    // Opens the recording of the row's ride, where it has one.
    void flex_DblClick(const QModelIndex &index);

    // No cancel button: Esc does nothing.
    void reject() override { }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void Form_Resize();
    void refresh();
    void statistics(double km, double minutes, int rides);
    // The summed training load of the range (see ui/formtexts.h).
    void showLoad(const QDate &start, const QDate &end);
    void sortGrid(int code);
    // Start and end date from the two boxes; nullopt when one of them is no date.
    std::optional<std::pair<QDate, QDate>> dateRange() const;

    AppContext &m_ctx;
    Form m_form;
    QWidget *m_client = nullptr;
    FlexGrid *m_flex = nullptr;
    QList<QAction *> m_mnuSort;
};
