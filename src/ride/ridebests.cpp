/*
 * Three helpers that tie a ride's window to the store of best efforts: a check box that leaves the
 * ride out, the choice of a stretch by its seconds, and a label with the time per power zone. The
 * box and the label reach the store through a BestEffortStore built on the context's database for
 * the call, so nothing is kept here in between. The stretch works on the window's own recording
 * and needs no store. The helpers don't call each other and can be used in whatever order the
 * window likes.
 */
#include "ride/ridebests.h"

#include "core/besteffort.h"
#include "core/powerload.h"
#include "core/regional.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "ride/frmfahrt.h"
#include "ride/ridesheet.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ridebests {

// The handler keeps `ctx` by reference, so the context must outlive the box.
QWidget *leftOutBox(AppContext &ctx, qint64 rideId, QWidget *parent)
{
    const Result<BestEffortStore::Mark> mark = BestEffortStore(ctx.database).mark(rideId);
    if (!mark)
        return nullptr;
    QString tip = u"Die Fahrt zählt nicht für die Bestleistungen."_s;
    if (mark->spikes > 0)
        tip += u"\n%1 Messwerte außerhalb des Möglichen sind für die Bestleistungen ausgelassen."_s.arg(
            mark->spikes);
    auto *box
        = editdialog::named(new QCheckBox(u"Nicht für &Bestleistungen"_s, parent), u"chkNichtBest"_s, tip);
    // Set before the connection below, so that showing the stored state doesn't write it back.
    box->setChecked(mark->leftOut);
    QObject::connect(box, &QCheckBox::toggled, box, [&ctx, rideId, box](bool on) {
        if (const Result<void> done = BestEffortStore(ctx.database).setLeftOut(rideId, on); !done) {
            // Without the blocker, taking the tick back after a failed write would fire toggled
            // again and start a second write.
            const QSignalBlocker quiet(box);
            box->setChecked(!on);
            editdialog::tell(
                ctx.dialogs, box->window(), diary::failureText(done.error(), ctx.database.path()));
        }
    });
    return box;
}

void selectSeconds(FrmFahrt &window, double first, double last)
{
    const QList<double> &time = window.recording().time;
    // The search needs rising times; the half second takes in stamps slightly off the full second.
    // With samples at 0, 1, 2 and so on, 10 to 20 gives the bounds 9.5 and 19.5 and so the samples
    // 10 to 19.
    const qsizetype begin = std::lower_bound(time.cbegin(), time.cend(), first - 0.5) - time.cbegin();
    const qsizetype end = std::lower_bound(time.cbegin(), time.cend(), last - 0.5) - time.cbegin() - 1;
    // Fewer than two samples are no stretch; the window's selection then stays as it was.
    if (begin < end)
        window.selectStretch(begin, end);
}

QString addPowerZones(AppContext &ctx, const QDate &day, const Recording &recording, QLabel *after)
{
    const besteffort::PerSecond watts = besteffort::perSecond(recording, besteffort::Series::Power);
    // Null as well when `after` is null, has no parent, or sits in a layout that isn't a box; the
    // check below then ends the call.
    auto *box = after && after->parentWidget() ? qobject_cast<QBoxLayout *>(after->parentWidget()->layout())
                                               : nullptr;
    if (watts.values.isEmpty() || !box || !day.isValid())
        return {};
    QString text;
    const Result<std::optional<BestEffortStore::ThresholdOfDay>> found
        = BestEffortStore(ctx.database).thresholdOn(day);
    // A failed read and a day without a threshold end in the same text.
    if (!found || !*found) {
        text = u"Keine Leistungszonen: keine Schwellenleistung gesetzt und zu wenige Bestleistungen "
               "in den 90 Tagen bis zum %1, um sie zu schätzen."_s.arg(regional::shortDate(day));
    } else {
        const double threshold = (*found)->watts;
        const QString source = (*found)->set
            ? u"gesetzt in „Puls- und Leistungswerte“"_s
            : u"kritische Leistung der 90 Tage bis zum %1"_s.arg(regional::shortDate(day));
        const std::array<double, powerload::zoneCount> seconds
            = powerload::secondsInZones(watts.values, threshold);
        QStringList zones;
        for (int z = 0; z < powerload::zoneCount; ++z) {
            // Zone z runs from zoneBounds[z - 1] to zoneBounds[z]; the first has no lower bound
            // and the last no upper one, which an empty text marks. Bounds are shares, so 0.9
            // would read 90.
            const QString from
                = z == 0 ? QString() : regional::wholeNumber(powerload::zoneBounds[size_t(z - 1)] * 100);
            const QString to = z + 1 < powerload::zoneCount
                ? regional::wholeNumber(powerload::zoneBounds[size_t(z)] * 100)
                : QString();
            const QString range = from.isEmpty() ? u"unter %1 %"_s.arg(to)
                : to.isEmpty()                   ? u"ab %1 %"_s.arg(from)
                                                 : u"%1–%2 %"_s.arg(from, to);
            // One arg call for the three texts: the percent signs within `range` aren't searched
            // for place markers.
            zones << u"Z%1 (%2): %3"_s.arg(
                QString::number(z + 1), range, ridesheet::durationText(seconds[size_t(z)]));
        }
        text = u"Leistungszonen in Anteilen der Schwelle %1 W (%2):\n%3"_s.arg(
            regional::wholeNumber(threshold), source, zones.join(u" · "_s));
        if (const std::optional<double> load = powerload::load(watts.values, threshold))
            text += u"\nBelastung aus der Leistung: %1"_s.arg(regional::wholeNumber(*load));
    }
    auto *label = editdialog::named(new QLabel(text, after->parentWidget()), u"lblLeistungszonen"_s);
    label->setWordWrap(true);
    box->insertWidget(box->indexOf(after) + 1, label);
    return text;
}

} // namespace ridebests
