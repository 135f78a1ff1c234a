#pragma once
// The overview's report control `CrystalReport1`: it is given a report file and
// a window title, and action 1 renders the template into a report window.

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
    // 1: read the template, render it and show the report window (modeless).
    void setAction(qint16 action);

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
    void showReport();
    void fail(const QString &text);

    AppContext &m_ctx;
    QWidget *m_owner;
    QString m_reportFileName;
    QString m_windowTitle;
    QString m_installedFolder;
    QPointer<ReportWindow> m_lastWindow;
};

// What each report command of the overview does: busy pointer, program folder
// + template name as report file, title, action 1, normal pointer.
void runReport(AppContext &ctx, CrystalReport &report, const QString &templateName, const QString &title);
