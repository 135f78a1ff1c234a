// The three printouts on the real Qt printer, written as PDF where no printer is set up.

#include "calc/calculators.h"
#include "calctest.h"

#include <QAction>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

using namespace calctest;

namespace {

// Returns what the program wrote to standard output. A program that fails to start or runs longer
// than 30 seconds yields a marker text instead, which then shows up in the failure message of the
// QVERIFY2 that looks at it.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return u"<%1 did not run>"_s.arg(program);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfContext
{
    WindowContext t;
    QtPrinter printer;
    // ctx is built from t and printer, so both must be declared above it; members are initialized
    // in this order and destroyed in reverse.
    Services ctx {t.ctx->paths, t.dialogs, printer};
    PdfContext()
    {
        printer.setForcePdf(true);
        ctx.today = calctest::today;
        t.dialogs.answer(MsgAnswer::Ok); // "Es ist kein Drucker eingerichtet."
    }
    QString pdf(const QString &name) const { return t.dataDir() + u'/' + name; }
    // -layout keeps the columns of a row on one text line, which the patterns below rely on; the
    // final "-" sends the text to standard output, where run() reads it.
    QString pdfText(const QString &name) const { return run("pdftotext", {"-layout", pdf(name), "-"}); }
};

} // namespace

class CalcPdfTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase skips every test of the class.
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
    }

    void averageSpeed()
    {
        PdfContext p;
        QPointer<FrmKMH> w = new FrmKMH(p.ctx, nullptr);
        w->show();
        type(w, "Text5", "40");
        type(w, "Text4", "90");
        click(w, "Command1");
        // Command4 becomes visible with a successful compute and click() demands a visible button,
        // so Command1 must come first.
        click(w, "Command4");
        QVERIFY(p.t.dialogs.lastMessage().text.contains(u"als PDF"_s));
        const QString text = p.pdfText("kmh.pdf");
        QVERIFY2(text.contains(u"Stundenmittel:"_s), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"KM +MIN +KH/H"_s)), qPrintable(text));
        // 40 km in 90 minutes is 40 / 90 * 60 = 26,666...; the printout cuts this to two decimals
        // and does not round it to 26,67.
        QVERIFY2(text.contains(QRegularExpression(u"40 +90 +26,66"_s)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"Datum: +15.12.26"_s)), qPrintable(text));
        delete w;
    }

    void bodyWeight()
    {
        PdfContext p;
        QPointer<FrmBMI> w = new FrmBMI(p.ctx, nullptr);
        w->show();
        type(w, "txtDatum", "14.12.1999");
        type(w, "txtCM", "180");
        type(w, "txtKG", "75");
        click(w, "optMann");
        click(w, "cmdBerechnen");
        w->menuItem("mnu_DDrucken")->trigger();
        const QString text = p.pdfText("gewicht.pdf");
        QVERIFY2(text.contains(QRegularExpression(u"Deine Körpergröße in CM: +180"_s)), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression(u"liegt im sicheren +Bereich"_s)), qPrintable(text));
        delete w;
    }

    void biorhythmWithTheChart()
    {
        PdfContext p;
        QPointer<Bio> w = new Bio(p.ctx, nullptr);
        w->show();
        type(w, "Text1", "19.08.97");
        type(w, "Text2", "05.06.74");
        click(w, "Command2");
        w->menuItem("mnu_DateiDrucken")->trigger();
        const QString text = p.pdfText("bio.pdf");
        // From birth to the chart day are 8476 days = 302 * 28 + 20, so the 28-day cycle stands at
        // day 20 with 8 days left.
        QVERIFY2(text.contains(u"8 Tag(e) noch im seelischen Tief, 20. Tag im Zyklus"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Geburtsdatum: 05.06.74"_s), qPrintable(text));
        const QStringList images
            = run("pdfimages", {"-list", p.pdf("bio.pdf")}).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(images.size(), 3); // two heading lines, one picture
        delete w;
    }
};

QTEST_MAIN(CalcPdfTest)
#include "calcpdf_test.moc"
