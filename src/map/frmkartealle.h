#pragma once
// "Alle Fahrten auf der Karte": the tracks of every recorded ride of a span (this year, all,
// from ... to) on one map. A click on a line lists the rides there; one of them opens in its
// own window.

#include <QDate>
#include <QDialog>
#include <QHash>

struct AppContext;
class AllRidesView;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class TileClient;

class FrmKarteAlle : public QDialog
{
    Q_OBJECT
public:
    explicit FrmKarteAlle(AppContext &ctx, QWidget *parent = nullptr);

    AllRidesView *map() const { return m_map; }

    void cboZeitraum_Change();
    void cmdOeffnen_Click();
    void cmdKarte_Click();
    void picKarte_Click(const QList<qint64> &rides);

private:
    void load();

    AppContext &m_ctx;
    TileClient *m_tiles;
    QComboBox *m_cboZeitraum;
    QDateEdit *m_dtpVon;
    QDateEdit *m_dtpBis;
    QLabel *m_lblAnzahl;
    AllRidesView *m_map;
    QListWidget *m_lstFahrten;
    QPushButton *m_cmdOeffnen;
    QHash<qint64, QDate> m_days; // of the rides shown
};
