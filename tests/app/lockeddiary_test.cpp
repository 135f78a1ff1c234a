// The diary held by another program (the sqlite3 shell, BEGIN EXCLUSIVE and a write):
// every reading and writing window tells the one German text of a busy diary, a record
// that could not be read is never shown, and once the lock is gone everything works on
// a diary that is unchanged and whole.

#include "reportfixture.h"

#include "app/backup.h"
#include "app/crystalreport.h"
#include "app/reportwindow.h"
#include "common/diarylock.h"
#include "common/leavetext.h"
#include "records/records_renn.h"
#include "records/records_rides.h"
#include "records/recordwindow.h"
#include "search/expdb.h"
#include "search/flexgrid.h"
#include "search/frmsusort.h"
#include "ui/controls.h"
#include "ui/cursor.h"
#include "ui/failuretext.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Factory = RecordWindow *(*)(AppContext &, QWidget *);

const QString dataError = u"Errore di eventi dei dati:"_s;

// Every box of a window with its text, in the order of the names.
QStringList boxTexts(QWidget *w)
{
    QStringList out;
    for (QWidget *box : w->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(box) && qobject_cast<QComboBox *>(box->parentWidget()))
            continue;
        if (qobject_cast<QLineEdit *>(box) || qobject_cast<QPlainTextEdit *>(box)
            || qobject_cast<QComboBox *>(box))
            out << box->objectName() + u'=' + boxText(box);
    }
    out.sort();
    return out;
}

QString captionOf(RecordWindow &w)
{
    return w.dataControl().caption();
}

void barClick(RecordWindow &w, const char *button)
{
    QTest::mouseClick(w.dataControl().findChild<QToolButton *>(QLatin1String(button)), Qt::LeftButton);
}

// The messages shown since the last look, as texts; the scripted dialogs start afresh.
QStringList shown(ScriptedDialogs &dialogs)
{
    QStringList texts;
    for (const ScriptedDialogs::Call &call : dialogs.messages())
        texts << call.text;
    dialogs.calls.clear();
    return texts;
}

} // namespace

class LockedDiaryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void browsers_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("box"); // a text box the user changes
        QTest::addColumn<QString>("prefix");
        QTest::addRow("frmAltTE") << Factory(createFrmAltTE) << u"[Rad Training]"_s
                                  << QStringList {u"('1999-09-06', 'Alb', 'RR', 40, 80)"_s,
                                         u"('1999-09-07', 'Wald', 'MTB', 42, 84)"_s,
                                         u"('1999-09-08', 'Tal', 'RR', 44, 88)"_s}
                                  << u"txtFields(2)"_s << u"Training Nr.: "_s;
        QTest::addRow("frmAltStrec") << Factory(createFrmAltStrec) << u"Strecken"_s
                                     << QStringList {u"('Alb', 'RR', 40, 300)"_s,
                                            u"('Wald', 'MTB', 42, 500)"_s, u"('Tal', 'RR', 44, 100)"_s}
                                     << u"txtFields(1)"_s << u"Strecke Nr.: "_s;
        QTest::addRow("frmaltRenn") << Factory(createFrmaltRenn) << u"NeuRennen"_s
                                    << QStringList {u"('1999-05-01', 125, 7, 'Ullrich')"_s,
                                           u"('1999-06-01', 98, 3, 'Zabel')"_s,
                                           u"('1999-07-01', 90, 1, 'Aldag')"_s}
                                    << u"txtFields(3)"_s << u"Rennen Nr.: "_s;
        QTest::addRow("frmaltErgo") << Factory(createFrmaltErgo) << u"ErgoTest"_s
                                    << QStringList {u"('1999-01-10', 'Köln', 180, 350)"_s,
                                           u"('1999-02-10', 'Bonn', 182, 360)"_s,
                                           u"('1999-03-10', 'Aachen', 184, 370)"_s}
                                    << u"txtFields(1)"_s << u"ErgoTest Nr.: "_s;
    }

    // Moving, refreshing, deleting and storing while the diary is locked, then again once it is free.
    void browsers()
    {
        QFETCH(Factory, create);
        QFETCH(QString, table);
        QFETCH(QStringList, rows);
        QFETCH(QString, box);
        QFETCH(QString, prefix);
        TestContext t;
        t.database->setBusyTimeoutMs(100);
        const QHash<QString, QString> columns = {{u"[Rad Training]"_s, u"(Datum, Strecke, Art, KM, MIN)"_s},
            {u"Strecken"_s, u"(Strecke, Art, KM, HM)"_s},
            {u"NeuRennen"_s, u"(Datum, Zeit, Plazierung, Sieger)"_s},
            {u"ErgoTest"_s, u"(Datum, Ort, maxPuls, maxWatt)"_s}};
        for (const QString &row : rows)
            t.exec({u"INSERT INTO %1 %2 VALUES %3"_s.arg(table, columns.value(table), row)});
        const QString all = u"SELECT * FROM %1 ORDER BY rowid"_s.arg(table);
        const QStringList before = t.rows(all);

        std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
        QVERIFY(w->refreshAndMoveLast());
        w->show();
        barClick(*w, "cmdPrevious");
        QCOMPARE(captionOf(*w), prefix + u'2');
        const QStringList second = boxTexts(w.get());
        const QString busy = diary::failureText(diary::Failure::Busy, t.diaryPath());
        QVERIFY(shown(t.dialogs).isEmpty());

        {
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            // Moving: the record shown stays, with its place and caption; the hourglass goes.
            for (const char *button : {"cmdPrevious", "cmdNext", "cmdFirst", "cmdLast"}) {
                barClick(*w, button);
                QCOMPARE(shown(t.dialogs), QStringList {dataError + busy});
                QCOMPARE(captionOf(*w), prefix + u'2');
                QCOMPARE(boxTexts(w.get()), second);
                QCOMPARE(w->data().absolutePosition(), 1);
                QVERIFY(!cursor::isBusy());
            }
            // Refreshing, as the overview does before showing the browser.
            QVERIFY(!w->refreshAndMoveLast());
            QCOMPARE(shown(t.dialogs), QStringList {dataError + busy});
            QCOMPARE(captionOf(*w), prefix + u'2');
            QCOMPARE(boxTexts(w.get()), second);
            // Deleting: asked, then refused with the reason; the record stays shown.
            t.dialogs.answer(MsgAnswer::Yes);
            QTest::mouseClick(w->control<QPushButton>(u"cmdDelete"_s), Qt::LeftButton);
            const QStringList deleting = shown(t.dialogs);
            QCOMPARE(deleting.size(), 2);
            QCOMPARE(deleting.at(1), dataError + u"Der Datensatz konnte nicht gelöscht werden.\r\n"_s + busy);
            QCOMPARE(boxTexts(w.get()), second);
            // Storing a change on leaving the record, and on "Beenden": refused, the change stays typed.
            auto *edit = w->control<QLineEdit>(box);
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            QTest::keyClicks(edit, u"XY"_s);
            barClick(*w, "cmdNext");
            const QString storing
                = dataError + u"Der Datensatz konnte nicht gespeichert werden.\r\n"_s + busy;
            QCOMPARE(shown(t.dialogs), QStringList {storing});
            QCOMPARE(captionOf(*w), prefix + u'2');
            QCOMPARE(edit->text(), u"XY"_s);
            // "Beenden" asks whether to leave without storing, with what was typed; "Nein" stays.
            QTest::mouseClick(w->control<QPushButton>(u"cmdClose"_s), Qt::LeftButton);
            const QStringList leaving = shown(t.dialogs);
            QCOMPARE(leaving.size(), 1);
            QVERIFY2(
                leaving.at(0).startsWith(storing + u"\r\n\r\nEingegeben:\r\n"_s), qPrintable(leaving.at(0)));
            QVERIFY2(leaving.at(0).contains(u": XY\r\n"_s), qPrintable(leaving.at(0)));
            QVERIFY(leaving.at(0).endsWith(leaveUnstoredText({}, {})));
            QVERIFY(w->isVisible());
            QVERIFY(!cursor::isBusy());

            // A browser that never read a record: empty boxes that take no typing, nothing to delete.
            std::unique_ptr<RecordWindow> fresh(create(*t.ctx, nullptr));
            QVERIFY(!fresh->refreshAndMoveLast());
            QCOMPARE(shown(t.dialogs), QStringList {dataError + busy});
            fresh->show();
            QVERIFY(shown(t.dialogs).isEmpty());
            QVERIFY(fresh->control<QLineEdit>(box)->isReadOnly());
            QVERIFY(fresh->control<QLineEdit>(box)->text().isEmpty());
            t.dialogs.answer(MsgAnswer::Yes);
            QTest::mouseClick(fresh->control<QPushButton>(u"cmdDelete"_s), Qt::LeftButton);
            QCOMPARE(shown(t.dialogs).size(), 1); // the question only
            fresh->hide();
            QVERIFY(lock.release());
        }
        // Nothing of the above reached the diary, nor the other program's write.
        QCOMPARE(t.rows(all), before);
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);

        // Free again: the change is stored on leaving, and the record shown is the one deleted.
        barClick(*w, "cmdNext");
        QVERIFY(shown(t.dialogs).isEmpty());
        QCOMPARE(captionOf(*w), prefix + u'3');
        barClick(*w, "cmdPrevious");
        QCOMPARE(captionOf(*w), prefix + u'2');
        QCOMPARE(w->control<QLineEdit>(box)->text(), u"XY"_s);
        t.dialogs.answer(MsgAnswer::Yes);
        QTest::mouseClick(w->control<QPushButton>(u"cmdDelete"_s), Qt::LeftButton);
        QCOMPARE(shown(t.dialogs).size(), 1); // the question only
        QCOMPARE(captionOf(*w), prefix + u'1');
        QCOMPARE(t.rows(all), (QStringList {before.at(0), before.at(2)}));
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);
    }

    void report()
    {
        TestContext t;
        t.database->setBusyTimeoutMs(100);
        t.exec({u"INSERT INTO [Rad Training] (Datum, KM, MIN) VALUES ('1999-09-07', 42, 84)"_s});
        for (const QString &name : reportfixture::templateNames())
            QFile::copy(reportfixture::templatesDir() + u'/' + name, t.ctx->paths.programFile(name));
        CrystalReport report(*t.ctx, nullptr);
        const QString busy = diary::failureText(diary::Failure::Busy, t.diaryPath());
        {
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            // Before any report: opening the diary is refused.
            runReport(*t.ctx, report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
            QCOMPARE(shown(t.dialogs), QStringList {busy});
            QVERIFY(!report.lastWindow());
            QVERIFY(!cursor::isBusy());
        }
        runReport(*t.ctx, report, u"Tagebu.rpt"_s, u"Trainings - Tagebuch"_s);
        QVERIFY(shown(t.dialogs).isEmpty());
        QVERIFY(report.lastWindow());
        delete report.lastWindow();
        {
            // With the diary open from the report before: its query is refused.
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            runReport(*t.ctx, report, u"KMg.rpt"_s, u"KM - Bericht / Grafik"_s);
            QCOMPARE(shown(t.dialogs),
                QStringList {u"Der Bericht \"KMg.rpt\" kann nicht erstellt werden.\r\n"_s + busy});
        }
        QCOMPARE(integrity(t.database->connection()), u"ok"_s);
    }

    void searchRefresh()
    {
        TestContext t;
        t.database->setBusyTimeoutMs(100);
        t.ctx->today = [] { return QDate(1999, 12, 31); };
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-07', 'Alb', 42, 84)"_s});
        auto *w = new FrmSuSort(*t.ctx);
        std::unique_ptr<FrmSuSort> owner(w);
        w->show();
        QCOMPARE(w->Data1()->rowCount(), 1);
        const QStringList boxes = boxTexts(w);
        t.exec(
            {u"INSERT INTO [Rad Training] (Datum, Strecke, KM, MIN) VALUES ('1999-09-08', 'Tal', 20, 40)"_s});
        auto *refresh = w->findChild<QPushButton *>(u"Command3"_s);
        {
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            QTest::mouseClick(refresh, Qt::LeftButton);
            QCOMPARE(shown(t.dialogs), QStringList {diary::failureText(diary::Failure::Busy, t.diaryPath())});
            // Grid and totals keep what they showed.
            QCOMPARE(w->Data1()->rowCount(), 1);
            QCOMPARE(boxTexts(w), boxes);
        }
        QTest::mouseClick(refresh, Qt::LeftButton);
        QVERIFY(shown(t.dialogs).isEmpty());
        QCOMPARE(w->Data1()->rowCount(), 2);
    }

    void routeList()
    {
        TestContext t;
        t.database->setBusyTimeoutMs(100);
        t.exec({u"INSERT INTO Strecken (Strecke, Art) VALUES ('Alb', 'RR')"_s,
            u"INSERT INTO Strecken (Strecke, Art) VALUES ('Wald', 'MTB')"_s});
        std::unique_ptr<RecordWindow> w(createFrmNeuTE(*t.ctx, nullptr));
        w->show();
        auto *routes = w->control<QComboBox>(u"Combo1"_s);
        QCOMPARE(routes->count(), 2);
        w->hide();
        t.exec({u"INSERT INTO Strecken (Strecke, Art) VALUES ('Tal', 'RR')"_s});
        {
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            w->show();
            QCOMPARE(shown(t.dialogs), QStringList {diary::failureText(diary::Failure::Busy, t.diaryPath())});
            QCOMPARE(routes->count(), 2); // the former entries stay; a route may be typed
            w->hide();
        }
        w->show();
        QVERIFY(shown(t.dialogs).isEmpty());
        QCOMPARE(routes->count(), 3);
    }

    void exportAndBackup()
    {
        TestContext t;
        t.database->setBusyTimeoutMs(100);
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        const QString target = QDir(t.dataDir()).filePath(u"daten.txt"_s);
        const QString busy = diary::failureText(diary::Failure::Busy, t.diaryPath());
        {
            DiaryLock lock(t.diaryPath());
            QVERIFY(lock.isHeld());
            QVERIFY(!ExpDB::exportTable(*t.ctx, u"Rad Training"_s, target));
            QCOMPARE(shown(t.dialogs), QStringList {busy});
            // No copy of a diary another program is writing.
            mnuSikKopie_Click(*t.ctx, false, nullptr);
            QCOMPARE(shown(t.dialogs), QStringList {busy});
            QVERIFY(!QDir(t.dataDir()).exists(u"sik"_s) || QDir(t.dataDir() + u"/sik"_s).isEmpty());
        }
        QVERIFY(ExpDB::exportTable(*t.ctx, u"Rad Training"_s, target));
        mnuSikKopie_Click(*t.ctx, false, nullptr);
        const QStringList done = shown(t.dialogs);
        QCOMPARE(done.size(), 1);
        QVERIFY2(done.first().startsWith(u"Letzte Datensicherung"_s), qPrintable(done.first()));
    }
};

QTEST_MAIN(LockedDiaryTest)
#include "lockeddiary_test.moc"
