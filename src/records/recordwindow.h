#pragma once
// The protocol every record window follows: an entry window adds one new record
// at a time, a browser walks through the stored ones, changes and deletes them.
// A window only declares its controls, bindings and texts.

#include "data/recordsource.h"
#include "records/datacontrol.h"
#include "ui/appcontext.h"
#include "ui/form.h"

#include <QDialog>
#include <optional>

class QKeyEvent;

struct RequiredBox
{
    enum class Focus { Unchanged, Before, After };
    QString box;
    QString message;
    Focus focus = Focus::Unchanged;
};

struct Binding
{
    QString box;
    QString field;
};

struct RecordWindowDef
{
    QString name; // object name, "frmNeuTE"
    QString caption; // window title
    int width = 0, height = 0; // client size in twips
    bool entry = false; // entry window (true) or browser
    RecordSource::Source source; // the table, and the field its rows are shown in order of
    QString designCaption; // navigation bar caption before the first repositioning
    QString captionPrefix; // "Training Nr.: "
    QString dataToolTip = {};
    QList<Binding> bindings = {};
    QList<RequiredBox> required = {}; // entry windows, in order
    QString deleteTitle = {}; // browsers
    QString deleteQuestion = {};
    QColor background = {};
};

class RecordWindow : public QDialog
{
    Q_OBJECT
public:
    RecordWindow(
        AppContext &ctx, const RecordWindowDef &def, const QList<ControlDef> &controls, QWidget *owner);

    RecordSource &data() { return m_data; }
    DataControl &dataControl() { return *m_bar; }
    const RecordWindowDef &definition() const { return m_def; }
    // A control of the window's table; a name it lacks stops the program, naming both.
    QWidget *control(const QString &name) const { return m_form.get<QWidget>(name); }
    template <class T>
    T *control(const QString &name) const
    {
        return m_form.get<T>(name);
    }

    // What the overview does before showing a browser.
    bool refreshAndMoveLast();
    // The same, then on to the record of a rowid (the newest when it is gone meanwhile).
    bool refreshAndMoveTo(qint64 key);

    // Entry window: check the required boxes, store and hide. Browser: hide.
    void cmdClose_Click();
    // Browser: ask, then delete the current record and move to the previous one.
    void cmdDelete_Click();

    void reject() override { }

protected:
    // Each showing of the window; an entry window starts a new empty record here.
    virtual void Form_Activate();
    // After the caption was set on repositioning.
    virtual void Data1_Reposition() { }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    AppContext &m_ctx;

private:
    void Data1_Error(int dataErr, const RecordFault &fault, int *response);
    void Data1_RepositionCaption();
    void Data1_Validate(int action, int *save);
    // Page Up/Down and Ctrl+Home/End of a browser; false for any other key.
    bool browserKey(const QKeyEvent *key);
    // Each showing starts in the first bound box the user can type into, not in a display box.
    void focusFirstEditableBox();
    // "&Beenden" after the diary refused the store: tells why with the typed values and lets
    // the user leave without storing; true when the window was left.
    bool leaveWithoutStoring(const RecordFault &fault);

    RecordWindowDef m_def;
    Form m_form;
    RecordSource m_data;
    DataControl *m_bar;
    bool m_opened = false;
    bool m_closing = false; // "&Beenden" stores: a refused store is told by the question to leave
    std::optional<RecordFault> m_refused;
};
