/*
 * Builds Qt's dialogs from the program's own requests and turns the outcome back into its own
 * types. A message box keeps a list that pairs each button with an answer, and the clicked button
 * is looked up there. The file and folder dialogs report a cancelled choice as an empty result,
 * and those for files pass their filter through qtFilter. The two print dialogs change the
 * QPrinter that the Printer hands out, so the user's choice outlasts the dialog.
 */
#include "ui/dialogs.h"

#include "ui/pictures.h"
#include "ui/printer.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QTranslator>

using namespace Qt::StringLiterals;

bool installQtGerman()
{
    // Remembers a success only: later calls then return at once instead of stacking a second
    // translator, while a failed call leaves it null and the next one searches again.
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    // Qt does not take ownership of an installed translator, so the application object is its
    // parent and keeps it alive.
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The system's catalogue first, then one shipped beside the program.
    const QStringList folders {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QCoreApplication::applicationDirPath() + u"/translations"_s};
    for (const QString &folder : folders) {
        if (translator->load(u"qtbase_de"_s, folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return true;
        }
    }
    delete translator;
    return false;
}

MsgAnswer QtDialogs::message(
    QWidget *parent, const QString &text, const QString &title, MsgButtons buttons, MsgIcon icon)
{
    QMessageBox box(parent);
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    // Texts such as those of failuretext.cpp break lines with \r\n; the box gets a plain line
    // feed.
    box.setText(QString(text).replace(u"\r\n"_s, u"\n"_s));
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // The style's symbols are bitmaps that blur on a scaled screen: ours are drawn for it.
    if (icon != MsgIcon::None) {
        const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        const pictures::Symbol symbol = icon == MsgIcon::Information ? pictures::Symbol::Information
            : icon == MsgIcon::Question                              ? pictures::Symbol::Question
            : icon == MsgIcon::Exclamation                           ? pictures::Symbol::Warning
                                                                     : pictures::Symbol::Critical;
        // Comes after setIcon, because each of the two calls replaces the picture the other left.
        box.setIconPixmap(pictures::symbol(symbol, side, box.devicePixelRatio()));
    }
    // The order carries meaning: the first entry becomes the default button, the last one the
    // Escape button and the fallback answer. With a lone OK both are the same button.
    QList<std::pair<QPushButton *, MsgAnswer>> map;
    auto add = [&](const QString &caption, QMessageBox::ButtonRole role, MsgAnswer a) {
        map.append({box.addButton(caption, role), a});
    };
    switch (buttons) {
    case MsgButtons::Ok:
        add(u"OK"_s, QMessageBox::AcceptRole, MsgAnswer::Ok);
        break;
    case MsgButtons::OkCancel:
        add(u"OK"_s, QMessageBox::AcceptRole, MsgAnswer::Ok);
        add(u"Abbrechen"_s, QMessageBox::RejectRole, MsgAnswer::Cancel);
        break;
    case MsgButtons::YesNo:
        add(u"Ja"_s, QMessageBox::YesRole, MsgAnswer::Yes);
        add(u"Nein"_s, QMessageBox::NoRole, MsgAnswer::No);
        break;
    }
    box.setDefaultButton(map.first().first);
    box.setEscapeButton(map.last().first);
    box.exec();
    for (const auto &[button, answer] : map)
        if (box.clickedButton() == button)
            return answer;
    // Reached when no listed button counts as clicked; the answer is then Cancel, No, or Ok in a
    // box with nothing else.
    return map.last().second;
}

// Takes label and pattern parts in pairs and adds the patterns in brackets where the label has no
// bracket yet: "Bilder|*.png;*.jpg" becomes "Bilder (*.png *.jpg)". A label with a bracket stays
// as it is, so the patterns must already stand in it, because Qt reads them from there. A last
// part without a partner is dropped, and an empty filter gives an empty string.
QString QtDialogs::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (!label.contains(u'('))
            label += u" ("_s + patterns + u')';
        out << label;
    }
    return out.join(u";;"_s);
}

QString QtDialogs::openFileName(QWidget *parent, const FileDialogRequest &request)
{
    return QFileDialog::getOpenFileName(parent, request.title.isEmpty() ? u"Öffnen"_s : request.title,
        request.fileName, qtFilter(request.filter));
}

QString QtDialogs::saveFileName(QWidget *parent, const FileDialogRequest &request)
{
    return QFileDialog::getSaveFileName(parent,
        request.title.isEmpty() ? u"Speichern unter"_s : request.title, request.fileName,
        qtFilter(request.filter));
}

QStringList QtDialogs::openFileNames(QWidget *parent, const FileDialogRequest &request)
{
    // Qt's own dialog (German through Qt's catalogue), patterns matched without regard to case.
    QFileDialog dialog(parent, request.title.isEmpty() ? u"Öffnen"_s : request.title, request.fileName,
        qtFilter(request.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Clears the one bit and keeps the dialog's other filter bits.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString QtDialogs::folderName(QWidget *parent, const FileDialogRequest &request)
{
    // The same dialog as the import's files, in folder mode.
    QFileDialog dialog(
        parent, request.title.isEmpty() ? u"Ordner wählen"_s : request.title, request.fileName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
        ? dialog.selectedFiles().first()
        : QString();
}

bool QtDialogs::printerSetup(QWidget *parent, Printer &printer)
{
    QPrinter *qprinter = printer.qprinter();
    if (!qprinter)
        return false;
    QPrintDialog dialog(qprinter, parent);
    dialog.setWindowTitle(u"Druckereinrichtung"_s);
    return dialog.exec() == QDialog::Accepted;
}

// A cancelled dialog leaves range as it was; without a QPrinter it becomes 0 to 0, and
// printerSetup gives the answer.
bool QtDialogs::printPages(QWidget *parent, Printer &printer, int pageCount, PageRange &range)
{
    QPrinter *qprinter = printer.qprinter();
    if (!qprinter) {
        range = {};
        return printerSetup(parent, printer);
    }
    QPrintDialog dialog(qprinter, parent);
    dialog.setWindowTitle(u"Drucken"_s);
    // The upper bound is at least 1, so a count of 0 still gives the valid span 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    range = qprinter->printRange() == QPrinter::PageRange
        ? PageRange {qprinter->fromPage(), qprinter->toPage()}
        : PageRange {};
    // The range belongs to this document only.
    qprinter->setPrintRange(QPrinter::AllPages);
    return true;
}
