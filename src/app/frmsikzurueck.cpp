/*
 * Lists the diary's backups and safety copies and lets the user put one in the diary's place or
 * delete it. BackupStore reads them into m_copies, and fill() shows one tree row per copy in the
 * same order; a row's position is therefore the index by which both buttons find their copy, and
 * sorting the tree alone would make them act on the wrong one. A restore ends by raising the
 * diary's change events and closing the dialog; a failed restore or a deletion reads the list
 * anew.
 */
#include "app/frmsikzurueck.h"

#include "core/regional.h"
#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString title = u"Datensicherung zurückholen"_s;

QString shownDate(const QDateTime &when)
{
    return regional::shortDate(when.date()) + u' ' + when.time().toString(u"HH:mm"_s);
}

QString shownSize(qint64 bytes)
{
    // 2048 bytes give "2 KB"; dividing as double leaves the fraction to the number format.
    return regional::formatNumber(double(bytes) / 1024.0, u"0"_s) + u" KB"_s;
}

} // namespace

FrmSikZurueck::FrmSikZurueck(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
{
    setObjectName(u"frmSikZurueck"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_hint = new QLabel(this);
    m_hint->setObjectName(u"lblHinweis"_s);
    m_hint->setWordWrap(true);
    // Both folders go into one arg() call: a folder name that itself contains "%2" then stays as
    // it is, while two chained calls would replace it.
    m_hint->setText(u"Sicherungen in %1 und Sicherheitskopien in %2 (die neueste oben). Die gewählte "
                    "ersetzt die jetzige Datenbank; diese wird vorher als Sicherheitskopie abgelegt."_s.arg(
                        QDir::toNativeSeparators(ctx.database.backupFolder()),
                        QDir::toNativeSeparators(ctx.database.safetyFolder())));
    layout->addWidget(m_hint);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(u"lstKopien"_s);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHeaderLabels({u"Datei"_s, u"Art"_s, u"Datum"_s, u"Größe"_s, u"Fahrten"_s});
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 5; ++column)
        m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(u"&Zurückholen"_s, QDialogButtonBox::AcceptRole);
    m_restore->setObjectName(u"cmdZurueckholen"_s);
    m_delete = buttons->addButton(u"&Löschen..."_s, QDialogButtonBox::ActionRole);
    m_delete->setObjectName(u"cmdLoeschen"_s);
    m_cancel = buttons->addButton(u"&Abbrechen"_s, QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(u"cmdAbbrechen"_s);
    layout->addWidget(buttons);
    connect(m_restore, &QPushButton::clicked, this, &FrmSikZurueck::cmdZurueckholen_Click);
    connect(m_delete, &QPushButton::clicked, this, &FrmSikZurueck::cmdLoeschen_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &FrmSikZurueck::updateButtons);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &FrmSikZurueck::cmdZurueckholen_Click);

    // Comes after the buttons are made and the signals connected, because fill() selects a row and
    // calls updateButtons(), which uses m_restore and m_delete.
    fill();
    resize(560, 300);
}

// Replaces m_copies and the rows together, so that index and row keep matching. The first row is
// selected each time; an earlier choice is not kept.
void FrmSikZurueck::fill()
{
    m_copies = BackupStore(m_ctx.database).copies();
    m_list->clear();
    for (const BackupCopy &copy : m_copies) {
        auto *item = new QTreeWidgetItem(m_list);
        item->setText(0, copy.name);
        item->setText(1, copy.safety ? u"Sicherheitskopie"_s : u"Sicherung"_s);
        item->setText(2, shownDate(copy.modified));
        item->setText(3, shownSize(copy.size));
        // A copy without a ride count is still listed and can still be chosen.
        item->setText(4, copy.rides ? QString::number(*copy.rides) : u"nicht lesbar"_s);
        for (int column = 2; column < 5; ++column)
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        m_hint->setText(
            u"In %1 liegt keine Sicherung."_s.arg(QDir::toNativeSeparators(m_ctx.database.backupFolder())));
    // Called directly because a list that was empty and stays empty raises no selection change,
    // and the buttons would remain enabled as they were made.
    updateButtons();
}

void FrmSikZurueck::updateButtons()
{
    m_restore->setEnabled(m_list->currentItem() != nullptr);
    m_delete->setEnabled(m_list->currentItem() != nullptr);
}

void FrmSikZurueck::cmdZurueckholen_Click()
{
    // A double click leads here too, so the row is checked again instead of relying on the button
    // being disabled. No current item gives -1 and ends the call.
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0 || row >= m_copies.size())
        return;
    // Held by value, since fill() assigns m_copies anew and would leave a reference dangling.
    const BackupCopy copy = m_copies.at(row);
    const MsgAnswer answer = m_ctx.dialogs.message(this,
        u"Die Datenbank durch die Sicherung \"%1\" vom %2 ersetzen?\r\n"
        "Die jetzige Datenbank wird vorher in %3 abgelegt."_s.arg(
            copy.name, shownDate(copy.modified), QDir::toNativeSeparators(m_ctx.database.safetyFolder())),
        title, MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes)
        return;
    // On success the result is the path under which the replaced database was put aside; the last
    // message shows its file name.
    const Result<QString> replaced
        = BackupStore(m_ctx.database).restore(copy.path, QDateTime::currentDateTime());
    if (!replaced) {
        const diary::Failure failure = replaced.error();
        // A damaged backup is named by its own path; the other failures are told with the diary's
        // path.
        const QString about = failure == diary::Failure::Damaged ? copy.path : m_ctx.database.path();
        m_ctx.dialogs.message(this,
            u"Die Sicherung wurde nicht zurückgeholt; die Datenbank ist unverändert.\r\n"_s
                + diary::failureText(failure, about),
            title, MsgButtons::Ok, MsgIcon::Exclamation);
        fill();
        return;
    }
    // Whatever shows figures of the diary reads them anew.
    DiaryEvents &events = m_ctx.database.events();
    // Raised before the closing message, so that windows behind it can already show the restored
    // diary while it is open.
    Q_EMIT events.ridesChanged();
    Q_EMIT events.racesChanged();
    Q_EMIT events.testsChanged();
    Q_EMIT events.settingsChanged();
    Q_EMIT events.materialChanged();
    m_ctx.dialogs.message(this,
        u"Die Sicherung \"%1\" ist zurückgeholt.\r\nDie bisherige Datenbank liegt als \"%2\" in %3."_s.arg(
            copy.name, QFileInfo(*replaced).fileName(),
            QDir::toNativeSeparators(m_ctx.database.safetyFolder())),
        title, MsgButtons::Ok, MsgIcon::Information);
    accept();
}

void FrmSikZurueck::cmdLoeschen_Click()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0 || row >= m_copies.size())
        return;
    const BackupCopy copy = m_copies.at(row);
    const MsgAnswer answer = m_ctx.dialogs.message(this,
        u"Die %1 \"%2\" vom %3 löschen?\r\nSie lässt sich danach nicht mehr zurückholen."_s.arg(
            copy.safety ? u"Sicherheitskopie"_s : u"Sicherung"_s, copy.name, shownDate(copy.modified)),
        title, MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgAnswer::Yes)
        return;
    if (const Result<void> removed = BackupStore::remove(copy); !removed)
        m_ctx.dialogs.message(this,
            u"Die Kopie wurde nicht gelöscht.\r\n"_s + diary::failureText(removed.error(), copy.path), title,
            MsgButtons::Ok, MsgIcon::Exclamation);
    // Runs after a failure too: the file may have gone by other means, and the list then shows
    // what is really there.
    fill();
    m_list->setFocus();
}

void mnuSikZurueck_Click(AppContext &ctx, bool dbOpened, QWidget *parent)
{
    if (dbOpened) {
        ctx.dialogs.message(parent,
            u"Die Datenbank wurde bereits geöffnet\r\nbitte starte Spurwerk neu!\r\n"_s, title,
            MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    FrmSikZurueck window(ctx, parent);
    window.exec();
}
