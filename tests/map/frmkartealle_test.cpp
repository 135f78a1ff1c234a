// "Alle Fahrten auf der Karte": the rides of a span drawn on one map, a click on a line
// listing the rides there, one of them opened.

#include "common/testcontext.h"
#include "core/recording.h"
#include "data/diaryschema.h"
#include "data/trackstore.h"
#include "map/allridesview.h"
#include "map/frmkartealle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A ride on `day` along a road from (48.0, 11.0) northwards, then east or west.
qint64 addRide(TestContext &t, const QString &day, double east)
{
    t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('%1', 20, 60)"_s.arg(day)});
    const qint64 ride = t.rows(u"SELECT max(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
    Recording r;
    for (int i = 0; i <= 50; ++i) {
        r.lat << 48.0 + i * 0.001;
        r.lon << 11.0;
    }
    for (int i = 1; i <= 50; ++i) {
        r.lat << 48.05;
        r.lon << 11.0 + east * i * 0.001;
    }
    [&] { QVERIFY(diaryschema::extend(*t.database)); }();
    [&] { QVERIFY(TrackStore(*t.database).put(ride, r)); }();
    return ride;
}

} // namespace

class FrmKarteAlleTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void spansAndClicks()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(2026, 12, 18); };
        const qint64 thisYear = addRide(t, u"2026-05-10"_s, 1);
        const qint64 lastYear = addRide(t, u"2025-06-01"_s, -1);
        QList<qint64> opened;
        t.ctx->navigate.openRecording = [&](qint64 ride, QWidget *) { opened << ride; };

        FrmKarteAlle w(*t.ctx);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *anzahl = w.findChild<QLabel *>(u"lblAnzahl"_s);
        auto *zeitraum = w.findChild<QComboBox *>(u"cboZeitraum"_s);
        auto *list = w.findChild<QListWidget *>(u"lstFahrten"_s);
        auto *oeffnen = w.findChild<QPushButton *>(u"cmdOeffnen"_s);
        QCOMPARE(zeitraum->currentText(), u"dieses Jahr"_s);
        QCOMPARE(anzahl->text(), u"1 Fahrt"_s);
        zeitraum->setCurrentIndex(1);
        QCOMPARE(anzahl->text(), u"2 Fahrten"_s);
        zeitraum->setCurrentIndex(2);
        w.findChild<QDateEdit *>(u"dtpVon"_s)->setDate(QDate(2025, 6, 1));
        w.findChild<QDateEdit *>(u"dtpBis"_s)->setDate(QDate(2025, 6, 1));
        QCOMPARE(anzahl->text(), u"1 Fahrt"_s);
        w.findChild<QDateEdit *>(u"dtpBis"_s)->setDate(QDate(2026, 12, 31));
        QCOMPARE(anzahl->text(), u"2 Fahrten"_s);

        // On the road both rode: both listed; on the eastern branch only this year's.
        AllRidesView *map = w.map();
        const QPoint shared = map->positionOf(48.02, 11.0).toPoint();
        QTest::mouseClick(map, Qt::LeftButton, {}, shared);
        QCOMPARE(list->count(), 2);
        QVERIFY(list->item(0)->text().startsWith(u"Fahrt vom "_s));
        QTest::mouseClick(map, Qt::LeftButton, {}, map->positionOf(48.05, 11.03).toPoint());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), u"Fahrt vom Sonntag, 10. Mai 2026"_s);
        oeffnen->click();
        QCOMPARE(opened, QList<qint64> {thisYear});
        // Beside every line: nothing to open.
        QTest::mouseClick(map, Qt::LeftButton, {}, map->positionOf(47.99, 11.04).toPoint());
        QCOMPARE(list->count(), 0);
        QVERIFY(!oeffnen->isEnabled());
        Q_UNUSED(lastYear);

        // Drawn where the rides go, darker where both went.
        const QImage shot = map->grab().toImage();
        const QRgb both = shot.pixel(shared), one = shot.pixel(map->positionOf(48.05, 11.03).toPoint());
        const QRgb canvas = shot.pixel(map->positionOf(47.99, 11.04).toPoint());
        QVERIFY(qGray(both) < qGray(one));
        QVERIFY(qGray(one) < qGray(canvas));
        QVERIFY(t.dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(FrmKarteAlleTest)
#include "frmkartealle_test.moc"
