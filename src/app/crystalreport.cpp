/*
 * Finds a report template, parses it, builds the document from it and opens the result in a
 * window. runReport sets the file name and title first, then calls showReport, which stops at the
 * first step that fails and tells the user through fail. The database is required only when a
 * section of the template has a query.
 */
#include "app/crystalreport.h"

#include "app/reportwindow.h"
#include "data/database.h"
#include "report/reportengine.h"
#include "ui/appcontext.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The installed templates, relative to the installed program: the package and
// `cmake --install` may put the tree under any prefix.
#ifndef SPURWERK_REPORTS_DIR
#define SPURWERK_REPORTS_DIR "../share/spurwerk/reports"
#endif

CrystalReport::CrystalReport(AppContext &ctx, QWidget *owner)
    : QObject(owner)
    , m_ctx(ctx)
    , m_owner(owner)
    , m_installedFolder(installedFolder())
{
    setObjectName(u"CrystalReport1"_s);
}

// An executable in /usr/bin with the default folder gives /usr/share/spurwerk/reports. If the
// macro holds an absolute path, filePath returns that path unchanged.
QString CrystalReport::installedFolder()
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromUtf8(SPURWERK_REPORTS_DIR)));
}

// The file at the set path wins over an installed one of the same name. An empty result means that
// neither place has it.
QString CrystalReport::locate() const
{
    if (QFileInfo(m_reportFileName).isFile())
        return m_reportFileName;
    const QString name = QFileInfo(m_reportFileName).fileName();
    if (name.isEmpty())
        return {};
    const QString installed = QDir(m_installedFolder).filePath(name);
    return QFileInfo(installed).isFile() ? installed : QString();
}

void CrystalReport::fail(const QString &text)
{
    // The hourglass does not belong over a message.
    cursor::setBusy(false);
    m_ctx.dialogs.message(m_owner, text,
        m_windowTitle.trimmed().isEmpty() ? Dialogs::appTitle() : m_windowTitle, MsgButtons::Ok,
        MsgIcon::Exclamation);
}

void CrystalReport::showReport()
{
    const QString name = QFileInfo(m_reportFileName).fileName();
    const QString path = locate();
    if (path.isEmpty()) {
        fail(u"Die Berichtsvorlage \"%1\" wurde nicht gefunden.\r\nGesucht in %2 und %3."_s.arg(name,
            QDir::toNativeSeparators(QFileInfo(m_reportFileName).absolutePath()),
            QDir::toNativeSeparators(m_installedFolder)));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(u"Die Berichtsvorlage \"%1\" kann nicht gelesen werden."_s.arg(name));
        return;
    }
    const auto tpl = report::parseTemplate(file.readAll());
    if (!tpl) {
        fail(templateFaultText(tpl.error(), name));
        return;
    }
    // One section with a query is enough to make the diary necessary.
    bool readsDiary = false;
    for (const report::Section &s : tpl->sections)
        readsDiary = readsDiary || !s.query.isEmpty();
    QSqlDatabase db;
    if (readsDiary) {
        // Asked before building, so that an unusable diary is reported with its own reason.
        const diary::Failure problem = m_ctx.database.problem(true);
        if (problem != diary::Failure::None) {
            fail(diary::failureText(problem, m_ctx.database.path()));
            return;
        }
        db = m_ctx.database.readOnlyConnection();
    } else if (m_ctx.database.state() == Database::State::Ok) {
        db = m_ctx.database.readOnlyConnection(); // for the plans' parameters only
    }
    auto doc = report::build(*tpl, db, m_ctx.today());
    if (!doc) {
        fail(buildFaultText(doc.error(), name));
        return;
    }
    // The document is moved into the window, so doc must not be used after this line.
    auto *window = new ReportWindow(m_ctx, std::move(*doc), m_windowTitle, m_owner);
    m_lastWindow = window;
    window->show();
    window->raise();
    window->activateWindow();
}

// The title must be set before showReport, because fail uses it for its messages. Where no error
// occurs, the last line is what ends the hourglass.
void runReport(AppContext &ctx, CrystalReport &report, const QString &templateName, const QString &title)
{
    cursor::setBusy(true);
    report.setReportFileName(ctx.paths.programFile(templateName));
    report.setWindowTitle(title);
    report.showReport();
    cursor::setBusy(false);
}
