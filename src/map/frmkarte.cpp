/*
 * Edits the choice of map source and stores it in the database. The constructor fills the controls
 * from the saved choice, then connects the signals and runs the change handler once to bring
 * fields and notices into line. OK checks what the chosen source needs, then saves; a failure at
 * any step is reported and leaves the dialog open with its entries. Emptying the tile cache stands
 * apart from this: it takes effect at once, and cancelling the dialog does not undo it.
 */
#include "map/frmkarte.h"

#include "core/maptiles.h"
#include "core/regional.h"
#include "data/database.h"
#include "data/mbtiles.h"
#include "data/tilecache.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"
#include "ui/screenfit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using editdialog::named;

namespace {

// Returns the label so that it can be wrapped inside the constructor's initialiser list. Selection
// by mouse lets the user copy the attribution and the terms.
QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Static, so that a window with a tile client of its own can ask for the same file. Both must
// agree on it, or emptying the cache here would miss the tiles used there.
QString FrmKarte::cachePath(const AppContext &ctx)
{
    return Paths::joinFolder(ctx.paths.dataDir(), TileCache::fileName());
}

FrmKarte::FrmKarte(AppContext &ctx, QWidget *parent)
    : QDialog(parent)
    , m_ctx(ctx)
    , m_cboQuelle(named(new QComboBox(this), u"cboQuelle"_s, u"Woher die Karte unter den Strecken kommt"_s))
    , m_txtAdresse(named(new QLineEdit(this), u"txtAdresse"_s,
          u"Die Adresse der Kacheln mit {z}, {x} und {y}, z.B. https://kacheln.example/{z}/{x}/{y}.png"_s))
    , m_txtDatei(named(new QLineEdit(this), u"txtDatei"_s, u"Eine MBTiles-Datei für die Karte ohne Netz"_s))
    , m_cmdDatei(named(new QPushButton(u"&Suchen..."_s, this), u"cmdDatei"_s))
    , m_lblNamensnennung(wrapped(named(new QLabel(this), u"lblNamensnennung"_s)))
    , m_lblBedingungen(wrapped(named(new QLabel(this), u"lblBedingungen"_s)))
    , m_lblZwischenspeicher(named(new QLabel(this), u"lblZwischenspeicher"_s))
    , m_cmdLeeren(named(new QPushButton(u"&Zwischenspeicher leeren"_s, this), u"cmdLeeren"_s,
          u"Die gespeicherten Kacheln löschen; sie werden bei Bedarf neu geholt"_s))
{
    setObjectName(u"frmKarte"_s);
    setWindowTitle(u"Karte"_s);
    // The order of the names must match the values of mapsource::Kind, because the index is cast
    // to a Kind and back without a table.
    m_cboQuelle->addItems(mapsource::names());
    // Push buttons in a dialog are auto-default from the start; without this, Enter could press
    // one of these instead of OK.
    m_cmdDatei->setAutoDefault(false);
    m_cmdLeeren->setAutoDefault(false);

    auto *grid = new QGridLayout;
    // Adds a caption and its box as one row of the grid. The buddy makes the caption's mnemonic
    // lead to the box.
    const auto row = [&](int r, const QString &caption, const QString &name, QWidget *box) {
        auto *label = named(new QLabel(caption, this), name);
        label->setBuddy(box);
        grid->addWidget(label, r, 0);
        grid->addWidget(box, r, 1);
    };
    row(0, u"&Quelle:"_s, u"lblQuelle"_s, m_cboQuelle);
    row(1, u"&Adresse:"_s, u"lblAdresse"_s, m_txtAdresse);
    auto *fileRow = new QWidget(this);
    auto *fileLayout = new QHBoxLayout(fileRow);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(m_txtDatei, 1);
    fileLayout->addWidget(m_cmdDatei);
    row(2, u"&Datei:"_s, u"lblDatei"_s, fileRow);
    grid->addWidget(m_lblNamensnennung, 3, 0, 1, 2);
    grid->addWidget(m_lblBedingungen, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *cacheRow = new QHBoxLayout;
    cacheRow->addWidget(m_lblZwischenspeicher, 1);
    cacheRow->addWidget(m_cmdLeeren);

    const editdialog::Buttons buttons = editdialog::buttonRow(
        this, u"OK"_s, u"cmdOK"_s, [this] { cmdOK_Click(); }, u"Abbrechen"_s);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(cacheRow);
    layout->addStretch(1);
    layout->addWidget(buttons.box);

    // If loading fails, the controls just keep their initial state and the dialog stays usable.
    const Result<mapsource::Choice> choice = mapsource::load(ctx.database);
    if (choice) {
        m_cboQuelle->setCurrentIndex(int(choice->kind));
        m_txtAdresse->setText(choice->address);
        m_txtDatei->setText(choice->file);
    }
    connect(m_cboQuelle, &QComboBox::currentIndexChanged, this, &FrmKarte::cboQuelle_Change);
    connect(m_cmdDatei, &QPushButton::clicked, this, &FrmKarte::cmdDatei_Click);
    connect(m_cmdLeeren, &QPushButton::clicked, this, &FrmKarte::cmdLeeren_Click);
    // Needed even after the index was set above: the signal was not yet connected then, and
    // setting an index that is already current emits none.
    cboQuelle_Change();
    showCacheSize();
    resize(screenfit::within(this, QSize(560, 300)).expandedTo(minimumSizeHint()));
}

// Fields of the other sources are disabled but not emptied, so switching to and fro loses no typed
// address or file name.
void FrmKarte::cboQuelle_Change()
{
    const auto kind = mapsource::Kind(m_cboQuelle->currentIndex());
    m_txtAdresse->setEnabled(kind == mapsource::Kind::Address);
    m_txtDatei->setEnabled(kind == mapsource::Kind::File);
    m_cmdDatei->setEnabled(kind == mapsource::Kind::File);
    const QString attribution = mapsource::attribution(kind);
    m_lblNamensnennung->setText(attribution.isEmpty() ? QString() : u"Namensnennung: "_s + attribution);
    m_lblBedingungen->setText(mapsource::terms(kind));
}

void FrmKarte::cmdDatei_Click()
{
    const QString file = m_ctx.dialogs.openFileName(this,
        {u"MBTiles-Datei öffnen"_s, u"MBTiles-Dateien (*.mbtiles)|*.mbtiles|Alle Dateien (*.*)|*.*"_s,
            m_txtDatei->text()});
    // An empty name leaves the present entry as it was.
    if (!file.isEmpty())
        m_txtDatei->setText(file);
}

void FrmKarte::showCacheSize()
{
    TileCache cache(cachePath(m_ctx));
    const Result<qint64> bytes = cache.bytes();
    // Bytes become units of 1024 times 1024: 5,242,880 bytes are 5.0 MB. If the size cannot be
    // read, the label says so and no message box appears.
    m_lblZwischenspeicher->setText(bytes ? u"Zwischenspeicher: "_s
                + regional::formatNumber(double(*bytes) / (1024.0 * 1024.0), u"0.0"_s) + u" MB"_s
                                         : u"Zwischenspeicher: nicht lesbar"_s);
}

void FrmKarte::cmdLeeren_Click()
{
    TileCache cache(cachePath(m_ctx));
    // On failure the shown size stays as it was, and the message can name the cache file.
    if (const Result<void> cleared = cache.clear(); !cleared)
        return editdialog::tell(m_ctx.dialogs, this, diary::failureText(cleared.error(), cache.path()));
    // Reads the size afresh instead of assuming zero.
    showCacheSize();
}

void FrmKarte::cmdOK_Click()
{
    mapsource::Choice choice;
    choice.kind = mapsource::Kind(m_cboQuelle->currentIndex());
    // Trimmed before the checks, so that blanks from pasting neither fail the test nor get stored.
    choice.address = m_txtAdresse->text().trimmed();
    choice.file = m_txtDatei->text().trimmed();
    // The address is checked only while it is the chosen source; otherwise the text is handed to
    // save as typed.
    if (choice.kind == mapsource::Kind::Address && !maptiles::isTemplate(choice.address))
        return editdialog::tell(m_ctx.dialogs, this,
            u"Die Adresse muss mit http:// oder https:// beginnen und {z}, {x} und {y} enthalten."_s,
            m_txtAdresse);
    if (choice.kind == mapsource::Kind::File) {
        // Opens the file on trial, so that a bad one is noticed here and not when the map is
        // drawn. The object lives just for this block, before anything is saved.
        MbTiles file(choice.file);
        if (const Result<void> opened = file.open(); !opened)
            return editdialog::tell(m_ctx.dialogs, this,
                opened.error() == diary::Failure::Missing
                    ? u"Die Datei \"%1\" gibt es nicht."_s.arg(choice.file)
                    : u"Die Datei \"%1\" ist keine lesbare MBTiles-Datei."_s.arg(choice.file),
                m_txtDatei);
    }
    // Saving comes before accept, so a caller that sees the dialog accepted can rely on the choice
    // having been stored.
    if (const Result<void> saved = mapsource::save(m_ctx.database, choice); !saved)
        return editdialog::tell(
            m_ctx.dialogs, this, diary::failureText(saved.error(), m_ctx.database.path()));
    accept();
}
