/*
 * Implements the program's dialogs twice behind the same calls. QtDialogs opens real windows with
 * German captions and translates between the program's own types and Qt's. ScriptedDialogs opens
 * none: it records each call and takes the answer from a queue filled beforehand, falling back to
 * a refusal, or to OK where that is the only button, when the queue is empty. Code that asks for a
 * dialog can thus run without a user.
 */
#include "dialogs.h"

#include "printer.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTranslator>

// Returns whether Qt's own texts are in German now. Only success is remembered, so further calls
// don't install a second translator, while a call after a failure searches the folders again.
bool installQtGerman()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // Owned by the application object, which must therefore exist before this is called.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The system's catalogue first, then one shipped beside the program.
    const QStringList folders {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        if (translator->load(QStringLiteral("qtbase_de"), folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

MsgAnswer QtDialogs::message(QWidget *parent, const QString &text, const QString &title, MsgButtons buttons,
                             MsgIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    // Works on a copy, as the text is const; the line ends become the plain newlines used by Qt.
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    // Pairs each button with its answer in the order added. That order matters below: the first is
    // the default, the last answers Escape.
    QList<std::pair<QPushButton *, MsgAnswer>> map;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role, MsgAnswer a) {
        map.append({box.addButton(caption, role), a});
    };
    switch (buttons) {
    case MsgButtons::Ok: add(QStringLiteral("OK"), QMessageBox::AcceptRole, MsgAnswer::Ok); break;
    case MsgButtons::OkCancel:
        add(QStringLiteral("OK"), QMessageBox::AcceptRole, MsgAnswer::Ok);
        add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole, MsgAnswer::Cancel);
        break;
    case MsgButtons::YesNo:
        add(QStringLiteral("Ja"), QMessageBox::YesRole, MsgAnswer::Yes);
        add(QStringLiteral("Nein"), QMessageBox::NoRole, MsgAnswer::No);
        break;
    }
    box.setDefaultButton(map.first().first);
    // Closing the window or pressing Escape thus means Cancel or No; with a single OK button it
    // means OK.
    box.setEscapeButton(map.last().first);
    box.exec();
    for (const auto &[button, answer] : map)
        if (box.clickedButton() == button)
            return answer;
    // Reached when no listed button was clicked; it gives the same answer as Escape.
    return map.last().second;
}

// Turns "label|patterns" pairs into Qt's filter list. "GPX|*.gpx;*.xml|Alle (*.*)|*.*" becomes
// "GPX (*.gpx *.xml);;Alle (*.*)".
QString QtDialogs::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps by pairs and stops before a label without patterns, so an empty filter gives an empty
    // string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        // Qt reads the patterns from the parentheses, so a label that already has some is left
        // alone and its own patterns are the ones that count.
        if (!label.contains(u'('))
            label += QStringLiteral(" (") + patterns + u')';
        out << label;
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDialogs::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    // Returns an empty string when the user cancels, which callers must check before using the
    // name.
    return QFileDialog::getOpenFileName(parent, request.title.isEmpty() ? QStringLiteral("Öffnen") : request.title,
                                        request.fileName, qtFilter(request.filter));
}

QString QtDialogs::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return QFileDialog::getSaveFileName(parent,
                                        request.title.isEmpty() ? QStringLiteral("Speichern unter") : request.title,
                                        request.fileName, qtFilter(request.filter));
}

QStringList QtDialogs::openFileNames(QWidget *parent, const FileDialogRequest &request)
{
    // Qt's own dialog: German captions whatever the desktop, patterns matched without regard to case.
    QFileDialog dialog(parent, request.title.isEmpty() ? QStringLiteral("Öffnen") : request.title,
                       request.fileName, qtFilter(request.filter));
    // The label texts set below are sure to show only in Qt's own dialog, since a native one may
    // use the desktop's captions.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Öffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    // Cancelling gives an empty list, even if files were marked at that moment.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

bool QtDialogs::printerSetup(QWidget *parent, Printer &printer)
{
    QPrinter *qprinter = printer.qprinter();
    // Without a QPrinter there is nothing to set up; the caller gets false, just as after a
    // cancel.
    if (!qprinter)
        return false;
    // The dialog works on the printer's own QPrinter, so accepted settings are in place for the
    // next print without being copied back.
    QPrintDialog dialog(qprinter, parent);
    dialog.setWindowTitle(QStringLiteral("Druckereinrichtung"));
    return dialog.exec() == QDialog::Accepted;
}

// Records the message, then runs the hook, then picks the answer; the hook therefore runs while
// the call is already in the list and its answer still open.
MsgAnswer ScriptedDialogs::message(QWidget *, const QString &text, const QString &title, MsgButtons buttons,
                                   MsgIcon icon)
{
    Call call{Kind::Message, text, title.isEmpty() ? appTitle() : title, buttons, icon, {}};
    calls << call;
    if (onMessage)
        onMessage(call);
    // Answers are used up in order and are not checked against the buttons, so a script must match
    // the sequence of messages.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Counts messages the script didn't foresee. They get the answer that Escape would give in
    // QtDialogs, so nothing is confirmed by accident.
    ++unanswered;
    switch (buttons) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::OkCancel: return MsgAnswer::Cancel;
    case MsgButtons::YesNo: return MsgAnswer::No;
    }
    return MsgAnswer::Ok;
}

QString ScriptedDialogs::openFileName(QWidget *, const FileDialogRequest &request)
{
    calls << Call{Kind::Open, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    // Open and save draw from the same queue of names, so the script lists them in the order the
    // dialogs will come. An empty queue acts like a cancel.
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString ScriptedDialogs::saveFileName(QWidget *, const FileDialogRequest &request)
{
    calls << Call{Kind::Save, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QStringList ScriptedDialogs::openFileNames(QWidget *, const FileDialogRequest &request)
{
    calls << Call{Kind::Open, {}, request.title, MsgButtons::Ok, MsgIcon::None, request};
    // Lists have a queue of their own, apart from the single names; each entry answers one whole
    // call.
    return m_fileLists.isEmpty() ? QStringList() : m_fileLists.takeFirst();
}

bool ScriptedDialogs::printerSetup(QWidget *, Printer &)
{
    calls << Call{Kind::PrinterSetup, {}, {}, MsgButtons::Ok, MsgIcon::None, {}};
    // An unscripted setup counts as cancelled.
    return m_setups.isEmpty() ? false : m_setups.takeFirst();
}

QList<ScriptedDialogs::Call> ScriptedDialogs::messages() const
{
    QList<Call> out;
    for (const Call &c : calls)
        if (c.kind == Kind::Message)
            out << c;
    return out;
}

// Gives an empty message call when there was none, so a caller can read its text without checking
// first.
ScriptedDialogs::Call ScriptedDialogs::lastMessage() const
{
    const QList<Call> all = messages();
    return all.isEmpty() ? Call{Kind::Message, {}, {}, MsgButtons::Ok, MsgIcon::None, {}} : all.last();
}

// Forgets calls as well as unused answers, so one script can't leak into the next. The onMessage
// hook stays set.
void ScriptedDialogs::clear()
{
    calls.clear();
    unanswered = 0;
    m_answers.clear();
    m_files.clear();
    m_fileLists.clear();
    m_setups.clear();
}
