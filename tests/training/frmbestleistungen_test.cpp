// The window "Bestleistungen": the spans drawn and their table, the series and its unit, the
// read-out under the mouse, a double-click into the ride, critical power or why there is none,
// a ride left out followed at once; the threshold power set by hand.

#include "common/testcontext.h"
#include "core/importedride.h"
#include "core/ridefigures.h"
#include "data/besteffortstore.h"
#include "data/rideimport.h"
#include "training/frmbestleistungen.h"
#include "training/frmpuls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate today(2026, 12, 16);

// A ride on `day`: `seconds` at `watts`, then as long at 100 W.
ImportedRide ride(const QDate &day, int seconds, double watts)
{
    ImportedRide r;
    r.datum = day;
    r.minutes = seconds / 30;
    r.notizen = day.toString(Qt::ISODate);
    r.start = QDateTime(day, QTime(7, 0), QTimeZone::utc());
    r.recording.start = r.start;
    for (int i = 0; i < 2 * seconds; ++i) {
        r.recording.appendTime(i);
        r.recording.setLast(r.recording.power, i < seconds ? watts : 100);
        r.recording.setLast(r.recording.heartRate, 150);
        r.recording.setLast(r.recording.speed, 10);
    }
    r.figures = ridefigures::of(r.recording);
    r.original
        = std::make_shared<const OriginalFile>(OriginalFile {u"ride.fit"_s, u"FIT"_s, QByteArray("x")});
    return r;
}

struct Window
{
    TestContext t;
    QPointer<FrmBestleistungen> w;
    struct Opened
    {
        qint64 ride;
        double first, last;
    };
    QList<Opened> opened;

    Window()
    {
        t.ctx->today = [] { return today; };
        t.ctx->navigate.openStretch = [this](qint64 ride, double first, double last, QWidget *) {
            opened << Opened {ride, first, last};
        };
        // This year 300 W for 5 min on 10 June, last year 280 W for 25 min.
        [&] {
            QVERIFY(rideimport::store(*t.database,
                {ride(QDate(2026, 6, 10), 300, 300), ride(QDate(2025, 5, 3), 1500, 280)}, u"RR"_s));
        }();
        t.exec({u"UPDATE [Rad Training] SET Strecke = 'Schauinsland' WHERE Datum LIKE '2026%'"_s});
        w = new FrmBestleistungen(*t.ctx);
        w->resize(900, 640);
        w->show();
    }
    ~Window() { delete w; }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = w->findChild<QTableWidget *>(u"grdBestwerte"_s)->item(row, column);
        return item ? item->text() : QString();
    }
    QCheckBox *span(int i) const { return w->findChild<QCheckBox *>(u"optSpanne(%1)"_s.arg(i)); }
    QString text(const QString &name) const { return w->findChild<QLabel *>(name)->text(); }
    // The pick of the point of `seconds` on line `line`.
    BestChart::Pick at(int line, int seconds) const
    {
        const QList<besteffort::Point> &points = w->chart()->lines().at(line).points;
        for (int i = 0; i < points.size(); ++i)
            if (points[i].seconds == seconds)
                return {line, i};
        return {};
    }
};

} // namespace

class FrmBestleistungenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spansAndTable()
    {
        Window f;
        QCOMPARE(f.w->objectName(), u"frmBestleistungen"_s);
        QCOMPARE(f.w->shownSpans(), (QList<int> {1, 2})); // this year beside the last
        QCOMPARE(f.cell(0, 0), u"dieses Jahr"_s);
        QCOMPARE(f.cell(0, 3), u"300 W · 10.06.26"_s);
        QCOMPARE(f.cell(0, 4), u"–"_s); // 20 min: not ridden this year
        QCOMPARE(f.cell(1, 4), u"280 W · 03.05.25"_s);
        // 60 min of last year's ride: 25 min at 280 W and 25 min at 100 W, then nothing.
        QCOMPARE(f.cell(1, 5), u"–"_s);

        // A fourth span gives way to the first chosen.
        f.span(3)->click();
        f.span(0)->click();
        QCOMPARE(f.w->shownSpans(), (QList<int> {0, 2, 3}));
        QVERIFY(!f.span(1)->isChecked());
        QCOMPARE(f.cell(2, 0), u"alles"_s);
        QCOMPARE(f.cell(2, 3), u"300 W · 10.06.26"_s);
        QCOMPARE(f.cell(0, 3), u"–"_s); // 90 days: nothing since September

        auto *reihe = f.w->findChild<QComboBox *>(u"cboReihe"_s);
        QCOMPARE(reihe->count(), 3);
        reihe->setCurrentIndex(2);
        f.w->cboReihe_Click();
        QCOMPARE(f.cell(2, 3), u"36 km/h · 03.05.25"_s); // as fast: the earlier ride
        QVERIFY(!f.w->findChild<QCheckBox *>(u"chkProKg"_s)->isEnabled());
        QVERIFY(f.w->findChild<QLabel *>(u"lblCP"_s)->isHidden());
    }

    void readOutAndDoubleClick()
    {
        Window f;
        BestChart *chart = f.w->chart();
        const BestChart::Pick fiveMinutes = f.at(0, 300);
        QCOMPARE(f.w->readOut(fiveMinutes), u"5 min: 300 W am 10.06.26, Schauinsland (dieses Jahr)"_s);
        QCOMPARE(f.w->readOut(f.at(1, 1200)), u"20 min: 280 W am 03.05.25 (letztes Jahr)"_s);

        const QPoint place = chart->placeOf(fiveMinutes).toPoint();
        QTest::mouseMove(chart, place);
        QVERIFY(f.text(u"lblAnzeige"_s).startsWith(u"5 min: 300 W"_s));
        QTest::mouseDClick(chart, Qt::LeftButton, {}, place);
        QCOMPARE(f.opened.size(), 1);
        const qint64 june
            = f.t.rows(u"SELECT rowid FROM [Rad Training] WHERE Datum LIKE '2026%'"_s).value(0).toLongLong();
        QCOMPARE(f.opened.first().ride, june);
        QCOMPARE(f.opened.first().first, 0.0); // the 5 minutes at 300 W
        QCOMPARE(f.opened.first().last, 300.0);
    }

    void criticalPower()
    {
        Window f;
        // This year no 12 minutes (the ride lasts 10); last year 280 W for 25 min, then 100 W: no straight
        // line.
        const QStringList lines = f.text(u"lblCP"_s).split(u'\n');
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(u"Zu wenige Bestleistungen"_s), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(u"dieses Jahr"_s), qPrintable(lines.first()));
        // 280 W held for all of 3 to 20 minutes: CP 280 W, no W′.
        QCOMPARE(lines.last(), u"CP 280 W · W′ 0 kJ (letztes Jahr)"_s);
    }

    void leftOutRideFollowsAtOnce()
    {
        Window f;
        f.span(3)->click(); // alles
        QCOMPARE(f.cell(2, 3), u"300 W · 10.06.26"_s);
        const qint64 june
            = f.t.rows(u"SELECT rowid FROM [Rad Training] WHERE Datum LIKE '2026%'"_s).value(0).toLongLong();
        QVERIFY(BestEffortStore(*f.t.database).setLeftOut(june, true));
        QCOMPARE(f.cell(2, 3), u"280 W · 03.05.25"_s);
        QCOMPARE(f.cell(0, 3), u"–"_s);
    }

    void perKilo()
    {
        Window f;
        f.t.exec({u"INSERT INTO ErgoTest (Datum, KG) VALUES ('2025-01-01', 80)"_s});
        f.w->findChild<QCheckBox *>(u"chkProKg"_s)->click();
        QCOMPARE(f.cell(0, 3), u"3,75 W/kg · 10.06.26"_s);
        QCOMPARE(f.cell(1, 4), u"3,5 W/kg · 03.05.25"_s);
    }

    // The threshold power of "Puls- und Leistungswerte": dated, it wins from its day on.
    void thresholdSetByHand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<double>("watts"); // 0: none set
        QTest::newRow("set") << "262"
                             << "" << 262.0;
        QTest::newRow("with decimals") << "262,5"
                                       << "" << 262.5;
        QTest::newRow("left empty") << ""
                                    << "" << 0.0;
        const QString wrong
            = u"Bitte für die Schwellenleistung eine Zahl über 0 und bis 2500 W eingeben; leer gilt "
              "die kritische Leistung der Bestleistungen."_s;
        QTest::newRow("letters") << "viel" << wrong << 0.0;
        QTest::newRow("zero") << "0" << wrong << 0.0;
        QTest::newRow("beyond a spike") << "2600" << wrong << 0.0;
    }
    void thresholdSetByHand()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, watts);
        Window f;
        FrmPuls w(*f.t.ctx);
        QCOMPARE(w.windowTitle(), u"Puls- und Leistungswerte"_s);
        w.findChild<QLineEdit *>(u"txtSchwelleWatt"_s)->setText(typed);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
        QCOMPARE(f.t.dialogs.messages().isEmpty() ? QString() : f.t.dialogs.messages().at(0).text, message);
        BestEffortStore store(*f.t.database);
        const auto set = store.threshold();
        QVERIFY(set.has_value());
        QCOMPARE(set->has_value(), watts > 0);
        if (watts == 0) {
            // Last year's ride: estimated from its bests (280 W for 25 minutes).
            QCOMPARE(store.thresholdOn(QDate(2025, 5, 3)).value()->set, false);
            QCOMPARE(store.thresholdOn(QDate(2025, 5, 3)).value()->watts, 280.0);
            return;
        }
        QCOMPARE(**set, (BestEffortStore::Threshold {watts, today}));
        QCOMPARE(store.thresholdOn(today).value()->watts, watts);
        QCOMPARE(store.thresholdOn(today.addDays(-1)).value().has_value(), false); // nothing in the 90 days
        FrmPuls again(*f.t.ctx);
        QCOMPARE(again.findChild<QLineEdit *>(u"txtSchwelleWatt"_s)->text(), typed);
    }
};

QTEST_MAIN(FrmBestleistungenTest)
#include "frmbestleistungen_test.moc"
