#include "app/frmuebersicht.h"

#include "app/crystalreport.h"
#include "app/frmimport.h"
#include "app/reportwindow.h"
#include "core/regional.h"
#include "data/database.h"
#include "records/diarycheck.h"
#include "records/recordwindow.h"
#include "ui/cursor.h"
#include "ui/menus.h"
#include "ui/module1.h"
#include "ui/pictures.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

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

struct ButtonDef
{
    int index;
    int top;
    QString toolTip;
};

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

FrmUebersicht::FrmUebersicht(AppContext &ctx, QWidget *parent)
    : QMainWindow(parent)
    , m_ctx(ctx)
    , m_client(new Client(m_background, this))
{
    quit = [] { QCoreApplication::exit(0); };
    setObjectName(u"frmÜbersicht"_s);
    setWindowTitle(u"Spurwerk / Übersicht "_s);
    setWindowIcon(pictures::appIcon());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    setCentralWidget(m_client);
    m_client->setObjectName(u"client"_s);

    for (const MenuDef &menu : overview::menus()) {
        QList<menus::Item> items;
        for (const MenuEntry &entry : menu.items)
            items.append({entry.name, entry.caption});
        menus::add(menuBar(), menu.name, menu.caption, items, m_menuItems);
        for (const MenuEntry &entry : menu.items)
            if (!entry.command.isEmpty())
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
    // Client area of the design, below the menu bar.
    setFixedSize(twips(6984), twips(7152) + menuBar()->sizeHint().height());
    auto *crystal = new CrystalReport(ctx, this);
    startReport
        = [&ctx, crystal](const ReportCommand &c) { runReport(ctx, *crystal, c.templateName, c.title); };
    Form_Load();
}

FrmUebersicht::~FrmUebersicht()
{
    // Record windows are children of the overview and go with it.
}

QPushButton *FrmUebersicht::cmdbut(int index) const
{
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
}

void FrmUebersicht::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    Form_Activate();
}

void FrmUebersicht::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FrmUebersicht::closeEvent(QCloseEvent *event)
{
    // The close box ends the program, as "&Beenden" does.
    event->accept();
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
        runCommand(u"report:%1"_s.arg(report));
    }
}

void FrmUebersicht::runCommand(const QString &command)
{
    if (command == u"quit"_s) {
        quit();
    } else if (command == u"import"_s) {
        mnuImportieren_Click();
    } else if (command == u"about"_s) {
        mnuUeber_Click();
    } else if (command == u"backup"_s) {
        if (startBackup)
            startBackup(m_dbOpened);
    } else if (command == u"restore"_s) {
        if (startRestore)
            startRestore(m_dbOpened);
    } else if (command.startsWith(u"report:"_s)) {
        const int n = command.mid(7).toInt();
        if (startReport && n >= 0 && n < overview::reportCommands().size())
            startReport(overview::reportCommands().at(n));
        m_dbOpened = true;
    } else if (const WindowCommand *c = overview::windowCommand(command)) {
        openWindow(*c);
    }
}

void FrmUebersicht::openWindow(const WindowCommand &command)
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
    QWidget *window = m_windows.value(command.id);
    if (!window) {
        window = create(m_ctx, command.show == ShowMode::ModalWithoutOwner ? nullptr : this);
        if (!window) {
            cursor::setBusy(false);
            return;
        }
        if (command.show != ShowMode::ModalWithoutOwner)
            m_windows.insert(command.id, window);
    }
    if (command.refreshFirst) {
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
            cursor::setBusy(false);
            dialog->exec();
        }
        if (command.show == ShowMode::ModalWithoutOwner)
            delete window;
        break;
    }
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
    cursor::setBusy(true);
    FrmImport preview(m_ctx, files, this);
    cursor::setBusy(false);
    m_dbOpened = true;
    preview.exec();
}

void FrmUebersicht::mnuUeber_Click()
{
    m_ctx.dialogs.message(this,
        u"Für Biker\r\nSpurwerk – das Trainingstagebuch\r\n"
        "Entwickelt vom Spurwerk-Team\r\nVersion 98"_s,
        u"Viel Spaß mit Spurwerk..."_s, MsgButtons::Ok, MsgIcon::Information);
}
