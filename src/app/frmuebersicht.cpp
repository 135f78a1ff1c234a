/*
 * Shows the main window and routes its menu items and picture buttons to the other windows, the
 * reports, the import and the backup. Menu commands and the buttons other than the quit button go
 * through runCommand(), which hands window ids to openWindow(); that creates a window or takes up
 * one kept in m_windows. Diary events and each activation lead to updateStatus(), which builds the
 * status text and has layoutStatus() fit label, client area and window to it. m_dbOpened notes
 * that the diary has been in use; backup and restore are told its value.
 */
#include "app/frmuebersicht.h"

#include "app/crystalreport.h"
#include "app/frmeinlesen.h"
#include "app/frmimport.h"
#include "app/reportwindow.h"
#include "app/statusline.h"
#include "core/regional.h"
#include "data/calendarstore.h"
#include "data/database.h"
#include "data/goalstore.h"
#include "records/diarycheck.h"
#include "records/frmneute.h"
#include "records/recordwindow.h"
#include "ui/centerform.h"
#include "ui/cursor.h"
#include "ui/menus.h"
#include "ui/pictures.h"
#include "ui/screenfit.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The picture's part of the client area, as designed; the status line lies below it.
int pictureWidth()
{
    return twips(6984);
}

int pictureHeight()
{
    return twips(7152);
}

// Client area that draws the background picture unscaled at its top left corner.
class Client : public QWidget
{
public:
    explicit Client(const QPixmap &picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), designGrey());
        // A picture larger than its part must not be drawn into the strip of the status line.
        p.setClipRect(0, 0, pictureWidth(), pictureHeight());
        if (!m_picture.isNull())
            p.drawPixmap(0, 0, m_picture);
    }

private:
    const QPixmap &m_picture;
};

// A picture button with a second picture while pressed.
class PictureButton : public QPushButton
{
public:
    PictureButton(int index, QWidget *parent)
        : QPushButton(parent)
        , m_index(index)
    {
        setIconSize(QSize(twips(420), twips(420)));
        setIcon(pictures::buttonIcon(index, twips(420)));
        if (index == 5) {
            connect(this, &QPushButton::pressed, this,
                [this] { setIcon(pictures::buttonIcon(m_index, twips(420), true)); });
            connect(this, &QPushButton::released, this,
                [this] { setIcon(pictures::buttonIcon(m_index, twips(420))); });
        }
    }

private:
    int m_index;
};

// Place and tip of one picture button: top is in twips, and index is the button's number, which
// also names it and decides what it does.
struct ButtonDef
{
    int index;
    int top;
    QString toolTip;
};

// The order is top to bottom on the window and, since the buttons are created in it, also the
// order of the Tab key.
const ButtonDef buttonDefs[] = {
    {1, 0, u"Neue Trainingseinheit"_s},
    {0, 720, u"Trainings - Tagebuch"_s},
    {4, 1320, u"KM - Bericht / Grafik"_s},
    {2, 2040, u"Stunden - Bericht / Grafik"_s},
    {3, 2760, u"Strecken - Bericht"_s},
    {5, 3480, u"Programm beenden"_s},
};

// The report each picture button prints (index into the report table).
int reportOfButton(int index)
{
    // Button 4 gives report 1, for instance. Buttons 1 and 5 print nothing; their -1 keeps
    // cmdbut_Click() from starting a report.
    switch (index) {
    case 0:
        return 0;
    case 4:
        return 1;
    case 2:
        return 2;
    case 3:
        return 3;
    default:
        return -1;
    }
}

} // namespace

// Client only binds m_background here: that member is declared after m_client and not yet
// constructed, so Client's constructor must not read it.
FrmUebersicht::FrmUebersicht(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_client(new Client(m_background, this))
    , m_status(new QLabel(m_client))
{
    quit = [] { QCoreApplication::exit(0); };
    setObjectName(u"frmÜbersicht"_s);
    setWindowTitle(u"Spurwerk / Übersicht "_s);
    setWindowIcon(pictures::appIcon());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    m_client->setObjectName(u"client"_s);
    // The design's client area keeps its size; a screen without its room scrolls it.
    setCentralWidget(screenfit::scroller(m_client, this, false));

    // Entries without a command get a menu item but no connection. The command is copied into the
    // lambda, which outlives this loop; m_menuItems is filled through menus::add(), so it can be
    // read only after that call.
    for (const MenuDef &menu : overview::menus()) {
        QList<menus::Item> items;
        for (const MenuEntry &entry : menu.items)
            items.append({entry.name, entry.caption});
        menus::add(menuBar(), menu.name, menu.caption, items, m_menuItems);
        for (const MenuEntry &entry : menu.items)
            if (!std::holds_alternative<std::monostate>(entry.command))
                connect(m_menuItems.value(entry.name), &QAction::triggered, this,
                    [this, command = entry.command] { runCommand(command); });
    }

    m_form.build(
        m_client, {{u"lblDatum"_s, Ctl::Label, 4680, 840, 0, 0, {}, {}, Bordered | WhiteBack | AlignCenter}});
    auto *date = m_form.get<QLabel>(u"lblDatum"_s);
    date->setFont(QFont(u"Times New Roman"_s, 12, QFont::Bold));
    date->setFrameStyle(QFrame::Box | QFrame::Plain);
    date->setMargin(2);
    for (const ButtonDef &b : buttonDefs) {
        auto *button = new PictureButton(b.index, m_client);
        button->setObjectName(arrayName(u"cmdbut"_s, b.index));
        button->setToolTip(b.toolTip);
        button->setGeometry(twipsRect(6480, b.top, 500, 500));
        button->setFocusPolicy(Qt::TabFocus);
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { cmdbut_Click(index); });
    }
    m_status->setObjectName(u"lblStatus"_s);
    m_status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_status->setMargin(2);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Whatever another window stores, the figures follow when the overview is next seen.
    DiaryEvents &events = ctx.database.events();
    // Joins events that come in one go: a restore raises rides, settings and material changes in a
    // row, yet one timer and one update follow. If updateStatus() runs by itself first, it clears
    // the flag and the queued call does nothing.
    const auto scheduleStatus = [this] {
        if (m_statusPending)
            return;
        m_statusPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_statusPending)
                updateStatus();
        });
    };
    connect(&events, &DiaryEvents::ridesChanged, this, scheduleStatus);
    for (auto signal : {&DiaryEvents::settingsChanged, &DiaryEvents::materialChanged})
        connect(&events, signal, this, scheduleStatus);
    // Client area of the design, below the menu bar, and the status line below it.
    layoutStatus();
    auto *crystal = new CrystalReport(ctx, this);
    startReport
        = [&ctx, crystal](const ReportCommand &c) { runReport(ctx, *crystal, c.templateName, c.title); };
    Form_Load();
}

// Record windows are children of the overview and go with it.
FrmUebersicht::~FrmUebersicht() = default;

QPushButton *FrmUebersicht::cmdbut(int index) const
{
    // Finds the button by the name given in the constructor; an unknown index gives null.
    return m_client->findChild<QPushButton *>(arrayName(u"cmdbut"_s, index));
}

void FrmUebersicht::Form_Load()
{
    m_dbOpened = false;
    auto *date = m_form.get<QLabel>(u"lblDatum"_s);
    date->setText(regional::longDate(m_ctx.today()));
    date->adjustSize();
    // Long month names would run under the picture buttons; the label then moves left.
    const int room = twips(6480 - 60) - date->x();
    // With the label at 4680 twips, the room up to 60 twips before the buttons is 6420 - 4680 =
    // 1740 twips. A wider label is moved left until it ends there, but not past the left edge.
    if (date->width() > room)
        date->move(std::max(0, twips(6480 - 60) - date->width()), date->y());
    CenterForm(this);
}

void FrmUebersicht::loadBackground()
{
    QImageReader reader(m_ctx.paths.resolve(u"c:\\spur\\übersich.bmp"_s));
    const QImage image = reader.read();
    // A missing or unreadable picture leaves the grey background.
    m_background = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    m_client->update();
}

void FrmUebersicht::Form_Activate()
{
    raise();
    loadBackground();
    updateStatus();
}

void FrmUebersicht::updateStatus()
{
    // Cleared first, so that an event raised while the figures are read can queue a new update.
    m_statusPending = false;
    const QDate today = m_ctx.today();
    CalendarStore rides(m_ctx.database);
    const Result<StatusFigures> figures = rides.statusFigures(today.year(), CalendarStore::mondayOf(today));
    if (!figures) {
        // A diary that cannot be read now says so when a window opens it; the line stays empty.
        m_statusText.clear();
    } else {
        StatusInput in;
        in.today = today;
        in.yearKm = figures->year.km;
        in.weekKm = figures->week.km;
        in.weekMinutes = figures->week.minutes;
        // A goal that cannot be read leaves yearGoalKm at its default; the other figures are still
        // shown.
        if (const Result<std::optional<double>> goal = GoalStore(m_ctx.database).yearKm(today.year()); goal)
            in.yearGoalKm = *goal;
        for (const StatusPart &part : overview::statusParts())
            in.further << part(m_ctx, today);
        // New rides found while the preview could not open.
        if (!m_waiting.isEmpty() && !m_previewOpen)
            in.further << (m_waiting.size() == 1 ? u"1 neue Fahrt auf dem Gerät"_s
                                                 : u"%1 neue Fahrten auf dem Gerät"_s.arg(m_waiting.size()));
        m_statusText = statusline::text(in);
    }
    layoutStatus();
}

void FrmUebersicht::layoutStatus()
{
    // Frame and margin on both sides plus 2 spare pixels: with a frame of 1 and the margin of 2
    // this is 2 * 3 + 2 = 8.
    const int margins = 2 * (m_status->frameWidth() + m_status->margin()) + 2;
    const QString shown
        = statusline::wrapped(m_statusText, m_status->fontMetrics(), pictureWidth() - margins);
    const QString display = shown.isEmpty() ? u" "_s : shown; // an empty line keeps its height
    // With the same text in place nothing is resized. Otherwise the label's height, known only
    // after setText(), decides the client's height and through fitScreen() the window's.
    if (m_status->text() != display || m_status->y() != pictureHeight()) {
        m_status->setText(display);
        const int height = m_status->sizeHint().height();
        m_status->setGeometry(0, pictureHeight(), pictureWidth(), height);
        m_client->setFixedSize(pictureWidth(), pictureHeight() + height);
        fitScreen();
    }
}

void FrmUebersicht::fitScreen()
{
    const QSize room = screenfit::room(this);
    const int bar = menuBar()->sizeHint().height();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For example, a client of 466 x 600 under a menu bar of 20 in a room of 800 x 600 is 20 too
    // high: a scroll bar of 17 makes the width 483, and boundedTo() cuts the height back to 600.
    QSize size(m_client->width(), m_client->height() + bar);
    // Where one way scrolls, its bar takes room from the other.
    if (size.height() > room.height())
        size.rwidth() += scrollBar;
    if (size.width() > room.width())
        size.rheight() += scrollBar;
    setFixedSize(size.boundedTo(room));
}

void FrmUebersicht::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void FrmUebersicht::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation too; only the gain refreshes.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrmUebersicht::closeEvent(QCloseEvent *event)
{
    // The close box ends the program, as "&Beenden" does.
    event->accept();
    // No question is asked here, unlike at picture button 5.
    quit();
}

void FrmUebersicht::cmdbut_Click(int index)
{
    if (index == 1) {
        runCommand(u"frmNeuTE"_s);
    } else if (index == 5) {
        if (m_ctx.dialogs.message(this, u"Willst Du Spurwerk tatsächlich beenden?"_s, u"Programm beenden"_s,
                MsgButtons::YesNo, MsgIcon::Question)
            == MsgAnswer::Yes)
            quit();
    } else if (const int report = reportOfButton(index); report >= 0) {
        runCommand(overview::Report {report});
    }
}

// A command holds an action, a report index or a window id; an empty one matches none of the
// branches and does nothing.
void FrmUebersicht::runCommand(const overview::Command &command)
{
    using overview::Action;
    if (const Action *action = std::get_if<Action>(&command)) {
        switch (*action) {
        case Action::Quit:
            quit();
            break;
        case Action::Import:
            mnuImportieren_Click();
            break;
        case Action::Devices:
            mnuGeraete_Click();
            break;
        case Action::About:
            mnuUeber_Click();
            break;
        case Action::Backup:
            // The hook is set from outside; calling an empty std::function would throw, so the
            // command does nothing until there is one.
            if (startBackup)
                startBackup(m_dbOpened);
            break;
        case Action::Restore:
            if (startRestore)
                startRestore(m_dbOpened);
            break;
        }
    } else if (const overview::Report *report = std::get_if<overview::Report>(&command)) {
        if (startReport && report->index >= 0 && report->index < overview::reportCommands().size())
            startReport(overview::reportCommands().at(report->index));
        m_dbOpened = true;
    } else if (const QString *id = std::get_if<QString>(&command)) {
        if (const WindowCommand *c = overview::windowCommand(*id))
            openWindow(*c);
    }
}

// For a window that is no RecordWindow or cannot move to the ride, prepare returns false and
// openWindow() stops before showing it.
void FrmUebersicht::browseRide(qint64 row)
{
    if (const WindowCommand *c = overview::windowCommand(u"frmAltTE"_s))
        openWindow(*c, [row](QWidget *w) {
            auto *records = qobject_cast<RecordWindow *>(w);
            return records && records->refreshAndMoveTo(row);
        });
}

// Unlike browseRide() this goes on in any case: a window that is no FrmNeuTE opens without the
// day.
void FrmUebersicht::enterRide(const QDate &day)
{
    if (const WindowCommand *c = overview::windowCommand(u"frmNeuTE"_s))
        openWindow(*c, [day](QWidget *w) {
            if (auto *entry = qobject_cast<FrmNeuTE *>(w))
                entry->presetDate(day);
            return true;
        });
}

// Order matters: the diary is checked before anything is created, an existing window is taken
// before a new one is made, and a window is prepared or refreshed before it is shown. Once the
// wait cursor is on, each way out has to switch it off.
void FrmUebersicht::openWindow(const WindowCommand &command, const std::function<bool(QWidget *)> &prepare)
{
    const WindowFactory create = m_factories.value(command.id, command.create);
    if (command.needsDiary && !ensureUsable(m_ctx.database, m_ctx.dialogs, this))
        return;
    // A modeless window that is still open comes back to the front unchanged.
    if (QWidget *open = m_windows.value(command.id); open && command.show == ShowMode::Modeless) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    if (command.busy)
        cursor::setBusy(true);
    // The QPointer turns null when its window is deleted, so a destroyed window is created again,
    // while one merely hidden is used again.
    QWidget *window = m_windows.value(command.id);
    if (!window) {
        // A window without owner lives for this one call: it gets no parent, is not kept in
        // m_windows and is deleted after its dialog closes.
        window = create(m_ctx, command.show == ShowMode::ModalWithoutOwner ? nullptr : this);
        if (!window) {
            cursor::setBusy(false);
            return;
        }
        if (command.show != ShowMode::ModalWithoutOwner)
            m_windows.insert(command.id, window);
    }
    if (prepare) {
        if (!prepare(window)) {
            cursor::setBusy(false);
            return;
        }
    } else if (command.refreshFirst) {
        if (auto *records = qobject_cast<RecordWindow *>(window); records && !records->refreshAndMoveLast()) {
            cursor::setBusy(false);
            return;
        }
    }
    switch (command.show) {
    case ShowMode::Modeless:
        window->show();
        window->raise();
        window->activateWindow();
        cursor::setBusy(false);
        break;
    case ShowMode::Modal:
    case ShowMode::ModalWithoutOwner:
        if (auto *dialog = qobject_cast<QDialog *>(window)) {
            // exec() returns only when the dialog closes, so the wait cursor must go before it.
            cursor::setBusy(false);
            dialog->exec();
        }
        if (command.show == ShowMode::ModalWithoutOwner)
            delete window;
        break;
    }
    // Also reached when a window meant to be modal is no QDialog; that one is not shown.
    cursor::setBusy(false);
    if (command.flag)
        m_dbOpened = true;
}

void FrmUebersicht::mnuImportieren_Click()
{
    if (!ensureUsable(m_ctx.database, m_ctx.dialogs, this))
        return;
    const QStringList files = chooseRideFiles(m_ctx, this, m_importFolder);
    if (files.isEmpty())
        return;
    // Many files are read behind a bar that counts them and can stop.
    bool cancelled = false;
    QList<ImportRow> rows = readRideFiles(files, this, cancelled);
    if (cancelled)
        return;
    cursor::setBusy(true);
    FrmImport preview(m_ctx, std::move(rows), FrmImport::RowsRead {}, this);
    cursor::setBusy(false);
    // Set before the preview runs, as exec() returns only when it closes. An empty choice of files
    // or a stopped reading has returned earlier and leaves the flag as it was.
    m_dbOpened = true;
    preview.exec();
    // The overview takes the keys again, whichever window the closing preview left active.
    activateWindow();
    if (QPushButton *first = cmdbut(1))
        first->setFocus(Qt::OtherFocusReason);
}

void FrmUebersicht::mnuUeber_Click()
{
    m_ctx.dialogs.message(this,
        u"Für Biker\r\nSpurwerk – das Trainingstagebuch\r\n"
        "Entwickelt vom Spurwerk-Team\r\nVersion 98"_s,
        u"Viel Spaß mit Spurwerk..."_s, MsgButtons::Ok, MsgIcon::Information);
}
