// The windows "Form" and "Pulswerte": today's values from the diary, the span buttons,
// staying current while others write, rides that count nothing, the printed page, and the
// heart-rate values with their defaults and bad-value messages.

#include "common/testcontext.h"
#include "core/recording.h"
#include "core/regional.h"
#include "core/ridefigures.h"
#include "data/diaryschema.h"
#include "data/recordingstore.h"
#include "data/recordsource.h"
#include "data/trainingloadstore.h"
#include "training/formchart.h"
#include "training/frmform.h"
#include "training/frmpuls.h"
#include "ui/formtexts.h"
#include "ui/widgetboxes.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate today(2026, 12, 16);

struct FormWindow
{
    TestContext t;
    QPointer<FrmForm> w;

    explicit FormWindow(const QStringList &rows = {}, QDate on = today)
    {
        t.ctx->today = [on] { return on; };
        t.exec(rows);
        w = new FrmForm(*t.ctx);
        w->show();
    }
    ~FormWindow() { delete w; }

    QString text(const QString &name) const { return w->findChild<QLabel *>(name)->text(); }
    void click(const QString &name) const
    {
        QTest::mouseClick(w->findChild<QAbstractButton *>(name), Qt::LeftButton);
    }
};

// The entry window's way of storing: a record source on "Rad Training" with three boxes.
struct RideEntry
{
    RecordSource source;
    QLineEdit date, minutes, puls;
    explicit RideEntry(Database &database)
        : source(database)
    {
        source.setSource({&schema::rides(), {}});
        source.bind(&date, u"Datum"_s, widgetBoxes());
        source.bind(&minutes, u"MIN"_s, widgetBoxes());
        source.bind(&puls, u"PulsMax"_s, widgetBoxes());
        source.refresh();
    }
    bool store(const QDate &day, const QString &min, const QString &pulsMax = {})
    {
        date.setText(regional::shortDate(day));
        minutes.setText(min);
        puls.setText(pulsMax);
        return source.updateRecord();
    }
};

QString ride(const QDate &day, const QString &minutes)
{
    return u"INSERT INTO [Rad Training] (Datum, MIN) VALUES ('%1', %2)"_s.arg(
        day.toString(Qt::ISODate), minutes);
}

// Six weeks of a rider who rides three or four times a week, 6 to 7⅓ hours, a long ride at
// the weekend: from Tuesday 3 November 2026 to Sunday 13 December, looked at the Monday after.
const QDate afterSixWeeks(2026, 12, 14);
QStringList sixWeeks()
{
    const QList<QList<std::pair<int, int>>> weeks = {
        {{1, 75}, {3, 90}, {5, 150}, {6, 90}},
        {{2, 90}, {5, 180}, {6, 120}},
        {{1, 60}, {3, 90}, {5, 160}, {6, 100}},
        {{1, 75}, {4, 90}, {5, 200}},
        {{1, 70}, {3, 90}, {5, 170}, {6, 110}},
        {{2, 90}, {5, 180}, {6, 120}},
    };
    QStringList rows;
    for (qsizetype w = 0; w < weeks.size(); ++w)
        for (const auto &[weekday, minutes] : weeks.at(w))
            rows << ride(QDate(2026, 11, 2).addDays(7 * w + weekday), QString::number(minutes));
    return rows;
}

} // namespace

class FrmFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Hand-computed. Fitness and fatigue start from the mean daily load of the days up to
    // today (four weeks at most): 100 yesterday starts both at 50, giving F 51,1764 and
    // M 56,6561 that evening; today without a ride F 49,9723, M 49,1139, form −5,4797, which
    // is below −10 % of the fitness.
    void todaysValues_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("labels"); // fitness, fatigue, form, state word
        QTest::newRow("empty diary") << QStringList {}
                                     << QStringList {
                                            "Fitness 0,0", "Müdigkeit 0,0", "Form 0,0", "Noch keine"};
        QTest::newRow("ride yesterday")
            << QStringList {ride(today.addDays(-1), u"100"_s)}
            << QStringList {"Fitness 50,0", "Müdigkeit 49,1", "Form −5,5", "belastet"};
        // The first ride today: a rider of 100 a day, level.
        QTest::newRow("ride today") << QStringList {ride(
            today, u"100"_s)} << QStringList {"Fitness 100,0", "Müdigkeit 100,0", "Form 0,0", "ausgeglichen"};
        // Six weeks ago, from 100 / 28: 3,5714 + (100 − 3,5714) × kf, decayed 41 days, and the
        // same for fatigue; the form of +2,2 is above 5 % of the least fitness counted, 20.
        QTest::newRow("long ago") << QStringList {ride(today.addDays(-42), u"100"_s)}
                                  << QStringList {"Fitness 2,1", "Müdigkeit 0,0", "Form +2,2", "frisch"};
    }
    void todaysValues()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, labels);
        FormWindow f(rows);
        QCOMPARE(f.w->objectName(), u"frmForm"_s);
        QVERIFY(!f.w->isModal());
        QCOMPARE(f.text(u"lblFitness"_s), labels.at(0));
        QCOMPARE(f.text(u"lblMuedigkeit"_s), labels.at(1));
        QCOMPARE(f.text(u"lblForm"_s), labels.at(2));
        QVERIFY2(f.text(u"lblZustand"_s).startsWith(labels.at(3)), qPrintable(f.text(u"lblZustand"_s)));
        QVERIFY(f.t.dialogs.messages().isEmpty());
    }

    void ridesWithoutValidTimeAreTold()
    {
        FormWindow f(
            {ride(today, u"NULL"_s), ride(today, u"-5"_s), ride(today, u"2000"_s), ride(today, u"60"_s)});
        QCOMPARE(f.text(u"lblUngezaehlt"_s), u"3 Fahrten ohne gültige Dauer nicht gezählt"_s);
        QVERIFY(f.w->findChild<QLabel *>(u"lblUngezaehlt"_s)->isVisible());
        QCOMPARE(f.w->curve().at(today).load, 60.0);
    }

    // Six weeks of ordinary riding: fitness and fatigue start from what the first four weeks
    // hold (1 570 minutes / 28 days), and the limits are measured against the rider's fitness
    // (58,4 on the Monday: −10,7 is strained, not overstrained; no day of the six weeks is).
    // Started at 0 with fixed limits the Monday read "überlastet" (form −31,6).
    void sixWeeksOfOrdinaryRidingAlarmNoOne()
    {
        FormWindow f(sixWeeks(), afterSixWeeks);
        QCOMPARE(f.w->curve().start(), 1570.0 / 28);
        const QString state = f.text(u"lblZustand"_s);
        QVERIFY2(state.startsWith(u"belastet: "_s), qPrintable(state));
        QCOMPARE(f.text(u"lblForm"_s), u"Form −10,7"_s);
        for (const trainingload::DayValues &d : f.w->curve().days())
            QVERIFY2(trainingload::formState(d.form, d.fitness) != trainingload::FormState::Ueberlastet,
                qPrintable(regional::shortDate(d.day)));
    }

    // A diary younger than the chosen span shows the days that hold its rides.
    void youngDiaryShowsItsRides_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("from");
        QTest::newRow("six weeks, 1 Jahr") << sixWeeks() << "optJahr" << QDate(2026, 11, 3);
        QTest::newRow("six weeks, 90 Tage") << sixWeeks() << "optNeunzig" << QDate(2026, 11, 3);
        QTest::newRow("three days, a week at least") << QStringList {ride(afterSixWeeks.addDays(-3), u"60"_s)}
                                                     << "optJahr" << afterSixWeeks.addDays(-6);
        QTest::newRow("older than the span")
            << QStringList {ride(QDate(2025, 1, 5), u"60"_s)} << "optNeunzig" << afterSixWeeks.addDays(-89);
        QTest::newRow("rides to come only") << QStringList {ride(afterSixWeeks.addDays(3), u"60"_s)}
                                            << "optJahr" << afterSixWeeks.addDays(-364);
    }
    void youngDiaryShowsItsRides()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, button);
        QFETCH(QDate, from);
        FormWindow f(rows, afterSixWeeks);
        f.click(button);
        QCOMPARE(f.w->chart()->from(), from);
        QCOMPARE(f.w->chart()->to(), afterSixWeeks);
        QCOMPARE(f.w->findChild<QDateEdit *>(u"dtpVon"_s)->date(), from);
        QVERIFY(f.w->findChild<QRadioButton *>(button)->isChecked());
    }

    // An earlier ride stored while the window is open widens the span it shows.
    void spanFollowsAnEarlierRide()
    {
        FormWindow f(sixWeeks(), afterSixWeeks);
        QCOMPARE(f.w->chart()->from(), QDate(2026, 11, 3));
        RideEntry entry(f.t.ctx->database);
        QVERIFY(entry.source.addNew());
        QVERIFY(entry.store(QDate(2026, 10, 20), u"60"_s));
        QCOMPARE(f.w->chart()->from(), QDate(2026, 10, 20));
    }

    // "?" says in words what the numbers mean and what to do, then how they are computed.
    void helpInWords()
    {
        FormWindow f;
        auto *help = f.w->findChild<QLabel *>(u"lblHilfe"_s);
        QVERIFY(!help->isVisible());
        f.click(u"cmdHilfe"_s);
        QVERIFY(help->isVisible());
        for (const QString &words : {u"Fitness ist die Belastung der letzten Wochen"_s,
                 u"Müdigkeit ist dasselbe für die letzten Tage"_s, u"Form ist Fitness minus Müdigkeit"_s,
                 u"−30 %"_s, u"Überlastet heißt: ein paar Tage ruhig fahren"_s, u"Vor einem Rennen"_s,
                 u"Belastung einer Fahrt (TRIMP nach Banister)"_s, u"Startwert aus „Pulswerte“"_s})
            QVERIFY2(help->text().contains(words), qPrintable(words));
        f.click(u"cmdHilfe"_s);
        QVERIFY(!help->isVisible());
    }

    void spans()
    {
        FormWindow f({ride(QDate(2019, 4, 1), u"30"_s), ride(today.addDays(-3), u"60"_s)});
        QVERIFY(f.w->findChild<QRadioButton *>(u"optJahr"_s)->isChecked());
        QCOMPARE(f.w->chart()->from(), today.addDays(-364));
        QCOMPARE(f.w->chart()->to(), today);
        f.click(u"optNeunzig"_s);
        QCOMPARE(f.w->chart()->from(), today.addDays(-89));
        QCOMPARE(f.w->findChild<QDateEdit *>(u"dtpVon"_s)->date(), today.addDays(-89));
        f.click(u"optAlles"_s);
        QCOMPARE(f.w->chart()->from(), QDate(2019, 4, 1));
        QCOMPARE(f.w->chart()->to(), today);
        // Dates of one's own choosing; the buttons let go.
        f.w->findChild<QDateEdit *>(u"dtpVon"_s)->setDate(QDate(2026, 2, 1));
        QCOMPARE(f.w->chart()->from(), QDate(2026, 2, 1));
        QVERIFY(!f.w->findChild<QRadioButton *>(u"optAlles"_s)->isChecked());
        QCOMPARE(f.w->findChild<QDateEdit *>(u"dtpVon"_s)->displayFormat(), u"dd.MM.yy"_s);
    }

    // A date typed whole into "von" or "bis" is the date typed: two-digit years in this
    // century, the day where it was typed; a date that is none leaves the box as it was.
    void typedDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("von");
        QTest::newRow("two-digit year") << u"01.11.26"_s << QDate(2026, 11, 1);
        QTest::newRow("short day and month") << u"1.2.26"_s << QDate(2026, 2, 1);
        QTest::newRow("four-digit year") << u"15.03.2025"_s << QDate(2025, 3, 15);
        QTest::newRow("last century") << u"24.12.99"_s << QDate(1999, 12, 24);
        QTest::newRow("no such day") << u"31.02.26"_s << today.addDays(-364);
    }

    void typedDates()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, von);
        FormWindow f;
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w));
        auto *box = f.w->findChild<QDateEdit *>(u"dtpVon"_s);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->date(), von);
        QCOMPARE(f.w->chart()->from(), von);
        // The same through Tab in "bis", the box left for the next.
        auto *bis = f.w->findChild<QDateEdit *>(u"dtpBis"_s);
        bis->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(bis, u"1.12.26"_s);
        QTest::keyClick(bis, Qt::Key_Tab);
        QCOMPARE(bis->date(), QDate(2026, 12, 1));
        QCOMPARE(bis->text(), u"01.12.26"_s);
        // The arrow keys still step the day.
        bis->setFocus(Qt::TabFocusReason);
        QTest::keyClick(bis, Qt::Key_Up);
        QCOMPARE(bis->date(), QDate(2026, 12, 2));
    }

    // Storing and deleting through a record source reaches an open window.
    void followsTheDiary()
    {
        FormWindow f;
        QCOMPARE(f.text(u"lblMuedigkeit"_s), u"Müdigkeit 0,0"_s);
        RecordSource source(f.t.ctx->database);
        QLineEdit date, minutes;
        source.setSource({&schema::rides(), {}});
        source.bind(&date, u"Datum"_s, widgetBoxes());
        source.bind(&minutes, u"MIN"_s, widgetBoxes());
        QVERIFY(source.refresh());
        QVERIFY(source.addNew());
        date.setText(regional::shortDate(today));
        minutes.setText(u"100"_s);
        QVERIFY(source.updateRecord());
        // The first ride, today: fitness and fatigue start at its load and stay there.
        QCOMPARE(f.text(u"lblMuedigkeit"_s), u"Müdigkeit 100,0"_s);
        minutes.setText(u"50"_s);
        QVERIFY(source.updateRecord());
        QCOMPARE(f.text(u"lblMuedigkeit"_s), u"Müdigkeit 50,0"_s);
        QVERIFY(source.deleteRecord());
        QCOMPARE(f.text(u"lblMuedigkeit"_s), u"Müdigkeit 0,0"_s);

        QSignalSpy races(&f.t.ctx->database.events(), &DiaryEvents::racesChanged);
        RecordSource raceSource(f.t.ctx->database);
        QLineEdit raceDate;
        raceSource.setSource({&schema::races(), {}});
        raceSource.bind(&raceDate, u"Datum"_s, widgetBoxes());
        QVERIFY(raceSource.refresh());
        QVERIFY(raceSource.addNew());
        raceDate.setText(regional::shortDate(today));
        QVERIFY(raceSource.updateRecord());
        QCOMPARE(races.count(), 1);
    }

    // An open window reads only the days a change names; after each step its curve and its
    // line of uncounted rides are those a window opened afresh reads from the whole diary.
    void changedDaysAlone_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("new ride") << "new";
        QTest::newRow("moved to another day") << "move";
        QTest::newRow("moved before the first ride") << "early";
        QTest::newRow("riding time made absurd") << "absurd";
        QTest::newRow("the first day's only ride deleted") << "deleteFirst";
        QTest::newRow("higher PulsMax moves the default maximaler Puls") << "puls";
    }
    void changedDaysAlone()
    {
        QFETCH(QString, step);
        const QDate first = today.addDays(-30);
        const QDate recorded = today.addDays(-20);
        FormWindow f({ride(first, u"40"_s), ride(recorded, u"50"_s), ride(today.addDays(-10), u"70"_s),
            u"UPDATE [Rad Training] SET PulsMax = 170"_s});
        // The ride of day −20 carries a recorded heart rate, weighed by the maximaler Puls,
        // which no test and no stored value fixes: the rides' highest PulsMax gives it.
        QVERIFY(diaryschema::extend(f.t.ctx->database));
        RecordingStore recordings(f.t.ctx->database);
        const Result<qint64> file = recordings.addOriginal({u"a.fit"_s, u"FIT"_s, QByteArray("x")});
        QVERIFY(file);
        RideFigures pulse;
        pulse.movingSeconds = 3000;
        pulse.averageHeartRate = 140;
        pulse.heartRateLowest = 140;
        pulse.heartRateSeconds = {3000};
        QVERIFY(recordings.add(2, *file, 0, Recording(), pulse));
        f.w->ridesChanged({});
        const double recordedBefore = f.w->curve().at(recorded).load;
        QVERIFY(recordedBefore > 50);

        QSignalSpy changes(&f.t.ctx->database.events(), &DiaryEvents::ridesChanged);
        RideEntry entry(f.t.ctx->database);
        QList<QDate> days;
        if (step == u"new"_s || step == u"puls"_s) {
            QVERIFY(entry.source.addNew());
            QVERIFY(entry.store(today.addDays(-5), u"90"_s, step == u"puls"_s ? u"195"_s : u"150"_s));
            days = {today.addDays(-5)};
        } else {
            QVERIFY(entry.source.moveToKey(step == u"deleteFirst"_s ? 1 : 3));
            if (step == u"move"_s) {
                QVERIFY(entry.store(today.addDays(-2), u"70"_s, u"170"_s));
                days = {today.addDays(-10), today.addDays(-2)};
            } else if (step == u"early"_s) {
                QVERIFY(entry.store(first.addDays(-100), u"70"_s, u"170"_s));
                days = {today.addDays(-10), first.addDays(-100)};
            } else if (step == u"absurd"_s) {
                QVERIFY(entry.store(today.addDays(-10), u"2000"_s, u"170"_s));
                days = {today.addDays(-10)};
            } else {
                QVERIFY(entry.source.deleteRecord());
                days = {first};
            }
        }
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).value<QList<QDate>>(), days);

        FrmForm fresh(*f.t.ctx);
        QCOMPARE(f.w->curve().firstDay(), fresh.curve().firstDay());
        QCOMPARE(f.w->curve().days().size(), fresh.curve().days().size());
        for (qsizetype i = 0; i < fresh.curve().days().size(); ++i) {
            const trainingload::DayValues &a = f.w->curve().days().at(i);
            const trainingload::DayValues &b = fresh.curve().days().at(i);
            QVERIFY2(qAbs(a.load - b.load) < 1e-9 && qAbs(a.fitness - b.fitness) < 1e-9,
                qPrintable(regional::shortDate(b.day)));
        }
        QCOMPARE(f.text(u"lblUngezaehlt"_s), fresh.findChild<QLabel *>(u"lblUngezaehlt"_s)->text());
        QCOMPARE(f.text(u"lblForm"_s), fresh.findChild<QLabel *>(u"lblForm"_s)->text());
        // 195 in place of 170: the recorded ride weighs less.
        QCOMPARE(fresh.curve().at(recorded).load < recordedBefore - 1, step == u"puls"_s);
    }

    void hoverReadsTheDay()
    {
        FormWindow f({ride(today.addDays(-1), u"100"_s)});
        f.click(u"optNeunzig"_s);
        QCOMPARE(f.w->chart()->readOut(today.addDays(-1)),
            u"Di 15.12.26   Belastung 100 aus Fahrzeit   Fitness 51,2   Müdigkeit 56,7   Form 0,0"_s);
        // Which load a day's rides used, by kind and count.
        QCOMPARE(FormChart::sourcesText({1, 0, 0}), u"aus Leistung"_s);
        QCOMPARE(FormChart::sourcesText({1, 2, 0}), u"aus Leistung + Puls (2)"_s);
        QCOMPARE(FormChart::sourcesText({0, 0, 3}), u"aus Fahrzeit (3)"_s);
        QCOMPARE(FormChart::sourcesText({}), QString());
        QCOMPARE(f.w->chart()->readOut(today.addDays(-3)).contains(u"aus"_s), false); // no ride
    }

    void printsOneLandscapeSheet()
    {
        FormWindow f({ride(today.addDays(-1), u"100"_s)});
        f.click(u"cmdDrucken"_s);
        QCOMPARE(f.t.printer.jobs, 1);
        QCOMPARE(f.t.printer.sheets, 1);
        QVERIFY(f.t.printer.log.contains(u"landscape 1"_s));
        QVERIFY(f.t.printer.lastSheet.width() > f.t.printer.lastSheet.height());
        QVERIFY(f.t.dialogs.messages().isEmpty());
    }

    void puls_data()
    {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::newRow("letters") << "hoch"
                                 << "60"
                                 << "Bitte für den maximalen Puls eine Zahl eingeben.";
        QTest::newRow("letters in rest") << "190"
                                         << "6o"
                                         << "Bitte für den Ruhepuls eine Zahl eingeben.";
        QTest::newRow("empty") << ""
                               << "60"
                               << "Bitte für den maximalen Puls eine Zahl eingeben.";
        QTest::newRow("negative") << "-180"
                                  << "60"
                                  << "Der maximale Puls muss größer als 0 sein.";
        QTest::newRow("negative rest") << "180"
                                       << "-1"
                                       << "Der Ruhepuls muss größer als 0 sein.";
        QTest::newRow("max equals rest") << "60"
                                         << "60"
                                         << "Der maximale Puls muss über dem Ruhepuls liegen.";
        QTest::newRow("max below rest") << "55"
                                        << "60"
                                        << "Der maximale Puls muss über dem Ruhepuls liegen.";
        QTest::newRow("absurd") << "1850"
                                << "60"
                                << "Der maximale Puls kann nicht über 250 liegen.";
        QTest::newRow("good") << "185"
                              << "52,5"
                              << "";
    }
    void puls()
    {
        QFETCH(QString, max);
        QFETCH(QString, rest);
        QFETCH(QString, message);
        TestContext t;
        t.exec({u"INSERT INTO ErgoTest (Datum, maxPuls) VALUES ('2026-05-01', 188)"_s});
        FrmPuls w(*t.ctx);
        w.show();
        QCOMPARE(w.objectName(), u"frmPuls"_s);
        auto *txtMax = w.findChild<QLineEdit *>(u"txtMaxPuls"_s);
        auto *txtRest = w.findChild<QLineEdit *>(u"txtRuhepuls"_s);
        QCOMPARE(txtMax->text(), u"188"_s); // the test's maxPuls
        QCOMPARE(txtRest->text(), u"60"_s);
        QVERIFY(w.findChild<QRadioButton *>(u"optMann"_s)->isChecked());
        txtMax->setText(max);
        txtRest->setText(rest);
        QTest::mouseClick(w.findChild<QRadioButton *>(u"optFrau"_s), Qt::LeftButton);
        QSignalSpy changed(&t.ctx->database.events(), &DiaryEvents::settingsChanged);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
        const auto stored = TrainingLoadStore(*t.database).heartRateValues();
        if (message.isEmpty()) {
            QVERIFY(t.dialogs.messages().isEmpty());
            QCOMPARE(changed.count(), 1);
            QCOMPARE(stored->maxPuls, 185.0);
            QCOMPARE(stored->ruhepuls, 52.5);
            QCOMPARE(stored->weighting, trainingload::Weighting::Frau);
            FrmPuls again(*t.ctx);
            QCOMPARE(again.findChild<QLineEdit *>(u"txtRuhepuls"_s)->text(), u"52,5"_s);
            QVERIFY(again.findChild<QRadioButton *>(u"optFrau"_s)->isChecked());
        } else {
            QCOMPARE(t.dialogs.messages().size(), 1);
            QCOMPARE(t.dialogs.messages().at(0).text, message);
            QCOMPARE(changed.count(), 0);
            QCOMPARE(stored->maxPuls, 188.0);
            QCOMPARE(t.rows(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'Einstellungen'"_s),
                QStringList {"0"});
        }
    }

    // "Fitness zu Beginn": the first four weeks' mean as the default, a value of one's own
    // stored and followed by an open "Form", emptied back to the default.
    void pulsStartValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: stored
        QTest::addColumn<double>("start"); // the start stored; −1 for none (the default)
        QTest::newRow("left as it opened") << "56,1"
                                           << "" << -1.0;
        QTest::newRow("own value") << "40"
                                   << "" << 40.0;
        QTest::newRow("own value with decimals") << " 42,5 "
                                                 << "" << 42.5;
        QTest::newRow("zero") << "0"
                              << "" << 0.0;
        QTest::newRow("emptied") << ""
                                 << "" << -1.0;
        QTest::newRow("letters") << "viel"
                                 << "Bitte für die Fitness zu Beginn eine Zahl eingeben; leer gilt der Wert "
                                    "der ersten vier Wochen."
                                 << -1.0;
        QTest::newRow("negative") << "-5"
                                  << "Die Fitness zu Beginn kann nicht negativ sein." << -1.0;
        QTest::newRow("absurd") << "1200"
                                << "Die Fitness zu Beginn kann nicht über 1000 liegen." << -1.0;
    }
    void pulsStartValue()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, start);
        FormWindow f(sixWeeks(), afterSixWeeks);
        const QString formBefore = f.text(u"lblForm"_s);
        FrmPuls w(*f.t.ctx);
        w.show();
        auto *box = w.findChild<QLineEdit *>(u"txtStartFitness"_s);
        QCOMPARE(box->text(), u"56,1"_s);
        QVERIFY2(w.findChild<QLabel *>(u"lblVorgabe"_s)->text().contains(u"Fitness zu Beginn 56,1"_s),
            qPrintable(w.findChild<QLabel *>(u"lblVorgabe"_s)->text()));
        box->setText(typed);
        QTest::mouseClick(w.findChild<QPushButton *>(u"cmdOK"_s), Qt::LeftButton);
        const auto stored = TrainingLoadStore(*f.t.database).heartRateValues();
        QVERIFY(stored);
        QCOMPARE(f.t.dialogs.messages().isEmpty() ? QString() : f.t.dialogs.messages().at(0).text, message);
        QCOMPARE(stored->startFitness.value_or(-1), start);
        QCOMPARE(f.w->curve().start(), start >= 0 ? start : 1570.0 / 28);
        if (start >= 0)
            QCOMPARE_NE(f.text(u"lblForm"_s), formBefore);
        // The window opened again shows what counts.
        FrmPuls again(*f.t.ctx);
        QCOMPARE(again.findChild<QLineEdit *>(u"txtStartFitness"_s)->text(),
            start >= 0 ? regional::generalNumber(start) : u"56,1"_s);
    }

    // The overview's status line reads only the days that still weigh; its form is the window's.
    void statusLineFormIsTheWindows_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("recorded"); // yesterday's ride recorded with heart rate
        // Ten years of rides up to yesterday, a longer one each fourth day, in one statement.
        QStringList days;
        for (QDate d = today.addYears(-10); d < today; d = d.addDays(1))
            days << u"('%1', %2)"_s.arg(d.toString(Qt::ISODate))
                        .arg(d.dayOfYear() % 4 == 0 ? 150 : 40 + d.day());
        const QStringList years {u"INSERT INTO [Rad Training] (Datum, MIN) VALUES "_s + days.join(u", "_s)};
        QTest::newRow("ten years") << years << false;
        QTest::newRow("ten years, recorded") << years << true;
        QTest::newRow("rides only long ago")
            << QStringList {ride(today.addYears(-7), u"300"_s), ride(today.addYears(-6), u"200"_s)} << false;
        QTest::newRow("rides after today only") << QStringList {ride(today.addDays(3), u"60"_s)} << false;
        // The start value stands before the first ride: in reach of today, or years before it.
        QTest::newRow("six weeks") << sixWeeks() << false;
        QTest::newRow("six weeks, recorded") << sixWeeks() << true;
        QTest::newRow("six weeks after a ride years ago")
            << (QStringList {ride(QDate(2019, 4, 1), u"300"_s)} + sixWeeks()) << false;
    }
    void statusLineFormIsTheWindows()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, recorded);
        FormWindow f(rows);
        if (recorded) {
            QVERIFY(diaryschema::extend(*f.t.database));
            RecordingStore recordings(*f.t.database);
            const Result<qint64> file = recordings.addOriginal({u"a.fit"_s, u"FIT"_s, QByteArray("x")});
            RideFigures pulse; // yesterday's ride: an hour at 150 /min, weighed with the default 190
            pulse.movingSeconds = 3600;
            pulse.averageHeartRate = 150;
            pulse.heartRateLowest = 150;
            pulse.heartRateSeconds = {3600};
            const qint64 last = f.t.rows(u"SELECT MAX(rowid) FROM [Rad Training]"_s).value(0).toLongLong();
            QVERIFY(file && recordings.add(last, *file, 0, Recording(), pulse));
            f.w->close();
            delete f.w;
            f.w = new FrmForm(*f.t.ctx);
        }
        const QString window = f.text(u"lblForm"_s);
        const Result<std::optional<double>> form = TrainingLoadStore(*f.t.database).todaysForm(today);
        QVERIFY(form && *form);
        QCOMPARE(formtexts::form(**form), window);
        if (recorded) // the heart rate counted: not the 90 minutes of the estimate
            QCOMPARE_NE(window, FormWindow(rows).text(u"lblForm"_s));
    }

    // The line under the values names the limits at the rider's own fitness.
    void stateLines_data()
    {
        QTest::addColumn<double>("form");
        QTest::addColumn<double>("fitness");
        QTest::addColumn<QString>("line");
        QTest::newRow("strained")
            << -11.1 << 57.9
            << "belastet: das Training wirkt, Erholung einplanen (Form −30 % bis −10 % der "
               "Fitness, hier −17,4 bis −5,8)";
        QTest::newRow("fresh")
            << 3.0 << 40.0
            << "frisch: ausgeruht, bereit für ein Rennen (Form über +5 % der Fitness, hier "
               "über +2,0)";
        QTest::newRow("balanced, little fitness")
            << 0.0 << 0.0
            << "ausgeglichen: Belastung und Erholung halten sich die Waage (Form −10 % bis +5 % der Fitness, "
               "hier −2,0 bis +1,0)";
        QTest::newRow("overstrained") << -40.0 << 100.0
                                      << "überlastet: zu viel in zu kurzer Zeit, Ruhetage nötig (Form unter "
                                         "−30 % der Fitness, hier unter −30,0)";
    }
    void stateLines()
    {
        QFETCH(double, form);
        QFETCH(double, fitness);
        QFETCH(QString, line);
        QCOMPARE(formtexts::stateLine(form, fitness), line);
    }

    void formTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("negative") << -8.66 << "Form −8,7"
                                  << "−9";
        QTest::newRow("positive") << 4.24 << "Form +4,2"
                                  << "4";
        QTest::newRow("rounds to zero") << -0.04 << "Form 0,0"
                                        << "0";
        QTest::newRow("thousands") << 1234.4 << "Form +1234,4"
                                   << "1 234";
        QTest::newRow("millions") << 1234567.0 << "Form +1234567,0"
                                  << "1 234 567";
    }
    void formTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, form);
        QFETCH(QString, grouped);
        QCOMPARE(formtexts::form(value), form);
        QCOMPARE(formtexts::grouped(value), grouped);
    }
};

QTEST_MAIN(FrmFormTest)
#include "frmform_test.moc"
