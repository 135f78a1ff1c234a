#pragma once
// The overview's report control `CrystalReport1`: it is given a report file and
// a window title, and showReport() renders the template into a report window.

#include <QObject>
#include <QPointer>
#include <QString>

struct AppContext;
class QWidget;
class ReportWindow;

class CrystalReport : public QObject
{
    Q_OBJECT
public:
    CrystalReport(AppContext &ctx, QWidget *owner);

    void setReportFileName(const QString &path) { m_reportFileName = path; }
    void setWindowTitle(const QString &title) { m_windowTitle = title; }
    // Reads the template, renders it and shows the report window (modeless); a template that
    // cannot be found, read or made into a report is told instead.
    void showReport();

    const QString &reportFileName() const { return m_reportFileName; }
    const QString &windowTitle() const { return m_windowTitle; }
    // The window of the last report shown, while it is open.
    ReportWindow *lastWindow() const { return m_lastWindow; }

    // The installed templates: share/spurwerk/reports beside the program's bin folder;
    // tests point it elsewhere.
    static QString installedFolder();
    void setInstalledFolder(const QString &folder) { m_installedFolder = folder; }
    // The template to read: the report file when it exists, else the same name in the installed folder.
    QString locate() const;

private:
    void fail(const QString &text);

    AppContext &m_ctx;
    QWidget *m_owner;
    QString m_reportFileName;
    QString m_windowTitle;
    QString m_installedFolder;
    QPointer<ReportWindow> m_lastWindow;
};

// What each report command of the overview does: busy pointer, program folder
// + template name as report file, title, the report shown, normal pointer.
void runReport(AppContext &ctx, CrystalReport &report, const QString &templateName, const QString &title);
