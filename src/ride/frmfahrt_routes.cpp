// The ride window's routes and stretches: its track kept as the track of a route, the chosen
// stretch saved as a stretch of its own, the rides of its route, and the stretches it rides
// with its rank on each.

#include "core/regional.h"
#include "data/database.h"
#include "data/routetrackstore.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "ride/ridebests.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/routetexts.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A name typed or picked from a list: "Als Strecke speichern" (frmStreckeAusFahrt) and
// "Abschnitt speichern" (frmAbschnittSpeichern). Opened without blocking; OK with an empty
// name asks for one.
class NameDialog : public QDialog
{
public:
    // Closing deletes the dialog, so the callers create it with new, connect to accepted() and
    // call open(), which returns at once. They read text() in that handler, while the dialog still
    // exists. The items are only proposals; a name outside the list is just as good.
    NameDialog(AppContext &ctx, const QString &name, const QString &title, const QString &label,
        const QString &boxName, const QStringList &items, QWidget *parent)
        : QDialog(parent)
        , m_ctx(ctx)
        , m_box(new QComboBox(this))
    {
        setObjectName(name);
        setWindowTitle(title);
        setAttribute(Qt::WA_DeleteOnClose);
        auto *lbl = new QLabel(label, this);
        m_box->setObjectName(boxName);
        m_box->setEditable(true);
        // Enter in an editable box would otherwise add the typed text to the list.
        m_box->setInsertPolicy(QComboBox::NoInsert);
        m_box->addItems(items);
        // Filling an empty combo box makes its first item current. Without these two lines OK
        // would accept the first name on the list though nobody chose it.
        m_box->setCurrentIndex(-1);
        m_box->setEditText({});
        m_box->setMinimumContentsLength(30);
        lbl->setBuddy(m_box);
        auto *ok = new QPushButton(u"OK"_s, this);
        ok->setObjectName(u"cmdOK"_s);
        ok->setDefault(true);
        auto *cancel = new QPushButton(u"Abbrechen"_s, this);
        cancel->setObjectName(u"cmdAbbrechen"_s);
        // accept() is reached only with a name, so the accepted() handlers need not check for an
        // empty one.
        connect(ok, &QPushButton::clicked, this, [this] {
            if (text().isEmpty()) {
                m_ctx.dialogs.message(this, u"Bitte einen Namen eingeben."_s, u"Achtung"_s, MsgButtons::Ok,
                    MsgIcon::Exclamation);
                return;
            }
            accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(lbl);
        layout->addWidget(m_box);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
    }

    // Trimmed, so a name of nothing but blanks counts as empty in the check on OK.
    QString text() const { return m_box->currentText().trimmed(); }

private:
    AppContext &m_ctx;
    QComboBox *m_box;
};

// Sorts by regional::sortKey() instead of by character code. The sort is stable, so names with
// equal keys keep the order in which they came.
QStringList germanOrder(QStringList names)
{
    // Routes whose name was blank arrive here as empty strings after the caller's trimming and
    // would show as blank lines in the list.
    names.removeAll(QString());
    names.removeDuplicates();
    std::stable_sort(names.begin(), names.end(),
        [](const QString &a, const QString &b) { return regional::sortKey(a) < regional::sortKey(b); });
    return names;
}

} // namespace

// Expects the last item of `left` to be its stretch, since everything goes in just before it. The
// two buttons that need a track start disabled, and loadStretches() enables them.
void FrmFahrt::buildRouteControls(QVBoxLayout *left)
{
    QWidget *column = left->parentWidget();
    m_cmdAlsStrecke = new QPushButton(u"Als &Strecke speichern..."_s, column);
    m_cmdAlsStrecke->setObjectName(u"cmdAlsStrecke"_s);
    m_cmdAlsStrecke->setToolTip(u"Die Spur dieser Fahrt als Spur einer Strecke speichern"_s);
    m_cmdAbschnitt = new QPushButton(u"Abschnitt s&peichern..."_s, column);
    m_cmdAbschnitt->setObjectName(u"cmdAbschnitt"_s);
    m_cmdAbschnitt->setToolTip(u"Den gewählten Abschnitt speichern und in allen Fahrten suchen"_s);
    auto *rides = new QPushButton(u"Fahrten der Stre&cke..."_s, column);
    rides->setObjectName(u"cmdStreckeFahrten"_s);
    rides->setToolTip(u"Alle Fahrten der Strecke dieser Fahrt mit ihrer Bestzeit"_s);
    // Below the zones, before the room that is left: the buttons one below the other (the
    // figures' column stays as narrow as they are), then the list.
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdAlsStrecke);
    buttons->addWidget(m_cmdAbschnitt);
    buttons->addWidget(rides);
    // Push buttons inside a dialog are auto-default, so Enter in another field could press one of
    // them.
    for (QPushButton *b : {m_cmdAlsStrecke, m_cmdAbschnitt, rides})
        b->setAutoDefault(false);
    m_cmdAlsStrecke->setEnabled(false); // until a track is read
    m_cmdAbschnitt->setEnabled(false);
    connect(m_cmdAlsStrecke, &QPushButton::clicked, this, &FrmFahrt::cmdAlsStrecke_Click);
    connect(m_cmdAbschnitt, &QPushButton::clicked, this, &FrmFahrt::cmdAbschnitt_Click);
    connect(rides, &QPushButton::clicked, this, &FrmFahrt::cmdStreckeFahrten_Click);

    m_lstAbschnitte = new QListWidget(column);
    m_lstAbschnitte->setObjectName(u"lstAbschnitteFahrt"_s);
    m_lstAbschnitte->setToolTip(u"Die Abschnitte dieser Fahrt mit ihrem Rang: ein Klick wählt den Abschnitt, "
                                "ein Doppelklick zeigt alle Leistungen darauf"_s);
    m_lstAbschnitte->setMaximumHeight(90);
    m_lstAbschnitte->hide();
    // With 5 items, the stretch at index 4, the spacing goes to 4, the buttons to 5 and the list
    // to 6; the stretch ends up at 7 and still takes the room that is left.
    const int room = left->count() - 1; // the stretch at the end
    left->insertSpacing(room, 6);
    left->insertLayout(room + 1, buttons);
    left->insertWidget(room + 2, m_lstAbschnitte);
    // The row indexes m_stretchSeconds. The check covers -1, sent when the list loses its current
    // row, and a row whose seconds are not stored yet. The end is passed one past the stored
    // second: 120 to 300 goes out as 120 and 301.
    connect(m_lstAbschnitte, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_stretchSeconds.size())
            ridebests::selectSeconds(*this, m_stretchSeconds[row].first, m_stretchSeconds[row].second + 1);
    });
    connect(m_lstAbschnitte, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        m_ctx.navigate.openStretches(item->data(Qt::UserRole).toLongLong(), false, this);
    });
}

// Needs m_recording and m_rideId of the ride to be in place. It can be called again for another
// ride, as list and seconds are emptied first. A failed query is treated like a ride without
// stretches: the list is hidden and no message appears.
void FrmFahrt::loadStretches()
{
    // A track means one latitude per sample and at least two samples. Latitudes may still be NaN,
    // which is why the click handlers filter the points themselves.
    const bool track = m_recording.lat.size() == m_recording.size() && m_recording.size() > 1;
    m_cmdAlsStrecke->setEnabled(track);
    m_cmdAbschnitt->setEnabled(track);
    m_lstAbschnitte->clear();
    m_stretchSeconds.clear();
    const Result<QList<StretchEffort>> efforts = RouteTrackStore(m_ctx.database).effortsOfRide(m_rideId);
    if (!efforts || efforts->isEmpty()) {
        m_lstAbschnitte->hide();
        return;
    }
    for (const StretchEffort &e : *efforts) {
        auto *item = new QListWidgetItem(u"%1: %2 (%3)"_s.arg(
            e.name, routetexts::timeText(e.seconds), routetexts::rankText(e.rank, e.of)));
        // The stretch's id travels with the item, for the double click that opens it.
        item->setData(Qt::UserRole, e.stretch);
        m_lstAbschnitte->addItem(item);
        // Added in the same pass as the item, so that entry n belongs to row n. Sorting or
        // filtering the list alone would make a click choose the wrong seconds.
        m_stretchSeconds.append({e.first, e.last});
    }
    m_lstAbschnitte->show();
}

// The catalogue is read once, for the proposals and for the question about replacing a track. If
// it can't be read, the dialog opens with an empty list and a name can still be typed.
void FrmFahrt::cmdAlsStrecke_Click()
{
    const Result<QList<CatalogueRoute>> routes = RouteTrackStore(m_ctx.database).routes();
    QStringList names;
    if (routes)
        for (const CatalogueRoute &r : *routes)
            names << r.name.trimmed();
    auto *dialog = new NameDialog(m_ctx, u"frmStreckeAusFahrt"_s, u"Als Strecke speichern"_s,
        u"&Strecke (neu oder aus dem Katalog):"_s, u"txtStrecke"_s, germanOrder(names), this);
    // `routes` is captured by value because the handler runs long after this function has
    // returned.
    connect(dialog, &QDialog::accepted, this, [this, dialog, routes] {
        // Cut to 30 characters before the comparison, so the catalogue is searched for the very
        // name that will be saved.
        const QString name = dialog->text().left(30);
        if (routes) {
            // Asks only when the route of that name already has a track. Any answer but Yes
            // returns before saveRoute(), leaving the route as it was; after Yes the loop ends at
            // the break, so the question comes once.
            for (const CatalogueRoute &r : *routes) {
                if (r.name == name && r.hasTrack
                    && m_ctx.dialogs.message(this,
                           u"Die Strecke „%1“ hat schon eine Spur. Durch die Spur dieser Fahrt ersetzen?"_s
                               .arg(name),
                           u"Als Strecke speichern"_s, MsgButtons::YesNo, MsgIcon::Question)
                        != MsgAnswer::Yes)
                    return;
                if (r.name == name)
                    break;
            }
        }
        // Samples without a position are left out, so the track can have fewer points than the
        // recording and its indices are not sample numbers. Each point holds the latitude as x and
        // the longitude as y.
        QList<QPointF> track;
        for (qsizetype i = 0; i < m_recording.lat.size() && i < m_recording.lon.size(); ++i)
            if (!std::isnan(m_recording.lat[i]) && !std::isnan(m_recording.lon[i]))
                track.append(QPointF(m_recording.lat[i], m_recording.lon[i]));
        // The length goes over in kilometres: 42500 m become 42.5.
        const Result<qint64> saved = RouteTrackStore(m_ctx.database)
                                         .saveRoute(name, m_ride.art.trimmed(), m_figures.metres / 1000,
                                             m_figures.ascent, track, m_rideId);
        if (!saved) {
            m_ctx.dialogs.message(this,
                u"Die Strecke konnte nicht gespeichert werden.\r\n"_s
                    + diary::failureText(saved.error(), m_ctx.database.path()),
                {}, MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // A ride that already names a route keeps it. The copy held by the window is updated too,
        // so cmdStreckeFahrten_Click() finds the route without reading the ride again.
        if (m_ride.strecke.trimmed().isEmpty())
            m_ride.strecke = name;
    });
    dialog->open();
}

// Takes the samples chosen in the profile, both ends included, and collects their positions before
// asking for a name.
void FrmFahrt::cmdAbschnitt_Click()
{
    const qsizetype from = m_profile->selectionFrom(), to = m_profile->selectionTo();
    // No selection is kept as 1 to 0, so `from >= to` catches it along with a single sample. The
    // last test keeps the end within the recording.
    if (!m_loaded || from < 0 || from >= to || to >= m_recording.size()) {
        m_ctx.dialogs.message(this,
            u"Bitte zuerst einen Abschnitt wählen: über das Profil ziehen oder eine Runde oder einen Anstieg "
            "anklicken."_s,
            u"Abschnitt speichern"_s, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    QList<QPointF> points;
    // Bounded by both coordinate lists as well as by `to`, since a recording without a track can
    // have samples but no positions.
    for (qsizetype i = from; i <= to && i < m_recording.lat.size() && i < m_recording.lon.size(); ++i)
        if (!std::isnan(m_recording.lat[i]) && !std::isnan(m_recording.lon[i]))
            points.append(QPointF(m_recording.lat[i], m_recording.lon[i]));
    // Missing positions are dropped above, so a long selection can still end up with none or one
    // point, too few for a line.
    if (points.size() < 2) {
        m_ctx.dialogs.message(this, u"Der gewählte Abschnitt hat keine Spur."_s, u"Abschnitt speichern"_s,
            MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    auto *dialog = new NameDialog(m_ctx, u"frmAbschnittSpeichern"_s, u"Abschnitt speichern"_s,
        u"&Name des Abschnitts:"_s, u"txtAbschnitt"_s, {}, this);
    // The points are a copy made at the click, so what is saved doesn't depend on the selection at
    // the time OK is pressed.
    connect(dialog, &QDialog::accepted, this, [this, dialog, points] {
        const Result<qint64> id = RouteTrackStore(m_ctx.database).addStretch(dialog->text(), points);
        if (!id) {
            m_ctx.dialogs.message(this,
                u"Der Abschnitt konnte nicht gespeichert werden.\r\n"_s
                    + diary::failureText(id.error(), m_ctx.database.path()),
                {}, MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
        // Reached only after a successful save, so the stretch opened is the one just stored.
        m_ctx.navigate.openStretches(*id, true, this);
    });
    dialog->open();
}

// Uses the name held in m_ride, trimmed: a route of blanks counts as none, and the same trimmed
// form is passed on.
void FrmFahrt::cmdStreckeFahrten_Click()
{
    if (m_ride.strecke.trimmed().isEmpty()) {
        m_ctx.dialogs.message(this,
            u"Diese Fahrt hat keine Strecke. Sie lässt sich im Tagebuch eintragen oder mit „Als Strecke "
            "speichern...“ anlegen."_s,
            u"Fahrten der Strecke"_s, MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    m_ctx.navigate.openRoute(m_ride.strecke.trimmed(), this);
}
