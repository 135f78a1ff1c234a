// The ride window's routes and stretches: its track saved as a route's, the chosen stretch
// saved and searched, the stretches the ride contains with its rank, the way to the route's rides.

#include "common/resultcheck.h"
#include "common/testcontext.h"
#include "common/testtracks.h"
#include "data/rideimport.h"
#include "data/routetrackstore.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace testtracks;

namespace {

qint64 importRide(TestContext &t, const Recording &r, const QDate &day, const QString &strecke = {})
{
    ImportedRide ride = imported(r, day);
    ride.strecke = strecke;
    [&] { QVERIFY_RESULT(rideimport::store(*t.database, {ride}, u"MTB"_s)); }();
    return t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
}

std::unique_ptr<FrmFahrt> openRide(TestContext &t, qint64 ride)
{
    auto w = std::make_unique<FrmFahrt>(*t.ctx, ride);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

// Types the name into the open dialog and confirms it.
void answerName(QWidget *owner, const QString &dialog, const QString &box, const QString &name)
{
    QWidget *d = owner->findChild<QWidget *>(dialog);
    QVERIFY(d);
    auto *combo = d->findChild<QComboBox *>(box);
    QVERIFY(combo);
    combo->setEditText(name);
    d->findChild<QPushButton *>(u"cmdOK"_s)->click();
}

} // namespace

class FrmFahrtRoutesTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A new route from the ride's track: name asked, kind, km and height from the ride; the
    // ride is named by it. An empty name is asked for again; a route of the list with a track
    // is replaced only on Yes.
    void saveAsRoute()
    {
        TestContext t;
        t.exec({u"INSERT INTO Strecken (Strecke, Art, KM) VALUES ('Zum See', 'RR', 40)"_s});
        const qint64 rideId = importRide(t, ride(loop), QDate(2026, 6, 1));
        auto w = openRide(t, rideId);
        QPushButton *save = w->findChild<QPushButton *>(u"cmdAlsStrecke"_s);
        QVERIFY(save->isEnabled());
        save->click();
        QComboBox *names
            = w->findChild<QWidget *>(u"frmStreckeAusFahrt"_s)->findChild<QComboBox *>(u"txtStrecke"_s);
        QCOMPARE(names->count(), 1);
        QCOMPARE(names->itemText(0), u"Zum See"_s);
        answerName(w.get(), u"frmStreckeAusFahrt"_s, u"txtStrecke"_s, u"  "_s);
        QCOMPARE(t.dialogs.messages().last().text, u"Bitte einen Namen eingeben."_s);
        answerName(w.get(), u"frmStreckeAusFahrt"_s, u"txtStrecke"_s, u"Hausrunde"_s);
        QTRY_VERIFY(!w->findChild<QWidget *>(u"frmStreckeAusFahrt"_s));
        QCOMPARE(t.rows(u"SELECT Strecke, Art, KM FROM Strecken ORDER BY rowid"_s),
            (QStringList {u"Zum See|RR|40"_s, u"Hausrunde|MTB|8"_s}));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Streckenspur"_s), QStringList {u"1"_s});
        QCOMPARE(t.rows(u"SELECT Strecke FROM [Rad Training]"_s), QStringList {u"Hausrunde"_s});

        // The same route again: No keeps its track.
        save->click();
        t.exec({u"UPDATE Streckenspur SET Punkte = x'00'"_s});
        t.dialogs.answer(MsgAnswer::No);
        answerName(w.get(), u"frmStreckeAusFahrt"_s, u"txtStrecke"_s, u"Hausrunde"_s);
        QCOMPARE(t.rows(u"SELECT hex(Punkte) FROM Streckenspur"_s), QStringList {u"00"_s});
        QCOMPARE(t.dialogs.messages().last().buttons, MsgButtons::YesNo);
    }

    // A stretch needs a choice first; saved, it is looked for in every ride; the ride window
    // lists the stretches it rides with its rank, and a click chooses one.
    void saveStretch()
    {
        TestContext t;
        QList<std::pair<qint64, bool>> opened;
        t.ctx->navigate.openStretches = [&opened](qint64 id, bool search, QWidget *) {
            opened << std::pair {id, search};
        };
        const qint64 rideId = importRide(t, ride(loop), QDate(2026, 6, 1));
        auto w = openRide(t, rideId);
        w->findChild<QPushButton *>(u"cmdAbschnitt"_s)->click();
        QVERIFY(t.dialogs.messages().last().text.startsWith(u"Bitte zuerst einen Abschnitt wählen"_s));
        w->selectStretch(250, 500);
        w->findChild<QPushButton *>(u"cmdAbschnitt"_s)->click();
        answerName(w.get(), u"frmAbschnittSpeichern"_s, u"txtAbschnitt"_s, u"Nordseite"_s);
        QCOMPARE(
            t.rows(u"SELECT Id, Name, round(Meter) FROM Abschnitt"_s), QStringList {u"1|Nordseite|2000"_s});
        QCOMPARE(opened, (QList<std::pair<qint64, bool>> {{1, true}}));

        RouteTrackStore store(*t.database);
        const qint64 faster = importRide(t, ride(loop, 0, 0.5), QDate(2026, 6, 2));
        QCOMPARE(*store.search(*store.stretch(1), QList<qint64> {rideId}), 1);
        auto again = openRide(t, rideId);
        QListWidget *list = again->findChild<QListWidget *>(u"lstAbschnitteFahrt"_s);
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), u"Nordseite: 4:10 (2. von 2)"_s);
        list->setCurrentRow(0);
        QCOMPARE(again->profile()->selectionFrom(), 250);
        QCOMPARE(again->profile()->selectionTo(), 500);
        Q_UNUSED(faster);
    }

    // The route's rides from the ride; a ride without a route says how to give it one.
    void routeRides()
    {
        TestContext t;
        QStringList opened;
        t.ctx->navigate.openRoute = [&opened](const QString &route, QWidget *) { opened << route; };
        auto named = openRide(t, importRide(t, ride(loop), QDate(2026, 6, 1), u"Hausrunde "_s));
        named->findChild<QPushButton *>(u"cmdStreckeFahrten"_s)->click();
        QCOMPARE(opened, QStringList {u"Hausrunde"_s});
        auto unnamed = openRide(t, importRide(t, ride(loop), QDate(2026, 6, 2)));
        unnamed->findChild<QPushButton *>(u"cmdStreckeFahrten"_s)->click();
        QCOMPARE(opened.size(), 1);
        QVERIFY(t.dialogs.messages().last().text.startsWith(u"Diese Fahrt hat keine Strecke."_s));
    }
};

QTEST_MAIN(FrmFahrtRoutesTest)
#include "frmfahrt_routes_test.moc"
