#pragma once
// "Material": the bikes and, for the chosen one, its parts with their km, limit, the share
// of the limit used as a bar and the reminder ("bald wechseln" from 90 %, "wechseln" from
// 100 %). Not modal; it follows every change of rides and material while it is open.

#include "data/materialstore.h"

#include <QDialog>

struct AppContext;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

class FrmMaterial : public QDialog
{
    Q_OBJECT
public:
    FrmMaterial(AppContext &ctx, QWidget *owner);

    enum Column { Teil, Montiert, Km, Limit, Anteil, Zustand, ColumnCount };

    // Reads every bike and part again (one query) and shows them; the chosen bike stays.
    void refresh();
    // The bike chosen in the list, 0 when none.
    qint64 currentBike() const;

    void cmdRadNeu_Click();
    void cmdRadAendern_Click();
    void cmdRadLoeschen_Click();
    void cmdTeilNeu_Click();
    void cmdTeilAendern_Click();
    void cmdTeilLoeschen_Click();
    void cmdGewechselt_Click();
    void cmdSchliessen_Click();

private:
    void lstRaeder_Click();
    void showParts();
    const PartFigures *currentPart() const;
    void updateButtons();

    AppContext &m_ctx;
    MaterialFigures m_figures;
    QListWidget *m_lstRaeder;
    QLabel *m_lblRad;
    QTableWidget *m_grdTeile;
    QPushButton *m_cmdRadNeu;
    QPushButton *m_cmdRadAendern;
    QPushButton *m_cmdRadLoeschen;
    QPushButton *m_cmdTeilNeu;
    QPushButton *m_cmdTeilAendern;
    QPushButton *m_cmdTeilLoeschen;
    QPushButton *m_cmdGewechselt;
    QPushButton *m_cmdSchliessen;
};

QWidget *createFrmMaterial(AppContext &ctx, QWidget *owner);
