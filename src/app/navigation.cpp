#include "app/navigation.h"

#include "app/frmuebersicht.h"
#include "ride/frmfahrt.h"
#include "ride/ridebests.h"
#include "training/frmabschnitte.h"
#include "training/frmstreckefahrten.h"

namespace navigation {

AppContext::Navigation through(AppContext &ctx, FrmUebersicht &overview)
{
    AppContext::Navigation ways;
    ways.openRecording = [&ctx](qint64 ride, QWidget *from) {
        (new FrmFahrt(ctx, ride, from ? from->window() : nullptr))->show();
    };
    ways.openStretch = [&ctx](qint64 ride, double first, double last, QWidget *from) {
        auto *window = new FrmFahrt(ctx, ride, from ? from->window() : nullptr);
        ridebests::selectSeconds(*window, first, last);
        window->show();
    };
    ways.openRoute = [&ctx](const QString &route, QWidget *from) {
        (new FrmStreckeFahrten(ctx, route, from ? from->window() : nullptr))->show();
    };
    ways.openStretches = [&ctx](qint64 stretch, bool search, QWidget *from) {
        auto *window = new FrmAbschnitte(ctx, from ? from->window() : nullptr);
        window->show();
        if (search)
            window->startSearch(stretch);
        else
            window->choose(stretch);
    };
    ways.browseRide = [&overview](qint64 ride, QWidget *) { overview.browseRide(ride); };
    ways.enterRide = [&overview](const QDate &day, QWidget *) { overview.enterRide(day); };
    return ways;
}

} // namespace navigation
