#pragma once
// Message boxes, file dialogs and the printer setup, behind one interface:
// the Qt implementation for the program, a scripted one for the tests.

#include <QList>
#include <QString>
#include <functional>

class QWidget;
class Printer;

enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct FileDialogRequest
{
    QString title;
    QString filter; // "Gewichtsdateien (*.bmi)|*.bmi|Alle Dateien (*.*)|*.*"
    QString fileName; // proposed name or path
    int flags = 0;
};

// Pages of a document, 1-based and inclusive; 0 to 0 is every page.
struct PageRange
{
    int from = 0;
    int to = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual MsgAnswer message(QWidget *parent, const QString &text, const QString &title,
        MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None)
        = 0;
    // The chosen path; empty when cancelled.
    virtual QString openFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual QString saveFileName(QWidget *parent, const FileDialogRequest &request) = 0;
    // Several files at once, the filter's patterns without regard to case; empty when cancelled.
    virtual QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) = 0;
    // A folder, starting in `request.fileName`; empty when cancelled (the filter is not used).
    virtual QString folderName(QWidget *parent, const FileDialogRequest &request) = 0;
    // Lets the user choose the printer of all later printouts; false when cancelled.
    virtual bool printerSetup(QWidget *parent, Printer &printer) = 0;
    // The print dialog of a document of `pageCount` pages: printer and pages; false when cancelled.
    virtual bool printPages(QWidget *parent, Printer &printer, int pageCount, PageRange &range) = 0;

    // The title of message boxes that have none of their own.
    static QString appTitle()
    {
        using namespace Qt::StringLiterals;
        return u"Spurwerk"_s;
    }
};

// Qt's own German texts for the dialogs and menus Qt draws (file and print dialogs, the
// context menu of a text box); false when the system lacks the catalogue.
bool installQtGerman();

class QtDialogs : public Dialogs
{
public:
    MsgAnswer message(QWidget *parent, const QString &text, const QString &title, MsgButtons buttons,
        MsgIcon icon) override;
    QString openFileName(QWidget *parent, const FileDialogRequest &request) override;
    QString saveFileName(QWidget *parent, const FileDialogRequest &request) override;
    QStringList openFileNames(QWidget *parent, const FileDialogRequest &request) override;
    QString folderName(QWidget *parent, const FileDialogRequest &request) override;
    bool printerSetup(QWidget *parent, Printer &printer) override;
    bool printPages(QWidget *parent, Printer &printer, int pageCount, PageRange &range) override;

    // "Text (*.txt)|*.txt|..." as Qt's filter list.
    static QString qtFilter(const QString &filter);
};
