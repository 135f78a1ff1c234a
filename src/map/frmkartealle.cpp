/*
 * Shows the recorded rides of a period on one map and opens the recording of a ride picked there.
 * The period controls and the ridesChanged event lead to load, which replaces the tracks on the
 * map and the table of days and empties the list. A click on the map brings ride numbers to
 * picKarte_Click, which labels them from that table; the chosen row then carries its number to
 * cmdOeffnen_Click. The map source is read from the database at the start and again on
 * settingsChanged.
 */
#include "map/frmkartealle.h"

#include "core/regional.h"
#include "data/database.h"
#include "data/diaryevents.h"
#include "data/trackstore.h"
#include "map/allridesview.h"
#include "map/frmkarte.h"
#include "map/tileclient.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using editdialog::named;

// The view takes a reference to the tile client, so m_tiles must be declared, and thereby
// initialised, before m_map. Qt::Window makes this an ordinary window even though it has a parent.
FrmKarteAlle::FrmKarteAlle(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Window)
    , m_ctx(ctx)
    , m_tiles(new TileClient(FrmKarte::cachePath(ctx), this))
    , m_cboZeitraum(
          named(new QComboBox(this), u"cboZeitraum"_s, u"Die Fahrten welcher Zeit gezeigt werden"_s))
    , m_dtpVon(named(new QDateEdit(this), u"dtpVon"_s))
    , m_dtpBis(named(new QDateEdit(this), u"dtpBis"_s))
    , m_lblAnzahl(named(new QLabel(this), u"lblAnzahl"_s))
    , m_map(new AllRidesView(*m_tiles, this))
    , m_lstFahrten(named(new QListWidget(this), u"lstFahrten"_s, u"Die Fahrten an der angeklickten Stelle"_s))
    , m_cmdOeffnen(named(new QPushButton(u"Fahrt ö&ffnen"_s, this), u"cmdOeffnen"_s))
{
    setObjectName(u"frmKarteAlle"_s);
    setWindowTitle(u"Alle Fahrten auf der Karte"_s);
    // The order is fixed: load and cboZeitraum_Change test the index, with 0 for this year, 1 for
    // all and 2 for a span.
    m_cboZeitraum->addItems({u"dieses Jahr"_s, u"alle"_s, u"von … bis"_s});
    const QDate today = ctx.today();
    for (QDateEdit *d : {m_dtpVon, m_dtpBis}) {
        d->setDisplayFormat(u"dd.MM.yyyy"_s);
        d->setCalendarPopup(true);
    }
    // Set before the signals are connected, so these starting dates trigger no query.
    m_dtpVon->setDate(QDate(today.year(), 1, 1));
    m_dtpBis->setDate(today);

    auto *top = new QHBoxLayout;
    auto *lblZeitraum = named(new QLabel(u"&Zeitraum:"_s, this), u"lblZeitraum"_s);
    lblZeitraum->setBuddy(m_cboZeitraum);
    auto *lblBis = named(new QLabel(u"&bis"_s, this), u"lblBis"_s);
    lblBis->setBuddy(m_dtpBis);
    auto *lblVon = named(new QLabel(u"&von"_s, this), u"lblVon"_s);
    lblVon->setBuddy(m_dtpVon);
    top->addWidget(lblZeitraum);
    top->addWidget(m_cboZeitraum);
    top->addWidget(lblVon);
    top->addWidget(m_dtpVon);
    top->addWidget(lblBis);
    top->addWidget(m_dtpBis);
    top->addWidget(m_lblAnzahl, 1);
    auto *cmdKarte = named(
        new QPushButton(u"&Karte..."_s, this), u"cmdKarte"_s, u"Die Karte unter den Strecken wählen"_s);
    top->addWidget(cmdKarte);

    auto *side = new QVBoxLayout;
    side->addWidget(named(new QLabel(u"Fahrten an der Stelle:"_s, this), u"lblFahrten"_s));
    side->addWidget(m_lstFahrten, 1);
    side->addWidget(m_cmdOeffnen);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_map, 1);
    middle->addLayout(side);
    m_lstFahrten->setMaximumWidth(220);

    auto *cmdSchliessen = named(new QPushButton(u"&Schließen"_s, this), u"cmdSchliessen"_s);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSchliessen);
    // Keeps Enter, for instance after typing a date, from pressing one of these buttons.
    for (QPushButton *b : {cmdKarte, m_cmdOeffnen, cmdSchliessen})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // A choice that cannot be loaded is replaced by a default one, so the window opens in any
    // case.
    m_tiles->setChoice(mapsource::load(ctx.database).value_or(mapsource::Choice()));
    connect(&ctx.database.events(), &DiaryEvents::settingsChanged, this, [this] {
        m_tiles->setChoice(mapsource::load(m_ctx.database).value_or(mapsource::Choice()));
        // Another source may offer other tile levels, so the level is worked out anew; fit also
        // drops the picture drawn with the old tiles. A zoom or pan made by the user is given up
        // for this.
        m_map->fit();
    });
    connect(&ctx.database.events(), &DiaryEvents::ridesChanged, this, &FrmKarteAlle::load);
    connect(m_cboZeitraum, &QComboBox::currentIndexChanged, this, &FrmKarteAlle::cboZeitraum_Change);
    connect(m_dtpVon, &QDateEdit::dateChanged, this, &FrmKarteAlle::load);
    connect(m_dtpBis, &QDateEdit::dateChanged, this, &FrmKarteAlle::load);
    connect(m_map, &AllRidesView::clicked, this, &FrmKarteAlle::picKarte_Click);
    connect(m_lstFahrten, &QListWidget::itemDoubleClicked, this, &FrmKarteAlle::cmdOeffnen_Click);
    connect(m_cmdOeffnen, &QPushButton::clicked, this, &FrmKarteAlle::cmdOeffnen_Click);
    connect(cmdKarte, &QPushButton::clicked, this, &FrmKarteAlle::cmdKarte_Click);
    connect(cmdSchliessen, &QPushButton::clicked, this, &QDialog::close);
    // Sets the enabled state of the date fields and does the first load; until this call the map
    // has no tracks.
    cboZeitraum_Change();
    resize(screenfit::within(this, QSize(900, 640)).expandedTo(minimumSizeHint()));
}

void FrmKarteAlle::cboZeitraum_Change()
{
    const bool span = m_cboZeitraum->currentIndex() == 2;
    m_dtpVon->setEnabled(span);
    m_dtpBis->setEnabled(span);
    load();
}

void FrmKarteAlle::load()
{
    // For the entry "alle" both dates stay null and are handed on that way instead of as limits.
    QDate from, to;
    switch (m_cboZeitraum->currentIndex()) {
    case 0:
        from = QDate(m_ctx.today().year(), 1, 1);
        // Runs to the end of the year, so it is not the same as the span preset in the date
        // fields, which ends today.
        to = QDate(m_ctx.today().year(), 12, 31);
        break;
    case 2:
        from = m_dtpVon->date();
        to = m_dtpBis->date();
        break;
    default:
        break;
    }
    // The rows belong to the previous set of tracks, so they go before the query, whether it
    // succeeds or not.
    m_lstFahrten->clear();
    m_cmdOeffnen->setEnabled(false);
    const Result<QList<ThinTrack>> tracks = TrackStore(m_ctx.database).between(from, to);
    if (!tracks) {
        // Empties the map so that old tracks do not stay beside the failure text.
        m_map->setTracks({});
        m_lblAnzahl->setText(diary::failureText(tracks.error(), m_ctx.database.path()));
        return;
    }
    // Filled from the same result as the map, so that the rides a click reports find their day
    // here. setTracks also fits the view again, so a reload gives up the user's zoom.
    m_days.clear();
    for (const ThinTrack &t : *tracks)
        m_days.insert(t.ride, t.day);
    m_map->setTracks(*tracks);
    m_lblAnzahl->setText(tracks->size() == 1 ? u"1 Fahrt"_s : u"%1 Fahrten"_s.arg(tracks->size()));
}

// A click beside the tracks arrives as an empty list; it clears the rows and disables the button.
void FrmKarteAlle::picKarte_Click(const QList<qint64> &rides)
{
    m_lstFahrten->clear();
    for (const qint64 ride : rides) {
        // Passing the list to the constructor appends the item and makes the list its owner.
        auto *item
            = new QListWidgetItem(u"Fahrt vom "_s + regional::longDate(m_days.value(ride)), m_lstFahrten);
        // The row keeps the ride's number, since two rides of one day have the same text.
        item->setData(Qt::UserRole, ride);
    }
    if (m_lstFahrten->count() > 0)
        m_lstFahrten->setCurrentRow(0);
    m_cmdOeffnen->setEnabled(m_lstFahrten->count() > 0);
}

void FrmKarteAlle::cmdOeffnen_Click()
{
    const QListWidgetItem *item = m_lstFahrten->currentItem();
    // The list may have no current row, and then there is nothing to open.
    if (!item)
        return;
    m_ctx.navigate.openRecording(item->data(Qt::UserRole).toLongLong(), this);
}

void FrmKarteAlle::cmdKarte_Click()
{
    // open returns at once, so the dialog must outlive this method: it is created on the heap and
    // deletes itself on closing. No result is collected here; a new choice arrives through
    // settingsChanged.
    auto *dialog = new FrmKarte(m_ctx, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
