// The printout of the search window: the print text byte for byte, the pages
// printed, the per-ride figures, and what happens when it cannot be written.

#include "common/testcontext.h"
#include "search/frmsusort.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Prints from the search window and checks both results: the text file spur.txt and the calls and
// pages recorded by the test printer. Rides go into the diary before Search opens the window,
// because the totals are those the window already shows, while the list of rides is read again
// from the date boxes when printing. The dialog object takes its answers in advance and records
// the messages. The last test swaps in a real QtPrinter and reads the resulting PDF back as text.
struct Ride
{
    QString datum;
    // A QVariant, so that a field can be NULL: the ride of 10 April has no route and prints blanks
    // there.
    QVariant strecke;
    QVariant art;
    QVariant km;
    QVariant min;
};

void addRides(TestContext &t, const QList<Ride> &rides)
{
    QSqlDatabase db = t.database->connection();
    // One transaction for the whole list; otherwise SQLite would commit after each insert, which
    // is slow with the 130 rides of pagesOfSixty().
    db.transaction();
    QSqlQuery q(db);
    q.prepare(u"INSERT INTO [Rad Training] (Datum, Strecke, Art, KM, MIN) VALUES (?, ?, ?, ?, ?)"_s);
    for (const Ride &r : rides) {
        // The values are bound by position, so these calls must keep the order of the column list
        // above.
        q.addBindValue(r.datum);
        q.addBindValue(r.strecke);
        q.addBindValue(r.art);
        q.addBindValue(r.km);
        q.addBindValue(r.min);
        // On failure QVERIFY2 marks the test as failed and leaves addRides() alone, before the
        // commit; the caller runs on.
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    db.commit();
}

// Twelve rides of 1998 with 350 km in 750 minutes, and one ride on each side of the year.
const QList<Ride> twelveRides = {
    {"1997-12-31", "Vorjahr", "RR", 99, 99},
    {"1998-01-03", "Rundkurs Feldberg-Titisee-Schluchsee-Alb", "RR", 40, 90},
    {"1998-02-14", u"Höllental über Hinterzarten"_s, "MTB", 25, 60},
    {"1998-03-01", "Alb", "Tandem", 30, 65},
    {"1998-03-01", "Alb", "RR", 12.5, 30},
    {"1998-04-10", QVariant(), "RR", 20, 45},
    {"1998-05-05", "Kandel", "MTB", 35.5, 80},
    {"1998-06-06", "Kandel", "MTB", 35, 75},
    {"1998-07-07", "Schauinsland", "RR", 30, 60},
    {"1998-08-08", "Schauinsland", "RR", 30, 55},
    {"1998-09-09", "Titisee", "RR", 42, 70},
    {"1998-10-10", "Titisee", "RR", 40, 70},
    {"1998-12-14", "Zell", "RR", 10, 50},
    {"1998-12-15", "Morgen", "RR", 99, 99},
};

// Routes are cut to 27 characters, which "Höllental über Hinterzarten" just fills, and "Tandem" is
// cut to "Tan". The two rides of 1 March come out in another order than they were stored. The
// totals follow from the twelve rides in range: 750 minutes are 12,50 hours, 350 / 12.5 gives
// 28,00 KM/H, 350 / 12 gives 29,17 and 750 / 12 gives 62,50. The text has 21 lines, which the page
// test counts too.
const QByteArray twelveRidesText
    = "Datum         Strecke                               Art       KM       Minuten\r\n"
      "\r\n"
      "03.01.98      Rundkurs Feldberg-Titisee-S           RR        40       90\r\n"
      "14.02.98      H\xF6llental \xFC"
      "ber Hinterzarten           MTB       25       60\r\n"
      "01.03.98      Alb                                   RR        12,5     30\r\n"
      "01.03.98      Alb                                   Tan       30       65\r\n"
      "10.04.98                                            RR        20       45\r\n"
      "05.05.98      Kandel                                MTB       35,5     80\r\n"
      "06.06.98      Kandel                                MTB       35       75\r\n"
      "07.07.98      Schauinsland                          RR        30       60\r\n"
      "08.08.98      Schauinsland                          RR        30       55\r\n"
      "09.09.98      Titisee                               RR        42       70\r\n"
      "10.10.98      Titisee                               RR        40       70\r\n"
      "14.12.98      Zell                                  RR        10       50\r\n"
      "\r\n"
      "Datum:       14.12.98       \r\n"
      "Gesamt:      12,50 Stunden  350 KM\r\n"
      "Statistik:   28,00 KM/H     12 Fahrten\r\n"
      "\r\n"
      "29,17  KM  pro Fahrt\r\n"
      "62,50 Min pro Fahrt\r\n";

struct Search
{
    TestContext t;
    QPointer<FrmSuSort> w;

    explicit Search(const QList<Ride> &rides)
    {
        // Fixed before the window is made, so that its date range and the printed "Datum:" do not
        // depend on the day of the test run. With this date the ride of 15 December lies outside
        // the range.
        t.ctx->today = [] { return QDate(1998, 12, 14); };
        addRides(t, rides);
        w = new FrmSuSort(*t.ctx);
        w->show();
    }
    // The window uses t.ctx and has to go before t does. The QPointer turns null if the window was
    // deleted earlier, and deleting null does nothing.
    ~Search() { delete w; }

    QLineEdit *box(const QString &name) const { return w->findChild<QLineEdit *>(name); }
    void print() const { w->findChild<QAction *>(u"mnuDrucken"_s)->trigger(); }
    QString printPath() const { return QDir(t.dataDir()).filePath(u"spur.txt"_s); }
    QByteArray printed() const
    {
        QFile f(printPath());
        // A missing file and an empty one look the same here, so failures() asks QFile::exists()
        // instead.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The order counts: failures() takes before[1] to restore Text2.
    QStringList boxes() const
    {
        QStringList out;
        for (const char *name : {"Text1", "Text2", "Text5", "Text6", "Text7", "Text8"})
            out << box(QString::fromLatin1(name))->text();
        return out;
    }
};

} // namespace

class SuSortPrintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printTextByteForByte()
    {
        Search s(twelveRides);
        const QStringList before = s.boxes();
        s.print();
        QCOMPARE(s.printed(), twelveRidesText);
        // Printing must not change the date boxes or the totals on show.
        QCOMPARE(s.boxes(), before);
        QCOMPARE(s.t.dialogs.calls.size(), 0);

        // Borders 8 and 10 on A4 with 203 mm printable: 192 units across, lines start at 4.
        const QStringList log = s.t.printer.log;
        // The scale and left edge have to be set before the first line is printed.
        QCOMPARE(log.mid(0, 5),
            (QStringList {"begin spur.txt", "scalemode mm", "scalewidth 192", "x 4",
                "line Datum         Strecke                               Art       "
                "KM       Minuten"}));
        QCOMPARE(log.last(), u"enddoc"_s);
        QCOMPARE(s.t.printer.jobs, 1);
        QCOMPARE(s.t.printer.pages.size(), 1);
        // The blank lines count as printed lines, so the page has as many as the file.
        QCOMPARE(s.t.printer.pages[0].size(), 21);
        // Index 3 is the second ride, after the heading, a blank line and the first ride. The
        // printer gets the text as Unicode, not as the Windows-1252 bytes of the file.
        QCOMPARE(s.t.printer.pages[0][3],
            u"14.02.98      Höllental über Hinterzarten           MTB"
            "       25       60"_s);
    }

    void pagesOfSixty()
    {
        QList<Ride> rides;
        for (int i = 0; i < 130; ++i)
            rides << Ride {
                QDate(1998, 1, 1).addDays(i % 340).toString(Qt::ISODate), u"Runde"_s, "RR", 10, 30};
        Search s(rides);
        QCOMPARE(s.box(u"Text7"_s)->text(), u"130 Fahrten"_s);
        s.print();
        // 130 rides plus nine other lines: the heading and a blank line before them, and seven
        // lines of blanks and totals after them.
        QCOMPARE(s.printed().count("\r\n"), 139);
        QList<int> pages;
        for (const QStringList &page : s.t.printer.pages)
            pages << int(page.size());
        QCOMPARE(pages, (QList<int> {60, 60, 19}));
        // Two page breaks for three pages: none before the first page and none after the last.
        QCOMPARE(s.t.printer.log.count(u"newpage"_s), 2);
        QCOMPARE(s.t.printer.pages[2].last(), u"30,00 Min pro Fahrt"_s);
    }

    void emptyRange()
    {
        Search s({});
        s.print();
        // Without rides there is nothing to divide by, so speed and averages stay blank instead of
        // showing 0 or an error. The hours appear as ",00" with no digit before the comma, and the
        // printout is still made.
        const QByteArray expected
            = "Datum         Strecke                               Art       KM       Minuten\r\n"
              "\r\n"
              "\r\n"
              "Datum:       14.12.98       \r\n"
              "Gesamt:      ,00 Stunden     KM\r\n"
              "Statistik:    KM/H          0 Fahrten\r\n"
              "\r\n"
              "  KM  pro Fahrt\r\n"
              " Min pro Fahrt\r\n";
        QCOMPARE(s.printed(), expected);
        QCOMPARE(s.t.printer.jobs, 1);
    }

    void followsTheDateBoxes()
    {
        // The list follows the boxes as they are now; the totals stay those shown.
        Search s(twelveRides);
        s.box(u"Text1"_s)->setText(u"10.10.98"_s);
        s.box(u"Text2"_s)->setText(u"15.12.98"_s);
        s.print();
        const QList<QByteArray> lines = s.printed().split('\n');
        // Twelve lines: two at the top, three rides and seven at the end. Splitting after the last
        // line end adds an empty thirteenth element.
        QCOMPARE(lines.size(), 13);
        QVERIFY(lines[2].startsWith("10.10.98      Titisee"));
        QVERIFY(lines[3].startsWith("14.12.98      Zell"));
        QVERIFY(lines[4].startsWith("15.12.98      Morgen"));
        // The three listed rides add up to 149 km, but the total is still the 350 from the opening
        // of the window. The "\r" stays because the split is at "\n".
        QCOMPARE(lines[7], QByteArray("Gesamt:      12,50 Stunden  350 KM\r"));
    }

    void failures()
    {
        Search s(twelveRides);
        const QStringList before = s.boxes();

        // A date that does not read: told, nothing written or printed.
        s.box(u"Text2"_s)->setText(u"32.12.98"_s);
        // The answer is queued before printing, since the message comes up inside print().
        s.t.dialogs.answer(MsgAnswer::Ok);
        s.print();
        QCOMPARE(s.t.dialogs.messages().size(), 1);
        QVERIFY(s.t.dialogs.lastMessage().text.contains(u"Datum"_s));
        QVERIFY(!QFile::exists(s.printPath()));
        QCOMPARE(s.t.printer.jobs, 0);

        // The print text cannot be written (a folder stands in its place).
        s.box(u"Text2"_s)->setText(before[1]);
        // The folder's name differs from that of the print text in case, and it must block the
        // writing all the same, even where the file system tells the two apart.
        QVERIFY(QDir(s.t.dataDir()).mkdir(u"SPUR.TXT"_s));
        s.t.dialogs.answer(MsgAnswer::Ok);
        s.print();
        // The list of messages grows over the whole test, so this is one for the date and one for
        // the file.
        QCOMPARE(s.t.dialogs.messages().size(), 2);
        QVERIFY(s.t.dialogs.lastMessage().text.contains(u"nicht geschrieben"_s));
        QCOMPARE(s.t.printer.jobs, 0);
        QCOMPARE(s.boxes(), before);
        QVERIFY(s.w->isVisible());
    }

    void realPdf()
    {
        Search s(twelveRides);
        QtPrinter pdf;
        pdf.setForcePdf(true);
        // Shares the diary and dialogs of `s` and replaces just the printer. `today` is not among
        // the values given here and has to be set before the window is made.
        AppContext ctx {s.t.ctx->paths, *s.t.database, s.t.dialogs, pdf};
        ctx.today = s.t.ctx->today;
        QPointer<FrmSuSort> w = new FrmSuSort(ctx);
        s.t.dialogs.answer(MsgAnswer::Ok);
        w->findChild<QAction *>(u"mnuDrucken"_s)->trigger();
        const QString pdfPath = QDir(s.t.dataDir()).filePath(u"spur.pdf"_s);
        QVERIFY(QFile::exists(pdfPath));
        QVERIFY(s.t.dialogs.lastMessage().text.contains(u"PDF"_s));
        QProcess p;
        p.start(u"pdftotext"_s, {u"-layout"_s, pdfPath, u"-"_s});
        // Without the tool the process never starts and the wait returns false; the test is then
        // skipped, after the PDF's existence and the message have been checked.
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
            QSKIP("pdftotext is not available");
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
        QStringList simplified;
        // Runs of blanks are collapsed for the searches below. The list keeps one entry per line,
        // so an index found in it fits `lines` too.
        for (const QString &line : lines)
            simplified << line.simplified();
        QVERIFY(simplified.contains(u"Datum Strecke Art KM Minuten"_s));
        QVERIFY(simplified.contains(u"14.02.98 Höllental über Hinterzarten MTB 25 60"_s));
        QVERIFY(simplified.contains(u"Gesamt: 12,50 Stunden 350 KM"_s));
        QVERIFY(simplified.contains(u"29,17 KM pro Fahrt"_s));
        // A fixed-pitch font keeps the columns under their headings.
        const QString header = lines.value(simplified.indexOf(u"Datum Strecke Art KM Minuten"_s));
        const QString first
            = lines.value(simplified.indexOf(u"03.01.98 Rundkurs Feldberg-Titisee-S RR 40 90"_s));
        QVERIFY(header.indexOf(u"Art"_s) > 0);
        // The -layout option keeps the positions as blanks, so equal indexes mean that the columns
        // line up.
        QCOMPARE(first.indexOf(u"RR"_s), header.indexOf(u"Art"_s));
        QCOMPARE(first.indexOf(u"90"_s), header.indexOf(u"Minuten"_s));
        // The window refers to ctx and pdf, which are local, so it is deleted before they go out
        // of scope.
        delete w;
    }
};

QTEST_MAIN(SuSortPrintTest)
#include "susort_print_test.moc"
