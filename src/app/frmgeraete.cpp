/*
 * Lets the user edit two diary settings, the list of folders and the switch for devices. The
 * static readers fill the widgets when the dialog opens, and the two folder buttons change only
 * the list widget. Nothing is written until cmdOK_Click(), so cancelling leaves the settings as
 * they were. Folders are shown with the platform's separators but stored with forward slashes, one
 * per line.
 */
#include "app/frmgeraete.h"

#include "app/devicewatch.h"
#include "data/database.h"
#include "data/settingsstore.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// A failed read and a key never set both give an empty list, so a caller cannot tell the two
// apart.
QStringList FrmGeraete::folders(AppContext &ctx)
{
    const Result<std::optional<QString>> stored
        = SettingsStore(ctx.database).value(DeviceWatch::foldersKey());
    if (!stored || !stored->has_value())
        return {};
    return (*stored)->split(u'\n', Qt::SkipEmptyParts);
}

// Only a stored "0" switches the search off; a missing key, a failed read or any other text leaves
// it on.
bool FrmGeraete::devices(AppContext &ctx)
{
    const Result<std::optional<QString>> stored
        = SettingsStore(ctx.database).value(DeviceWatch::devicesKey());
    return !stored || !stored->has_value() || **stored != u"0"_s;
}

FrmGeraete::FrmGeraete(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_lstOrdner(new QListWidget(this))
    , m_chkGeraete(new QCheckBox(u"Geräte beim &Anschließen suchen"_s, this))
{
    setObjectName(u"frmGeraete"_s);
    setWindowTitle(u"Geräte und Ordner"_s);
    auto *label = new QLabel(u"&Ordner, in denen neue Fahrten gesucht werden:"_s, this);
    label->setObjectName(u"lblOrdner"_s);
    label->setBuddy(m_lstOrdner);
    m_lstOrdner->setObjectName(u"lstOrdner"_s);
    for (const QString &f : folders(ctx))
        m_lstOrdner->addItem(QDir::toNativeSeparators(f));
    auto *neu = new QPushButton(u"&Neuer Ordner..."_s, this);
    neu->setObjectName(u"cmdOrdnerNeu"_s);
    auto *weg = new QPushButton(u"Ordner &entfernen"_s, this);
    weg->setObjectName(u"cmdOrdnerWeg"_s);
    m_chkGeraete->setObjectName(u"chkGeraete"_s);
    m_chkGeraete->setChecked(devices(ctx));
    m_chkGeraete->setToolTip(u"Die Aktivitäten eines Radcomputers oder einer Uhr, die als Laufwerk "
                             "angeschlossen wird"_s);
    auto *ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(u"Abbrechen"_s, this);
    cancel->setObjectName(u"cmdAbbrechen"_s);
    // An auto-default button takes the Enter key while it has the focus. With that turned off,
    // Enter reaches the default button OK from these two as well.
    for (QPushButton *b : {neu, weg})
        b->setAutoDefault(false);
    connect(neu, &QPushButton::clicked, this, &FrmGeraete::cmdOrdnerNeu_Click);
    connect(weg, &QPushButton::clicked, this, &FrmGeraete::cmdOrdnerWeg_Click);
    connect(ok, &QPushButton::clicked, this, &FrmGeraete::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(neu);
    side->addWidget(weg);
    side->addStretch(1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_lstOrdner, 1);
    middle->addLayout(side);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(middle, 1);
    layout->addWidget(m_chkGeraete);
    layout->addLayout(buttons);
    resize(screenfit::within(this, QSize(520, 320)));
}

void FrmGeraete::cmdOrdnerNeu_Click()
{
    const QString folder
        = m_ctx.dialogs.folderName(this, {u"Ordner für neue Fahrten"_s, {}, QDir::homePath()});
    if (folder.isEmpty())
        return;
    // Brought into the form the list uses, absolute and with native separators, so that the exact
    // match below recognises a folder already listed.
    const QString shown = QDir::toNativeSeparators(QDir(folder).absolutePath());
    if (m_lstOrdner->findItems(shown, Qt::MatchExactly).isEmpty())
        m_lstOrdner->addItem(shown);
    m_lstOrdner->setCurrentRow(m_lstOrdner->count() - 1);
}

void FrmGeraete::cmdOrdnerWeg_Click()
{
    // takeItem() hands the item over to the caller, hence the delete. With no current row the
    // index is -1, takeItem() returns null and nothing happens.
    delete m_lstOrdner->takeItem(m_lstOrdner->currentRow());
}

void FrmGeraete::cmdOK_Click()
{
    QStringList list;
    // Undoes the conversion made for display: on Windows "C:\Rides" is stored as "C:/Rides",
    // elsewhere the text stays the same.
    for (int i = 0; i < m_lstOrdner->count(); ++i)
        list << QDir::fromNativeSeparators(m_lstOrdner->item(i)->text());
    SettingsStore store(m_ctx.database);
    // `done` keeps the first failure, and the switch is written only once the folders are stored.
    // On a failure the dialog stays open with its entries, so OK can be pressed again.
    Result<void> done = store.setValue(DeviceWatch::foldersKey(), list.join(u'\n'));
    if (done)
        done = store.setValue(DeviceWatch::devicesKey(), m_chkGeraete->isChecked() ? u"1"_s : u"0"_s);
    if (!done) {
        m_ctx.dialogs.message(this,
            u"Die Einstellungen konnten nicht gespeichert werden.\r\n"_s
                + diary::failureText(done.error(), m_ctx.database.path()),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    accept();
}
