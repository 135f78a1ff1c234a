/*
 * Holds the overview's commands as tables: windows with the way they open, reports, menus and the
 * later parts of the status line. A menu entry refers to a window by its id and to a report by its
 * position, so the tables have to be changed together. Each table is a function-local static,
 * built on the first call and constant from then on, and the functions return references to it.
 * The factories and status parts in the tables run later, with the context their caller passes in.
 */
#include "app/overviewcommands.h"

#include "app/frmmaterial.h"
#include "app/startup.h"
#include "app/statusline.h"
#include "calc/calculators.h"
#include "data/materialstore.h"
#include "data/trainingloadstore.h"
#include "map/frmkarte.h"
#include "map/frmkartealle.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "search/expdb.h"
#include "search/frmsusort.h"
#include "training/frmabschnitte.h"
#include "training/frmbestleistungen.h"
#include "training/frmform.h"
#include "training/frmkalender.h"
#include "training/frmpuls.h"

using namespace Qt::StringLiterals;

namespace {

// Gives the constructor the signature of a WindowFactory, so the calendar's row can name a
// function. The window gets the owner passed on to it.
QWidget *createFrmKalender(AppContext &ctx, QWidget *owner)
{
    return new FrmKalender(ctx, owner);
}

} // namespace

namespace overview {

// The rows are found by id, so their order has no meaning, but an id must be unique: the search
// takes the first match. Adding a window needs a row here and, to be reached from the menu bar, an
// entry in menus() with the same id.
const QList<WindowCommand> &windowCommands()
{
    using S = ShowMode;
    // Designated initializers must follow the order of the fields in WindowCommand: busy,
    // refreshFirst, flag, needsDiary, create. The rows with refreshFirst are the four browsers
    // frmAltStrec, frmAltTE, frmaltRenn and frmaltErgo. Four rows go without needsDiary: frmKMH,
    // frmBMI, Bio and ExpDB. The factory of frmPuls drops the owner it is given, in keeping with
    // its mode ModalWithoutOwner.
    static const QList<WindowCommand> all = {
        {.id = u"frmNeuStrecken"_s,
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuStrecken},
        {.id = u"frmAltStrec"_s,
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmAltStrec},
        {.id = u"frmKMH"_s, .show = S::Modeless, .busy = true, .create = createFrmKMH},
        {.id = u"frmNeuTE"_s,
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuTE},
        {.id = u"frmAltTE"_s,
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmAltTE},
        {.id = u"FrmSuSort"_s,
            .show = S::Modeless,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmSuSort(ctx, owner); }},
        {.id = u"frmNeuRenn"_s,
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuRenn},
        {.id = u"frmaltRenn"_s,
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmaltRenn},
        {.id = u"frmErgoTest"_s,
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmErgoTest},
        {.id = u"frmaltErgo"_s,
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmaltErgo},
        {.id = u"frmKalender"_s,
            .show = S::Modeless,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmKalender},
        {.id = u"frmBMI"_s, .show = S::Modeless, .create = createFrmBMI},
        {.id = u"Bio"_s, .show = S::Modeless, .busy = true, .create = createBio},
        {.id = u"frmMaterial"_s,
            .show = S::Modeless,
            .busy = true,
            .needsDiary = true,
            .create = createFrmMaterial},
        {.id = u"ExpDB"_s,
            .show = S::ModalWithoutOwner,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new ExpDB(ctx, owner); }},
        {.id = u"frmForm"_s,
            .show = S::Modeless,
            .busy = true,
            .needsDiary = true,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmForm(ctx, owner); }},
        {.id = u"frmBestleistungen"_s,
            .show = S::Modeless,
            .busy = true,
            .needsDiary = true,
            .create
            = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmBestleistungen(ctx, owner); }},
        {.id = u"frmAbschnitte"_s,
            .show = S::Modeless,
            .busy = true,
            .needsDiary = true,
            .create
            = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmAbschnitte(ctx, owner); }},
        {.id = u"frmKarte"_s,
            .show = S::Modal,
            .needsDiary = true,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmKarte(ctx, owner); }},
        {.id = u"frmKarteAlle"_s,
            .show = S::Modeless,
            .busy = true,
            .needsDiary = true,
            .create
            = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmKarteAlle(ctx, owner); }},
        {.id = u"frmPuls"_s,
            .show = S::ModalWithoutOwner,
            .needsDiary = true,
            .create = [](AppContext &ctx, QWidget *) -> QWidget * { return new FrmPuls(ctx); }},
    };
    return all;
}

// Searches the table from the top and compares ids with regard to case: "frmaltRenn" finds its
// row, "frmAltRenn" finds none. The pointer leads into the static table, so it stays valid while
// the program runs and must not be deleted.
const WindowCommand *windowCommand(const QString &id)
{
    for (const WindowCommand &c : windowCommands())
        if (c.id == id)
            return &c;
    // Null for an unknown id, so a caller has to test the result before using it.
    return nullptr;
}

// The position of a row is its key: Report {8} in menus() means the row renn.rpt, "Rennen -
// Bericht". A row put in between or taken out would shift the later ones and make their menu items
// open another report, so new rows belong at the end.
const QList<ReportCommand> &reportCommands()
{
    // Rows 3 and 4 share the template strecken.rpt and differ by the blank at the end of the
    // title; they stay separate because the button and the menu item each use a number of their
    // own.
    static const QList<ReportCommand> all = {
        {u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s}, // 0: cmdbut(0)
        {u"KMg.rpt"_s, u"KM - Bericht / Grafik"_s}, // 1: cmdbut(4)
        {u"Ming.rpt"_s, u"Stunden - Bericht / Grafik"_s}, // 2: cmdbut(2)
        {u"strecken.rpt"_s, u"Strecken - Bericht "_s}, // 3: cmdbut(3)
        {u"strecken.rpt"_s, u"Strecken - Bericht"_s}, // 4: menu Strecken
        {u"mtbtp.rpt"_s, u"Trainingsplan 1 MTB"_s}, // 5
        {u"TPlan2.rpt"_s, u"Trainingsplan 2 Rennrad"_s}, // 6
        {u"TPlan3.rpt"_s, u"Trainingsplan 3 Rennrad"_s}, // 7
        {u"renn.rpt"_s, u"Rennen - Bericht"_s}, // 8
        {u"ergo.rpt"_s, u"Ergometer Tests - Bericht"_s}, // 9
    };
    return all;
}

// The menu bar from left to right, each menu with its entries from top to bottom. The type of the
// third value decides what an entry does: a QString opens a window, a Report a report, an Action
// goes to the overview, and {} leaves the command empty for a separator.
const QList<MenuDef> &menus()
{
    // A window id here is plain text that the compiler cannot check against windowCommands(). So
    // "mnuBio" holds "Bio", whose row says modeless, with hourglass and without the diary; a
    // misspelt id would find no row. Separators carry the caption "-" and still have an object
    // name each, so a new one needs a name not yet taken.
    static const QList<MenuDef> all = {
        {u"mnuDatei"_s, u"&Datei"_s,
            {{u"mnuImportieren"_s, u"&Importieren..."_s, Action::Import},
                {u"mnuKarte"_s, u"&Karte..."_s, u"frmKarte"_s},
                {u"mnuGeraete"_s, u"&Geräte und Ordner..."_s, Action::Devices}, {u"mnuStrich0"_s, u"-"_s, {}},
                {u"mnuDateiEnde"_s, u"&Beenden"_s, Action::Quit}}},
        {u"mnuStrecken"_s, u"&Strecken"_s,
            {{u"mnuNeueStrecke"_s, u"&Neue Strecke..."_s, u"frmNeuStrecken"_s},
                {u"mnuAlteStrecken"_s, u"&Alte Stecken..."_s, u"frmAltStrec"_s},
                {u"mnuStrich1"_s, u"-"_s, {}}, {u"mnuStreckenBericht"_s, u"&Bericht"_s, Report {4}},
                {u"mnuStrich2"_s, u"-"_s, {}}, {u"mnuStundenmittel"_s, u"&Stundenmittel..."_s, u"frmKMH"_s}}},
        {u"mnuTraining"_s, u"&Training"_s,
            {{u"mnuNeueTE"_s, u"&Neue TE..."_s, u"frmNeuTE"_s},
                {u"mnuAlteTE"_s, u"&Alte TE..."_s, u"frmAltTE"_s}, {u"mnuStrich3"_s, u"-"_s, {}},
                {u"mnuSuchen"_s, u"&Suchen + Sortieren..."_s, u"FrmSuSort"_s}, {u"mnuStrich4"_s, u"-"_s, {}},
                {u"mnuTPlan1"_s, u"T.Plan &1 MTB "_s, Report {5}},
                {u"mnuTPlan2"_s, u"T.Plan &2 RR"_s, Report {6}},
                {u"mnuTPlan3"_s, u"T.Plan &3 RR"_s, Report {7}},
                // New windows end the menu after one separator: calendar, form, material.
                {u"mnuStrichTraining"_s, u"-"_s, {}}, {u"mnuKalender"_s, u"&Kalender..."_s, u"frmKalender"_s},
                {u"mnuForm"_s, u"&Form..."_s, u"frmForm"_s},
                {u"mnuBestleistungen"_s, u"&Bestleistungen..."_s, u"frmBestleistungen"_s},
                {u"mnuAbschnitte"_s, u"&Abschnitte..."_s, u"frmAbschnitte"_s},
                {u"mnuMaterial"_s, u"&Material..."_s, u"frmMaterial"_s},
                {u"mnuKarteAlle"_s, u"Alle &Fahrten auf der Karte..."_s, u"frmKarteAlle"_s}}},
        {u"mnuRennen"_s, u"&Rennen"_s,
            {{u"mnuNeuesRennen"_s, u"&Neues Rennen..."_s, u"frmNeuRenn"_s},
                {u"mnuAlteRennen"_s, u"&Alte Rennen..."_s, u"frmaltRenn"_s}, {u"mnuStrich5"_s, u"-"_s, {}},
                {u"mnuRennenBericht"_s, u"&Bericht "_s, Report {8}}}},
        {u"mnuKoerper"_s, u"&Körper"_s,
            {{u"mnuNeuerErgoTest"_s, u"&Neuer ErgoTest..."_s, u"frmErgoTest"_s},
                {u"mnuAlteErgoTest"_s, u"&Alte ErgoTest..."_s, u"frmaltErgo"_s},
                {u"mnuStrich6"_s, u"-"_s, {}}, {u"mnuKoerperBericht"_s, u"&Bericht"_s, Report {9}},
                {u"mnuStrich7"_s, u"-"_s, {}}, {u"mnuGewicht"_s, u"&Gewicht..."_s, u"frmBMI"_s},
                {u"mnuBio"_s, u"Bi&orythmus..."_s, u"Bio"_s}, {u"mnuStrichPuls"_s, u"-"_s, {}},
                {u"mnuPuls"_s, u"&Pulswerte..."_s, u"frmPuls"_s}}},
        {u"mnuHilfe"_s, u"&Hilfe"_s,
            {{u"mnuDBExport"_s, u"Datenbankexport..."_s, u"ExpDB"_s}, {u"mnuStrich8"_s, u"-"_s, {}},
                {u"mnuSikKopie"_s, u"&Datensicherung"_s, Action::Backup},
                {u"mnuSikZurueck"_s, u"Datensicherung &zurückholen..."_s, Action::Restore},
                {u"mnuStrich9"_s, u"-"_s, {}}, {u"mnuUeber"_s, u"&Über"_s, Action::About}}},
    };
    return all;
}

// Each part is asked with the current context and day and answers with its text. An empty text
// means nothing to say, which is also how the two parts that read the diary answer when reading
// fails: the status line then shows less and no message appears.
const QList<StatusPart> &statusParts()
{
    // The order of the rows is the order in the line: form, the running refresh, worn parts.
    static const QList<StatusPart> all = {
        [](AppContext &ctx, const QDate &today) {
            // Two layers: the Result says whether reading worked, the optional inside it whether
            // there is a value for today. A failure ends here as an empty text, while a missing
            // value is passed on for statusline::form to word.
            const Result<std::optional<double>> form = TrainingLoadStore(ctx.database).todaysForm(today);
            return form ? statusline::form(*form) : QString();
        },
        // Figures and bests worked out again after the start, while that runs.
        [](AppContext &, const QDate &) { return startup::refreshText(); },
        // The worn parts, worst first.
        [](AppContext &ctx, const QDate &) {
            // An empty list is no failure and goes on to statusline::wornParts; an error gives the
            // empty text.
            const Result<QList<WornPart>> worn = MaterialStore(ctx.database).wornParts();
            return worn ? statusline::wornParts(*worn) : QString();
        },
    };
    return all;
}

} // namespace overview
