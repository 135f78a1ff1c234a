// The overview: captions, menus, picture buttons, the flag DBOpened, ending the
// program, the About box and opening windows through the command table.

#include "app/frmuebersicht.h"
#include "app/logo.h"
#include "app/startup.h"
#include "common/testcontext.h"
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

using namespace Qt::StringLiterals;

namespace {

// Closes the modal window that a command opened, once its event loop runs.
void closeNextModal()
{
    // Call this before the command is triggered: opening a modal window holds the caller until
    // that window closes, so nothing after the trigger could close it. If no modal window is
    // active when the timer fires, nothing is closed and the timer does not fire again. The cast
    // is unchecked, so a window closed this way has to be a QDialog.
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->accept();
    });
}

// Joins a test context and an overview window whose callbacks only record. Tests read quits and
// reports instead of watching the program end or a report open.
struct Overview
{
    // Declared before w because w is built from *t.ctx; members are destroyed in reverse order, so
    // the context also outlives the window.
    TestContext t;
    FrmUebersicht w;
    int quits = 0;
    QStringList reports;

    Overview()
        : w(*t.ctx)
    {
        // These callbacks capture this, so they are valid only as long as the Overview object
        // lives at the same address.
        w.quit = [this] { ++quits; };
        // Template and title are joined into one string, so a single comparison in reportCommands
        // checks both, as in "KMg.rpt|KM - Bericht / Grafik".
        w.startReport = [this](const ReportCommand &r) { reports << r.templateName + u'|' + r.title; };
        w.startBackup = [](bool) {};
    }
};

// A factory for setFactory that ignores the context and returns an empty dialog belonging to the
// owner. A test can thus run a window command without the real window's contents.
QWidget *plainDialog(AppContext &, QWidget *owner)
{
    auto *d = new QDialog(owner);
    d->setObjectName(u"stand-in"_s);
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
        QCOMPARE(o.w.objectName(), u"frmÜbersicht"_s);
        // The space at the end belongs to the expected title; the comparison is exact.
        QCOMPARE(o.w.windowTitle(), u"Spurwerk / Übersicht "_s);
        QStringList menus;
        for (QAction *top : o.w.menuBar()->actions()) {
            // Each menu is flattened to one string, the title, a colon and the entries joined by
            // "|", with "-" for a separator. Order, Alt letters, separators and spaces at the end
            // are thus all compared, as in "&Bericht " under "&Rennen".
            QStringList items;
            for (QAction *a : top->menu()->actions())
                items << (a->isSeparator() ? u"-"_s : a->text());
            menus << top->text() + u": "_s + items.join(u'|');
        }
        QCOMPARE(menus,
            (QStringList {
                u"&Datei: &Importieren...|&Karte...|&Geräte und Ordner...|-|&Beenden"_s,
                u"&Strecken: &Neue Strecke...|&Alte Stecken...|-|&Bericht|-|&Stundenmittel..."_s,
                u"&Training: &Neue TE...|&Alte TE...|-|&Suchen + Sortieren...|-|T.Plan &1 MTB |"
                "T.Plan &2 RR|T.Plan &3 "
                "RR|-|&Kalender...|&Form...|&Bestleistungen...|&Abschnitte...|&Material...|"
                "Alle &Fahrten auf der Karte..."_s,
                u"&Rennen: &Neues Rennen...|&Alte Rennen...|-|&Bericht "_s,
                u"&Körper: &Neuer ErgoTest...|&Alte ErgoTest...|-|&Bericht|-|&Gewicht...|Bi&orythmus...|-|"
                "&Pulswerte..."_s,
                u"&Hilfe: Datenbankexport...|-|&Datensicherung|Datensicherung &zurückholen...|-|&Über"_s,
            }));
    }

    void pictureButtons_data()
    {
        // Rows follow the buttons from top to bottom, not by index: index 1 is at 0 and index 0
        // below it at 720. The positions are in twips and are converted in pictureButtons.
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("top");
        QTest::addColumn<QString>("toolTip");
        QTest::addRow("1") << 1 << 0 << u"Neue Trainingseinheit"_s;
        QTest::addRow("0") << 0 << 720 << u"Trainings - Tagebuch"_s;
        QTest::addRow("4") << 4 << 1320 << u"KM - Bericht / Grafik"_s;
        QTest::addRow("2") << 2 << 2040 << u"Stunden - Bericht / Grafik"_s;
        QTest::addRow("3") << 3 << 2760 << u"Strecken - Bericht"_s;
        QTest::addRow("5") << 5 << 3480 << u"Programm beenden"_s;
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
        // The buttons share the left edge 6480 and the size 500 by 500, so only the top comes from
        // the data row.
        QCOMPARE(b->geometry(), twipsRect(6480, top, 500, 500));
        QVERIFY(!b->icon().isNull());
    }

    void dateLabelShowsTodayInLongForm()
    {
        TestContext t;
        // The date is replaced before the window is built, since the label is read straight after
        // construction. Overview cannot be used here: its constructor builds the window at once
        // and leaves no moment to set the date.
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        FrmUebersicht w(*t.ctx);
        QCOMPARE(w.findChild<QLabel *>(u"lblDatum"_s)->text(), u"Mittwoch, 8. September 1999"_s);
        QVERIFY(!w.DBOpened());
    }

    void reportCommands_data()
    {
        // A trigger is either a button written as "cmdbut(n)" or the object name of a menu entry;
        // reportCommands tells them apart by the prefix.
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("report");
        QTest::addRow("cmdbut(0)") << u"cmdbut(0)"_s << u"Tagebu.rpt|Trainings - Tagebuch"_s;
        QTest::addRow("cmdbut(4)") << u"cmdbut(4)"_s << u"KMg.rpt|KM - Bericht / Grafik"_s;
        QTest::addRow("cmdbut(2)") << u"cmdbut(2)"_s << u"Ming.rpt|Stunden - Bericht / Grafik"_s;
        // The button's title ends in a space and the menu entry's title for the same template does
        // not. Both are expected exactly so.
        QTest::addRow("cmdbut(3)") << u"cmdbut(3)"_s << u"strecken.rpt|Strecken - Bericht "_s;
        QTest::addRow("Strecken Bericht") << u"mnuStreckenBericht"_s << u"strecken.rpt|Strecken - Bericht"_s;
        QTest::addRow("T.Plan 1") << u"mnuTPlan1"_s << u"mtbtp.rpt|Trainingsplan 1 MTB"_s;
        QTest::addRow("T.Plan 2") << u"mnuTPlan2"_s << u"TPlan2.rpt|Trainingsplan 2 Rennrad"_s;
        QTest::addRow("T.Plan 3") << u"mnuTPlan3"_s << u"TPlan3.rpt|Trainingsplan 3 Rennrad"_s;
        QTest::addRow("Rennen Bericht") << u"mnuRennenBericht"_s << u"renn.rpt|Rennen - Bericht"_s;
        QTest::addRow("Körper Bericht") << u"mnuKoerperBericht"_s << u"ergo.rpt|Ergometer Tests - Bericht"_s;
    }

    void reportCommands()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, report);
        Overview o;
        // "cmdbut(" has seven characters, so mid(7, 1) takes the index from "cmdbut(4)" as "4".
        // This reads a single digit only.
        if (trigger.startsWith(u"cmdbut"_s))
            QTest::mouseClick(o.w.cmdbut(trigger.mid(7, 1).toInt()), Qt::LeftButton);
        else
            o.w.menuItem(trigger)->trigger();
        // Comparing the whole list also fails if one trigger starts two reports.
        QCOMPARE(o.reports, QStringList {report});
        QVERIFY(o.w.DBOpened());
    }

    void flagAfterWindows_data()
    {
        // The flag column is what DBOpened must return after the command. It is false on a new
        // window, so the true rows show that the command set it and the false rows that it left it
        // alone.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("flag");
        QTest::addRow("Neue Strecke") << u"mnuNeueStrecke"_s << u"frmNeuStrecken"_s << true;
        QTest::addRow("Neue TE") << u"mnuNeueTE"_s << u"frmNeuTE"_s << true;
        QTest::addRow("Suchen") << u"mnuSuchen"_s << u"FrmSuSort"_s << true;
        QTest::addRow("Neuer ErgoTest") << u"mnuNeuerErgoTest"_s << u"frmErgoTest"_s << true;
        QTest::addRow("Stundenmittel") << u"mnuStundenmittel"_s << u"frmKMH"_s << false;
        QTest::addRow("Gewicht") << u"mnuGewicht"_s << u"frmBMI"_s << false;
        QTest::addRow("Biorythmus") << u"mnuBio"_s << u"Bio"_s << false;
        QTest::addRow("Export") << u"mnuDBExport"_s << u"ExpDB"_s << false;
        QTest::addRow("Material") << u"mnuMaterial"_s << u"frmMaterial"_s << false;
    }

    void flagAfterWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(bool, flag);
        Overview o;
        // The plain dialog replaces the real window, so the flag cannot depend on what the real
        // window does.
        o.w.setFactory(window, plainDialog);
        closeNextModal();
        o.w.menuItem(item)->trigger();
        QCOMPARE(o.w.DBOpened(), flag);
        // Checked before the About command, because that command shows its own message through the
        // same dialogs object and would add a call.
        QVERIFY(o.t.dialogs.calls.isEmpty());
        // The About box must leave the flag as it was, whether set or not.
        o.w.runCommand(overview::Action::About);
        QCOMPARE(o.w.DBOpened(), flag);
    }

    void browserIsRefreshedAndKept()
    {
        Overview o;
        // Two rows are needed to tell the last record from the first when the window opens.
        o.t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('A')"_s,
            u"INSERT INTO Strecken (Strecke) VALUES ('B')"_s});
        // The factory writes here each time it runs, so a second window would change this pointer
        // and be noticed below.
        RecordWindow *created = nullptr;
        o.w.setFactory(u"frmAltStrec"_s, [&](AppContext &ctx, QWidget *owner) {
            RecordWindowDef d;
            d.name = u"frmAltStrec"_s;
            d.width = 3000;
            d.height = 1500;
            d.source = {&schema::routes(), {}};
            d.captionPrefix = u"Strecke Nr.: "_s;
            created = new RecordWindow(ctx, d, {}, owner);
            return created;
        });
        closeNextModal();
        o.w.menuItem(u"mnuAlteStrecken"_s)->trigger();
        QVERIFY(created);
        // The position counts from 0 and the caption from 1: with rows A and B the window opens on
        // the last, position 1, shown as "2".
        QCOMPARE(created->data().absolutePosition(), 1);
        QCOMPARE(created->dataControl().caption(), u"Strecke Nr.: 2"_s);
        // Loaded once: the second opening shows the same window, with rows added since.
        o.t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('C')"_s});
        // Keeps the address from the first opening to compare with the one after the second. The
        // caption then has to reach 3, which shows that the kept window read the added row.
        RecordWindow *first = created;
        closeNextModal();
        o.w.menuItem(u"mnuAlteStrecken"_s)->trigger();
        QCOMPARE(created, first);
        QCOMPARE(created->dataControl().caption(), u"Strecke Nr.: 3"_s);
        QVERIFY(o.w.DBOpened());
    }

    void modelessWindowComesBackUnchanged()
    {
        Overview o;
        int made = 0;
        o.w.setFactory(u"frmKMH"_s, [&](AppContext &, QWidget *owner) {
            ++made;
            // Qt::Window makes a widget with an owner a window of its own; without it the widget
            // would be placed inside the overview.
            auto *w = new QWidget(owner, Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            return w;
        });
        o.w.menuItem(u"mnuStundenmittel"_s)->trigger();
        QWidget *open = o.w.openedWindow(u"frmKMH"_s);
        QVERIFY(open && open->isVisible());
        // While the window is still open, a second trigger must bring back the same one, so the
        // factory count stays at 1.
        o.w.menuItem(u"mnuStundenmittel"_s)->trigger();
        QCOMPARE(made, 1);
        open->close();
        // With WA_DeleteOnClose, close() only schedules the deletion. Sending the deferred delete
        // events carries it out now, since no event loop runs here. The pointer open is dangling
        // from this point and must not be used again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o.w.menuItem(u"mnuStundenmittel"_s)->trigger();
        QCOMPARE(made, 2);
    }

    void windowNeedingDiaryTellsWhenItCannot()
    {
        TestContext t(false);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        bool created = false;
        w.setFactory(u"frmNeuTE"_s, [&](AppContext &ctx, QWidget *owner) {
            // Set only when the factory runs, so it proves that the missing diary is noticed
            // before a window is built.
            created = true;
            return plainDialog(ctx, owner);
        });
        QTest::mouseClick(w.cmdbut(1), Qt::LeftButton);
        QVERIFY(!created);
        QVERIFY(t.dialogs.lastMessage().text.startsWith(u"Die Datenbank "_s));
        QVERIFY(!w.DBOpened());
    }

    void legacyDiaryIsNamedAndLeftAlone()
    {
        TestContext t(false);
        QDir().mkpath(t.dataDir());
        // The folder is made first because QFile::copy does not create it. The copy also fails if
        // the target exists, so this step requires that TestContext(false) left no diary there.
        QVERIFY(QFile::copy(jetFixtures() + u"/jet4-empty.mdb"_s, t.diaryPath()));
        // The bytes are read before prepareDataFolder and the command, the two steps that could
        // touch the file. The lambda's QFile closes on return, so no handle stays open during
        // them.
        const QByteArray before = [&] {
            QFile f(t.diaryPath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        startup::prepareDataFolder(*t.ctx);
        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        w.setFactory(u"frmNeuTE"_s, plainDialog);
        w.runCommand(u"frmNeuTE"_s);
        QVERIFY(t.dialogs.lastMessage().text.contains(u"alten Format"_s));
        QFile f(t.diaryPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void endingTheProgram()
    {
        Overview o;
        // The answer is set before the click because the question is asked and answered within it.
        o.t.dialogs.answer(MsgAnswer::No);
        QTest::mouseClick(o.w.cmdbut(5), Qt::LeftButton);
        const auto m = o.t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Willst Du Spurwerk tatsächlich beenden?"_s);
        QCOMPARE(m.title, u"Programm beenden"_s);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(o.quits, 0);
        o.t.dialogs.answer(MsgAnswer::Yes);
        QTest::mouseClick(o.w.cmdbut(5), Qt::LeftButton);
        QCOMPARE(o.quits, 1);
        // The button asks first, but the menu entry ends the program without a question: the
        // number of dialog calls must stay the same while quits goes up.
        const int asked = int(o.t.dialogs.calls.size());
        o.w.menuItem(u"mnuDateiEnde"_s)->trigger();
        QCOMPARE(o.quits, 2);
        QCOMPARE(o.t.dialogs.calls.size(), asked);
        // Closing the window is a third way to end the program and must call quit as well, exactly
        // once.
        o.w.close();
        QCOMPARE(o.quits, 3);
    }

    void aboutBox()
    {
        Overview o;
        o.w.menuItem(u"mnuUeber"_s)->trigger();
        const auto m = o.t.dialogs.lastMessage();
        QVERIFY(m.text.startsWith(u"Für Biker\r\n"_s));
        QCOMPARE(m.title, u"Viel Spaß mit Spurwerk..."_s);
        QCOMPARE(m.icon, MsgIcon::Information);
        QCOMPARE(m.buttons, MsgButtons::Ok);
    }

    void firstStartCreatesDataFolderOnce()
    {
        TestContext t(false);
        startup::prepareDataFolder(*t.ctx);
        const QString picture = t.ctx->paths.resolve(u"c:\\spur\\übersich.bmp"_s);
        QVERIFY(QFile::exists(picture));
        QCOMPARE(t.database->state(), Database::State::Ok);
        // The inner query sorts the names before group_concat joins them, so the tables come out
        // as one string in a known order. A missing or additional table changes the string.
        QCOMPARE(t.rows(u"SELECT group_concat(name, '|') FROM (SELECT name FROM sqlite_master "
                        "WHERE type = 'table' ORDER BY name)"_s),
            QStringList {u"ErgoTest|NeuRennen|Rad Training|Strecken"_s});
        // A second start changes nothing that is there.
        QFile f(picture);
        // WriteOnly empties the file first, so the picture is replaced by text that
        // prepareDataFolder could not have written itself. Finding it again after the second start
        // shows that the file was not copied anew.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eigenes Bild");
        f.close();
        t.exec({u"INSERT INTO Strecken (Strecke) VALUES ('A')"_s});
        startup::prepareDataFolder(*t.ctx);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("eigenes Bild"));
        QCOMPARE(t.rows(u"SELECT count(*) FROM Strecken"_s), QStringList {u"1"_s});
    }

    void unreadableBackgroundLeavesGrey()
    {
        Overview o;
        // Text in a .bmp file cannot be decoded as a picture. It is written before show() so that
        // the window finds the unreadable file when it is painted.
        QFile f(o.t.ctx->paths.resolve(u"c:\\spur\\übersich.bmp"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("kein Bild");
        f.close();
        o.w.show();
        const QImage shot = o.w.centralWidget()->grab().toImage();
        // One pixel near the corner stands for the whole background, so no control may cover that
        // point.
        QCOMPARE(shot.pixelColor(5, 5), designGrey());
    }

    void splashHandsOverOnce()
    {
        Logo logo;
        QCOMPARE(logo.timer().interval(), 500);
        QVERIFY(logo.timer().isActive());
        int shown = 0;
        logo.showOverview = [&] { ++shown; };
        // Waits while running the event loop, which the timer needs to fire. The limit of 2000 ms
        // leaves room for slow machines beyond the interval of 500 ms.
        QTRY_COMPARE_WITH_TIMEOUT(shown, 1, 2000);
        QVERIFY(!logo.timer().isActive());
        // 600 ms is longer than one interval, so a timer that was still running would fire again
        // and raise shown to 2.
        QTest::qWait(600);
        QCOMPARE(shown, 1);
        QCOMPARE(logo.findChild<QLabel *>(u"Label2"_s)->text(), u"Spurwerk"_s);
        QCOMPARE(logo.findChild<QLabel *>(u"Label4"_s)->text(), u"Version 98"_s);
    }
};

QTEST_MAIN(OverviewTest)
#include "overview_test.moc"
