#pragma once
// The overview: today's date over a background picture, the menu bar and six
// picture buttons that open every other window. Lives for the whole run.

#include "app/overviewcommands.h"
#include "ui/appcontext.h"
#include "ui/form.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QPushButton;

class DeviceWatch;

class FrmUebersicht : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmUebersicht(AppContext &ctx, QWidget *parent = nullptr);
    ~FrmUebersicht() override;

    bool DBOpened() const { return m_dbOpened; }
    QAction *menuItem(const QString &name) const { return m_menuItems.value(name); }
    QPushButton *cmdbut(int index) const;
    // The status line as one text, its parts joined by " · " (the label may break it between parts).
    QString statusText() const { return m_statusText; }
    // Works out the status line anew from the diary.
    void updateStatus();

    // A window opened before and kept (record windows) or still open (modeless ones).
    QWidget *openedWindow(const QString &id) const { return m_windows.value(id); }

    // Runs a command of the menu table: a window id, "report:<n>", "import", "backup", "about", "quit".
    void runCommand(const overview::Command &command);
    void cmdbut_Click(int index);
    // The ride browser opened on one ride (the program's AppContext::navigate.browseRide).
    void browseRide(qint64 row);
    // The new-ride window with a day in its date box (AppContext::navigate.enterRide).
    void enterRide(const QDate &day);

    // New rides found on a device or in a watched folder open the import preview by themselves
    // (frmuebersicht_devices.cpp); the program hands its watch over, tests a watch of their own.
    void watchDevices(DeviceWatch *watch);
    // Offers the files in the import preview, or, while another window is modal, keeps them
    // waiting and says so in the status line.
    void offerFound(const QStringList &paths);
    QStringList waitingFiles() const { return m_waiting; }
    void mnuGeraete_Click();

    // Puts another window behind a command (tests open stand-ins this way).
    void setFactory(const QString &id, const WindowFactory &factory) { m_factories.insert(id, factory); }

    // How the program ends; tests replace it.
    std::function<void()> quit;
    // How a report command starts the report engine; set by the program.
    std::function<void(const ReportCommand &)> startReport;
    // How the backup runs; set by the program.
    std::function<void(bool dbOpened)> startBackup;
    // "Datensicherung &zurückholen...", told likewise whether a window has opened the diary.
    std::function<void(bool dbOpened)> startRestore;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The window's fixed size: the design's where the screen has the room, else the room.
    void fitScreen();
    void Form_Load();
    void Form_Activate();
    // `prepare` replaces a browser's refresh before the window is shown; false stops the opening.
    void openWindow(const WindowCommand &command, const std::function<bool(QWidget *)> &prepare = {});
    void mnuImportieren_Click();
    void mnuUeber_Click();
    void loadBackground();
    void layoutStatus();

    AppContext &m_ctx;
    Form m_form;
    // The design's client area with the status line, its own size, in a scroll area that
    // shows it whole where the screen has the room.
    QWidget *m_client;
    QPixmap m_background;
    QLabel *m_status;
    QString m_statusText;
    bool m_statusPending = false; // an update is queued
    QHash<QString, QAction *> m_menuItems;
    QHash<QString, QPointer<QWidget>> m_windows;
    QHash<QString, WindowFactory> m_factories;
    bool m_dbOpened = false;
    QString m_importFolder; // where the files of the last import were chosen
    DeviceWatch *m_watch = nullptr;
    QStringList m_waiting; // found, not yet offered
    bool m_previewOpen = false;
};
