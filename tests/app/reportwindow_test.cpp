// The report control, the report commands' steps and the report window.

#include "reportfixture.h"

#include "app/crystalreport.h"
#include "app/reportwindow.h"
#include "ui/cursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace reportfixture;

namespace {

// A context whose program folder holds the shipped templates.
struct ReportContext : TestContext
{
    // With createDiary false the base sets up no diary; the tests use that to see which reports
    // run without one.
    explicit ReportContext(bool createDiary = true)
        : TestContext(createDiary)
    {
        // The fixed day makes the printed date predictable: pdfOfEachReport looks for "Dienstag,
        // 15. Dezember 2026" in the text.
        ctx->today = [] { return QDate(2026, 12, 15); };
        // Each context gets its own copies, so a test may delete or overwrite a template without
        // touching the shipped ones.
        for (const QString &name : templateNames())
            QFile::copy(templatesDir() + u'/' + name, ctx->paths.programFile(name));
        // The fallback folder is an empty one. Otherwise a template removed from the program
        // folder could still be found among installed ones, and the "missing" case would open a
        // report.
        report.setInstalledFolder(empty.path());
    }
    // The destructor body runs before the members and the base are destroyed, so the window goes
    // while the report, the context and the database it was made from still exist. After a failed
    // report, or once the window is gone, lastWindow() is null and there is nothing to delete.
    ~ReportContext()
    {
        if (ReportWindow *w = report.lastWindow())
            delete w;
    }
    // Declared before report, so the folder is created before the control and removed after it.
    QTemporaryDir empty;
    CrystalReport report {*ctx, nullptr};
};

// Gives null when the control is missing or is no push button. The callers use the result
// unchecked, so a renamed button crashes the test instead of failing a comparison.
QPushButton *button(QWidget *w, const char *name)
{
    return qobject_cast<QPushButton *>(findControl(w, QLatin1String(name)));
}

} // namespace

// Nearly every test builds its own ReportContext, calls runReport and then looks at lastWindow(),
// the scripted dialogs or the recording printer. No state passes from one test to the next.
class ReportWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportCommandSteps_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addRow("diary") << "Tagebu.rpt"
                               << "Trainings - Tagebuch";
        // The blank at the end of this title is part of the data: reportCommandSteps compares the
        // titles exactly, so trimming it here would fail the row.
        QTest::addRow("routes, trailing blank") << "strecken.rpt"
                                                << "Strecken - Bericht ";
        QTest::addRow("plan 1") << "mtbtp.rpt"
                                << "Trainingsplan 1 MTB";
        QTest::addRow("ergometer") << "ergo.rpt"
                                   << "Ergometer Tests - Bericht";
    }
    void reportCommandSteps()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        ReportContext t;
        runReport(*t.ctx, t.report, name, title);
        // The control keeps the full path made of the program folder, a slash and the name as it
        // was given.
        QCOMPARE(t.report.reportFileName(), t.ctx->paths.programDir() + u'/' + name);
        QCOMPARE(t.report.windowTitle(), title);
        // The busy cursor must be gone by the time runReport returns, after a success as after a
        // fault.
        QVERIFY(!cursor::isBusy());
        QCOMPARE(t.dialogs.messages().size(), 0);
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(w->isVisible());
        // The report window is modeless: runReport returns while it is still open, which is why
        // the test can inspect it here.
        QVERIFY(!w->isModal());
    }

    // Covers two things about paths: joining a name to a program folder that is itself "/", and
    // finding a template that exists only in the installed folder.
    void programFolderAtRootAndInstalledTemplates()
    {
        // A plain TestContext serves, because the control here needs an AppContext of its own with
        // other paths; only the database, dialogs and printer are borrowed from t.
        TestContext t;
        Paths root(t.dataDir(), u"/"_s);
        AppContext ctx {root, *t.database, t.dialogs, t.printer};
        CrystalReport report(ctx, nullptr);
        report.setInstalledFolder(templatesDir());
        runReport(ctx, report, u"renn.rpt"_s, u"Rennen - Bericht"_s);
        // The root already ends in a slash, so exactly one may appear: "/" and "renn.rpt" give
        // "/renn.rpt", not "//renn.rpt".
        QCOMPARE(report.reportFileName(), u"/renn.rpt"_s);
        // Not in the program folder: the installed one serves.
        QCOMPARE(report.locate(), templatesDir() + u"/renn.rpt"_s);
        QVERIFY(report.lastWindow());
        // No ReportContext cleans up here, so the window is deleted by hand before the local
        // control and context go out of scope.
        delete report.lastWindow();
    }

    // The content column has two special values: empty bytes mean the template is deleted, and
    // "shipped" means it stays as copied. Anything else replaces the file.
    void faultsGiveAGermanMessage_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("diary");
        QTest::addColumn<QString>("message");
        QTest::addRow("missing") << QByteArray() << true
                                 << "Die Berichtsvorlage \"Tagebu.rpt\" wurde nicht gefunden.";
        // JSON cut off after the first key, so the file is found but cannot be parsed. The
        // expected text stops at the colon because only this beginning is compared.
        QTest::addRow("broken") << QByteArray("{\"title\": ") << true
                                << "Die Berichtsvorlage \"Tagebu.rpt\" ist fehlerhaft:";
        // The template is well-formed JSON, but its query would change the diary. It has to be
        // rejected when the report is built, not when the file is read.
        QTest::addRow("writing query") << QByteArray(
            R"({"title": "x", "sections": [{"query": "DROP TABLE [Rad Training]", "columns": [{"field": "KM"}]}]})")
                                       << true << "Der Bericht \"Tagebu.rpt\" kann nicht erstellt werden.";
        // The template is intact and the diary is absent, so the message has to come from the data
        // side.
        QTest::addRow("no diary") << QByteArray("shipped") << false << "wurde nicht gefunden";
    }
    void faultsGiveAGermanMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, diary);
        QFETCH(QString, message);
        ReportContext t(diary);
        const QString path = t.ctx->paths.programFile(u"Tagebu.rpt"_s);
        if (content != "shipped") {
            // Removing comes first for both kinds of change: with empty content the file stays
            // away, otherwise it is written anew.
            QFile::remove(path);
            if (!content.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // The file object ends with this block, which flushes and closes it before
                // runReport reads the template.
                f.write(content);
            }
        }
        runReport(*t.ctx, t.report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
        // One fault gives one message; a second one from a later step would fail here.
        QCOMPARE(t.dialogs.messages().size(), 1);
        // The column holds only a part of the message, so contains is used and the full text is
        // shown on failure.
        QVERIFY2(t.dialogs.lastMessage().text.contains(message), qPrintable(t.dialogs.lastMessage().text));
        QCOMPARE(t.dialogs.lastMessage().title, u"Trainings - Tagebuch"_s);
        QVERIFY(!t.report.lastWindow());
        QVERIFY(!cursor::isBusy());
        // The table must have survived the DROP TABLE query: sqlite_master still lists it once.
        // Without a diary there is nothing to ask.
        if (diary)
            QCOMPARE(t.rows(u"SELECT count(*) FROM sqlite_master WHERE name = 'Rad Training'"_s),
                QStringList({"1"}));
    }

    // The training plan opens with no diary and no message, unlike Tagebu.rpt in the "no diary"
    // row above.
    void plansNeedNoDiary()
    {
        ReportContext t(false);
        runReport(*t.ctx, t.report, u"TPlan3.rpt"_s, u"Trainingsplan 3 Rennrad"_s);
        QCOMPARE(t.dialogs.messages().size(), 0);
        QVERIFY(t.report.lastWindow());
    }

    // Walks through a two-page report with the buttons, then checks the size of the page picture
    // at two zoom steps.
    void pageNavigationAndZoom()
    {
        ReportContext t;
        QStringList rows;
        // The days run from 1 to 28 and start again: i = 27 gives 28, i = 28 gives 01. So each
        // date is valid and all 70 rides fall in one month. The width of 2 with a zero as fill
        // keeps the ISO form.
        for (int i = 0; i < 70; ++i)
            rows << u"INSERT INTO [Rad Training] VALUES ('2024-05-%1', 'Runde', 'RR', 20, 40, 150, NULL)"_s
                        .arg(1 + i % 28, 2, 10, QChar(u'0'));
        t.exec(rows);
        runReport(*t.ctx, t.report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        // The checks below depend on exactly two pages. A change to the layout that moves this
        // count needs another number of rides.
        QCOMPARE(w->document().pageCount(), 2);
        auto *label = qobject_cast<QLabel *>(findControl(w, u"lblSeite"_s));
        QCOMPARE(label->text(), u"Seite 1 von 2"_s);
        // On the first page there is nothing to go back to; on the last one, below, the forward
        // button is off in the same way.
        QVERIFY(!button(w, "cmdZurueck")->isEnabled());
        QTest::mouseClick(button(w, "cmdWeiter"), Qt::LeftButton);
        // currentPage() counts from 0 while the label counts from 1, so index 1 reads "Seite 2".
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(label->text(), u"Seite 2 von 2"_s);
        QVERIFY(!button(w, "cmdWeiter")->isEnabled());
        QTest::mouseClick(button(w, "cmdErste"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
        auto *zoom = qobject_cast<QComboBox *>(findControl(w, u"cboZoom"_s));
        // The text has to match an entry of the list exactly, including the blank before the
        // percent sign.
        zoom->setCurrentText(u"100 %"_s);
        auto *picture = qobject_cast<QLabel *>(findControl(w, u"picSeite"_s));
        // A4 at 100 % on a 96 dpi screen: 794 pixels wide.
        QCOMPARE(qRound(picture->pixmap().deviceIndependentSize().width()), 794);
        zoom->setCurrentText(u"200 %"_s);
        // The width is worked out from the paper size and rounded once: 210 mm / 25.4 * 96 is
        // 793.7, hence 794, and twice that is 1587.4, hence 1587. Doubling the rounded 794 would
        // give 1588.
        QCOMPARE(qRound(picture->pixmap().deviceIndependentSize().width()), 1587);
        QTest::mouseClick(button(w, "cmdSchliessen"), Qt::LeftButton);
        // Closing may either delete the window or just hide it; both count as closed.
        QVERIFY(!t.report.lastWindow() || !t.report.lastWindow()->isVisible());
    }

    // A range of 0 to 0 stands for no range, that is, all pages. The sheets column gives the count
    // expected on the printer, with -1 replaced by the page count at run time.
    void printing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("sheets"); // -1: every page
        QTest::addRow("all pages") << "KMg.rpt" << true << 0 << 0 << -1;
        QTest::addRow("page 2 only") << "KMg.rpt" << true << 2 << 2 << 1;
        // The range ends far behind the last page and still gives one sheet: the report has two
        // pages, so 2 to 9 is cut to page 2 alone.
        QTest::addRow("range beyond the end") << "KMg.rpt" << true << 2 << 9 << 1;
        QTest::addRow("landscape") << "renn.rpt" << true << 0 << 0 << -1;
        QTest::addRow("cancelled") << "KMg.rpt" << false << 0 << 0 << 0;
    }
    void printing()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, sheets);
        ReportContext t;
        fill(t);
        runReport(*t.ctx, t.report, name, u"Bericht"_s);
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        const int pages = w->document().pageCount();
        // The rows with a range start at page 2, so their report must have at least two pages for
        // the row to mean anything.
        QVERIFY(pages >= 2 || from == 0);
        // The answer is laid down before the click, because the print dialog is asked for while
        // the click is being handled.
        t.dialogs.answerPrintPages(accepted, {from, to});
        QTest::mouseClick(button(w, "cmdDrucken"), Qt::LeftButton);
        // The pages are chosen in the print dialog and drawn on the printer as whole sheets.
        QCOMPARE(t.dialogs.calls.size(), 1);
        QCOMPARE(t.dialogs.calls[0].kind, ScriptedDialogs::Kind::PrintPages);
        // The dialog is told how many pages there are, so it can offer a sensible range.
        QCOMPARE(t.dialogs.calls[0].pageCount, pages);
        // Cancelling must not even begin a job; an empty job would count as 1 here.
        QCOMPARE(t.printer.jobs, accepted ? 1 : 0);
        QCOMPARE(t.printer.sheets, sheets < 0 ? pages : sheets);
        if (!accepted)
            return;
        const bool landscape = name == u"renn.rpt"_s;
        // The orientation is logged directly after the job begins, before any sheet. The bool
        // turns into 1 or 0 in the text.
        QCOMPARE(
            t.printer.log.mid(0, 2), QStringList({"begin bericht.txt", u"landscape %1"_s.arg(landscape)}));
        const QImage sheet = t.printer.lastSheet;
        // Landscape holds exactly when the sheet is wider than it is high, so this one comparison
        // covers both orientations.
        QCOMPARE(sheet.width() > sheet.height(), landscape);
        // The last sheet is the last page chosen: its footer names its number.
        QImage expected(sheet.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&expected);
            // The page index counts from 0. For 2 to 9 on two pages it is min(9, 2) - 1 = 1;
            // without a range it is the last page, pages - 1.
            report::paintPage(painter, w->document(), (from > 0 ? std::min(to, pages) : pages) - 1, 1.0);
        }
        QCOMPARE(sheet, expected);
    }

    void windowFitsTheScreen_data()
    {
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QSize>("screen"); // in device pixels
        QTest::addColumn<bool>("xvfb"); // on the X server of xvfb-run, else the offscreen platform
        // Each size runs on both platforms, and the platform is part of the row name because the
        // child process is started by that name.
        for (const bool xvfb : {false, true}) {
            const char *where = xvfb ? "xvfb" : "offscreen";
            QTest::addRow("%s 800x600 scale 1", where) << "1" << QSize(800, 600) << xvfb;
            QTest::addRow("%s 800x600 scale 2", where) << "2" << QSize(1600, 1200) << xvfb;
            // The tightest case: 1280x1024 device pixels at scale 2 leave only 640x512 logical
            // ones, while the two rows before it both come to 800x600.
            QTest::addRow("%s 1280x1024 scale 2", where) << "2" << QSize(1280, 1024) << xvfb;
        }
    }
    // A small screen at the scale factor: run in a child process, which is given that screen.
    void windowFitsTheScreen()
    {
        QFETCH(QString, scale);
        QFETCH(QSize, screen);
        QFETCH(bool, xvfb);
        const QSize logical = screen / scale.toInt();
        // The same function plays both parts. The parent sets this variable for the child, so the
        // child takes this branch and does the real checks, and the parent goes past it and starts
        // the child.
        if (qEnvironmentVariableIsSet("SPURWERK_SMALL_SCREEN")) {
            // Makes sure the child really got the small screen; on a larger one the checks below
            // would pass without proving anything.
            QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), logical);
            ReportContext t;
            fill(t);
            runReport(*t.ctx, t.report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
            ReportWindow *w = t.report.lastWindow();
            QVERIFY(w);
            // The position and the frame are only settled once the window system has shown the
            // window.
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const QRect screen = w->screen()->availableGeometry();
            // frameGeometry() includes the title bar and borders where there are any, so the whole
            // window must fit, not just its contents.
            QVERIFY2(screen.contains(w->frameGeometry()),
                qPrintable(u"%1,%2 %3x%4"_s.arg(w->frameGeometry().x())
                               .arg(w->frameGeometry().y())
                               .arg(w->frameGeometry().width())
                               .arg(w->frameGeometry().height())));
            auto *scroll = qobject_cast<QScrollArea *>(findControl(w, u"picVorschau"_s));
            // The scroll bars are not direct children of the window, so the loop below would miss
            // them.
            QList<QWidget *> reachable {scroll->verticalScrollBar(), scroll->horizontalScrollBar(), scroll};
            // findChildren goes down through all levels. Only direct children are kept, since what
            // lies inside the scroll area may well extend beyond the screen.
            for (QWidget *control : w->findChildren<QWidget *>())
                if (control->parentWidget() == w && control != scroll)
                    reachable << control; // every button, the page and the zoom
            for (QWidget *control : reachable) {
                // Only the horizontal bar may be hidden. The vertical one has to be visible, as a
                // page is higher than these screens.
                if (control == scroll->horizontalScrollBar() && !control->isVisible())
                    continue; // the page fits the width
                QVERIFY2(control->isVisible(), qPrintable(control->objectName()));
                const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
                QVERIFY2(screen.contains(onScreen), qPrintable(control->objectName()));
            }
            // Whole pages at 200 %: the scroll bars reach every part of the page.
            qobject_cast<QComboBox *>(findControl(w, u"cboZoom"_s))->setCurrentText(u"200 %"_s);
            // The bar appears only after the events of the new zoom are processed, so the check is
            // repeated for a while instead of being made once.
            QTRY_VERIFY(scroll->horizontalScrollBar()->isVisible());
            QVERIFY(screen.contains(QRect(scroll->horizontalScrollBar()->mapToGlobal(QPoint(0, 0)),
                scroll->horizontalScrollBar()->size())));
            // The child stops here; going on would start yet another child.
            return;
        }
        // Declared before the process, so the folder with the screen description outlives the
        // child that reads it.
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SPURWERK_SMALL_SCREEN"_s, u"1"_s);
        env.insert(u"QT_SCALE_FACTOR"_s, scale);
        QString program = QCoreApplication::applicationFilePath();
        // "function:row" makes the child run just this one row, for example
        // "windowFitsTheScreen:offscreen 800x600 scale 1". It is one list element, so the blanks
        // need no quoting.
        QStringList arguments {u"windowFitsTheScreen:"_s + QTest::currentDataTag()};
        if (xvfb) {
            // The real window system: an X server of that size, with no window manager.
            const QString xvfbRun = QStandardPaths::findExecutable(u"xvfb-run"_s);
            if (xvfbRun.isEmpty())
                QSKIP("xvfb-run is not installed (Debian: xvfb, xauth)");
            env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
            // -a lets xvfb-run pick a free display number, and -s hands the screen size to the
            // server as one argument. The test program and its own argument must come after these.
            arguments = QStringList {u"-a"_s, u"-s"_s,
                            u"-screen 0 %1x%2x24"_s.arg(screen.width()).arg(screen.height()), program}
                + arguments;
            // Replaced only now, because the argument list above still needed the path of the test
            // program.
            program = xvfbRun;
        } else {
            QFile config(dir.filePath(u"screen.json"_s));
            QVERIFY(config.open(QIODevice::WriteOnly));
            // The size is in device pixels and the screen's own ratio stays 1, so all scaling
            // comes from QT_SCALE_FACTOR.
            config.write(uR"({"screens": [{"name": "klein", "x": 0, "y": 0, "width": %1, "height": %2,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})"_s.arg(screen.width())
                             .arg(screen.height())
                             .toUtf8());
            // Closing writes out the buffered text; the child must find the complete file.
            config.close();
            env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen:configfile="_s + config.fileName());
        }
        // The process gets a copy of the environment, so the platform must have been inserted in
        // one of the branches above before this line.
        child.setProcessEnvironment(env);
        // With both channels merged, the failure message shows warnings next to the test output.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, arguments);
        QVERIFY(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        // Three passes are initTestCase, the one row and cleanupTestCase. Asking for the totals as
        // well as the exit code also catches a child that skipped the row.
        QVERIFY2(
            child.exitCode() == 0 && output.contains(u"3 passed, 0 failed, 0 skipped"_s), qPrintable(output));
    }

    // The texts are picked from the month or year groups, the detail lines and the totals of each
    // report, in German notation with a decimal comma.
    void pdfOfEachReport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addRow("diary") << "Tagebu.rpt"
                               << "Trainings - Tagebuch"
                               << QStringList {"März 2024", "02.03.24", "Gegenwind", "3 Fahrten", "4:35 h",
                                      "25,2", "6 Fahrten", "267,0", "8:35 h", "27,4"};
        QTest::addRow("km") << "KMg.rpt"
                            << "KM - Bericht / Grafik"
                            << QStringList {"Jahr 2024", "März", "87,5", "Summe 2024", "227,0", "207,5"};
        QTest::addRow("hours") << "Ming.rpt"
                               << "Stunden - Bericht / Grafik"
                               << QStringList {"Jahr 2025", "Januar", "1:20", "6:55", "8:35"};
        QTest::addRow("routes") << "strecken.rpt"
                                << "Strecken - Bericht "
                                << QStringList {"Feldberg", "Höhenmeter", "05.01.25", "Gesamt: 4 Strecken"};
        QTest::addRow("plan 1") << "mtbtp.rpt"
                                << "Trainingsplan 1 MTB"
                                << QStringList {"Woche 1: Grundlage", "Technik", "186 Schlägen/min", "Summe"};
        QTest::addRow("plan 2") << "TPlan2.rpt"
                                << "Trainingsplan 2 Rennrad" << QStringList {"Woche 8", "Ergometertest"};
        QTest::addRow("plan 3") << "TPlan3.rpt"
                                << "Trainingsplan 3 Rennrad" << QStringList {"VO2max-Intervalle", "164–177"};
        QTest::addRow("races") << "renn.rpt"
                               << "Rennen - Bericht"
                               << QStringList {"Rund um Köln", "2:30", "12.", "Müller", "7 %", "3 Rennen",
                                      "bester 3.", "Ø 7,0 %"};
        QTest::addRow("ergometer") << "ergo.rpt"
                                   << "Ergometer Tests - Bericht"
                                   << QStringList {"Köln", "168–260", "4,27", "sehr gut", "2 Tests",
                                          "Leistung pro Kilogramm"};
    }
    void pdfOfEachReport()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        ReportContext t;
        fill(t);
        runReport(*t.ctx, t.report, name, title);
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        // The name is given without an ending on purpose; the file checked below must have got
        // ".pdf" from the window.
        const QString out = QDir(t.dataDir()).filePath(u"bericht"_s);
        t.dialogs.answerFile(out);
        QTest::mouseClick(button(w, "cmdPDF"), Qt::LeftButton);
        QVERIFY(QFile::exists(out + u".pdf"_s));
        QVERIFY(t.dialogs.calls.first().request.fileName.endsWith(u".pdf"_s));
        // QFile::copy does not overwrite, so PDFs already in that folder stay as they are.
        if (!qEnvironmentVariableIsEmpty("SPURWERK_REPORT_PDFS")) // to look at them
            QFile::copy(
                out + u".pdf"_s, qEnvironmentVariable("SPURWERK_REPORT_PDFS") + u'/' + name + u".pdf"_s);
        const QString text = pdfText(out + u".pdf"_s);
        // An empty text is taken to mean that the tool is not there. The checks on the file itself
        // come earlier, so they run even then.
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // The title is trimmed because the routes report ends in a blank that need not survive the
        // text extraction.
        QVERIFY2(text.contains(title.trimmed()), qPrintable(text));
        QVERIFY(text.contains(u"Gedruckt am Dienstag, 15. Dezember 2026"_s));
        QVERIFY(text.contains(u"Seite 1 von %1"_s.arg(w->document().pageCount())));
        for (const QString &expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected + u" missing in:\n"_s + text));
    }

    // A month that runs over a page break: both pages need the column headings, and the second has
    // to say that the month continues.
    void pdfPagesRepeatTheHeader()
    {
        ReportContext t;
        QStringList rows;
        for (int i = 0; i < 70; ++i)
            rows << u"INSERT INTO [Rad Training] VALUES ('2024-05-%1', 'Runde', 'RR', 20, 40, 150, NULL)"_s
                        .arg(1 + i % 28, 2, 10, QChar(u'0'));
        t.exec(rows);
        runReport(*t.ctx, t.report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
        const QString out = QDir(t.dataDir()).filePath(u"lang.pdf"_s);
        // Calls the writer directly with the finished document, so neither a click nor a file
        // dialog is involved.
        QVERIFY(ReportWindow::writePdf(t.report.lastWindow()->document(), out, u"x"_s));
        const QString text = pdfText(out);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        // pdftotext ends each page with a form feed, which would leave an empty piece after the
        // last one; skipping empty parts makes the count equal the pages.
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(u"Seite 1 von 2"_s));
        QVERIFY(pages[1].contains(u"Seite 2 von 2"_s));
        for (const QString &page : pages)
            QVERIFY(page.contains(u"Puls max"_s) && page.contains(u"Notizen"_s));
        QVERIFY(pages[1].contains(u"Mai 2024 (Fortsetzung)"_s));
        // The total at the end covers the whole month, not just the rides on the second page.
        QVERIFY(pages[1].contains(u"70 Fahrten"_s));
    }
};

QTEST_MAIN(ReportWindowTest)
#include "reportwindow_test.moc"
