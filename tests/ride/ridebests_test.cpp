// The ride window's box "Nicht für Bestleistungen": kept in the diary, the spikes its bests
// left out in its tip, absent for a ride without bests, and the stretch of a best chosen when
// the window is opened on it.

#include "common/recordedride.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "common/testfiles.h"
#include "core/importedride.h"
#include "data/besteffortstore.h"
#include "data/rideimport.h"
#include "ride/frmfahrt.h"
#include "ride/profileview.h"
#include "ride/ridebests.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace recordedride;

class RideBestsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leftOutKeptInTheDiary()
    {
        TestContext t;
        QList<ImportedRide> rides;
        for (const ImportRow &row :
            rowsOfFile(sourcePath(u"tests/fixtures/devices/garmin-edge530-ride.fit"_s), QTimeZone::utc()))
            if (row.hasRide())
                rides.append(row.ride);
        QCOMPARE(rides.size(), 1);
        QVERIFY(rideimport::store(*t.database, rides, u"RR"_s));
        const qint64 ride = lastRide(t);
        BestEffortStore store(*t.database);
        QVERIFY(store.rideCurve(ride, BestEffortStore::Reihe::Power).value().size() > 120); // it has power
        {
            QPointer<FrmFahrt> w = new FrmFahrt(*t.ctx, ride);
            auto *box = w->findChild<QCheckBox *>(u"chkNichtBest"_s);
            QVERIFY(box);
            QVERIFY(!box->isChecked());
            box->click();
            QCOMPARE(store.mark(ride).value().leftOut, true);
            delete w;
        }
        QPointer<FrmFahrt> again = new FrmFahrt(*t.ctx, ride);
        QVERIFY(again->findChild<QCheckBox *>(u"chkNichtBest"_s)->isChecked());
        // Opened on the best 5 minutes: their samples are the stretch.
        const besteffort::Best five
            = store.rideCurve(ride, BestEffortStore::Reihe::Power)->at(besteffort::gridIndex(300));
        QCOMPARE(five.seconds, 300);
        ridebests::selectSeconds(*again, five.start, five.start + five.seconds);
        const QList<double> &time = again->recording().time;
        const qsizetype from = again->profile()->selectionFrom(), to = again->profile()->selectionTo();
        QVERIFY(from < to);
        QVERIFY(time[from] >= five.start - 0.5 && (from == 0 || time[from - 1] < five.start - 0.5));
        QVERIFY(time[to] < five.start + 300 - 0.5 && time[to + 1] >= five.start + 300 - 0.5);
        delete again;

        // Three spikes in the ride's power: told in the tip.
        Recording spiky = rides.first().recording;
        for (const qsizetype i : {10, 20, 30})
            spiky.power[i] = 30000;
        t.exec({u"DELETE FROM Bestleistung"_s});
        QSqlDatabase db = t.database->connection();
        QVERIFY(db.transaction());
        QVERIFY(store.put(ride, spiky));
        QVERIFY(db.commit());
        QPointer<FrmFahrt> marked = new FrmFahrt(*t.ctx, ride);
        QVERIFY(marked->findChild<QCheckBox *>(u"chkNichtBest"_s)->toolTip().contains(u"3 Messwerte"_s));
        delete marked;
    }

    void powerZonesAgainstCriticalPower()
    {
        // 25 min at 250 W: the bests of 3 to 20 minutes are all 250 W, so the threshold is
        // 250 W and every second lies in zone 4; 25 minutes at the threshold weigh 41,7.
        TestContext t;
        ImportedRide r;
        r.datum = QDate(2026, 5, 10);
        r.minutes = 25;
        r.start = QDateTime(r.datum, QTime(7, 0), QTimeZone::utc());
        r.recording.start = r.start;
        for (int i = 0; i < 1500; ++i) {
            r.recording.appendTime(i);
            r.recording.setLast(r.recording.power, 250);
        }
        r.figures = ridefigures::of(r.recording);
        r.original
            = std::make_shared<const OriginalFile>(OriginalFile {u"r.fit"_s, u"FIT"_s, QByteArray("x")});
        QVERIFY(rideimport::store(*t.database, {r}, u"RR"_s));
        QPointer<FrmFahrt> w = new FrmFahrt(*t.ctx, lastRide(t));
        const QString text = w->findChild<QLabel *>(u"lblLeistungszonen"_s)->text();
        QVERIFY2(text.startsWith(u"Leistungszonen in Anteilen der Schwelle 250 W"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Z3 (75–90 %): 0:00 h · Z4 (90–105 %): 0:25 h"_s), qPrintable(text));
        QVERIFY2(text.endsWith(u"Belastung aus der Leistung: 42"_s), qPrintable(text));
        delete w;
    }

    void noBestsNoBox()
    {
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, MIN) VALUES ('2026-05-10', 60)"_s});
        QPointer<FrmFahrt> w = new FrmFahrt(*t.ctx, lastRide(t));
        QVERIFY(!w->findChild<QCheckBox *>(u"chkNichtBest"_s));
        delete w;
    }
};

QTEST_MAIN(RideBestsTest)
#include "ridebests_test.moc"
