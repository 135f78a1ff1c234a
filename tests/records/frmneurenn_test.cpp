// The entry window of races driven through its boxes and buttons.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/racecalc.h"
#include "records/records_renn.h"
#include "records/recordwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace windowdriver;

// Opens an entry window with the clock pinned to 14 June 1998, set before the window is created,
// so results do not depend on the day of the run. The factory gets no parent, so the returned
// pointer owns the window. Callers declare it after their TestContext, and it is therefore
// destroyed before the context it refers to. A window that does not become active only gives a
// warning here; the checks on focus are what would then fail.
std::unique_ptr<RecordWindow> openEntry(TestContext &t)
{
    t.ctx->today = [] { return QDate(1998, 6, 14); };
    std::unique_ptr<RecordWindow> w(createFrmNeuRenn(*t.ctx, nullptr));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("entry window not active");
    return w;
}

// The column order fixes the order of the fields in the joined row a test compares with: the
// winner's name comes before the notes, the two computed-gap columns last. Sorting by rowid keeps
// the rows in the order they were stored.
const QString sql = u"SELECT Datum, Strecke, Art, Zeit, Plazierung, Sieger, Notizen, SiegerZeit, "
                    "prozentualeAbstand FROM NeuRennen ORDER BY rowid"_s;

} // namespace

// Each test builds its own TestContext and window, so no diary, scripted answer or typed value
// passes from one data row to the next. Input goes through clicks and keys, and results are read
// from the boxes, the recorded dialogs and the NeuRennen table.
class FrmNeuRennTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        // The window is part of the row's tag because Text1, Text2 and cmdClose occur in both
        // windows. The texts go through fromUtf8 as captions and tips contain umlauts.
        const auto row = [](bool browser, const char *name, const char *caption, const char *toolTip) {
            QTest::addRow("%s %s", browser ? "frmaltRenn" : "frmNeuRenn", name)
                << browser << QString::fromUtf8(name) << QString::fromUtf8(caption)
                << QString::fromUtf8(toolTip);
        };
        row(false, "cmdDatum", "&Aktuelles Datum", "klicken um aktuelles Datum einzufügen");
        row(false, "txtDatum(0)", "", "Datum eingeben");
        row(false, "lblLabels(1)", "Ort - Strecke", "");
        row(false, "txtStrecke(1)", "", "Strecke eingeben");
        row(false, "Label3", "Art", "");
        row(false, "cboArt", "", "RR oder MTB - Rennen?");
        row(false, "lblLabels(2)", "Zeit: in Minuten", "");
        row(false, "txtZeit(2)", "", "eigene Zeit eingeben");
        row(false, "lblLabels(3)", "Plazierung", "");
        row(false, "txtPlazierung(3)", "", "Plazierung eingeben");
        row(false, "Label1", "Notizen", "");
        row(false, "txtNotizen(4)", "", "ev. Notizen eingeben");
        row(false, "frmStatistik", "Statistik", "");
        row(false, "Text1", "Name des Siegers", "");
        row(false, "txtSiegerName(5)", "", "Name des Siegers eingeben");
        row(false, "Text2", "Zeit in Minuten", "");
        row(false, "txtSiegerZeit(6)", "", "Bestzeit in Minuten eingeben");
        row(false, "cmdAbstand", "Abstand berechnen", "Klicken um Abstand zum Sieger berechnen");
        row(false, "txtAbstand", "", "Abstand zum Sieger in %");
        row(false, "Label2", "in %", "");
        row(false, "cmdClose", "&Beenden", "verlassen / bestätigen");
        row(true, "Text1", "Name des Siegers", "");
        row(true, "Text2", "Zeit in Minuten", "");
        row(true, "Text3", "Abstand", "");
        row(true, "cmdDelete", "&Rennen löschen", "dieses Rennen löschen");
        row(true, "cmdClose", "&Beenden", "verlassen");
    }

    // Captions and tool tips are read from a window that is never shown, so this test needs
    // neither an active window nor a pinned date.
    void texts()
    {
        QFETCH(bool, browser);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        TestContext t;
        std::unique_ptr<RecordWindow> w(
            browser ? createFrmaltRenn(*t.ctx, nullptr) : createFrmNeuRenn(*t.ctx, nullptr));
        QWidget *c = w->control(name);
        QVERIFY(c);
        QCOMPARE(captionOf(c), caption);
        QCOMPARE(c->toolTip(), toolTip);
        // Enter clicks "&Aktuelles Datum" in the entry window and closes the browser.
        if (auto *b = qobject_cast<QPushButton *>(c))
            QCOMPARE(b->isDefault(), name == (browser ? "cmdClose" : "cmdDatum"));
    }

    void entryStoresEveryBox()
    {
        TestContext t;
        auto w = openEntry(t);
        QCOMPARE(w->objectName(), u"frmNeuRenn"_s);
        QCOMPARE(w->windowTitle(), u"Neues Rennen"_s);
        QVERIFY(w->dataControl().isHidden());
        QVERIFY(w->control(u"Text3"_s)->isHidden());
        click(*w, "cmdDatum");
        QCOMPARE(box(*w, "txtDatum(0)")->text(), u"14.06.98"_s);
        // The weekday appears on entering the route box, not when the date is filled in, hence
        // this click between the date button and the check for "Sonntag".
        QTest::mouseClick(box(*w, "txtStrecke(1)"), Qt::LeftButton);
        QCOMPARE(box(*w, "Text3")->text(), u"Sonntag"_s);
        QVERIFY(w->control(u"Text3"_s)->isVisible());
        type(*w, "txtStrecke(1)", u"Bergzeitfahren Kesselberg"_s);
        QCOMPARE(box(*w, "txtStrecke(1)")->text(), u"Bergzeitfahren Kesse"_s); // 20 characters
        // Index 1 is the entry stored as "MTB" in the row compared below.
        w->control<QComboBox>(u"cboArt"_s)->setCurrentIndex(1);
        type(*w, "txtZeit(2)", u"110"_s);
        type(*w, "txtPlazierung(3)", u"7"_s);
        keyIn(w->control<QPlainTextEdit>(u"txtNotizen(4)"_s), u"Regen"_s);
        type(*w, "txtSiegerName(5)", u"Huber"_s);
        type(*w, "txtSiegerZeit(6)", u"100"_s);
        click(*w, "cmdAbstand");
        // (110 - 100) * 100 / 100 = 10.
        QCOMPARE(box(*w, "txtAbstand")->text(), u"10"_s);
        QVERIFY(box(*w, "txtAbstand")->isReadOnly());
        click(*w, "cmdClose");
        QVERIFY(w->isHidden());
        // With the route filled, closing asks nothing; a question here would mean the entry was
        // refused or the store failed.
        QVERIFY(t.dialogs.calls.isEmpty());
        // The date shown as 14.06.98 is stored in ISO form, and the route as cut to 20 characters.
        // The weekday is display only and has no column in this query.
        QCOMPARE(
            t.rows(sql), QStringList {u"1998-06-14|Bergzeitfahren Kesse|MTB|110|7|Huber|Regen|100|10"_s});

        // Every opening starts with empty boxes and a hidden weekday.
        w->show();
        // The same window object is shown again after its close, so this catches values left over
        // from the race just stored.
        QCOMPARE(box(*w, "txtAbstand")->text(), QString());
        QCOMPARE(box(*w, "txtDatum(0)")->text(), QString());
        QVERIFY(w->control(u"Text3"_s)->isHidden());
        QCOMPARE(box(*w, "Text3")->text(), QString());
    }

    // The gap is (own - winner) * 100 / winner, rounded to a whole number with halves going to the
    // even neighbour. What is shown and what is stored are separate columns, so a difference
    // between box and table would be seen.
    void gapInTheWindow_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("winner");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // clang-format off
        QTest::addRow("110/100") << "110" << "100" << "10" << "10";
        // 61 * 100 / 40 = 152.5, which goes down to the even 152.
        QTest::addRow("101/40") << "101" << "40" << "152" << "152";
        // 63 * 100 / 40 = 157.5, which goes up to the even 158. Together with the row before, this
        // tells rounding to even from always rounding up or always cutting off.
        QTest::addRow("103/40") << "103" << "40" << "158" << "158";
        QTest::addRow("95/100") << "95" << "100" << "-5" << "-5";
        QTest::addRow("equal") << "100" << "100" << "0" << "0";
        // clang-format on
    }

    void gapInTheWindow()
    {
        QFETCH(QString, own);
        QFETCH(QString, winner);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TestContext t;
        auto w = openEntry(t);
        // Without a route, "cmdClose" would ask for one instead of storing the race.
        type(*w, "txtStrecke(1)", u"Kriterium"_s);
        type(*w, "txtZeit(2)", own);
        type(*w, "txtSiegerZeit(6)", winner);
        click(*w, "cmdAbstand");
        QCOMPARE(box(*w, "txtAbstand")->text(), shown);
        click(*w, "cmdClose");
        QCOMPARE(t.rows(u"SELECT prozentualeAbstand FROM NeuRennen"_s), QStringList {stored});
    }

    void gapRefused_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("winner");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // clang-format off
        QTest::addRow("own time empty") << "" << "100" << "Bitte Zeit eingeben" << "txtZeit(2)";
        QTest::addRow("winner's time empty") << "110" << "" << "Bitte Sieger-Zeit eingeben" << "txtSiegerZeit(6)";
        // The own time is checked first, so with both boxes empty only its message comes and the
        // focus goes there.
        QTest::addRow("both empty") << "" << "" << "Bitte Zeit eingeben" << "txtZeit(2)";
        // Digits and separators pass the box's key filter, so a text like this can reach the
        // calculation and has to be refused there.
        QTest::addRow("own time not a number") << "1,2,3" << "100" << raceGapMessage(RaceGap::OwnNotNumber) << "txtZeit(2)";
        QTest::addRow("winner's time not a number") << "110" << "," << raceGapMessage(RaceGap::WinnerNotNumber) << "txtSiegerZeit(6)";
        QTest::addRow("winner's time 0") << "110" << "0" << raceGapMessage(RaceGap::WinnerZero) << "txtSiegerZeit(6)";
        QTest::addRow("own time beyond 16 bits") << "40000" << "100" << raceGapMessage(RaceGap::OwnNotNumber) << "txtZeit(2)";
        // (400 - 50) * 100 = 35000 exceeds 32767, although the gap itself, 700, would fit. The
        // limit applies to the intermediate product.
        QTest::addRow("product beyond 16 bits") << "400" << "50" << raceGapMessage(RaceGap::OutOfRange) << "txtZeit(2)";
        // clang-format on
    }

    void gapRefused()
    {
        QFETCH(QString, own);
        QFETCH(QString, winner);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        TestContext t;
        auto w = openEntry(t);
        // An earlier gap stays as it was.
        type(*w, "txtZeit(2)", u"110"_s);
        type(*w, "txtSiegerZeit(6)", u"100"_s);
        click(*w, "cmdAbstand");
        // Typing replaces what the box held; the rows with an empty text rely on this to clear the
        // 110 and 100 of the first calculation.
        type(*w, "txtZeit(2)", own);
        type(*w, "txtSiegerZeit(6)", winner);
        // Puts the focus in a box that no row expects, so the later focus check can only pass if
        // the refusal itself moved it.
        QTest::mouseClick(box(*w, "txtStrecke(1)"), Qt::LeftButton);
        // The answer has to be queued before the click, since the message is raised while the
        // click is handled.
        t.dialogs.answer(MsgAnswer::Ok);
        click(*w, "cmdAbstand");
        // Exactly one message also shows that the first, valid calculation raised none.
        QCOMPARE(t.dialogs.messages().size(), 1);
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, message);
        QCOMPARE(m.title, u"Spurwerk"_s);
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(QApplication::focusWidget(), w->control(focus));
        QCOMPARE(box(*w, "txtAbstand")->text(), u"10"_s);
        QVERIFY(w->isVisible());
    }

    void routeRequired_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");
        // clang-format off
        QTest::addRow("OK returns to the route") << MsgAnswer::Ok << true;
        QTest::addRow("Cancel discards the race") << MsgAnswer::Cancel << false;
        // clang-format on
    }

    // Closing without a route asks; OK keeps the window with its values, Cancel hides it and drops
    // them. Neither stores a row at that moment.
    void routeRequired()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, staysOpen);
        TestContext t;
        auto w = openEntry(t);
        type(*w, "txtDatum(0)", u"14.06.98"_s);
        type(*w, "txtZeit(2)", u"95"_s);
        QWidget *focusAtMessage = nullptr;
        // Records the focus while the question is open. Looking only after the click could not
        // tell whether the focus moved before or after the answer.
        t.dialogs.onMessage
            = [&](const ScriptedDialogs::Call &) { focusAtMessage = QApplication::focusWidget(); };
        t.dialogs.answer(answer);
        click(*w, "cmdClose");
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, u"Bitte Strecke eingeben"_s);
        QCOMPARE(m.title, u"Achtung"_s);
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QCOMPARE(m.icon, MsgIcon::Question);
        // The focus moves to the route after the question.
        QVERIFY(focusAtMessage != w->control(u"txtStrecke(1)"_s));
        QCOMPARE(w->isVisible(), staysOpen);
        QCOMPARE(t.rows(u"SELECT count(*) FROM NeuRennen"_s), QStringList {u"0"_s});
        if (staysOpen) {
            QCOMPARE(QApplication::focusWidget(), w->control(u"txtStrecke(1)"_s));
            type(*w, "txtStrecke(1)", u" "_s); // a blank counts as filled
            click(*w, "cmdClose");
            QVERIFY(w->isHidden());
            // The blank is stored untrimmed, and the time typed before the question is still there
            // after OK.
            QCOMPARE(t.rows(u"SELECT Strecke, Zeit FROM NeuRennen"_s), QStringList {u" |95"_s});
        } else {
            // Cancel only hid the window, so the same object can be shown again to prove that the
            // 95 is gone.
            w->show();
            QCOMPARE(box(*w, "txtZeit(2)")->text(), QString());
        }
    }
};

QTEST_MAIN(FrmNeuRennTest)
#include "frmneurenn_test.moc"
