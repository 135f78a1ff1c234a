// The overview: captions, menus, picture buttons, the flag DBOpened, ending the
// program, the About box and opening windows through the command table.

#include "app/frmuebersicht.h"
#include "app/logo.h"
#include "app/startup.h"
#include "common/testcontext.h"
#include "common/testmain.h"
#include "records/recordwindow.h"
#include "ui/twips.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Closes the modal window that a command opened, once its event loop runs.
void closeNextModal()
{
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->accept();
    });
}

struct Overview
{
    TestContext t;
    FrmUebersicht w;
    int quits = 0;
    QStringList reports;

    Overview()
        : w(*t.ctx)
    {
        w.quit = [this] { ++quits; };
        w.startReport = [this](const ReportCommand &r) { reports << r.templateName + u'|' + r.title; };
        w.startBackup = [](bool) {};
    }
};

QWidget *plainDialog(AppContext &, QWidget *owner)
{
    auto *d = new QDialog(owner);
    d->setObjectName(QStringLiteral("stand-in"));
    return d;
}

} // namespace

class OverviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void captionsAndMenus()
    {
        Overview o;
        QCOMPARE(o.w.objectName(), QStringLiteral("frmÜbersicht"));
        QCOMPARE(o.w.windowTitle(), QStringLiteral("Spurwerk / Übersicht "));
        QStringList menus;
        for (QAction *top : o.w.menuBar()->actions()) {
            QStringList items;
            for (QAction *a : top->menu()->actions())
                items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            menus << top->text() + QStringLiteral(": ") + items.join(u'|');
        }
        QCOMPARE(menus,
            (QStringList {
                QStringLiteral("&Datei: &Importieren...|-|&Beenden"),
                QStringLiteral("&Strecken: &Neue Strecke...|&Alte Stecken...|-|&Bericht|-|&Stundenmittel..."),
                QStringLiteral("&Training: &Neue TE...|&Alte TE...|-|&Suchen + Sortieren...|-|T.Plan &1 MTB |"
                               "T.Plan &2 RR|T.Plan &3 RR"),
                QStringLiteral("&Rennen: &Neues Rennen...|&Alte Rennen...|-|&Bericht "),
                QStringLiteral(
                    "&Körper: &Neuer ErgoTest...|&Alte ErgoTest...|-|&Bericht|-|&Gewicht...|Bi&orythmus..."),
                QStringLiteral("&Hilfe: Datenbankexport...|-|&Datensicherung|-|&Über"),
            }));
    }

    void pictureButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("toolTip");
        QTest::addRow("1") << 1 << 0 << QStringLiteral("Neue Trainingseinheit");
        QTest::addRow("0") << 0 << 720 << QStringLiteral("Trainings - Tagebuch");
        QTest::addRow("4") << 4 << 1320 << QStringLiteral("KM - Bericht / Grafik");
        QTest::addRow("2") << 2 << 2040 << QStringLiteral("Stunden - Bericht / Grafik");
        QTest::addRow("3") << 3 << 2760 << QStringLiteral("Strecken - Bericht");
        QTest::addRow("5") << 5 << 3480 << QStringLiteral("Programm beenden");
    }

    void pictureButtons()
    {
        QFETCH(int, index);
        QFETCH(int, top);
        QFETCH(QString, toolTip);
        Overview o;
        QPushButton *b = o.w.cmdbut(index);
        QVERIFY(b);
        QCOMPARE(b->toolTip(), toolTip);
        QCOMPARE(b->geometry(), twipsRect(6480, top, 500, 500));
        QVERIFY(!b->icon().isNull());
    }

    void dateLabelShowsTodayInLongForm()
    {
        TestContext t;
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        FrmUebersicht w(*t.ctx);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("lblDatum"))->text(),
            QStringLiteral("Mittwoch, 8. September 1999"));
        QVERIFY(!w.DBOpened());
    }

    void reportCommands_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("report");
        QTest::addRow("cmdbut(0)") << QStringLiteral("cmdbut(0)")
                                   << QStringLiteral("Tagebu.rpt|Trainings - Tagebuch");
        QTest::addRow("cmdbut(4)") << QStringLiteral("cmdbut(4)")
                                   << QStringLiteral("KMg.rpt|KM - Bericht / Grafik");
        QTest::addRow("cmdbut(2)") << QStringLiteral("cmdbut(2)")
                                   << QStringLiteral("Ming.rpt|Stunden - Bericht / Grafik");
        QTest::addRow("cmdbut(3)") << QStringLiteral("cmdbut(3)")
                                   << QStringLiteral("strecken.rpt|Strecken - Bericht ");
        QTest::addRow("Strecken Bericht")
            << QStringLiteral("mnuStreckenBericht") << QStringLiteral("strecken.rpt|Strecken - Bericht");
        QTest::addRow("T.Plan 1") << QStringLiteral("mnuTPlan1")
                                  << QStringLiteral("mtbtp.rpt|Trainingsplan 1 MTB");
        QTest::addRow("T.Plan 2") << QStringLiteral("mnuTPlan2")
                                  << QStringLiteral("TPlan2.rpt|Trainingsplan 2 Rennrad");
        QTest::addRow("T.Plan 3") << QStringLiteral("mnuTPlan3")
                                  << QStringLiteral("TPlan3.rpt|Trainingsplan 3 Rennrad");
        QTest::addRow("Rennen Bericht")
            << QStringLiteral("mnuRennenBericht") << QStringLiteral("renn.rpt|Rennen - Bericht");
        QTest::addRow("Körper Bericht")
            << QStringLiteral("mnuKoerperBericht") << QStringLiteral("ergo.rpt|Ergometer Tests - Bericht");
    }

    void reportCommands()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, report);
        Overview o;
        if (trigger.startsWith(QLatin1String("cmdbut")))
            QTest::mouseClick(o.w.cmdbut(trigger.mid(7, 1).toInt()), Qt::LeftButton);
        else
            o.w.menuItem(trigger)->trigger();
        QCOMPARE(o.reports, QStringList {report});
        QVERIFY(o.w.DBOpened());
    }

    void flagAfterWindows_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("flag");
        QTest::addRow("Neue Strecke")
            << QStringLiteral("mnuNeueStrecke") << QStringLiteral("frmNeuStrecken") << true;
        QTest::addRow("Neue TE") << QStringLiteral("mnuNeueTE") << QStringLiteral("frmNeuTE") << true;
        QTest::addRow("Suchen") << QStringLiteral("mnuSuchen") << QStringLiteral("FrmSuSort") << true;
        QTest::addRow("Neuer ErgoTest")
            << QStringLiteral("mnuNeuerErgoTest") << QStringLiteral("frmErgoTest") << true;
        QTest::addRow("Stundenmittel")
            << QStringLiteral("mnuStundenmittel") << QStringLiteral("frmKMH") << false;
        QTest::addRow("Gewicht") << QStringLiteral("mnuGewicht") << QStringLiteral("frmBMI") << false;
        QTest::addRow("Biorythmus") << QStringLiteral("mnuBio") << QStringLiteral("Bio") << false;
        QTest::addRow("Export") << QStringLiteral("mnuDBExport") << QStringLiteral("ExpDB") << false;
    }

    void flagAfterWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(bool, flag);
        Overview o;
        o.w.setFactory(window, plainDialog);
        closeNextModal();
        o.w.menuItem(item)->trigger();
        QCOMPARE(o.w.DBOpened(), flag);
        QVERIFY(o.t.dialogs.calls.isEmpty());
        o.w.runCommand(QStringLiteral("about"));
        QCOMPARE(o.w.DBOpened(), flag);
    }

    void browserIsRefreshedAndKept()
    {
        Overview o;
        o.t.exec({QStringLiteral("INSERT INTO Strecken (Strecke) VALUES ('A')"),
            QStringLiteral("INSERT INTO Strecken (Strecke) VALUES ('B')")});
        RecordWindow *created = nullptr;
        o.w.setFactory(QStringLiteral("frmAltStrec"), [&](AppContext &ctx, QWidget *owner) {
            RecordWindowDef d;
            d.name = QStringLiteral("frmAltStrec");
            d.width = 3000;
            d.height = 1500;
            d.source = QStringLiteral("Strecken");
            d.captionPrefix = QStringLiteral("Strecke Nr.: ");
            created = new RecordWindow(ctx, d, {}, owner);
            return created;
        });
        closeNextModal();
        o.w.menuItem(QStringLiteral("mnuAlteStrecken"))->trigger();
        QVERIFY(created);
        QCOMPARE(created->data().absolutePosition(), 1);
        QCOMPARE(created->dataControl().caption(), QStringLiteral("Strecke Nr.: 2"));
        // Loaded once: the second opening shows the same window, with rows added since.
        o.t.exec({QStringLiteral("INSERT INTO Strecken (Strecke) VALUES ('C')")});
        RecordWindow *first = created;
        closeNextModal();
        o.w.menuItem(QStringLiteral("mnuAlteStrecken"))->trigger();
        QCOMPARE(created, first);
        QCOMPARE(created->dataControl().caption(), QStringLiteral("Strecke Nr.: 3"));
        QVERIFY(o.w.DBOpened());
    }

    void modelessWindowComesBackUnchanged()
    {
        Overview o;
        int made = 0;
        o.w.setFactory(QStringLiteral("frmKMH"), [&](AppContext &, QWidget *owner) {
            ++made;
            auto *w = new QWidget(owner, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        o.w.menuItem(QStringLiteral("mnuStundenmittel"))->trigger();
        QWidget *open = o.w.openedWindow(QStringLiteral("frmKMH"));
        QVERIFY(open && open->isVisible());
        o.w.menuItem(QStringLiteral("mnuStundenmittel"))->trigger();
        QCOMPARE(made, 1);
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o.w.menuItem(QStringLiteral("mnuStundenmittel"))->trigger();
        QCOMPARE(made, 2);
    }

    void windowNeedingDiaryTellsWhenItCannot()
    {
        TestContext t(false);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        bool created = false;
        w.setFactory(QStringLiteral("frmNeuTE"), [&](AppContext &ctx, QWidget *owner) {
            created = true;
            return plainDialog(ctx, owner);
        });
        QTest::mouseClick(w.cmdbut(1), Qt::LeftButton);
        QVERIFY(!created);
        QVERIFY(t.dialogs.lastMessage().text.startsWith(QStringLiteral("Die Datenbank ")));
        QVERIFY(!w.DBOpened());
    }

    void legacyDiaryIsNamedAndLeftAlone()
    {
        TestContext t(false);
        QDir().mkpath(t.dataDir());
        QVERIFY(QFile::copy(jetFixtures() + QStringLiteral("/jet4-empty.mdb"), t.diaryPath()));
        const QByteArray before = [&] {
            QFile f(t.diaryPath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        startup::prepareDataFolder(*t.ctx);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.setFactory(QStringLiteral("frmNeuTE"), plainDialog);
        w.runCommand(QStringLiteral("frmNeuTE"));
        QVERIFY(t.dialogs.lastMessage().text.contains(QStringLiteral("alten Format")));
        QFile f(t.diaryPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void endingTheProgram()
    {
        Overview o;
        o.t.dialogs.answer(MsgAnswer::No);
        QTest::mouseClick(o.w.cmdbut(5), Qt::LeftButton);
        const auto m = o.t.dialogs.lastMessage();
        QCOMPARE(m.text, QStringLiteral("Willst Du Spurwerk tatsächlich beenden?"));
        QCOMPARE(m.title, QStringLiteral("Programm beenden"));
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(o.quits, 0);
        o.t.dialogs.answer(MsgAnswer::Yes);
        QTest::mouseClick(o.w.cmdbut(5), Qt::LeftButton);
        QCOMPARE(o.quits, 1);
        const int asked = int(o.t.dialogs.calls.size());
        o.w.menuItem(QStringLiteral("mnuDateiEnde"))->trigger();
        QCOMPARE(o.quits, 2);
        QCOMPARE(o.t.dialogs.calls.size(), asked);
        o.w.close();
        QCOMPARE(o.quits, 3);
    }

    void aboutBox()
    {
        Overview o;
        o.w.menuItem(QStringLiteral("mnuUeber"))->trigger();
        const auto m = o.t.dialogs.lastMessage();
        QVERIFY(m.text.startsWith(QStringLiteral("Für Biker\r\n")));
        QCOMPARE(m.title, QStringLiteral("Viel Spaß mit Spurwerk..."));
        QCOMPARE(m.icon, MsgIcon::Information);
        QCOMPARE(m.buttons, MsgButtons::Ok);
    }

    void firstStartCreatesDataFolderOnce()
    {
        TestContext t(false);
        startup::prepareDataFolder(*t.ctx);
        const QString picture = t.ctx->paths.resolve(QStringLiteral("c:\\spur\\übersich.bmp"));
        QVERIFY(QFile::exists(picture));
        QCOMPARE(t.database->state(), Database::State::Ok);
        QCOMPARE(t.rows(QStringLiteral("SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_master "
                                       "WHERE type = 'table' ORDER BY name)")),
            QStringList {QStringLiteral("ErgoTest|NeuRennen|Rad Training|Strecken")});
        // A second start changes nothing that is there.
        QFile f(picture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eigenes Bild");
        f.close();
        t.exec({QStringLiteral("INSERT INTO Strecken (Strecke) VALUES ('A')")});
        startup::prepareDataFolder(*t.ctx);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("eigenes Bild"));
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM Strecken")), QStringList {QStringLiteral("1")});
    }

    void unreadableBackgroundLeavesGrey()
    {
        Overview o;
        QFile f(o.t.ctx->paths.resolve(QStringLiteral("c:\\spur\\übersich.bmp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        f.close();
        o.w.show();
        const QImage shot = o.w.centralWidget()->grab().toImage();
        QCOMPARE(shot.pixelColor(5, 5), designGrey());
    }

    void splashHandsOverOnce()
    {
        Logo logo;
        QCOMPARE(logo.timer().interval(), 500);
        QVERIFY(logo.timer().isActive());
        int shown = 0;
        logo.showOverview = [&] { ++shown; };
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 2000);
        QVERIFY(!logo.timer().isActive());
        QTest::qWait(600);
        QCOMPARE(shown, 1);
        QCOMPARE(logo.findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Spurwerk"));
        QCOMPARE(logo.findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("Version 98"));
    }
};

SPURWERK_TEST(OverviewTest)
#include "overview_test.moc"
