// The body-weight window: body mass index with its rating bands, the ideal weight,
// scroll bars and keys, the *.bmi record file and the printout gewicht.txt.

#include "calc/bmirecord.h"
#include "calc/calculators.h"
#include "calctest.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

using namespace calctest;

namespace {

// Drives a FrmBMI window through its boxes, option buttons and menu, with scripted dialogs and a
// scripted printer in t. The window lives on t's context, so t is declared first and w is deleted
// before t goes. Answers to dialogs have to be set before the action that opens them. The record
// buffer in bmirecord lies outside this struct and outlives it.
struct Window
{
    WindowContext t;
    // Becomes null when the window deletes itself after Escape, which keeps the destructor from
    // deleting it again.
    QPointer<FrmBMI> w;

    explicit Window(bool withDataFolder = true)
        : t(withDataFolder)
    {
        // Fixes the date that the default button enters at 15.12.26, so the tests do not depend on
        // the clock.
        t.ctx->today = calctest::today;
        w = new FrmBMI(*t.ctx, nullptr);
        w->show();
    }
    ~Window() { delete w; }

    QString path(const QString &name) const { return t.dir.filePath(name); }
    // Takes the option button's object name, optMann or optFrau. Without this call neither is
    // chosen, which is a case of its own in the window.
    void sex(const char *option) { click(w, option); }
    // Height comes first, then weight, both as text, so that commas, dots and empty boxes reach
    // the window as typed.
    void values(const QString &cm, const QString &kg)
    {
        type(w, "txtCM", cm);
        type(w, "txtKG", kg);
    }
    void save(const QString &file)
    {
        // Has to precede trigger(), which does not return before the handler has asked for the
        // file. An empty name means cancelled.
        t.dialogs.answerFile(file);
        w->menuItem("mnu_DSpeich")->trigger();
    }
    void open(const QString &file)
    {
        t.dialogs.answerFile(file);
        w->menuItem("mnu_DÖff")->trigger();
    }
};

// The reserved field as it is written when no record has been read before: 20 zero bytes. The
// explicit count is needed because a plain literal would end at the first zero.
const QByteArray kZeros(20, '\0');

// The record of the worked example: 14.12.1999, 75 kg, 180 cm, a man's index.
QByteArray exampleRecord(const QByteArray &reserved = kZeros)
{
    // The fields have fixed widths and no separators: date 10, reserved 20, weight 3, height 3,
    // rating 35, index text 30, together 101 bytes. So the weight starts at byte 30, the height at
    // 33 and the rating at 36. The 26 characters of the rating get 9 blanks, the 17 of the index
    // text get 13.
    return "14.12.1999" + reserved + "75 " + "180" + "liegt im sicheren  Bereich" + QByteArray(9, ' ')
        + "Dein BMI ist 23,1" + QByteArray(13, ' ');
}

} // namespace

// Most tests type values, press one button and compare the two result labels; the file and print
// tests compare whole files byte by byte, so a shift of one blank in the layout shows up.
class BmiTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each data row. The buffer is shared by
    // all windows of the process, so without this reset the reserved bytes read in one test would
    // turn up in the files saved by the next.
    void init()
    {
        bmirecord::buffer() = QByteArray(bmirecord::kLength, '\0'); // as at the start of a run
    }

    void opensInTheDesignState()
    {
        Window b;
        QCOMPARE(b.w->windowTitle(), u"Gewicht"_s);
        QVERIFY(b.w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!control<QRadioButton>(b.w, "optMann")->isChecked());
        QVERIFY(!control<QRadioButton>(b.w, "optFrau")->isChecked());
        // The bars start at 130 and 40 while the boxes are empty: a bar writes its box when it is
        // moved, not when the window opens.
        QCOMPARE(control<QScrollBar>(b.w, "HSCM")->value(), 130);
        QCOMPARE(control<QScrollBar>(b.w, "HSKG")->value(), 40);
        QCOMPARE(text(b.w, "txtCM"), QString());
        QCOMPARE(text(b.w, "txtKG"), QString());
        // As the default button, Command1 also reacts to the Return key pressed in a box.
        QVERIFY(control<QPushButton>(b.w, "Command1")->isDefault());
        QStringList menu;
        for (QAction *a : control<QMenu>(b.w, "mnu_D")->actions())
            menu << (a->isSeparator() ? u"-"_s : a->objectName() + u' ' + a->text());
        QCOMPARE(menu,
            QStringList({"mnu_DÖff &Öffnen...", "mnu_DSpeich &Speichern..", "-", "mnu_DDrucken &Drucken",
                "mnu_Druck_Setup &Druckereinrichtung...", "-", "mnu_DEnde &Beenden"}));
    }

    // The index is kg / (cm / 100)², so 75 kg at 180 cm give 75 / 3.24 = 23.15. A man's bands
    // begin at 18, 20 and 25, a woman's at 17, 19 and 24; the top of the slight overweight, 30.1
    // or 29.1, still belongs to it. A lower limit belongs to the band above it: exactly 20 is
    // already the normal range.
    void bodyMassIndex_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<QString>("kg");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("rating");
        const QString low = "Achtung Extrem  Wenig", few = "Zuwenig", safe = "liegt im sicheren  Bereich",
                      over = "Leichtes Übergewicht", much = "Übergewicht dringend  abnehmen";
        QTest::addRow("man 180/75") << "optMann"
                                    << "180"
                                    << "75"
                                    << "23,1" << safe;
        QTest::addRow("woman 180/75") << "optFrau"
                                      << "180"
                                      << "75"
                                      << "23,1" << safe;
        QTest::addRow("40 kg at 200") << "optMann"
                                      << "200"
                                      << "40"
                                      << "10,0" << low;
        // Reading stops at the comma. With the full 180.5 cm the index would be 23,0, so 23,1
        // shows that 180 was used.
        QTest::addRow("180,5 reads 180") << "optMann"
                                         << "180,5"
                                         << "75"
                                         << "23,1" << safe;
        // 72 / 3.24 = 22.22; the full 72.5 kg would give 22,4. A dot, in contrast, is read as the
        // decimal mark, which the rows with weights such as 71.9 use.
        QTest::addRow("72,5 kg reads 72") << "optMann"
                                          << "180"
                                          << "72,5"
                                          << "22,2" << safe;
        // At 200 cm the index is a quarter of the weight.
        QTest::addRow("man 17.975") << "optMann"
                                    << "200"
                                    << "71.9"
                                    << "18,0" << low;
        // Shows the same 18,0 as the row before but gets the next rating: 71.9 / 4 = 17.975 is
        // below 18 and is only rounded for display. The rating goes by the unrounded index.
        QTest::addRow("man 18") << "optMann"
                                << "200"
                                << "72"
                                << "18,0" << few;
        QTest::addRow("man 20") << "optMann"
                                << "200"
                                << "80"
                                << "20,0" << safe;
        QTest::addRow("man 25") << "optMann"
                                << "200"
                                << "100"
                                << "25,0" << over;
        // 120.3 / 4 = 30.075 is shown as 30,1, and together with the next row it holds the upper
        // end of the band; 120.8 / 4 = 30.2 is beyond it.
        QTest::addRow("man 30.075") << "optMann"
                                    << "200"
                                    << "120.3"
                                    << "30,1" << over;
        QTest::addRow("man 30.1") << "optMann"
                                  << "200"
                                  << "120.4"
                                  << "30,1" << over;
        QTest::addRow("man 30.2") << "optMann"
                                  << "200"
                                  << "120.8"
                                  << "30,2" << much;
        // The women's rows repeat the men's limits one unit lower: 67.6 / 4 = 16.9 is just under
        // 17.
        QTest::addRow("woman 16.9") << "optFrau"
                                    << "200"
                                    << "67.6"
                                    << "16,9" << low;
        QTest::addRow("woman 17") << "optFrau"
                                  << "200"
                                  << "68"
                                  << "17,0" << few;
        QTest::addRow("woman 19") << "optFrau"
                                  << "200"
                                  << "76"
                                  << "19,0" << safe;
        QTest::addRow("woman 24") << "optFrau"
                                  << "200"
                                  << "96"
                                  << "24,0" << over;
        QTest::addRow("woman 29.1") << "optFrau"
                                    << "200"
                                    << "116.4"
                                    << "29,1" << over;
        QTest::addRow("woman 29.2") << "optFrau"
                                    << "200"
                                    << "116.8"
                                    << "29,2" << much;
    }
    void bodyMassIndex()
    {
        QFETCH(QString, sex);
        QFETCH(QString, cm);
        QFETCH(QString, kg);
        QFETCH(QString, index);
        QFETCH(QString, rating);
        Window b;
        b.sex(qPrintable(sex));
        b.values(cm, kg);
        click(b.w, "cmdBerechnen");
        QCOMPARE(text(b.w, "Label3"), "Dein BMI ist " + index);
        QCOMPARE(text(b.w, "lblErgebnis"), rating);
        // A complete input computes without any message, whichever band results.
        QCOMPARE(b.t.dialogs.calls.size(), 0);
    }

    // A height of 100 cm is still refused, and so is text without a leading number: ",5" stops at
    // the comma and counts as 0. Both labels stay empty and no message appears.
    void heightOfAtMost100ComputesNothing_data()
    {
        QTest::addColumn<QString>("cm");
        QTest::addRow("100") << "100";
        QTest::addRow("empty") << "";
        QTest::addRow("no number") << ",5";
    }
    void heightOfAtMost100ComputesNothing()
    {
        QFETCH(QString, cm);
        Window b;
        b.sex("optMann");
        b.values(cm, "75");
        click(b.w, "cmdBerechnen");
        QCOMPARE(text(b.w, "Label3"), QString());
        QCOMPARE(text(b.w, "lblErgebnis"), QString());
        QCOMPARE(b.t.dialogs.calls.size(), 0);
    }

    // The index does not depend on the sex and is shown, but the rating does; without a choice the
    // window asks and leaves the rating alone.
    void noSexChosenKeepsTheRating()
    {
        Window b;
        const QString file = b.path("alt.bmi");
        // Supplies a rating that the calculation did not produce. "Zuwenig" has 7 characters and
        // gets 28 blanks to fill its 35, and the index field is 30 blanks.
        writeBytes(file, "01.01.2000" + kZeros + "60 170Zuwenig" + QByteArray(28, ' ') + QByteArray(30, ' '));
        b.open(file);
        b.values("180", "75");
        b.t.dialogs.answer(MsgAnswer::Ok);
        click(b.w, "cmdBerechnen");
        const auto message = b.t.dialogs.lastMessage();
        QCOMPARE(message.text, u"Mann oder Frau???"_s);
        QCOMPARE(message.title, u"BMI"_s);
        QCOMPARE(message.icon, MsgIcon::Question);
        QCOMPARE(message.buttons, MsgButtons::Ok);
        // 23.1 would be rated as the normal range for either sex, so the old text proves that no
        // rating was written.
        QCOMPARE(text(b.w, "lblErgebnis"), "Zuwenig" + QString(28, u' '));
        QCOMPARE(text(b.w, "Label3"), u"Dein BMI ist 23,1"_s);
    }

    // The ideal weight is the height above 100 cm times 0.9 for a man and 0.85 for a woman: 80 *
    // 0.9 = 72 and 73 * 0.85 = 62.05. The result is shown unrounded, and below 100 cm it turns
    // negative: -50 * 0.9 = -45.
    void idealWeight_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<QString>("ideal");
        QTest::addRow("man 180") << "optMann"
                                 << "180"
                                 << "72";
        QTest::addRow("man 175") << "optMann"
                                 << "175"
                                 << "67,5";
        // Here the decimals of the height count, unlike in the index: 80.5 * 0.85 = 68.425.
        QTest::addRow("woman 180,5") << "optFrau"
                                     << "180,5"
                                     << "68,425";
        QTest::addRow("woman 173") << "optFrau"
                                   << "173"
                                   << "62,05";
        QTest::addRow("man 100") << "optMann"
                                 << "100"
                                 << "0";
        QTest::addRow("man 50") << "optMann"
                                << "50"
                                << "-45";
    }
    void idealWeight()
    {
        QFETCH(QString, sex);
        QFETCH(QString, cm);
        QFETCH(QString, ideal);
        Window b;
        b.sex(qPrintable(sex));
        b.values("180", "75");
        click(b.w, "cmdBerechnen"); // a rating that the ideal weight clears
        type(b.w, "txtCM", cm);
        click(b.w, "cmdIdealKG");
        QCOMPARE(text(b.w, "Label3"), "Dein Idealgewicht beträgt " + ideal);
        QCOMPARE(text(b.w, "lblErgebnis"), QString());
    }

    // An empty message column stands for a silent stop. A missing sex and a height that is no
    // number are reported, an empty height and a height of 1 are not.
    void idealWeightStops_data()
    {
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("cm");
        QTest::addColumn<QString>("message");
        QTest::addRow("height empty") << "optMann"
                                      << ""
                                      << "";
        QTest::addRow("height 1") << "optMann"
                                  << "1"
                                  << "";
        QTest::addRow("no sex") << ""
                                << "180"
                                << "Mann oder Frau???";
        QTest::addRow("two decimal marks") << "optMann"
                                           << "180,5,5"
                                           << "Die Körpergröße \"180,5,5\" ist keine gültige Zahl.\r\n"
                                              "Bitte die Größe in CM eintippen, z.B. 180 oder 180,5.";
    }
    void idealWeightStops()
    {
        QFETCH(QString, sex);
        QFETCH(QString, cm);
        QFETCH(QString, message);
        Window b;
        const QString file = b.path("alt.bmi");
        // The record fills both labels before the button is pressed, so the checks can tell what a
        // stopped calculation clears and what it keeps.
        writeBytes(file, exampleRecord());
        b.open(file);
        // An empty name leaves both option buttons unchosen; opening the record does not choose
        // one either.
        if (!sex.isEmpty())
            b.sex(qPrintable(sex));
        type(b.w, "txtCM", cm);
        b.t.dialogs.answer(MsgAnswer::Ok);
        click(b.w, "cmdIdealKG");
        // The rating is cleared even when the calculation stops, while the index text stays,
        // padded to the 30 characters it has in the record.
        QCOMPARE(text(b.w, "lblErgebnis"), QString());
        QCOMPARE(text(b.w, "Label3"), "Dein BMI ist 23,1" + QString(13, u' '));
        QCOMPARE(b.t.dialogs.messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(b.t.dialogs.lastMessage().text, message);
            QCOMPARE(b.t.dialogs.lastMessage().title, u"Idealgewicht"_s);
        }
    }

    void scrollBarsWriteTheBoxes()
    {
        Window b;
        auto *cm = control<QScrollBar>(b.w, "HSCM");
        auto *kg = control<QScrollBar>(b.w, "HSKG");
        // triggerAction() moves the bar as a user would; the new value has to arrive in the box.
        cm->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(text(b.w, "txtCM"), u"200"_s);
        type(b.w, "txtCM", "210");
        // The link runs one way: typing 210, which is beyond the bar's maximum, leaves the bar at
        // 200.
        QCOMPARE(cm->value(), 200);
        // One page is 10 on the weight bar, from 40 to 50.
        kg->triggerAction(QAbstractSlider::SliderPageStepAdd);
        QCOMPARE(text(b.w, "txtKG"), u"50"_s);
        QTest::mouseClick(
            kg, Qt::LeftButton, {}, QPoint(kg->width() - 3, kg->height() / 2)); // the right arrow
        // One arrow click is a step of 1, from 50 to 51.
        QCOMPARE(text(b.w, "txtKG"), u"51"_s);
        b.sex("optMann");
        click(b.w, "cmdBerechnen");
        // 51 / 2.1² = 11.56. The box counts and not the bar, since 200 cm would give 12,8.
        QCOMPARE(text(b.w, "Label3"), u"Dein BMI ist 11,6"_s); // 51 kg at 210 cm
    }

    void keysEnterAndEscape()
    {
        Window b;
        // The height box keeps digits and the comma; the letter and the blank are dropped while
        // typing.
        type(b.w, "txtCM", "18a0,5 ");
        QCOMPARE(text(b.w, "txtCM"), u"180,5"_s);
        // The date box keeps digits and the dot, so the separators "-" and "/" vanish and 1 and 2
        // run together.
        type(b.w, "txtDatum", "1-2.x3/");
        QCOMPARE(text(b.w, "txtDatum"), u"12.3"_s);
        // Return in the weight box presses the default button, which replaces the date with
        // today's.
        QTest::keyClick(control(b.w, "txtKG"), Qt::Key_Return);
        QCOMPARE(text(b.w, "txtDatum"), u"15.12.26"_s);
        // Escape closes this window, and closing deletes it.
        QTest::keyClick(control(b.w, "txtKG"), Qt::Key_Escape);
        QVERIFY(deletedAfterClose(b.w.data()));
    }

    void savesTheRecord()
    {
        Window b;
        type(b.w, "txtDatum", "14.12.1999");
        b.values("180", "75");
        b.sex("optMann");
        click(b.w, "cmdBerechnen");
        b.save(b.path("neu.bmi"));
        QCOMPARE(bytesOf(b.path("neu.bmi")), exampleRecord());
        const auto request = b.t.dialogs.calls.last().request;
        QCOMPARE(request.filter, u"BodyMassIndex (*.bmi)|*.bmi"_s);
        QCOMPARE(request.flags, 2);
    }

    // Each field is cut or filled to its width: the date gets 2 blanks, "72,5" keeps 3 characters,
    // and the empty rating becomes 35 blanks. The ideal weight text has 31 characters for 30
    // places and loses its last digit. The umlaut is one byte in the file, so it takes one place.
    void savesCutFields()
    {
        Window b;
        type(b.w, "txtDatum", "1.1.2000");
        b.values("173", "72,5");
        b.sex("optFrau");
        click(b.w, "cmdIdealKG"); // "Dein Idealgewicht beträgt 62,05", 31 characters
        b.save(b.path("cut.bmi"));
        QCOMPARE(bytesOf(b.path("cut.bmi")),
            "1.1.2000  " + kZeros + "72,173" + QByteArray(35, ' ') + "Dein Idealgewicht betr\xe4gt 62,0");
    }

    // The reserved bytes mean nothing to the window but must not get lost: what the last opened
    // file held there goes into the next save, even from another window.
    void reservedBytesLastReadAreWrittenBack()
    {
        const QByteArray reserved = "RESERVIERT-0123456789";
        // left(20) fits the text to the field, since it has 21 characters. The appended "Anhang"
        // lies behind the 101 bytes of the record.
        QByteArray longer = exampleRecord(reserved.left(20)) + "Anhang";
        {
            // The inner block ends the first window before the second is built, so the bytes can
            // only have come through the shared buffer.
            Window b;
            writeBytes(b.path("alt.bmi"), longer);
            b.open(b.path("alt.bmi"));
            type(b.w, "txtKG", "80");
            b.save(b.path("alt.bmi"));
            // Changes the weight at byte 30 in the expected content, 3 bytes with the blank;
            // everything else has to come back as it was.
            longer.replace(30, 3, "80 ");
            QCOMPARE(bytesOf(b.path("alt.bmi")), longer); // the bytes behind the record stay
        }
        Window again; // the buffer outlives the window
        type(again.w, "txtDatum", "14.12.1999");
        again.values("180", "75");
        again.save(again.path("neu.bmi"));
        QCOMPARE(bytesOf(again.path("neu.bmi")).mid(10, 20), reserved.left(20));
    }

    void opensTheRecord()
    {
        Window b;
        // The record has no field for the sex, so the choice made before opening must still stand
        // afterwards.
        b.sex("optFrau");
        writeBytes(b.path("alt.bmi"), exampleRecord());
        b.open(b.path("alt.bmi"));
        QCOMPARE(text(b.w, "txtDatum"), u"14.12.1999"_s);
        // The padding blanks are not trimmed on reading, neither here nor in the two labels below.
        QCOMPARE(text(b.w, "txtKG"), u"75 "_s);
        QCOMPARE(text(b.w, "txtCM"), u"180"_s);
        QCOMPARE(text(b.w, "lblErgebnis"), "liegt im sicheren  Bereich" + QString(9, u' '));
        QCOMPARE(text(b.w, "Label3"), "Dein BMI ist 23,1" + QString(13, u' '));
        QVERIFY(control<QRadioButton>(b.w, "optFrau")->isChecked());
        // The height box now reads 180, but filling it from the file does not move its bar.
        QCOMPARE(control<QScrollBar>(b.w, "HSCM")->value(), 130);
        QCOMPARE(b.w->lastOpenedFile(), b.path("alt.bmi"));
        const auto request = b.t.dialogs.calls.last().request;
        QCOMPARE(request.filter, u"BodyMassIndex (*.bmi)| *.bmi"_s);
        QCOMPARE(request.flags, 4096);
    }

    // A record that ends early is accepted: 10 + 20 + 5 = 35 bytes hold the date, the weight and
    // two of the three characters of the height. Fields beyond the end come back empty.
    void opensAShortRecord()
    {
        Window b;
        // Other values in the boxes beforehand prove that the short record replaces them.
        b.values("190", "90");
        writeBytes(b.path("kurz.bmi"), "02.02.2002" + kZeros + "68 17");
        b.open(b.path("kurz.bmi"));
        QCOMPARE(text(b.w, "txtDatum"), u"02.02.2002"_s);
        QCOMPARE(text(b.w, "txtKG"), u"68 "_s);
        QCOMPARE(text(b.w, "txtCM"), u"17"_s);
        QCOMPARE(text(b.w, "lblErgebnis"), QString());
        QCOMPARE(text(b.w, "Label3"), QString());
    }

    // Cancelling and a missing file are both silent on opening, and neither is remembered as the
    // last opened file. A save that fails is reported and leaves the typed values in place.
    void cancelAndFailureChangeNothing()
    {
        Window b;
        b.values("180", "75");
        b.open(QString()); // cancelled
        QCOMPARE(text(b.w, "txtCM"), u"180"_s);
        b.open(b.path("fehlt.bmi"));
        QCOMPARE(text(b.w, "txtCM"), u"180"_s);
        QCOMPARE(b.w->lastOpenedFile(), QString());
        QCOMPARE(b.t.dialogs.messages().size(), 0);

        type(b.w, "txtDatum", "14.12.1999");
        b.save(QString());
        QVERIFY(!QFile::exists(b.path("neu.bmi")));
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.save(b.path("kein/ordner.bmi"));
        QCOMPARE(b.t.dialogs.lastMessage().text,
            "Die Datei " + b.path("kein/ordner.bmi") + " konnte nicht gespeichert werden.");
        QCOMPARE(text(b.w, "txtDatum"), u"14.12.1999"_s);
    }

    void saveWithoutADateAsksForOne()
    {
        Window b;
        b.values("180", "75");
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.save(b.path("neu.bmi"));
        // The one call is the message: the date is checked before the file dialog, so the answer
        // set for the file is not asked for.
        QCOMPARE(b.t.dialogs.calls.size(), 1);
        const auto message = b.t.dialogs.lastMessage();
        QCOMPARE(message.text, u"Bitte Datum eingeben"_s);
        QCOMPARE(message.title, u"Spurwerk"_s);
        QCOMPARE(message.icon, MsgIcon::None);
        // The cursor is put into the empty date box, so the user can type at once.
        QCOMPARE(b.w->focusWidget(), control(b.w, "txtDatum"));
        QVERIFY(!QFile::exists(b.path("neu.bmi")));
    }

    void printsTheValues_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addRow("no file opened") << false;
        QTest::addRow("after opening a file") << true;
    }
    void printsTheValues()
    {
        QFETCH(bool, opened);
        Window b;
        if (opened) {
            // The opened file only contributes its path; the typed values below replace what it
            // filled in.
            writeBytes(b.path("alt.bmi"), exampleRecord());
            b.open(b.path("alt.bmi"));
        }
        type(b.w, "txtDatum", "14.12.1999");
        b.values("180", "75");
        b.sex("optMann");
        click(b.w, "cmdBerechnen");
        b.w->menuItem("mnu_DDrucken")->trigger();
        // Blanks fill the columns to multiples of 14 characters: the values start at 28, after
        // "Datum:" with 22 blanks or the weight's caption of 19 characters with 9. The umlauts are
        // single bytes. The literal is split after \xdf because the following e is a hexadecimal
        // digit and would be read as part of the escape.
        const QByteArray expected = line("Datum:" + QByteArray(22, ' ') + "14.12.1999") + line()
            + line("Deine K\xf6rpergr\xf6\xdf"
                   "e in CM:    180"
                + QByteArray(11, ' '))
            + line("Dein Gewicht in KG:" + QByteArray(9, ' ') + "75")
            + line("Dein BMI ist 23,1" + QByteArray(11, ' ')) + line("liegt im sicheren  Bereich") + line()
            + (opened ? b.path("alt.bmi").toLocal8Bit() : QByteArray());
        QCOMPARE(bytesOf(b.t.dataDir() + "/gewicht.txt"), expected);
        QCOMPARE(b.t.printer.log.mid(0, 4),
            QStringList({"begin gewicht.txt", "scalemode mm", "scalewidth 190", "x 6"}));
        // Seven lines, of which two are empty, and the path as an eighth when a file was opened;
        // the path is written without a line end.
        QCOMPARE(b.t.printer.pages[0].size(), opened ? 8 : 7);
        QCOMPARE(b.t.printer.jobs, 1);
    }

    // The boxes are left empty on purpose: printing asks for no input, so the one message is about
    // the print file that cannot be written.
    void printsEmptyFieldsAndTellsAFailure()
    {
        Window b(false); // no data folder
        b.t.dialogs.answer(MsgAnswer::Ok);
        b.w->menuItem("mnu_DDrucken")->trigger();
        QVERIFY(b.t.dialogs.lastMessage().text.startsWith(u"Die Druckdatei "_s));
        QCOMPARE(b.t.printer.jobs, 0);
    }

    void printerSetup()
    {
        Window b;
        // The setup is confirmed here, yet exactly one dialog may appear and nothing further is
        // asked.
        b.t.dialogs.answerPrinterSetup(true);
        b.w->menuItem("mnu_Druck_Setup")->trigger();
        QCOMPARE(b.t.dialogs.calls.size(), 1);
        QCOMPARE(b.t.dialogs.calls[0].kind, ScriptedDialogs::Kind::PrinterSetup);
    }
};

QTEST_MAIN(BmiTest)
#include "bmi_test.moc"
