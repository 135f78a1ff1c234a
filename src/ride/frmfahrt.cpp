/*
 * Fills the window of one ride from the diary and keeps its views in step. The constructor builds
 * the widgets first and then loads the ride into them once; a recording that cannot be read leads
 * to a reduced window with the ride's few stored numbers. Track and profile are given the same
 * recording and speak to each other in sample indexes, for the mouse marker as for a chosen
 * stretch. A stretch from the profile or from the lap tables goes through selectStretch, which
 * marks it in both views and fills the third column of the figures grid. Labels and texts are
 * found again by the figure's key.
 */
#include "ride/frmfahrt.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/recordingstore.h"
#include "data/trainingloadstore.h"
#include "ride/laptable.h"
#include "ride/profileview.h"
#include "ride/ridebests.h"
#include "ride/ridemap.h"
#include "ride/ridesheet.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/formtexts.h"
#include "ui/importtext.h"
#include "ui/screenfit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A sample without a reading is NaN. A list with nothing but NaN and an empty list both give
// false, so callers need not tell them apart.
bool hasValues(const QList<double> &values)
{
    return std::any_of(values.cbegin(), values.cend(), [](double v) { return !std::isnan(v); });
}

// Figures as the window shows them: without heights (or with the drifting heights of a ride in
// place), no ascent of ours rather than a false 0 m.
QList<ridesheet::Figure> shownFigures(RideFigures figures, const Recording &recording, bool withStart)
{
    // The figures came in by value, so blanking them here leaves the caller's own, such as
    // m_figures, as they were.
    if (!hasValues(recording.altitude) || figures.inPlace) {
        figures.ascent = qQNaN();
        figures.descent = qQNaN();
    }
    const QDateTime local = figures.start.isValid() ? figures.start.toLocalTime() : QDateTime();
    return ridesheet::figures(figures, local, withStart);
}

} // namespace

ZoneBar::ZoneBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"picZonen"_s);
    setMinimumHeight(22);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ZoneBar::sizeHint() const
{
    // The height follows the font, with five pixels above and below the durations. As the vertical
    // policy is fixed, this is the height the layout gives, though not less than the constructor's
    // minimum of 22.
    return QSize(240, fontMetrics().height() + 10);
}

QColor ZoneBar::colour(int zone)
{
    // Light blue, yellow, vermillion: told apart by lightness too, not by red against green.
    static const QColor colours[]
        = {QColor(0x56, 0xb4, 0xe9), QColor(0xf0, 0xe4, 0x42), QColor(0xd5, 0x5e, 0x00)};
    // A zone outside 0 to 2 takes the nearest colour instead of reading past the array: -1 gives
    // the first, 7 the last.
    return colours[std::clamp(zone, 0, 2)];
}

void ZoneBar::setSeconds(double below, double between, double above)
{
    m_seconds[0] = below;
    m_seconds[1] = between;
    m_seconds[2] = above;
    update();
}

// Works in the units of the given area and with any painter, because the window and the printed
// page both draw through it. Each part is as wide as its share of the total: 600, 1200 and 600
// seconds on a width of 240 give parts of 60, 120 and 60.
void ZoneBar::paintBar(QPainter &p, const QRectF &area) const
{
    const double total = m_seconds[0] + m_seconds[1] + m_seconds[2];
    p.save();
    p.setPen(Qt::NoPen);
    p.fillRect(area, QColor(0xee, 0xee, 0xee));
    double x = area.left();
    for (int z = 0; z < 3; ++z) {
        // Without any time there is no share to compute, and dividing by the total would give no
        // usable width. Only the grey ground and the frame are drawn then.
        if (total <= 0)
            break;
        const double w = area.width() * m_seconds[z] / total;
        const QRectF part(x, area.top(), w, area.height());
        p.fillRect(part, colour(z));
        const QString text = ridesheet::durationText(m_seconds[z]);
        // The pen serves the text alone, since fillRect does not use it: white on the dark third
        // colour, black on the two light ones.
        p.setPen(z == 2 ? Qt::white : Qt::black);
        // A part too narrow for its duration, with 4 units to spare, stays coloured but without
        // text, so the text cannot run into its neighbour.
        if (p.fontMetrics().horizontalAdvance(text) + 4 < w)
            p.drawText(part, Qt::AlignCenter, text);
        x += w;
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
    p.restore();
}

void ZoneBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The frame's line is one pixel wide and centred on the rectangle's edge. Half a pixel inwards
    // it lies wholly within the widget instead of being cut off.
    paintBar(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

FrmFahrt::FrmFahrt(AppContext &ctx, qint64 rideId, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_ctx(ctx)
    , m_rideId(rideId)
{
    setObjectName(u"frmFahrt"_s);
    // Closing destroys the object, so it has to be created with new, and a pointer kept elsewhere
    // is not valid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The layout has to stand before load, which writes into its widgets and relies on the
    // connections made there. The power zones come last, because fillZones, run by load, sets the
    // whole text of the same label.
    buildLayout();
    load();
    if (m_loaded)
        ridebests::addPowerZones(m_ctx, m_ride.datum, m_recording, m_lblZonen);
}

void FrmFahrt::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. They and later shows must not move a window the user has already placed.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        stepAsideOfOtherRides();
    }
    QDialog::showEvent(event);
}

void FrmFahrt::stepAsideOfOtherRides()
{
    // Each window is put where its owner centres it. One that would lie on another ride's
    // window steps a title bar's height down and right, as far as the screen has room, then
    // from the screen's corner; where the screen has no room left, it steps beyond it.
    const int step = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), fontMetrics().height() + 8);
    const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Ride windows know each other by their common object name. A place is taken if another
    // visible one has its corner less than a step away, across and down added together: with a
    // step of 30, an offset of 10 and 10 makes 20 and is taken, 30 and 30 makes 60 and is free.
    // With onScreen the whole window must also fit the screen's free area, if that is known.
    const auto free = [&](const QPoint &at, bool onScreen) {
        if (onScreen && screenArea.isValid() && !screenArea.contains(QRect(at, size())))
            return false;
        return std::none_of(windows.cbegin(), windows.cend(), [&](const QWidget *w) {
            return w != this && w->isVisible() && w->objectName() == objectName()
                && (w->pos() - at).manhattanLength() < step;
        });
    };
    const QPoint here = pos();
    // The place the window already has is not tested against the screen: one that hangs over the
    // edge stays there as long as no other ride lies on it.
    if (free(here, false))
        return;
    const QPoint diagonal(step, step);
    const QPoint corner = screenArea.isValid() ? screenArea.topLeft() : QPoint();
    for (int k = 1; k <= 12; ++k)
        if (free(here + diagonal * k, true))
            return move(here + diagonal * k);
    for (int k = 0; k <= 12; ++k)
        if (free(corner + diagonal * k, true))
            return move(corner + diagonal * k);
    // If these twelve places are taken as well, the window stays where it is.
    for (int k = 1; k <= 12; ++k)
        if (free(here + diagonal * k, false))
            return move(here + diagonal * k);
}

// Needs m_figuresBox, which becomes the parent; the caller puts the label into the grid. The name
// matters beyond looks: paintPage takes the figure's key from what follows "lblWert_".
QLabel *FrmFahrt::figureLabel(const QString &name)
{
    auto *label = new QLabel(m_figuresBox);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void FrmFahrt::buildLayout()
{
    auto *main = new QVBoxLayout(this);
    m_lblFehler = new QLabel(this);
    m_lblFehler->setObjectName(u"lblFehler"_s);
    m_lblFehler->setWordWrap(true);
    m_lblFehler->hide();
    main->addWidget(m_lblFehler);

    // Both layouts are kept because load changes the stretch factors when the ride has no track.
    m_main = main;
    auto *top = new QHBoxLayout;
    m_top = top;
    main->addLayout(top, 3);
    // The figures scroll where the window is too low for them, and never run into each other.
    auto *figures = new QWidget;
    figures->setObjectName(u"fraZahlen"_s);
    auto *left = new QVBoxLayout(figures);
    left->setContentsMargins(0, 0, 0, 0);
    m_figuresScroll = screenfit::scroller(figures, this, true);
    // Nothing scrolls sideways here, so the column's width has to come from fitFigures once the
    // labels have their texts.
    m_figuresScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->addWidget(m_figuresScroll, 0);
    m_figuresBox = new QWidget(figures);
    m_figuresBox->setObjectName(u"fraWerte"_s);
    m_figuresGrid = new QGridLayout(m_figuresBox);
    m_figuresGrid->setContentsMargins(0, 0, 0, 0);
    m_figuresGrid->setHorizontalSpacing(12);
    m_figuresGrid->setVerticalSpacing(2);
    left->addWidget(m_figuresBox);
    m_zoneBar = new ZoneBar(figures);
    left->addSpacing(6);
    left->addWidget(m_zoneBar);
    m_lblZonen = new QLabel(figures);
    m_lblZonen->setObjectName(u"lblZonen"_s);
    m_lblZonen->setWordWrap(true);
    left->addWidget(m_lblZonen);
    left->addStretch(1);

    m_trackPane = new QWidget(this);
    m_trackPane->setObjectName(u"fraStrecke"_s);
    auto *right = new QVBoxLayout(m_trackPane);
    right->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_trackPane, 1);
    m_track = new TrackView(m_trackPane);
    right->addWidget(m_track, 1);
    auto *trackRow = new QHBoxLayout;
    right->addLayout(trackRow);
    auto *lblFarbe = new QLabel(u"&Farbe nach:"_s, m_trackPane);
    lblFarbe->setObjectName(u"lblFarbe"_s);
    m_cboFarbe = new QComboBox(m_trackPane);
    m_cboFarbe->setObjectName(u"cboFarbe"_s);
    m_cboFarbe->addItems({u"Geschwindigkeit"_s, u"Höhe"_s});
    lblFarbe->setBuddy(m_cboFarbe);
    auto *cmdEinpassen = new QPushButton(u"&Ganze Strecke"_s, m_trackPane);
    cmdEinpassen->setObjectName(u"cmdEinpassen"_s);
    // In a dialog push buttons are auto-default, so that Enter could press one of them. It is
    // turned off for this and the other buttons created here.
    cmdEinpassen->setAutoDefault(false);
    trackRow->addWidget(lblFarbe);
    trackRow->addWidget(m_cboFarbe);
    trackRow->addStretch(1);
    trackRow->addWidget(cmdEinpassen);
    ridemap::attach(*this, m_ctx, *m_track, *trackRow);
    // The signal comes for changes made in code too. load relies on this when it picks the heights
    // for a recording without speeds, so the connection must exist before it runs.
    connect(m_cboFarbe, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_track->setColouring(index == 1 ? TrackView::Colouring::Height : TrackView::Colouring::Speed);
    });
    connect(cmdEinpassen, &QPushButton::clicked, m_track, &TrackView::fit);

    m_profile = new ProfileView(this);
    main->addWidget(m_profile, 2);
    m_curveRow = new QWidget(this);
    auto *curves = new QHBoxLayout(m_curveRow);
    curves->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QString, QString>> names
        = {{u"chkHoehe"_s, u"&Höhe"_s}, {u"chkPuls"_s, u"&Puls"_s}, {u"chkTempo"_s, u"&Geschwindigkeit"_s},
            {u"chkLeistung"_s, u"&Leistung"_s}, {u"chkTrittfrequenz"_s, u"&Trittfrequenz"_s}};
    // The names are taken by the curve's number, so their order must be that of ProfileView::Curve
    // and there must be one for every curve. m_chkKurven keeps the same order, by which load
    // enables the boxes.
    for (int k = 0; k < ProfileView::CurveCount; ++k) {
        auto *check = new QCheckBox(names[k].second, m_curveRow);
        check->setObjectName(names[k].first);
        check->setChecked(true);
        // The box wears its curve's colour, so it serves as the legend.
        QPalette pal = check->palette();
        pal.setColor(
            QPalette::WindowText, ProfileView::colour(ProfileView::Curve(k)).darker(k == 0 ? 130 : 110));
        check->setPalette(pal);
        connect(check, &QCheckBox::toggled, this,
            [this, k](bool on) { m_profile->setCurveVisible(ProfileView::Curve(k), on); });
        curves->addWidget(check);
        m_chkKurven.append(check);
    }
    curves->addStretch(1);
    auto *lblAchse = new QLabel(u"&Achse:"_s, m_curveRow);
    lblAchse->setObjectName(u"lblAchse"_s);
    m_cboAchse = new QComboBox(m_curveRow);
    m_cboAchse->setObjectName(u"cboAchse"_s);
    m_cboAchse->addItems({u"km"_s, u"Zeit"_s});
    lblAchse->setBuddy(m_cboAchse);
    curves->addWidget(lblAchse);
    curves->addWidget(m_cboAchse);
    connect(m_cboAchse, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_profile->setAxis(index == 1 ? ProfileView::Axis::Time : ProfileView::Axis::Km);
    });
    auto *hint = new QLabel(u"Ziehen wählt einen Abschnitt"_s, m_curveRow);
    hint->setObjectName(u"lblHinweis"_s);
    hint->setWordWrap(true); // over two lines where the window is narrow
    hint->setToolTip(m_profile->toolTip() + u"\n"_s + m_track->toolTip());
    curves->addWidget(hint);
    main->addWidget(m_curveRow);

    auto *buttons = new QHBoxLayout;
    main->addLayout(buttons);
    m_cmdDrucken = new QPushButton(u"&Drucken"_s, this);
    m_cmdDrucken->setObjectName(u"cmdDrucken"_s);
    m_cmdOriginal = new QPushButton(u"Originaldatei &speichern..."_s, this);
    m_cmdOriginal->setObjectName(u"cmdOriginal"_s);
    m_cmdSchliessen = new QPushButton(u"&Schließen"_s, this);
    m_cmdSchliessen->setObjectName(u"cmdSchliessen"_s);
    for (QPushButton *b : {m_cmdDrucken, m_cmdOriginal, m_cmdSchliessen})
        b->setAutoDefault(false);
    buttons->addWidget(m_cmdDrucken);
    buttons->addWidget(m_cmdOriginal);
    // Export into the formats of other programs.
    m_cmdExportieren = new QPushButton(u"&Exportieren..."_s, this);
    m_cmdExportieren->setObjectName(u"cmdExportieren"_s);
    m_cmdExportieren->setAutoDefault(false);
    m_cmdExportieren->setEnabled(false); // until the recording is read
    buttons->addWidget(m_cmdExportieren);
    connect(m_cmdExportieren, &QPushButton::clicked, this, &FrmFahrt::cmdExportieren_Click);
    // Null means there is nothing to offer for this ride, and the row goes without the box.
    if (QWidget *bests = ridebests::leftOutBox(m_ctx, m_rideId, this))
        buttons->addWidget(bests);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdSchliessen);
    connect(m_cmdDrucken, &QPushButton::clicked, this, &FrmFahrt::cmdDrucken_Click);
    connect(m_cmdOriginal, &QPushButton::clicked, this, &FrmFahrt::cmdOriginal_Click);
    connect(m_cmdSchliessen, &QPushButton::clicked, this, &FrmFahrt::cmdSchliessen_Click);
    auto *print = new QShortcut(QKeySequence::Print, this);
    // The shortcut belongs to the window and not to the button, so it would still work when
    // showDamaged has disabled printing. Hence the question whether the button is enabled.
    connect(print, &QShortcut::activated, this, [this] {
        if (m_cmdDrucken->isEnabled())
            cmdDrucken_Click();
    });

    // The marker goes both ways, each view setting it in the other. The index is handed on
    // unchanged, which holds because load gives both views the same recording.
    connect(m_profile, &ProfileView::hovered, this, &FrmFahrt::hoveredAt);
    connect(m_track, &TrackView::hovered, this, [this](qsizetype index) { m_profile->setMarker(index); });
    connect(m_profile, &ProfileView::selected, this, &FrmFahrt::selectStretch);
    // Laps and climbs below the figures; a row chooses its stretch as dragging does.
    m_laps = new LapTables(this);
    // Inserting at the profile's index pushes the profile down one place, so the tables stand
    // between the upper part and the profile.
    main->insertWidget(main->indexOf(m_profile), m_laps, 2);
    connect(m_laps, &LapTables::chosen, this, &FrmFahrt::selectStretch);
    // The room it likes where the screen has it; a small screen gets what it has, but never
    // less than its contents need.
    resize(screenfit::within(this, QSize(1000, 720)).expandedTo(minimumSizeHint()));
}

// Call it after the labels have their texts, since it measures them. The figures get at most half
// of the available width: if they want 300 and the room is 1200, they get 300; in a room of 500
// they get 250. The scroll bar's width is added in either case, so that it covers no text when it
// appears.
void FrmFahrt::fitFigures()
{
    // As wide as the figures are, with room for the scroll bar they may need.
    QWidget *figures = m_figuresScroll->widget();
    const int most = screenfit::room(this).width() / 2;
    m_figuresScroll->setMinimumWidth(std::min(figures->sizeHint().width(), most)
        + m_figuresScroll->verticalScrollBar()->sizeHint().width());
}

void FrmFahrt::hoveredAt(qsizetype index)
{
    m_track->setMarker(index);
}

// Runs once, from the constructor. The recording decides the course: without it showDamaged takes
// over and m_loaded stays false, which keeps export, the lap page and the choice of a stretch off.
// The ride's row and the stored figures may be missing without ending the load.
void FrmFahrt::load()
{
    RideSheetStore rides(m_ctx.database);
    const Result<RideRow> ride = rides.ride(m_rideId);
    // Without the row m_ride keeps its initial values and loading goes on; a date that is not
    // valid leaves the title without one.
    if (ride)
        m_ride = *ride;
    setWindowTitle(u"Fahrt vom "_s + (m_ride.datum.isValid() ? regional::longDate(m_ride.datum) : QString()));

    RecordingStore store(m_ctx.database);
    // Asked before the recording, so that the original file can still be saved when the recording
    // is damaged. The bytes are not kept; cmdOriginal_Click reads them again.
    const Result<OriginalFile> original = store.original(m_rideId);
    m_hasOriginal = original.has_value();
    m_cmdOriginal->setEnabled(m_hasOriginal);
    const Result<Recording> recording = store.load(m_rideId);
    if (!recording) {
        showDamaged(recording.error() == diary::Failure::Damaged
                ? u"Die Aufzeichnung dieser Fahrt ist beschädigt und kann nicht gezeigt werden."_s
                : u"Die Aufzeichnung dieser Fahrt kann nicht gelesen werden.\n"_s
                    + diary::failureText(recording.error(), m_ctx.database.path()));
        return;
    }
    m_recording = *recording;
    const Result<RideFigures> figures = store.figures(m_rideId);
    // The stored figures come first; if they cannot be read, they are worked out from the samples.
    m_figures = figures ? *figures : ridefigures::of(m_recording);
    m_loaded = true;
    m_cmdExportieren->setEnabled(!m_recording.isEmpty());
    m_km = ridesheet::distanceKm(m_recording);
    m_track->setRecording(m_recording);
    m_profile->setRecording(m_recording, m_km);
    for (int k = 0; k < ProfileView::CurveCount; ++k)
        m_chkKurven[k]->setEnabled(m_profile->hasCurve(ProfileView::Curve(k)));
    if (!hasValues(m_recording.speed) && hasValues(m_recording.altitude))
        m_cboFarbe->setCurrentIndex(1);
    // A trainer ride: over its time, and without positions the profile takes the track's room.
    m_cboAchse->setCurrentIndex(m_profile->hasDistance() ? 0 : 1);
    if (!m_track->hasTrack()) {
        m_trackPane->hide();
        m_main->setStretchFactor(m_top, 0);
        m_main->setStretchFactor(m_profile, 1);
    }

    const Result<std::optional<HeartRateZones>> zones = rides.zonesOn(m_ride.datum);
    if (zones)
        m_zones = *zones;
    // The order counts: the zones need m_figures and m_zones, the laps need m_figures and the
    // recording, and fitFigures measures labels that must have their texts by then.
    fillFigures();
    fillZones();
    loadLaps();
    fitFigures();
}

// Takes the place of fillFigures, so m_lblAbschnitt stays null and m_stretch empty; selectStretch
// and paintPage have to allow for that.
void FrmFahrt::showDamaged(const QString &why)
{
    m_lblFehler->setText(why);
    m_lblFehler->show();
    m_trackPane->hide();
    m_profile->hide();
    m_curveRow->hide();
    m_laps->hide();
    m_zoneBar->hide();
    m_lblZonen->hide();
    m_cmdDrucken->setEnabled(false);
    // The four numbers of the ride as the diary keeps them.
    const auto add = [this](int row, const QString &key, const QString &label, const QString &text) {
        auto *name = figureLabel(u"lblName_"_s + key);
        name->setText(label);
        auto *value = figureLabel(u"lblWert_"_s + key);
        value->setText(text);
        m_whole.insert(key, value);
        m_figuresGrid->addWidget(name, row, 0);
        m_figuresGrid->addWidget(value, row, 1);
    };
    // A missing number gives an empty text without the unit; its row is shown all the same.
    const auto num = [](double v, const QString &pattern, const QString &unit) {
        return std::isnan(v) ? QString() : regional::formatNumber(v, pattern) + u' ' + unit;
    };
    add(0, u"km"_s, u"Strecke"_s, num(m_ride.km, u"##0.0"_s, u"km"_s));
    add(1, u"min"_s, u"Zeit"_s, num(m_ride.minutes, u"##0"_s, u"min"_s));
    add(2, u"pulsmax"_s, u"max. Puls"_s, num(m_ride.pulsMax, u"##0"_s, u"/min"_s));
    // Minutes that are NaN fail the comparison as well, so neither a missing time nor a zero one
    // reaches the division. 30 km in 90 minutes are 30 / 1.5, that is 20 km/h.
    const bool speed = !std::isnan(m_ride.km) && m_ride.minutes > 0;
    add(3, u"schnitt"_s, u"Ø Geschwindigkeit"_s,
        speed ? num(m_ride.km / (m_ride.minutes / 60.0), u"##0.0"_s, u"km/h"_s) : QString());
    // The empty row below the four takes the spare height, so they stay together at the top.
    m_figuresGrid->setRowStretch(4, 1);
    fitFigures();
    resize(520, 260);
}

// Lays the grid out as name, whole ride and stretch in columns 0, 1 and 2; the third stays hidden
// until selectStretch fills it. The printed page reads its rows back from this grid, so a change
// of columns or label names concerns paintPage too. Run a second time, it would put new labels
// over the old ones.
void FrmFahrt::fillFigures()
{
    const QList<ridesheet::Figure> whole = shownFigures(m_figures, m_recording, true);
    auto *head = figureLabel(u"lblGanz"_s);
    head->setText(u"<b>Ganze Fahrt</b>"_s);
    m_lblAbschnitt = figureLabel(u"lblAbschnitt"_s);
    m_lblAbschnitt->hide();
    m_figuresGrid->addWidget(head, 0, 1);
    m_figuresGrid->addWidget(m_lblAbschnitt, 0, 2);
    int row = 1;
    for (const ridesheet::Figure &f : whole) {
        auto *name = figureLabel(u"lblName_"_s + f.key);
        name->setText(f.label);
        auto *value = figureLabel(u"lblWert_"_s + f.key);
        value->setText(f.text);
        if (f.key == u"start"_s) {
            // Date and time take two lines in the narrow column; the grid would give the
            // wrapped word one line where the window is small.
            value->setWordWrap(true);
            // A little more than two lines: a line spacing of 16 gives 35.2 and so 36 pixels.
            value->setMinimumHeight(int(std::ceil(2.2 * value->fontMetrics().lineSpacing())));
        }
        auto *part = figureLabel(u"lblTeil_"_s + f.key);
        part->hide();
        m_whole.insert(f.key, value);
        m_stretch.insert(f.key, part);
        m_figuresGrid->addWidget(name, row, 0);
        m_figuresGrid->addWidget(value, row, 1);
        m_figuresGrid->addWidget(part, row, 2);
        ++row;
    }
    // What the figures left out, never silently.
    if (const QString dropped = importtext::droppedText(m_figures); !dropped.isEmpty()) {
        auto *note = figureLabel(u"lblVerworfen"_s);
        note->setText(dropped);
        note->setWordWrap(true);
        m_figuresGrid->addWidget(note, row++, 0, 1, 3);
    }
    // The ride's training load, as the form counts it.
    TrainingLoadStore loads(m_ctx.database);
    const Result<trainingload::HeartRateValues> values = loads.heartRateValues();
    // The values have to be read first, as the load is counted from them. If either read fails,
    // the text stays empty and the row is left out without a message.
    const Result<std::optional<trainingload::RideLoad>> load
        = values ? loads.rideLoad(m_rideId, *values) : fail(values.error());
    const QString text = load ? formtexts::rideLoad(*load) : QString();
    if (!text.isEmpty()) {
        auto *name = figureLabel(u"lblName_belastung"_s);
        name->setText(u"Belastung"_s);
        name->setToolTip(formtexts::definitions());
        auto *value = figureLabel(u"lblWert_belastung"_s);
        value->setText(text);
        // The load belongs to the whole ride only, so it has no label in the third column, and
        // figureText gives an empty text for it when asked for the stretch.
        m_whole.insert(u"belastung"_s, value);
        m_figuresGrid->addWidget(name, row, 0);
        m_figuresGrid->addWidget(value, row, 1);
    }
}

// Decides between three cases: no heart rate in the recording, no test to take thresholds from, or
// both present. In the first two the bar is hidden and the text gives the reason. The text is kept
// in m_zoneText because paintPage prints that and not the label.
void FrmFahrt::fillZones()
{
    if (!hasValues(m_recording.heartRate)) {
        m_zoneBar->hide();
        m_zoneText = u"Keine Pulszonen: die Aufzeichnung hat keinen Puls."_s;
    } else if (!m_zones) {
        m_zoneBar->hide();
        m_zoneText
            = u"Keine Pulszonen: kein Ergometertest mit aerober und anaerober Schwelle am oder vor dem %1."_s
                  .arg(regional::shortDate(m_ride.datum));
    } else {
        // Sorted, so that the lower limit comes first whichever threshold is the smaller.
        // Thresholds of 150 and 170 give below 150, 150 to 170 and above 170.
        const double lo = std::min(m_zones->aerobic, m_zones->anaerobic);
        const double hi = std::max(m_zones->aerobic, m_zones->anaerobic);
        const ridesheet::ZoneTimes z = ridesheet::zoneTimes(m_figures, lo, hi);
        m_zoneBar->setSeconds(z.below, z.between, z.above);
        const QString a = regional::generalNumber(lo), b = regional::generalNumber(hi);
        // One call fills all the places in a single pass, so the two limits may stand twice in the
        // text. The arguments must follow the numbers: date, lower limit, time below, upper limit,
        // time between, time above.
        m_zoneText
            = u"Pulszonen nach dem Ergometertest vom %1:\nunter %2: %3 · %2 bis %4: %5 · über %4: %6"_s.arg(
                regional::shortDate(m_zones->testDate), a, ridesheet::durationText(z.below), b,
                ridesheet::durationText(z.between), ridesheet::durationText(z.above));
    }
    m_lblZonen->setText(m_zoneText);
}

// An unknown key gives an empty text, and so does every key of the stretch while none is chosen.
QString FrmFahrt::figureText(const QString &key, bool stretch) const
{
    if (stretch)
        return m_stretchTexts.value(key);
    const QLabel *label = m_whole.value(key);
    return label ? label->text() : QString();
}

// Both ends belong to the stretch, which needs at least two samples. With 100 samples, 10 to 99 is
// taken, while 10 to 100 and 10 to 10 clear the choice like any other pair out of range. The old
// texts go first, so none of them outlives its stretch.
void FrmFahrt::selectStretch(qsizetype from, qsizetype to)
{
    m_stretchTexts.clear();
    const bool on = m_loaded && from >= 0 && from < to && to < m_recording.size();
    // No choice is passed on as the reversed pair 1 and 0.
    m_profile->setSelection(on ? from : 1, on ? to : 0);
    m_track->setSelection(on ? from : 1, on ? to : 0);
    // Null when the recording could not be read, as the label is only made by fillFigures.
    if (m_lblAbschnitt)
        m_lblAbschnitt->setVisible(on);
    for (QLabel *part : std::as_const(m_stretch))
        part->setVisible(on);
    if (!on)
        return;
    // The stretch is cut out as a recording of its own and its figures are worked out afresh, so
    // m_figures keeps those of the whole ride.
    const Recording part = m_recording.stretch(from, to);
    const RideFigures figures = ridefigures::of(part);
    for (const ridesheet::Figure &f : shownFigures(figures, part, false))
        m_stretchTexts.insert(f.key, f.text);
    // In the row of the start the stretch shows its range instead, such as km 12 to 15.5. Without
    // a distance for both ends the entry is missing and the cell stays empty.
    if (from < m_km.size() && to < m_km.size())
        m_stretchTexts.insert(u"start"_s,
            u"km "_s + regional::formatNumber(m_km[from], u"##0.0"_s) + u" bis "_s
                + regional::formatNumber(m_km[to], u"##0.0"_s));
    m_lblAbschnitt->setText(u"<b>Abschnitt</b>"_s);
    // Goes over the labels and not over the new texts, so a figure this stretch lacks is emptied
    // instead of keeping the value of the one before.
    for (auto it = m_stretch.cbegin(); it != m_stretch.cend(); ++it)
        it.value()->setText(m_stretchTexts.value(it.key()));
}
