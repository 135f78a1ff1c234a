#include "ride/ridebests.h"

#include "data/besteffortstore.h"
#include "data/database.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QCheckBox>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace ridebests {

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
    box->setChecked(mark->leftOut);
    QObject::connect(box, &QCheckBox::toggled, box, [&ctx, rideId, box](bool on) {
        if (const Result<void> done = BestEffortStore(ctx.database).setLeftOut(rideId, on); !done) {
            const QSignalBlocker quiet(box);
            box->setChecked(!on);
            editdialog::tell(
                ctx.dialogs, box->window(), diary::failureText(done.error(), ctx.database.path()));
        }
    });
    return box;
}

} // namespace ridebests
