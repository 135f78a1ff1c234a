// The program's ways to a ride: the calendar's double-click opens the overview's browser on
// that ride or its new-ride window on that day, the search's on a typed ride opens the
// browser on it, and a recording opens beside the window that asked, not on another one.

#include "app/frmuebersicht.h"
#include "app/navigation.h"
#include "common/recordedride.h"
#include "common/testcontext.h"
#include "search/flexgrid.h"
#include "search/frmsusort.h"
#include "training/frmkalender.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// March 2026 starts on a Sunday: its grid runs from Monday 23 February to Sunday 5 April.
const QStringList marchDiary = {
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-02-24', 'Hausrunde', 'RR', 30, 60)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-01', 'MTB', 20.5, 75)"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-03-02', 'Seerunde', 'RR', 42.5, 90)"_s,
    u"INSERT INTO NeuRennen (Datum, Strecke, Art, Zeit) VALUES ('2026-03-02', 'Rund um Köln', 'RR', 110)"_s,
    u"INSERT INTO ErgoTest (Datum, Ort) VALUES ('2026-03-02', 'Labor')"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, [MIN]) VALUES ('2026-03-04', 'Kurz', 'RR', 10, 30)"_s,
    u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM) VALUES ('2026-03-04', 'Wald', 'MTB', 15)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-03-31 18:30:00', 'RR', 50, 100)"_s,
    u"INSERT INTO [Rad Training] (Datum, Art, KM, [MIN]) VALUES ('2026-04-01', 'RR', 20, 40)"_s,
};

struct Overview
{
    TestContext t;
    std::unique_ptr<FrmUebersicht> w;

    explicit Overview(const QDate &today, const QStringList &seed = {})
    {
        t.ctx->today = [today] { return today; };
        t.exec(seed);
        w = std::make_unique<FrmUebersicht>(*t.ctx);
        w->quit = [] {};
        t.ctx->navigate = navigation::through(*t.ctx, *w);
    }

    FrmKalender *calendar()
    {
        w->runCommand(u"frmKalender"_s);
        return qobject_cast<FrmKalender *>(w->openedWindow(u"frmKalender"_s));
    }
};

// Once the modal window of that name is open: runs `look` on it, then accepts or rejects it.
void onModal(const QString &name, std::function<void(QDialog *)> look, bool accept = true)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, look = std::move(look), accept] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || d->objectName() != name)
            return;
        timer->stop();
        timer->deleteLater();
        look(d);
        if (accept)
            d->accept();
        else
            d->reject();
    });
    timer->start();
}

} // namespace

class NavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubleClickOneRideOpensItInTheBrowser()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QString shown;
        onModal(u"frmAltTE"_s, [&](QDialog *d) {
            shown = d->findChild<QLineEdit *>(u"txtFields(1)"_s)->text() + u'|'
                + d->findChild<QLineEdit *>(u"txtFields(3)"_s)->text();
        });
        QTest::mouseDClick(k->dayCell(QDate(2026, 2, 24)), Qt::LeftButton);
        QCOMPARE(shown, u"Hausrunde|30"_s);
        QVERIFY(o.w->DBOpened());
    }

    void doubleClickEmptyDayStartsANewRide()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        FrmKalender *k = o.calendar();
        QString date;
        QString weekday;
        QString focus;
        onModal(
            u"frmNeuTE"_s,
            [&](QDialog *d) {
                date = d->findChild<QLineEdit *>(u"txtDatum(0)"_s)->text();
                auto *box = d->findChild<QLineEdit *>(u"Text1"_s);
                weekday = box->isVisibleTo(d) ? box->text() : QString();
                for (QWidget *f = d->focusWidget(); f; f = f->parentWidget())
                    if (f->objectName() == u"Combo1"_s)
                        focus = f->objectName();
                // Typed on: the ride is stored on that day.
                d->findChild<QComboBox *>(u"Combo1"_s)->setEditText(u"Neu"_s);
                d->findChild<QLineEdit *>(u"txtFields(3)"_s)->setText(u"12"_s);
                d->findChild<QLineEdit *>(u"txtFields(4)"_s)->setText(u"30"_s);
                QTest::mouseClick(d->findChild<QPushButton *>(u"cmdClose"_s), Qt::LeftButton);
            },
            false);
        QTest::mouseDClick(k->dayCell(QDate(2026, 3, 5)), Qt::LeftButton);
        QCOMPARE(date, u"05.03.26"_s);
        QCOMPARE(weekday, u"Donnerstag"_s);
        QCOMPARE(focus, u"Combo1"_s);
        QCOMPARE(o.t.rows(u"SELECT Datum, Strecke, KM FROM [Rad Training] WHERE Strecke = 'Neu'"_s),
            QStringList {u"2026-03-05|Neu|12"_s});
        // The calendar shows it once the window is closed.
        QCOMPARE(k->dayCell(QDate(2026, 3, 5))->entries(), u"12 km"_s);
    }

    // A ride typed by hand has no recording: the search's double-click shows it in the browser.
    void searchDoubleClickOnATypedRideBrowsesIt()
    {
        Overview o(QDate(2026, 3, 4), marchDiary);
        o.w->runCommand(u"FrmSuSort"_s);
        auto *search = qobject_cast<FrmSuSort *>(o.w->openedWindow(u"FrmSuSort"_s));
        QVERIFY(search);
        FlexGrid *grid = search->flex();
        int row = 0;
        while (row < grid->model()->rowCount() && grid->flexModel()->rowKey(row) != 1)
            ++row;
        QVERIFY(row < grid->model()->rowCount());
        QString shown;
        onModal(u"frmAltTE"_s, [&](QDialog *d) {
            shown = d->findChild<QLineEdit *>(u"txtFields(1)"_s)->text() + u'|'
                + d->findChild<QLineEdit *>(u"txtFields(3)"_s)->text();
        });
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(shown, u"Hausrunde|30"_s);
        QVERIFY(o.t.dialogs.calls.isEmpty());
        search->close();
    }

    // Two rides opened from one window do not lie exactly on top of each other.
    void secondRideStepsAside()
    {
        Overview o(QDate(2026, 5, 11));
        const qint64 ride = recordedride::storeRide(o.t, recordedride::handRide());
        QWidget asking;
        asking.resize(400, 300);
        asking.show();
        for (int i = 0; i < 3; ++i)
            o.t.ctx->navigate.openRecording(ride, &asking);
        const QList<QWidget *> shown
            = asking.findChildren<QWidget *>(u"frmFahrt"_s, Qt::FindDirectChildrenOnly);
        QCOMPARE(shown.size(), 3);
        const QRect screen = asking.screen()->availableGeometry();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QVERIFY(shown.at(i)->isVisible());
            for (qsizetype j = 0; j < i; ++j)
                QVERIFY2((shown.at(i)->pos() - shown.at(j)->pos()).manhattanLength() >= 20,
                    qPrintable(
                        u"%1 and %2 at %3,%4"_s.arg(i).arg(j).arg(shown.at(i)->x()).arg(shown.at(i)->y())));
            QVERIFY(screen.contains(shown.at(i)->pos()));
        }
        qDeleteAll(shown);
    }

    // A recording opens in a window of its own, kept with the window that asked.
    void recordingOpensWithTheAskingWindow()
    {
        Overview o(QDate(2026, 5, 11));
        const qint64 ride = recordedride::storeRide(o.t, recordedride::handRide());
        QWidget asking;
        o.t.ctx->navigate.openRecording(ride, &asking);
        auto *shown = asking.findChild<QWidget *>(u"frmFahrt"_s, Qt::FindDirectChildrenOnly);
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QVERIFY(shown->isWindow());
    }
};

QTEST_MAIN(NavigationTest)

#include "navigation_test.moc"
