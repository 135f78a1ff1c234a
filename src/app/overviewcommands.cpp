#include "app/overviewcommands.h"

#include "analysis/expdb.h"
#include "analysis/frmsusort.h"
#include "calc/calculators.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"

namespace overview {

const QList<WindowCommand> &windowCommands()
{
    using S = ShowMode;
    static const QList<WindowCommand> all = {
        {.id = QStringLiteral("frmNeuStrecken"),
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuStrecken},
        {.id = QStringLiteral("frmAltStrec"),
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmAltStrec},
        {.id = QStringLiteral("frmKMH"), .show = S::Modeless, .busy = true, .create = createFrmKMH},
        {.id = QStringLiteral("frmNeuTE"),
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuTE},
        {.id = QStringLiteral("frmAltTE"),
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmAltTE},
        {.id = QStringLiteral("FrmSuSort"),
            .show = S::Modeless,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new FrmSuSort(ctx, owner); }},
        {.id = QStringLiteral("frmNeuRenn"),
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmNeuRenn},
        {.id = QStringLiteral("frmaltRenn"),
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmaltRenn},
        {.id = QStringLiteral("frmErgoTest"),
            .show = S::Modal,
            .busy = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmErgoTest},
        {.id = QStringLiteral("frmaltErgo"),
            .show = S::Modal,
            .busy = true,
            .refreshFirst = true,
            .flag = true,
            .needsDiary = true,
            .create = createFrmaltErgo},
        {.id = QStringLiteral("frmBMI"), .show = S::Modeless, .create = createFrmBMI},
        {.id = QStringLiteral("Bio"), .show = S::Modeless, .busy = true, .create = createBio},
        {.id = QStringLiteral("ExpDB"),
            .show = S::ModalWithoutOwner,
            .create = [](AppContext &ctx, QWidget *owner) -> QWidget * { return new ExpDB(ctx, owner); }},
    };
    return all;
}

const WindowCommand *windowCommand(const QString &id)
{
    for (const WindowCommand &c : windowCommands())
        if (c.id == id)
            return &c;
    return nullptr;
}

const QList<ReportCommand> &reportCommands()
{
    static const QList<ReportCommand> all = {
        {QStringLiteral("Tagebu.rpt"), QStringLiteral("Trainings - Tagebuch")}, // 0: cmdbut(0)
        {QStringLiteral("KMg.rpt"), QStringLiteral("KM - Bericht / Grafik")}, // 1: cmdbut(4)
        {QStringLiteral("Ming.rpt"), QStringLiteral("Stunden - Bericht / Grafik")}, // 2: cmdbut(2)
        {QStringLiteral("strecken.rpt"), QStringLiteral("Strecken - Bericht ")}, // 3: cmdbut(3)
        {QStringLiteral("strecken.rpt"), QStringLiteral("Strecken - Bericht")}, // 4: menu Strecken
        {QStringLiteral("mtbtp.rpt"), QStringLiteral("Trainingsplan 1 MTB")}, // 5
        {QStringLiteral("TPlan2.rpt"), QStringLiteral("Trainingsplan 2 Rennrad")}, // 6
        {QStringLiteral("TPlan3.rpt"), QStringLiteral("Trainingsplan 3 Rennrad")}, // 7
        {QStringLiteral("renn.rpt"), QStringLiteral("Rennen - Bericht")}, // 8
        {QStringLiteral("ergo.rpt"), QStringLiteral("Ergometer Tests - Bericht")}, // 9
    };
    return all;
}

const QList<MenuDef> &menus()
{
    static const QList<MenuDef> all = {
        {QStringLiteral("mnuDatei"), QStringLiteral("&Datei"),
            {{QStringLiteral("mnuImportieren"), QStringLiteral("&Importieren..."), QStringLiteral("import")},
                {QStringLiteral("mnuStrich0"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuDateiEnde"), QStringLiteral("&Beenden"), QStringLiteral("quit")}}},
        {QStringLiteral("mnuStrecken"), QStringLiteral("&Strecken"),
            {{QStringLiteral("mnuNeueStrecke"), QStringLiteral("&Neue Strecke..."),
                 QStringLiteral("frmNeuStrecken")},
                {QStringLiteral("mnuAlteStrecken"), QStringLiteral("&Alte Stecken..."),
                    QStringLiteral("frmAltStrec")},
                {QStringLiteral("mnuStrich1"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuStreckenBericht"), QStringLiteral("&Bericht"),
                    QStringLiteral("report:4")},
                {QStringLiteral("mnuStrich2"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuStundenmittel"), QStringLiteral("&Stundenmittel..."),
                    QStringLiteral("frmKMH")}}},
        {QStringLiteral("mnuTraining"), QStringLiteral("&Training"),
            {{QStringLiteral("mnuNeueTE"), QStringLiteral("&Neue TE..."), QStringLiteral("frmNeuTE")},
                {QStringLiteral("mnuAlteTE"), QStringLiteral("&Alte TE..."), QStringLiteral("frmAltTE")},
                {QStringLiteral("mnuStrich3"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuSuchen"), QStringLiteral("&Suchen + Sortieren..."),
                    QStringLiteral("FrmSuSort")},
                {QStringLiteral("mnuStrich4"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuTPlan1"), QStringLiteral("T.Plan &1 MTB "), QStringLiteral("report:5")},
                {QStringLiteral("mnuTPlan2"), QStringLiteral("T.Plan &2 RR"), QStringLiteral("report:6")},
                {QStringLiteral("mnuTPlan3"), QStringLiteral("T.Plan &3 RR"), QStringLiteral("report:7")}}},
        {QStringLiteral("mnuRennen"), QStringLiteral("&Rennen"),
            {{QStringLiteral("mnuNeuesRennen"), QStringLiteral("&Neues Rennen..."),
                 QStringLiteral("frmNeuRenn")},
                {QStringLiteral("mnuAlteRennen"), QStringLiteral("&Alte Rennen..."),
                    QStringLiteral("frmaltRenn")},
                {QStringLiteral("mnuStrich5"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuRennenBericht"), QStringLiteral("&Bericht "),
                    QStringLiteral("report:8")}}},
        {QStringLiteral("mnuKoerper"), QStringLiteral("&Körper"),
            {{QStringLiteral("mnuNeuerErgoTest"), QStringLiteral("&Neuer ErgoTest..."),
                 QStringLiteral("frmErgoTest")},
                {QStringLiteral("mnuAlteErgoTest"), QStringLiteral("&Alte ErgoTest..."),
                    QStringLiteral("frmaltErgo")},
                {QStringLiteral("mnuStrich6"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuKoerperBericht"), QStringLiteral("&Bericht"), QStringLiteral("report:9")},
                {QStringLiteral("mnuStrich7"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuGewicht"), QStringLiteral("&Gewicht..."), QStringLiteral("frmBMI")},
                {QStringLiteral("mnuBio"), QStringLiteral("Bi&orythmus..."), QStringLiteral("Bio")}}},
        {QStringLiteral("mnuHilfe"), QStringLiteral("&Hilfe"),
            {{QStringLiteral("mnuDBExport"), QStringLiteral("Datenbankexport..."), QStringLiteral("ExpDB")},
                {QStringLiteral("mnuStrich8"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuSikKopie"), QStringLiteral("&Datensicherung"), QStringLiteral("backup")},
                {QStringLiteral("mnuStrich9"), QStringLiteral("-"), {}},
                {QStringLiteral("mnuUeber"), QStringLiteral("&Über"), QStringLiteral("about")}}},
    };
    return all;
}

} // namespace overview
