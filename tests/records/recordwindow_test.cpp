// The record window protocol on a small pair of windows over the route table,
// built here: entry cycle, browse cycle, delete cycle and the three notifications.

#include "common/testcontext.h"
#include "common/testmain.h"
#include "records/recordwindow.h"
#include "ui/widgetboxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

QList<ControlDef> routeControls(bool entry)
{
    QList<ControlDef> c = {
        {QStringLiteral("txtFields(0)"), Ctl::TextBox, 1200, 120, 2000, 288, {}, {}, 0, 30},
        {QStringLiteral("txtFields(1)"), Ctl::TextBox, 1200, 480, 900, 288, {}, {}, 0, 10},
        {QStringLiteral("txtFields(2)"), Ctl::TextBox, 1200, 840, 900, 288},
        {QStringLiteral("cmdClose"), Ctl::Button, 3000, 1500, 975, 300, QStringLiteral("&Beenden"), {},
            entry ? 0u : unsigned(DefaultButton)},
    };
    if (!entry)
        c << ControlDef {QStringLiteral("cmdDelete"), Ctl::Button, 120, 1500, 1200, 300,
            QStringLiteral("&Strecke löschen")};
    return c;
}

RecordWindowDef routeWindow(bool entry)
{
    RecordWindowDef d;
    d.name = entry ? QStringLiteral("frmNeuTest") : QStringLiteral("frmAltTest");
    d.caption = QStringLiteral("Strecken");
    d.width = 4500;
    d.height = 2200;
    d.entry = entry;
    d.source = entry ? QStringLiteral("Strecken") : QStringLiteral("SELECT * FROM [Strecken] ORDER BY [KM]");
    d.designCaption = QStringLiteral("Strecken");
    d.captionPrefix = QStringLiteral("Strecke Nr.: ");
    d.bindings = {{QStringLiteral("txtFields(0)"), QStringLiteral("Strecke")},
        {QStringLiteral("txtFields(1)"), QStringLiteral("Art")},
        {QStringLiteral("txtFields(2)"), QStringLiteral("KM")}};
    d.required = {{QStringLiteral("txtFields(0)"), QStringLiteral("Bitte Strecke eingeben"),
        RequiredBox::Focus::Before}};
    d.deleteTitle = QStringLiteral("Strecke löschen");
    d.deleteQuestion = QStringLiteral("Diese Strecke wirklich löschen?");
    return d;
}

QString text(RecordWindow &w, const QString &box)
{
    return w.control<QLineEdit>(box)->text();
}

void type(RecordWindow &w, const QString &box, const QString &value)
{
    QLineEdit *e = w.control<QLineEdit>(box);
    e->selectAll();
    QTest::keyClicks(e, value);
}

void click(RecordWindow &w, const QString &name)
{
    QTest::mouseClick(w.control<QPushButton>(name), Qt::LeftButton);
}

void barClick(RecordWindow &w, const char *button)
{
    QTest::mouseClick(w.dataControl().findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
}

} // namespace

class RecordWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entryStoresAllBoxes()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        QVERIFY(w.dataControl().isHidden());
        type(w, QStringLiteral("txtFields(0)"), QStringLiteral("Rund um den Berg"));
        type(w, QStringLiteral("txtFields(1)"), QStringLiteral("RR"));
        type(w, QStringLiteral("txtFields(2)"), QStringLiteral("42,5"));
        click(w, QStringLiteral("cmdClose"));
        QVERIFY(w.isHidden());
        QCOMPARE(t.rows(QStringLiteral("SELECT Strecke, Art, KM FROM Strecken")),
            QStringList {QStringLiteral("Rund um den Berg|RR|42.5")});
        QVERIFY(t.dialogs.calls.isEmpty());

        // The next showing starts a new empty record again.
        w.show();
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QString());
        type(w, QStringLiteral("txtFields(0)"), QStringLiteral(" "));
        click(w, QStringLiteral("cmdClose"));
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*), count(KM) FROM Strecken WHERE Strecke = ' '")),
            QStringList {QStringLiteral("1|0")});
    }

    void entryRequiredBox_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<bool>("staysOpen");
        QTest::addRow("OK returns to the window") << MsgAnswer::Ok << true;
        QTest::addRow("Cancel hides without storing") << MsgAnswer::Cancel << false;
    }

    void entryRequiredBox()
    {
        QFETCH(MsgAnswer, answer);
        QFETCH(bool, staysOpen);
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        type(w, QStringLiteral("txtFields(2)"), QStringLiteral("12"));
        QWidget *focusAtMessage = nullptr;
        t.dialogs.onMessage
            = [&](const ScriptedDialogs::Call &) { focusAtMessage = QApplication::focusWidget(); };
        t.dialogs.answer(answer);
        click(w, QStringLiteral("cmdClose"));
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, QStringLiteral("Bitte Strecke eingeben"));
        QCOMPARE(m.title, QStringLiteral("Achtung"));
        QCOMPARE(m.buttons, MsgButtons::OkCancel);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(focusAtMessage, w.control(QStringLiteral("txtFields(0)")));
        QCOMPARE(w.isVisible(), staysOpen);
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM Strecken")), QStringList {QStringLiteral("0")});
        if (!staysOpen) {
            w.show();
            QCOMPARE(text(w, QStringLiteral("txtFields(2)")), QString());
        }
    }

    void entryStoringFailureKeepsWindowOpen()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(true), routeControls(true), nullptr);
        w.show();
        type(w, QStringLiteral("txtFields(0)"), QStringLiteral("Berg"));
        type(w, QStringLiteral("txtFields(2)"), QStringLiteral("zwoelf"));
        click(w, QStringLiteral("cmdClose"));
        QVERIFY(w.isVisible());
        QVERIFY(t.dialogs.calls.isEmpty());
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QStringLiteral("Berg"));
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM Strecken")), QStringList {QStringLiteral("0")});
    }

    void browserOpensOnLastAndWalks()
    {
        TestContext t;
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('Lang', 'RR', 100, 900)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('Kurz', 'MTB', 12, 300)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('Mittel', 'RR', 42.5, NULL)")});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecken"));
        QVERIFY(w.refreshAndMoveLast());
        w.show();
        // Ordered by KM as numbers: 12, 42.5, 100.
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QStringLiteral("Lang"));
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 3"));
        barClick(w, "cmdFirst");
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QStringLiteral("Kurz"));
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 1"));
        barClick(w, "cmdPrevious"); // stays on the first
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 1"));
        barClick(w, "cmdNext");
        QCOMPARE(text(w, QStringLiteral("txtFields(2)")), QStringLiteral("42,5"));
        barClick(w, "cmdLast");
        barClick(w, "cmdNext"); // stays on the last
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 3"));
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    void browserStoresChangesOnLeaving_data()
    {
        QTest::addColumn<QString>("leaveBy");
        QTest::addRow("moving to the next record") << QStringLiteral("cmdNext");
        QTest::addRow("Beenden without moving") << QStringLiteral("cmdClose");
    }

    void browserStoresChangesOnLeaving()
    {
        QFETCH(QString, leaveBy);
        TestContext t;
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)")});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();
        barClick(w, "cmdFirst");
        type(w, QStringLiteral("txtFields(2)"), QStringLiteral("11.5"));
        if (leaveBy == QLatin1String("cmdClose"))
            click(w, leaveBy);
        else
            barClick(w, qPrintable(leaveBy));
        QCOMPARE(t.rows(QStringLiteral("SELECT Strecke, KM FROM Strecken ORDER BY rowid")),
            (QStringList {QStringLiteral("A|11.5"), QStringLiteral("B|20")}));
    }

    void browserReportsValueThatDoesNotFit()
    {
        TestContext t;
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)")});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();
        type(w, QStringLiteral("txtFields(2)"), QStringLiteral("viel"));
        barClick(w, "cmdFirst");
        const auto m = t.dialogs.lastMessage();
        QVERIFY2(m.text.startsWith(QStringLiteral("Errore di eventi dei dati:Der Wert \"viel\"")),
            qPrintable(m.text));
        QCOMPARE(m.title, QStringLiteral("Spurwerk"));
        QCOMPARE(m.buttons, MsgButtons::Ok);
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(t.dialogs.messages().size(), 1); // the record source shows nothing of its own
        // Nothing typed is lost: the record stays current with the text.
        QCOMPARE(text(w, QStringLiteral("txtFields(2)")), QStringLiteral("viel"));
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 2"));
        click(w, QStringLiteral("cmdClose"));
        QVERIFY(w.isVisible());
        QCOMPARE(t.rows(QStringLiteral("SELECT KM FROM Strecken ORDER BY rowid")),
            (QStringList {QStringLiteral("10"), QStringLiteral("20")}));
    }

    void deleteCycle()
    {
        TestContext t;
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('C', 'RR', 30, NULL)")});
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        w.refreshAndMoveLast();
        w.show();

        t.dialogs.answer(MsgAnswer::No);
        click(w, QStringLiteral("cmdDelete"));
        const auto m = t.dialogs.lastMessage();
        QCOMPARE(m.text, QStringLiteral("Diese Strecke wirklich löschen?"));
        QCOMPARE(m.title, QStringLiteral("Strecke löschen"));
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        QCOMPARE(m.icon, MsgIcon::Question);
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM Strecken")), QStringList {QStringLiteral("3")});

        // Yes deletes the last record and moves to the previous one.
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, QStringLiteral("cmdDelete"));
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QStringLiteral("B"));
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 2"));

        // Deleting the first record of the order leaves no current record.
        barClick(w, "cmdFirst");
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, QStringLiteral("cmdDelete"));
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 0"));
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QString());

        // Confirmed again with no current record: nothing is deleted, nothing is shown.
        t.dialogs.answer(MsgAnswer::Yes);
        const int before = int(t.dialogs.messages().size());
        click(w, QStringLiteral("cmdDelete"));
        QCOMPARE(t.dialogs.messages().size(), before + 1);
        QCOMPARE(t.rows(QStringLiteral("SELECT Strecke FROM Strecken")), QStringList {QStringLiteral("B")});

        barClick(w, "cmdNext");
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QStringLiteral("B"));
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, QStringLiteral("cmdDelete"));
        QCOMPARE(t.rows(QStringLiteral("SELECT count(*) FROM Strecken")), QStringList {QStringLiteral("0")});
        QCOMPARE(w.data().recordCount(), 0);
    }

    void emptyTableBrowser()
    {
        TestContext t;
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        QVERIFY(w.refreshAndMoveLast());
        w.show();
        QCOMPARE(w.data().recordCount(), 0);
        QCOMPARE(w.dataControl().caption(), QStringLiteral("Strecke Nr.: 0"));
        QCOMPARE(text(w, QStringLiteral("txtFields(0)")), QString());
        QVERIFY(w.control<QLineEdit>(QStringLiteral("txtFields(0)"))->isReadOnly());
        t.dialogs.answer(MsgAnswer::Yes);
        click(w, QStringLiteral("cmdDelete"));
        QCOMPARE(t.dialogs.messages().size(), 1);
        click(w, QStringLiteral("cmdClose"));
        QVERIFY(w.isHidden());
    }

    void valuesThatDoNotRoundTripAreNotRewritten()
    {
        TestContext t;
        t.exec({QStringLiteral(
                    "INSERT INTO [Rad Training] (Datum, KM) VALUES ('1930-05-01', 12.3456789012345678)"),
            QStringLiteral("INSERT INTO [Rad Training] (Datum, KM) VALUES ('2024-05-01', 1)")});
        RecordSource source(t.ctx->database);
        QLineEdit date, km;
        source.setRecordSource(QStringLiteral("SELECT * FROM [Rad Training] order by [DATUM]"));
        source.bind(&date, QStringLiteral("Datum"), widgetBoxes());
        source.bind(&km, QStringLiteral("KM"), widgetBoxes());
        QVERIFY(source.refresh());
        QCOMPARE(date.text(), QStringLiteral("01.05.30"));
        QVERIFY(source.moveNext());
        QVERIFY(source.moveFirst());
        QVERIFY(source.moveLast());
        QCOMPARE(t.rows(QStringLiteral("SELECT Datum FROM [Rad Training] ORDER BY rowid")),
            (QStringList {QStringLiteral("1930-05-01"), QStringLiteral("2024-05-01")}));
    }

    void storedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("stored");
        QTest::addRow("empty is null") << QString() << int(FieldKind::Number) << QVariant();
        QTest::addRow("comma") << QStringLiteral("12,5") << int(FieldKind::Number) << QVariant(12.5);
        QTest::addRow("full stop") << QStringLiteral("12.5") << int(FieldKind::Number) << QVariant(12.5);
        QTest::addRow("grouping") << QStringLiteral("1.234,5") << int(FieldKind::Number) << QVariant(1234.5);
        QTest::addRow("date") << QStringLiteral("08.09.99") << int(FieldKind::Date)
                              << QVariant(QStringLiteral("1999-09-08"));
        QTest::addRow("four-digit year")
            << QStringLiteral("8.9.1949") << int(FieldKind::Date) << QVariant(QStringLiteral("1949-09-08"));
        QTest::addRow("blank text kept")
            << QStringLiteral(" ") << int(FieldKind::Text) << QVariant(QStringLiteral(" "));
    }

    void storedValues()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QVariant, stored);
        const auto value = RecordSource::storedValue(text, FieldKind(kind));
        QVERIFY(value.has_value());
        QCOMPARE(value->isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(*value, stored);
    }

    void valuesThatDoNotConvert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addRow("letters") << QStringLiteral("zwölf") << int(FieldKind::Number);
        QTest::addRow("two marks") << QStringLiteral("1,2,3") << int(FieldKind::Number);
        QTest::addRow("impossible date") << QStringLiteral("31.02.99") << int(FieldKind::Date);
        QTest::addRow("no date") << QStringLiteral("gestern") << int(FieldKind::Date);
    }

    void valuesThatDoNotConvert()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QVERIFY(!RecordSource::storedValue(text, FieldKind(kind)).has_value());
    }

    void displayTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("null") << QVariant() << int(FieldKind::Date) << QString();
        QTest::addRow("date") << QVariant(QStringLiteral("1999-09-08")) << int(FieldKind::Date)
                              << QStringLiteral("08.09.99");
        QTest::addRow("date and time") << QVariant(QStringLiteral("1999-09-08 07:30:00"))
                                       << int(FieldKind::Date) << QStringLiteral("08.09.99 07:30:00");
        QTest::addRow("whole number") << QVariant(42.0) << int(FieldKind::Number) << QStringLiteral("42");
        QTest::addRow("decimal") << QVariant(0.1 + 0.2) << int(FieldKind::Number) << QStringLiteral("0,3");
    }

    void displayTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QCOMPARE(RecordSource::displayText(value, FieldKind(kind)), text);
    }

    void validateAndRepositionOrder()
    {
        TestContext t;
        t.exec({QStringLiteral("INSERT INTO Strecken VALUES ('A', 'RR', 10, NULL)"),
            QStringLiteral("INSERT INTO Strecken VALUES ('B', 'RR', 20, NULL)")});
        RecordSource source(t.ctx->database);
        source.setRecordSource(QStringLiteral("Strecken"));
        QStringList events;
        connect(&source, &RecordSource::validate, this,
            [&](int action, int *) { events << QStringLiteral("validate %1").arg(action); });
        connect(&source, &RecordSource::reposition, this, [&] { events << QStringLiteral("reposition"); });
        source.refresh();
        source.moveNext();
        source.moveNext();
        QCOMPARE(source.absolutePosition(), -1);
        QVERIFY(source.eof());
        source.addNew();
        QCOMPARE(events,
            (QStringList {QStringLiteral("reposition"), QStringLiteral("validate 3"),
                QStringLiteral("reposition"), QStringLiteral("validate 3"), QStringLiteral("reposition"),
                QStringLiteral("validate 5"), QStringLiteral("reposition")}));
    }

    void missingDiaryRaisesError()
    {
        TestContext t(false);
        RecordWindow w(*t.ctx, routeWindow(false), routeControls(false), nullptr);
        QVERIFY(!w.refreshAndMoveLast());
        QVERIFY(t.dialogs.lastMessage().text.startsWith(
            QStringLiteral("Errore di eventi dei dati:Die Datenbank")));
    }
};

SPURWERK_TEST(RecordWindowTest)
#include "recordwindow_test.moc"
