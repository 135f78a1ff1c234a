#pragma once
// "Datensicherung &zurückholen...": the backups and the program's safety copies of the
// diary, newest first with kind, date, size and rides; the chosen one takes the diary's
// place after the diary itself was copied to the safety copies. A copy goes only when the
// user deletes it here.

#include "data/backupstore.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QPushButton;
class QTreeWidget;

class FrmSikZurueck : public QDialog
{
    Q_OBJECT
public:
    FrmSikZurueck(AppContext &ctx, QWidget *parent);

    QTreeWidget *list() const { return m_list; }
    const QList<BackupCopy> &copies() const { return m_copies; }

    // Asks, then puts the chosen copy in place; the window closes once it is.
    void cmdZurueckholen_Click();
    // Asks, then deletes the chosen copy.
    void cmdLoeschen_Click();

private:
    void fill();
    void updateButtons();

    AppContext &m_ctx;
    QLabel *m_hint = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_cancel = nullptr;
    QList<BackupCopy> m_copies;
};

// The menu item; refuses, as the backup does, once a window has opened the diary.
void mnuSikZurueck_Click(AppContext &ctx, bool dbOpened, QWidget *parent);
