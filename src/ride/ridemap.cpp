#include "ride/ridemap.h"

#include "data/database.h"
#include "data/diaryevents.h"
#include "map/frmkarte.h"
#include "map/tileclient.h"
#include "ride/frmfahrt.h"
#include "ride/trackview.h"
#include "ui/appcontext.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace ridemap {

void attach(FrmFahrt &window, AppContext &ctx, TrackView &track, QBoxLayout &row)
{
    auto *tiles = new TileClient(FrmKarte::cachePath(ctx), &window);
    tiles->setObjectName(u"tileClient"_s);
    const auto follow = [&ctx, tiles, &track] {
        // A choice that cannot be read is no map: the track is drawn as before.
        tiles->setChoice(mapsource::load(ctx.database).value_or(mapsource::Choice()));
        track.setTiles(tiles);
    };
    follow();
    QObject::connect(&ctx.database.events(), &DiaryEvents::settingsChanged, tiles, follow);

    auto *cmdKarte = new QPushButton(u"&Karte..."_s, &window);
    cmdKarte->setObjectName(u"cmdKarte"_s);
    cmdKarte->setAutoDefault(false);
    cmdKarte->setToolTip(u"Die Karte unter der Strecke wählen"_s);
    row.addWidget(cmdKarte);
    QObject::connect(cmdKarte, &QPushButton::clicked, &window, [&window, &ctx] {
        // Window-modal and without a loop of its own: the ride window follows the choice
        // through settingsChanged.
        auto *dialog = new FrmKarte(ctx, &window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

} // namespace ridemap
