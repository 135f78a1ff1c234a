#pragma once
// One ride as its recording shows it: the figures, the track, the profile over the distance
// and the time in heart-rate zones. The point under the mouse is marked in track and profile
// alike; a stretch dragged over the profile gets its own figures beside the whole ride's.
// Not modal: several rides may be open at once, each window deletes itself when closed.

#include "core/recording.h"
#include "core/ridefigures.h"
#include "data/ridesheetstore.h"

#include <QDialog>
#include <QMap>
#include <optional>

struct AppContext;
class ProfileView;
class LapTables;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class TrackView;

// The time in each heart-rate zone as one bar.
class ZoneBar : public QWidget
{
    Q_OBJECT
public:
    explicit ZoneBar(QWidget *parent = nullptr);
    void setSeconds(double below, double between, double above);
    static QColor colour(int zone);
    void paintBar(QPainter &painter, const QRectF &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    double m_seconds[3] = {};
};

class FrmFahrt : public QDialog
{
    Q_OBJECT
public:
    FrmFahrt(AppContext &ctx, qint64 rideId, QWidget *parent = nullptr);

    qint64 rideId() const { return m_rideId; }
    // Whether the recording could be read (else the window says why and shows the ride's numbers).
    bool showsRecording() const { return m_loaded; }
    const Recording &recording() const { return m_recording; }
    TrackView *track() const { return m_track; }
    // The track with its row; hidden for a ride without positions.
    QWidget *trackPane() const { return m_trackPane; }
    ProfileView *profile() const { return m_profile; }
    // The laps and climbs below the figures (laptable.h).
    LapTables *lapTables() const { return m_laps; }
    // The text of a figure by key ("strecke") for the whole ride or for the chosen stretch.
    QString figureText(const QString &key, bool stretch = false) const;
    // Chooses the stretch from sample `from` to sample `to` (inclusive); from > to clears it.
    void selectStretch(qsizetype from, qsizetype to);

    void cmdDrucken_Click();
    void cmdOriginal_Click();
    // The ride as GPX, TCX or CSV, by the extension of the name chosen (frmfahrt_export.cpp).
    void cmdExportieren_Click();
    void cmdSchliessen_Click() { close(); }

    // The printed page drawn on any painter, in points of a landscape A4 sheet.
    void paintPage(QPainter &painter, double unitsPerPoint);
    // A second sheet lists the laps the device wrote and the climbs, where the ride has any.
    bool hasLapPage() const;
    void paintLapPage(QPainter &painter, double unitsPerPoint);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A second ride's window opens below and right of the first, not hiding it.
    void stepAsideOfOtherRides();
    void load();
    void buildLayout();
    void showDamaged(const QString &why);
    void fillFigures();
    void fillZones();
    // The figures' column as wide as they need.
    void fitFigures();
    void hoveredAt(qsizetype index);
    QLabel *figureLabel(const QString &name);
    // The laps and climbs of the ride into their tables and onto the profile.
    void loadLaps();

    AppContext &m_ctx;
    qint64 m_rideId;
    RideRow m_ride;
    Recording m_recording;
    RideFigures m_figures;
    QList<double> m_km;
    bool m_loaded = false;
    bool m_placed = false;
    bool m_hasOriginal = false;
    std::optional<HeartRateZones> m_zones;
    QString m_zoneText;

    QLabel *m_lblFehler = nullptr;
    QWidget *m_figuresBox = nullptr;
    QScrollArea *m_figuresScroll = nullptr; // holds the figures and the zones
    QGridLayout *m_figuresGrid = nullptr;
    QLabel *m_lblAbschnitt = nullptr;
    QMap<QString, QLabel *> m_whole, m_stretch;
    QMap<QString, QString> m_stretchTexts;
    ZoneBar *m_zoneBar = nullptr;
    QLabel *m_lblZonen = nullptr;
    TrackView *m_track = nullptr;
    QComboBox *m_cboFarbe = nullptr;
    QWidget *m_trackPane = nullptr; // the track with its row of controls
    QHBoxLayout *m_top = nullptr;
    QVBoxLayout *m_main = nullptr;
    QComboBox *m_cboAchse = nullptr;
    ProfileView *m_profile = nullptr;
    QList<QCheckBox *> m_chkKurven;
    QWidget *m_curveRow = nullptr;
    LapTables *m_laps = nullptr;
    QPushButton *m_cmdDrucken = nullptr;
    QPushButton *m_cmdOriginal = nullptr;
    QPushButton *m_cmdExportieren = nullptr;
    QPushButton *m_cmdSchliessen = nullptr;
};
