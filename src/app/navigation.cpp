/*
 * Fills the table of callbacks through which other windows reach a ride. The context and the
 * overview are captured by reference, so both must live as long as the callbacks are used.
 */
#include "app/navigation.h"

#include "app/frmuebersicht.h"
#include "ride/frmfahrt.h"
#include "ride/ridebests.h"

namespace navigation {

AppContext::Navigation through(AppContext &ctx, FrmUebersicht &overview)
{
    AppContext::Navigation ways;
    ways.openRecording = [&ctx](qint64 ride, QWidget *from) {
        (new FrmFahrt(ctx, ride, from ? from->window() : nullptr))->show();
    };
    ways.openStretch = [&ctx](qint64 ride, double first, double last, QWidget *from) {
        auto *window = new FrmFahrt(ctx, ride, from ? from->window() : nullptr);
        // Selected before show(), so the window opens with the stretch already marked.
        ridebests::selectSeconds(*window, first, last);
        window->show();
    };
    ways.browseRide = [&overview](qint64 ride, QWidget *) { overview.browseRide(ride); };
    ways.enterRide = [&overview](const QDate &day, QWidget *) { overview.enterRide(day); };
    return ways;
}

} // namespace navigation
