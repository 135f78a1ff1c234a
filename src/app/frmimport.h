#pragma once
// "Fahrten importieren": the rides found in device files, each with its state,
// before anything is stored. The checked rows go into the diary in one transaction.

#include "core/importedride.h"

#include <QDialog>
#include <QHash>

struct AppContext;
class QComboBox;
class QTableWidget;

// The file dialog of the import: several files, starting in `folder` (else the home
// folder), which then becomes the folder of the files chosen.
QStringList chooseRideFiles(AppContext &ctx, QWidget *parent, QString &folder);

class FrmImport : public QDialog
{
    Q_OBJECT
public:
    // Reads the files and marks what the diary holds already.
    FrmImport(AppContext &ctx, const QStringList &paths, QWidget *owner);
    // The rows of files read already (readRideFiles), marked as above.
    struct RowsRead
    {
    };
    FrmImport(AppContext &ctx, QList<ImportRow> rows, RowsRead, QWidget *owner);

    const QList<ImportRow> &rows() const { return m_rows; }
    // The kind each row is stored with (empty for an unchecked row's as long as it was never checked).
    const QStringList &arts() const { return m_arts; }
    QTableWidget *grid() const { return m_grid; }
    void setChecked(int row, bool checked);

    void cmdUebernehmen_Click();
    void cmdAbbrechen_Click();
    void cboArt_Click();

    enum Column {
        Datei,
        Datum,
        Wochentag,
        KM,
        MIN,
        KMH,
        PulsMax,
        Sport,
        Art,
        Strecke,
        Zustand,
        NichtMehr,
        ColumnCount
    };
    // Marks the row's file "Nicht mehr anbieten" (its ride unchecked), or takes the mark away.
    void setRefused(int row, bool refused);

    // Every file shown is remembered as seen when the window closes: imported where a ride of it
    // was taken, refused where marked, else left (data/seenfilestore.h).
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillGrid();
    // The checked rows' kinds into the column Art; an unchecked row shows none and keeps its own.
    void showArts();
    void fitScreen();
    void grid_ItemChanged(int row);
    // The planned routes given a name in the column Strecke, saved as routes with their track.
    int storePlannedRoutes();
    void grid_RefusedChanged(int row);
    void rememberSeen(bool taken);

    AppContext &m_ctx;
    QList<ImportRow> m_rows;
    QStringList m_arts; // row by row
    QStringList m_paths; // row by row: the file's path
    QHash<QString, QString> m_hashes; // path: the hash of its bytes (seenfiles::hashOf); none when unreadable
    QList<bool> m_refused; // row by row
    bool m_remembered = false;
    QTableWidget *m_grid;
    QComboBox *m_art;
};
