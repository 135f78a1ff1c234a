#pragma once
// Dialogs for the tests: answers queued beforehand, every call recorded.

#include "ui/dialogs.h"

#include <QList>
#include <QStringList>
#include <functional>

// Answers queued by a test, every call recorded.
class ScriptedDialogs : public Dialogs
{
public:
    enum class Kind { Message, Open, Save, PrinterSetup, PrintPages, Folder };
    struct Call
    {
        Kind kind;
        QString text;
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        FileDialogRequest request;
        int pageCount = 0; // PrintPages
    };

    void answer(MsgAnswer a) { m_answers << a; }
    void answerFile(const QString &path) { m_files << path; }
    void answerFiles(const QStringList &paths) { m_fileLists << paths; }
    void answerPrinterSetup(bool accepted) { m_setups << accepted; }
    // The print dialog's answer: cancelled, or these pages (0 to 0: all).
    void answerPrintPages(bool accepted, PageRange range = {})
    {
        m_pageAnswers << std::pair(accepted, range);
    }

    MsgAnswer message(QWidget *parent, const QString &text, const QString &title, MsgButtons buttons,
        MsgIcon icon) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) override;
    // Answered from the queue of answerFile().
    QString folderName(QWidget *parent, const FileDialogRequest &request) override;
    bool printerSetup(QWidget *parent, Printer &printer) override;
    bool printPages(QWidget *parent, Printer &printer, int pageCount, PageRange &range) override;

    QList<Call> calls;
    // Messages asked with no answer queued (answered with the last button: Cancel, No or OK).
    int unanswered = 0;
    // Runs at each message, before it returns, to look at the windows at that moment.
    std::function<void(const Call &)> onMessage;

    QList<Call> messages() const;
    Call lastMessage() const;
    void clear();

private:
    QList<MsgAnswer> m_answers;
    QStringList m_files;
    QList<QStringList> m_fileLists;
    QList<bool> m_setups;
    QList<std::pair<bool, PageRange>> m_pageAnswers;
};
