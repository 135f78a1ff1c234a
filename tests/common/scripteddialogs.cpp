/*
 * Answers dialogs without showing them: each request is recorded in one list of calls, then the
 * oldest entry of the matching queue is taken as its answer. An empty queue yields a refusal or an
 * empty result, so a test never blocks on a dialog. Answers must therefore be queued in the order
 * the dialogs will ask for them.
 */
#include "scripteddialogs.h"

MsgAnswer ScriptedDialogs::message(
    QWidget *, const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    Call call {Kind::Message, text, title.isEmpty() ? appTitle() : title, buttons, icon, {}};
    // Recorded before onMessage runs, so the callback already finds this call in the list; an
    // answer it queues can still serve this very message, as the queue is read afterwards.
    calls << call;
    if (onMessage)
        onMessage(call);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    ++unanswered;
    switch (buttons) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    }
    return MsgAnswer::Ok;
}

QString ScriptedDialogs::openFileName(QWidget *, const FileDialogRequest &request)
{
    calls << Call {Kind::Open, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget *, const FileDialogRequest &request)
{
    calls << Call {Kind::Save, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    // The same queue serves opening one file, saving and choosing a folder, so their answers must
    // be queued in the order of these calls.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QStringList ScriptedDialogs::openFileNames(QWidget *, const FileDialogRequest &request)
{
    calls << Call {Kind::Open, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    return m_fileLists.isEmpty() ? QStringList() : m_fileLists.takeFirst();
}

QString ScriptedDialogs::folderName(QWidget *, const FileDialogRequest &request)
{
    calls << Call {Kind::Folder, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

bool ScriptedDialogs::printerSetup(QWidget *, Printer &)
{
    calls << Call {Kind::PrinterSetup, {}, {}, MsgButtons::Ok, MsgIcon::None, {}};
    return m_setups.isEmpty() ? false : m_setups.takeFirst();
}

bool ScriptedDialogs::printPages(QWidget *, Printer &, int pageCount, PageRange &range)
{
    Call call {Kind::PrintPages, {}, {}, MsgButtons::Ok, MsgIcon::None, {}};
    call.pageCount = pageCount;
    calls << call;
    // With nothing queued the dialog counts as cancelled; the caller's range is overwritten even
    // then.
    const auto [accepted, pages]
        = m_pageAnswers.isEmpty() ? std::pair(false, PageRange {}) : m_pageAnswers.takeFirst();
    range = pages;
    return accepted;
}

QList<ScriptedDialogs::Call> ScriptedDialogs::messages() const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == Kind::Message)
            out << c;
    return out;
}

ScriptedDialogs::Call ScriptedDialogs::lastMessage() const
{
    const QList<Call> all = messages();
    // Without any message a blank one is returned, so a test comparing its text fails instead of
    // reading past an empty list.
    return all.isEmpty() ? Call {Kind::Message, {}, {}, MsgButtons::Ok, MsgIcon::None, {}} : all.last();
}

void ScriptedDialogs::clear()
{
    // Drops unused answers too, but leaves onMessage installed.
    calls.clear();
    unanswered = 0;
    m_answers.clear();
    m_files.clear();
    m_fileLists.clear();
    m_setups.clear();
    m_pageAnswers.clear();
}
