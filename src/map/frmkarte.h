#pragma once
// "Karte": where the map under the tracks comes from. No map until the user chooses one; an
// own tile server by its URL template, an MBTiles file for use without a network. Each
// source shows its attribution and what its terms ask; the cache of fetched tiles can be
// emptied here.

#include "map/mapsource.h"

#include <QDialog>

struct AppContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmKarte : public QDialog
{
    Q_OBJECT
public:
    explicit FrmKarte(AppContext &ctx, QWidget *parent = nullptr);

    // The cache file of the map's tiles in the data folder.
    static QString cachePath(const AppContext &ctx);

    void cboQuelle_Change();
    void cmdDatei_Click();
    void cmdLeeren_Click();
    void cmdOK_Click();

private:
    void showCacheSize();

    AppContext &m_ctx;
    QComboBox *m_cboQuelle;
    QLineEdit *m_txtAdresse;
    QLineEdit *m_txtDatei;
    QPushButton *m_cmdDatei;
    QLabel *m_lblNamensnennung;
    QLabel *m_lblBedingungen;
    QLabel *m_lblZwischenspeicher;
    QPushButton *m_cmdLeeren;
};
