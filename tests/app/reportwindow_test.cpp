// The report control, the report commands' steps and the report window.

#include "reportfixture.h"

#include "app/crystalreport.h"
#include "app/reportwindow.h"
#include "common/testmain.h"
#include "ui/cursor.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace reportfixture;

namespace {

// A context whose program folder holds the shipped templates.
struct ReportContext : TestContext
{
    explicit ReportContext(bool createDiary = true)
        : TestContext(createDiary)
    {
        ctx->today = [] { return QDate(2026, 12, 15); };
        for (const QString &name : templateNames())
            QFile::copy(templatesDir() + u'/' + name, ctx->paths.programFile(name));
        report.setInstalledFolder(empty.path());
    }
    ~ReportContext()
    {
        if (ReportWindow *w = report.lastWindow())
            delete w;
    }
    QTemporaryDir empty;
    CrystalReport report {*ctx, nullptr};
};

QPushButton *button(QWidget *w, const char *name)
{
    return qobject_cast<QPushButton *>(findControl(w, QLatin1String(name)));
}

} // namespace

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
        QCOMPARE(t.report.reportFileName(), t.ctx->paths.programDir() + u'/' + name);
        QCOMPARE(t.report.windowTitle(), title);
        QVERIFY(!cursor::isBusy());
        QCOMPARE(t.dialogs.messages().size(), 0);
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), title);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
    }

    void programFolderAtRootAndInstalledTemplates()
    {
        TestContext t;
        Paths root(t.dataDir(), QStringLiteral("/"));
        AppContext ctx {root, *t.database, t.dialogs, t.printer};
        CrystalReport report(ctx, nullptr);
        report.setInstalledFolder(templatesDir());
        runReport(ctx, report, QStringLiteral("renn.rpt"), QStringLiteral("Rennen - Bericht"));
        QCOMPARE(report.reportFileName(), QStringLiteral("/renn.rpt"));
        // Not in the program folder: the installed one serves.
        QCOMPARE(report.locate(), templatesDir() + QStringLiteral("/renn.rpt"));
        QVERIFY(report.lastWindow());
        delete report.lastWindow();
    }

    void faultsGiveAGermanMessage_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::addColumn<bool>("diary");
        QTest::addColumn<QString>("message");
        QTest::addRow("missing") << QByteArray() << true
                                 << "Die Berichtsvorlage \"Tagebu.rpt\" wurde nicht gefunden.";
        QTest::addRow("broken") << QByteArray("{\"title\": ") << true
                                << "Die Berichtsvorlage \"Tagebu.rpt\" ist fehlerhaft:";
        QTest::addRow("writing query") << QByteArray(
            R"({"title": "x", "sections": [{"query": "DROP TABLE [Rad Training]", "columns": [{"field": "KM"}]}]})")
                                       << true << "Der Bericht \"Tagebu.rpt\" kann nicht erstellt werden.";
        QTest::addRow("no diary") << QByteArray("shipped") << false << "wurde nicht gefunden";
    }
    void faultsGiveAGermanMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, diary);
        QFETCH(QString, message);
        ReportContext t(diary);
        const QString path = t.ctx->paths.programFile(QStringLiteral("Tagebu.rpt"));
        if (content != "shipped") {
            QFile::remove(path);
            if (!content.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        runReport(*t.ctx, t.report, QStringLiteral("Tagebu.rpt"), QStringLiteral("Trainings - Tagebuch"));
        QCOMPARE(t.dialogs.messages().size(), 1);
        QVERIFY2(t.dialogs.lastMessage().text.contains(message), qPrintable(t.dialogs.lastMessage().text));
        QCOMPARE(t.dialogs.lastMessage().title, QStringLiteral("Trainings - Tagebuch"));
        QVERIFY(!t.report.lastWindow());
        QVERIFY(!cursor::isBusy());
        if (diary)
            QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Rad Training'")),
                QStringList({"1"}));
    }

    void plansNeedNoDiary()
    {
        ReportContext t(false);
        runReport(*t.ctx, t.report, QStringLiteral("TPlan3.rpt"), QStringLiteral("Trainingsplan 3 Rennrad"));
        QCOMPARE(t.dialogs.messages().size(), 0);
        QVERIFY(t.report.lastWindow());
    }

    void pageNavigationAndZoom()
    {
        ReportContext t;
        QStringList rows;
        for (int i = 0; i < 70; ++i)
            rows << QStringLiteral(
                "INSERT INTO [Rad Training] VALUES ('2024-05-%1', 'Runde', 'RR', 20, 40, 150, NULL)")
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        t.exec(rows);
        runReport(*t.ctx, t.report, QStringLiteral("Tagebu.rpt"), QStringLiteral("Trainings - Tagebuch"));
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        QCOMPARE(w->document().pageCount(), 2);
        auto *label = qobject_cast<QLabel *>(findControl(w, QStringLiteral("lblSeite")));
        QCOMPARE(label->text(), QStringLiteral("Seite 1 von 2"));
        QVERIFY(!button(w, "cmdZurueck")->isEnabled());
        QTest::mouseClick(button(w, "cmdWeiter"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(label->text(), QStringLiteral("Seite 2 von 2"));
        QVERIFY(!button(w, "cmdWeiter")->isEnabled());
        QTest::mouseClick(button(w, "cmdErste"), Qt::LeftButton);
        QCOMPARE(w->currentPage(), 0);
        auto *zoom = qobject_cast<QComboBox *>(findControl(w, QStringLiteral("cboZoom")));
        zoom->setCurrentText(QStringLiteral("100 %"));
        auto *picture = qobject_cast<QLabel *>(findControl(w, QStringLiteral("picSeite")));
        // A4 at 100 % on a 96 dpi screen: 794 pixels wide.
        QCOMPARE(qRound(picture->pixmap().deviceIndependentSize().width()), 794);
        zoom->setCurrentText(QStringLiteral("200 %"));
        QCOMPARE(qRound(picture->pixmap().deviceIndependentSize().width()), 1587);
        QTest::mouseClick(button(w, "cmdSchliessen"), Qt::LeftButton);
        QVERIFY(!t.report.lastWindow() || !t.report.lastWindow()->isVisible());
    }

    void printing_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addRow("printed") << true;
        QTest::addRow("cancelled") << false;
    }
    void printing()
    {
        QFETCH(bool, accepted);
        ReportContext t;
        fill(t);
        runReport(*t.ctx, t.report, QStringLiteral("KMg.rpt"), QStringLiteral("KM - Bericht / Grafik"));
        ReportWindow *w = t.report.lastWindow();
        QVERIFY(w);
        t.dialogs.answerPrinterSetup(accepted);
        QTest::mouseClick(button(w, "cmdDrucken"), Qt::LeftButton);
        QCOMPARE(t.printer.jobs, accepted ? 1 : 0);
        if (accepted) {
            // One picture of a whole A4 page per page.
            QCOMPARE(t.printer.log.filter(QStringLiteral("picture")).size(), w->document().pageCount());
            const QStringList picture = t.printer.log.filter(QStringLiteral("picture")).first().split(u' ');
            QCOMPARE(qRound(picture[3].toDouble()), 210);
            QCOMPARE(qRound(picture[4].toDouble()), 297);
        }
    }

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
        const QString out = QDir(t.dataDir()).filePath(QStringLiteral("bericht"));
        t.dialogs.answerFile(out);
        QTest::mouseClick(button(w, "cmdPDF"), Qt::LeftButton);
        QVERIFY(QFile::exists(out + QStringLiteral(".pdf")));
        QVERIFY(t.dialogs.calls.first().request.fileName.endsWith(QStringLiteral(".pdf")));
        if (!qEnvironmentVariableIsEmpty("SPURWERK_REPORT_PDFS")) // to look at them
            QFile::copy(out + QStringLiteral(".pdf"),
                qEnvironmentVariable("SPURWERK_REPORT_PDFS") + u'/' + name + QStringLiteral(".pdf"));
        const QString text = pdfText(out + QStringLiteral(".pdf"));
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY2(text.contains(title.trimmed()), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Gedruckt am Dienstag, 15. Dezember 2026")));
        QVERIFY(text.contains(QStringLiteral("Seite 1 von %1").arg(w->document().pageCount())));
        for (const QString &expected : texts)
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }

    void pdfPagesRepeatTheHeader()
    {
        ReportContext t;
        QStringList rows;
        for (int i = 0; i < 70; ++i)
            rows << QStringLiteral(
                "INSERT INTO [Rad Training] VALUES ('2024-05-%1', 'Runde', 'RR', 20, 40, 150, NULL)")
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        t.exec(rows);
        runReport(*t.ctx, t.report, QStringLiteral("Tagebu.rpt"), QStringLiteral("Trainings - Tagebuch"));
        const QString out = QDir(t.dataDir()).filePath(QStringLiteral("lang.pdf"));
        QVERIFY(ReportWindow::writePdf(t.report.lastWindow()->document(), out, QStringLiteral("x")));
        const QString text = pdfText(out);
        if (text.isEmpty())
            QSKIP("pdftotext is not installed");
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Seite 1 von 2")));
        QVERIFY(pages[1].contains(QStringLiteral("Seite 2 von 2")));
        for (const QString &page : pages)
            QVERIFY(page.contains(QStringLiteral("Puls max")) && page.contains(QStringLiteral("Notizen")));
        QVERIFY(pages[1].contains(QStringLiteral("Mai 2024 (Fortsetzung)")));
        QVERIFY(pages[1].contains(QStringLiteral("70 Fahrten")));
    }
};

SPURWERK_TEST(ReportWindowTest)
#include "reportwindow_test.moc"
