#include "records/recordwindow.h"

#include "data/database.h"
#include "ui/centerform.h"
#include "ui/controls.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"
#include "ui/twips.h"
#include "ui/widgetboxes.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {
constexpr int barHeight = 324;
}

RecordWindow::RecordWindow(
    AppContext &ctx, const RecordWindowDef &def, const QList<ControlDef> &controls, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ctx(ctx)
    , m_def(def)
    , m_data(ctx.database, this)
    , m_bar(new DataControl(m_data, this))
{
    setObjectName(def.name);
    setWindowTitle(def.caption);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    setDesignSize(this, def.width, def.height);
    if (def.background.isValid())
        setBackground(this, def.background);
    m_form.build(this, controls);

    m_bar->setObjectName(u"Data1"_s);
    m_bar->setGeometry(twipsRect(0, def.height - barHeight, def.width, barHeight));
    m_bar->setCaption(def.designCaption);
    m_bar->setToolTip(def.dataToolTip);
    m_bar->setVisible(!def.entry);

    m_data.setSource(def.source);
    for (const Binding &b : def.bindings)
        if (QWidget *box = m_form[b.box])
            m_data.bind(box, b.field, widgetBoxes());
    connect(&m_data, &RecordSource::error, this, &RecordWindow::Data1_Error);
    connect(&m_data, &RecordSource::reposition, this, &RecordWindow::Data1_RepositionCaption);
    connect(&m_data, &RecordSource::validate, this, &RecordWindow::Data1_Validate);

    if (auto *close = m_form.find<QPushButton>(u"cmdClose"_s))
        connect(close, &QPushButton::clicked, this, &RecordWindow::cmdClose_Click);
    if (auto *del = m_form.find<QPushButton>(u"cmdDelete"_s))
        connect(del, &QPushButton::clicked, this, &RecordWindow::cmdDelete_Click);
    if (!def.entry) {
        installEventFilter(this);
        for (QWidget *w : m_form.all())
            w->installEventFilter(this);
    }
}

bool RecordWindow::refreshAndMoveLast()
{
    m_opened = true;
    if (!m_data.refresh())
        return false;
    m_data.moveLast();
    return true;
}

bool RecordWindow::refreshAndMoveTo(qint64 key)
{
    if (!refreshAndMoveLast())
        return false;
    m_data.moveToKey(key);
    return true;
}

void RecordWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CenterForm(this);
    if (!m_opened) {
        m_opened = true;
        m_data.refresh();
    }
    Form_Activate();
}

void RecordWindow::closeEvent(QCloseEvent *event)
{
    // No close box: "&Beenden" is the only way out.
    event->ignore();
}

void RecordWindow::Form_Activate()
{
    if (m_def.entry) {
        // Whatever way the window was left, an entry not stored then is not stored now.
        if (m_data.isNewRecord())
            m_data.cancelUpdate();
        m_data.addNew();
    }
    focusFirstEditableBox();
}

void RecordWindow::focusFirstEditableBox()
{
    // An entry window too starts in its first box on each showing, wherever the focus was left.
    QSet<QWidget *> bound;
    for (const Binding &b : m_def.bindings)
        bound.insert(m_form[b.box]);
    // The focus chain runs in the order the controls were built, the tab order of the design.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (bound.contains(w) && !w->isHidden() && w->focusPolicy() != Qt::NoFocus
            && !w->property("spurwerkLocked").toBool()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    // In a notes box Page Up/Down and Ctrl+Home/End move through the text, never to another record.
    if (event->type() == QEvent::KeyPress && !m_def.entry && !qobject_cast<QPlainTextEdit *>(watched)
        && browserKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool RecordWindow::browserKey(const QKeyEvent *key)
{
    // The navigation bar's buttons on the keyboard, in every box of a browser.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_PageUp)
        m_bar->cmdPrevious_Click();
    else if (mods == Qt::NoModifier && key->key() == Qt::Key_PageDown)
        m_bar->cmdNext_Click();
    else if (mods == Qt::ControlModifier && key->key() == Qt::Key_Home)
        m_bar->cmdFirst_Click();
    else if (mods == Qt::ControlModifier && key->key() == Qt::Key_End)
        m_bar->cmdLast_Click();
    else
        return false;
    return true;
}

void RecordWindow::Data1_Error(int, const RecordFault &fault, int *response)
{
    // An action that failed raises no reposition: the hourglass of its validate goes here.
    cursor::setBusy(false);
    if (m_closing && fault.failure != diary::Failure::None) {
        m_refused = fault;
        *response = 0;
        return;
    }
    m_ctx.dialogs.message(this,
        u"Errore di eventi dei dati:"_s + recordFaultText(fault, m_ctx.database.path()), Dialogs::appTitle(),
        MsgButtons::Ok, MsgIcon::None);
    *response = 0;
}

void RecordWindow::Data1_RepositionCaption()
{
    cursor::setBusy(false);
    m_bar->setCaption(m_def.captionPrefix + QString::number(m_data.absolutePosition() + 1));
    Data1_Reposition();
}

void RecordWindow::Data1_Validate(int, int *)
{
    cursor::setBusy(true);
}

void RecordWindow::cmdClose_Click()
{
    if (!m_def.entry) {
        // A change typed without moving on is stored too; a value that does not fit keeps the window open.
        m_closing = true;
        m_refused.reset();
        const bool stored = m_data.storeChanges();
        m_closing = false;
        if (stored)
            accept();
        else if (m_refused)
            leaveWithoutStoring(*m_refused);
        return;
    }
    for (const RequiredBox &r : m_def.required) {
        QWidget *box = m_form[r.box];
        if (!box || !boxText(box).isEmpty())
            continue;
        if (r.focus == RequiredBox::Focus::Before)
            box->setFocus(Qt::OtherFocusReason);
        const MsgAnswer answer
            = m_ctx.dialogs.message(this, r.message, u"Achtung"_s, MsgButtons::OkCancel, MsgIcon::Question);
        if (r.focus == RequiredBox::Focus::After)
            box->setFocus(Qt::OtherFocusReason);
        if (answer == MsgAnswer::Cancel) {
            // The half-filled record is given up here, not stored by the next opening's new record.
            m_data.cancelUpdate();
            accept();
        }
        return;
    }
    if (m_data.updateRecord()) {
        accept();
        return;
    }
    // A text that does not convert keeps the window open without a word, as ever; a store
    // the diary refused (locked, read-only, disk full) is told, and the user may leave.
    if (m_data.lastFailure() != diary::Failure::None)
        leaveWithoutStoring(m_data.lastFault());
}

bool RecordWindow::leaveWithoutStoring(const RecordFault &fault)
{
    cursor::setBusy(false);
    // The values go with the message, so nothing is lost unseen.
    QStringList typed;
    for (const Binding &b : m_def.bindings) {
        QWidget *box = m_form[b.box];
        if (!box || box->property("spurwerkLocked").toBool())
            continue;
        if (const QString text = boxText(box).trimmed(); !text.isEmpty())
            typed << b.field + u": "_s + QString(text).replace(u'\n', u' ');
    }
    QString text = u"Errore di eventi dei dati:"_s + recordFaultText(fault, m_ctx.database.path());
    if (!typed.isEmpty())
        text += u"\r\n\r\nEingegeben:\r\n"_s + typed.join(u"\r\n"_s);
    text += u"\r\n\r\nOhne Speichern schließen? Mit \"Nein\" bleibt das Fenster offen, um es später noch "
            "einmal zu versuchen."_s;
    const MsgAnswer answer
        = m_ctx.dialogs.message(this, text, Dialogs::appTitle(), MsgButtons::YesNo, MsgIcon::Exclamation);
    if (answer != MsgAnswer::Yes)
        return false;
    m_data.cancelUpdate();
    accept();
    return true;
}

void RecordWindow::cmdDelete_Click()
{
    const MsgAnswer answer = m_ctx.dialogs.message(
        this, m_def.deleteQuestion, m_def.deleteTitle, MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes || m_data.recordCount() <= 0)
        return;
    if (m_data.deleteRecord())
        m_data.movePrevious();
}
