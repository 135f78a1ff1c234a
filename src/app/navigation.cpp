#include "app/navigation.h"

#include "app/frmuebersicht.h"
#include "ride/frmfahrt.h"

#include <algorithm>

namespace navigation {

AppContext::Navigation through(AppContext &ctx, FrmUebersicht &overview)
{
    AppContext::Navigation ways;
    ways.openRecording = [&ctx](qint64 ride, QWidget *from) {
        (new FrmFahrt(ctx, ride, from ? from->window() : nullptr))->show();
    };
    ways.openStretch = [&ctx](qint64 ride, double first, double last, QWidget *from) {
        auto *window = new FrmFahrt(ctx, ride, from ? from->window() : nullptr);
        const QList<double> &time = window->recording().time;
        // The samples from the first at or after `first` to the last before `last`.
        const qsizetype begin = std::lower_bound(time.cbegin(), time.cend(), first - 0.5) - time.cbegin();
        const qsizetype end = std::lower_bound(time.cbegin(), time.cend(), last - 0.5) - time.cbegin() - 1;
        if (begin < end)
            window->selectStretch(begin, end);
        window->show();
    };
    ways.browseRide = [&overview](qint64 ride, QWidget *) { overview.browseRide(ride); };
    ways.enterRide = [&overview](const QDate &day, QWidget *) { overview.enterRide(day); };
    return ways;
}

} // namespace navigation
