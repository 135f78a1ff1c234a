// The monkey: with a fixed seed and a bounded time it runs every command of the
// overview that opens a window (the reports included) and the backup, and sends random
// clicks, keys, texts and pasted texts to the windows' controls,
// answering every message box at random. Afterwards the program still runs, the diary
// passes its integrity check, and every row stored before is still there.

#include "app/crystalreport.h"
#include "app/frmuebersicht.h"
#include "app/navigation.h"
#include "app/overviewcommands.h"
#include "app/reportwindow.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "core/schema.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QStringList texts = {
    // dates, numbers, letters, long and odd texts
    u"08.09.99"_s, u"29.02.00"_s, u"31.04.1999"_s, u"1.1."_s, u"12/12/81"_s, u"0.0.0"_s, u"72,5"_s, u"-3"_s,
    u"1e308"_s, u"99999999999999999999"_s, u"0,0001"_s, u"32768"_s, u",5"_s, u"."_s, u"Ötztal"_s, u"abc"_s,
    u"MTB"_s, u"RR"_s, u"'; DROP TABLE [Rad Training]; --"_s, u"[Datum]"_s, u"#1/1/98#"_s, QString(300, u'x'),
    u"Zeile 1\nZeile 2\r\n\tTab"_s, QString(u"\u20ac\u00df\u00e4\U0001F6B2"_s), u" "_s, QString()};

const QList<int> keys = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
    Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_F4, Qt::Key_Space};

// Every row of every table with its rowid, as text.
QStringList snapshot(TestContext &t)
{
    QStringList out;
    for (const TableDef &table : schema::tables())
        for (const QString &row : t.rows(u"SELECT rowid FROM [%1] ORDER BY rowid"_s.arg(table.name)))
            out << table.name + u'#' + row;
    return out;
}

class Monkey : public QObject
{
public:
    Monkey(TestContext &t, quint32 seed)
        : m_t(t)
        , m_random(seed)
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &Monkey::tick);
        t.dialogs.onMessage = [this](const ScriptedDialogs::Call &call) {
            ++messages;
            // A question to delete is refused, so every row stored before must stay.
            const bool deleting = call.text.contains(u"lösch"_s, Qt::CaseInsensitive)
                || call.title.contains(u"lösch"_s, Qt::CaseInsensitive);
            switch (call.buttons) {
            case MsgButtons::Ok:
                m_t.dialogs.answer(MsgAnswer::Ok);
                break;
            case MsgButtons::OkCancel:
                m_t.dialogs.answer(m_random.bounded(2) ? MsgAnswer::Ok : MsgAnswer::Cancel);
                break;
            case MsgButtons::YesNo:
                m_t.dialogs.answer(!deleting && m_random.bounded(2) ? MsgAnswer::Yes : MsgAnswer::No);
                break;
            }
        };
    }

    // Runs the overview's command `id` (a window, a report or the backup), drives the
    // window it opens for a random number of events, then closes it.
    void drive(FrmUebersicht &overview, const overview::Command &id)
    {
        m_overview = &overview;
        const QString *windowId = std::get_if<QString>(&id);
        m_id = windowId ? *windowId : QString();
        m_report = nullptr;
        if (std::holds_alternative<overview::Report>(id)) {
            m_report = overview.findChild<CrystalReport *>(u"CrystalReport1"_s);
            m_lastReport = m_report ? m_report->lastWindow() : nullptr;
        }
        m_left = int(m_random.bounded(10, 120));
        m_closing = 0;
        m_timer.start();
        overview.runCommand(id); // returns when a modal window is closed
        QElapsedTimer guard;
        guard.start();
        while (m_timer.isActive() && guard.elapsed() < 20000)
            QTest::qWait(1);
        m_timer.stop();
        if (QWidget *w = window(); w && w->isVisible() && !w->isModal())
            w->close();
    }

    QString pick(const QStringList &list) { return list.at(int(m_random.bounded(qsizetype(list.size())))); }

    int events = 0;
    int messages = 0;
    QStringList files;

private:
    // The window the command opened: a report's is the newest of CrystalReport1.
    QWidget *window() const
    {
        if (!m_report)
            return m_overview->openedWindow(m_id);
        QWidget *w = m_report->lastWindow();
        return w != m_lastReport ? w : nullptr;
    }

    QWidget *top() const
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        QWidget *w = window();
        return w && w->isVisible() ? w : nullptr;
    }

    void tick()
    {
        QWidget *window = top();
        if (!window) {
            m_timer.stop();
            return;
        }
        if (m_left <= 0) {
            close(window);
            return;
        }
        --m_left;
        ++events;
        if (m_random.bounded(10) == 0)
            m_t.dialogs.answerFile(pick(files));
        QList<QWidget *> controls;
        for (QWidget *c : window->findChildren<QWidget *>())
            if (c->isVisible() && c->isEnabled()
                && (qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c)
                    || qobject_cast<QComboBox *>(c) || qobject_cast<QAbstractButton *>(c)))
                controls << c;
        const int what = int(m_random.bounded(10));
        if (what == 0) {
            // A menu command of the window.
            QList<QAction *> actions;
            for (QAction *a : window->findChildren<QAction *>())
                if (a->isEnabled() && !a->menu() && !a->isSeparator())
                    actions << a;
            if (!actions.isEmpty())
                actions.at(int(m_random.bounded(qsizetype(actions.size()))))->trigger();
            return;
        }
        if (controls.isEmpty())
            return;
        QWidget *c = controls.at(int(m_random.bounded(qsizetype(controls.size()))));
        QPointer<QWidget> guard(c);
        if (what <= 3) {
            QTest::mouseClick(c, Qt::LeftButton, {},
                QPoint(
                    int(m_random.bounded(qMax(1, c->width()))), int(m_random.bounded(qMax(1, c->height())))));
        } else if (what <= 6) {
            c->setFocus(Qt::MouseFocusReason);
            for (const QChar ch : pick(texts)) {
                if (!guard)
                    return;
                QTest::sendKeyEvent(QTest::Press, c, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                if (guard)
                    QTest::sendKeyEvent(QTest::Release, c, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        } else if (what <= 8) {
            c->setFocus(Qt::TabFocusReason);
            QTest::keyClick(c, Qt::Key(keys.at(int(m_random.bounded(qsizetype(keys.size()))))));
        } else {
            QApplication::clipboard()->setText(pick(texts));
            c->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(c, Qt::Key_V, Qt::ControlModifier);
        }
    }

    // "&Beenden" first, as the user would; a window that stays open is closed by force.
    void close(QWidget *window)
    {
        ++m_closing;
        if (m_closing == 1) {
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->isEnabled() && b->text() == u"&Beenden"_s) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        }
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->accept();
        else
            window->close();
        if (window->isVisible())
            window->hide();
        m_closing = 0;
    }

    TestContext &m_t;
    QRandomGenerator m_random;
    QTimer m_timer;
    FrmUebersicht *m_overview = nullptr;
    QString m_id;
    CrystalReport *m_report = nullptr;
    QPointer<QWidget> m_lastReport;
    int m_left = 0;
    int m_closing = 0;
};

} // namespace

class MonkeyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUse_data()
    {
        // SPURWERK_MONKEY_SEEDS="1,2,3" runs other seeds.
        QTest::addColumn<quint32>("seed");
        QList<quint32> seeds {7u, 1999u, 424242u};
        if (const QString list = qEnvironmentVariable("SPURWERK_MONKEY_SEEDS"); !list.isEmpty()) {
            seeds.clear();
            for (const QString &part : list.split(u',', Qt::SkipEmptyParts))
                seeds << part.trimmed().toUInt();
        }
        for (const quint32 seed : seeds)
            QTest::addRow("seed %u", seed) << seed;
    }

    void randomUse()
    {
        QFETCH(quint32, seed);
        // Bounded by events, not by the clock, so every machine runs the same test;
        // SPURWERK_MONKEY_EVENTS=50000 runs a longer one.
        const int eventBudget = qEnvironmentVariableIsSet("SPURWERK_MONKEY_EVENTS")
            ? qEnvironmentVariableIntValue("SPURWERK_MONKEY_EVENTS")
            : 3000;
        TestContext t;
        t.ctx->today = [] { return QDate(1999, 9, 8); };
        t.exec({u"INSERT INTO [Rad Training] VALUES ('1999-09-07', 'Berg', 'MTB', 42.5, 84, 170, 'zäh')"_s,
            u"INSERT INTO [Rad Training] VALUES ('1974-09-21', NULL, 'RR', 120, 240, NULL, NULL)"_s,
            u"INSERT INTO [Rad Training] (Datum) VALUES ('1900-01-01')"_s,
            u"INSERT INTO Strecken VALUES ('Berg', 'MTB', 42.5, 800)"_s,
            u"INSERT INTO Strecken VALUES ('Ötztal', 'RR', 238, 5500)"_s});
        const QStringList before = snapshot(t);

        Monkey monkey(t, seed);
        // Files the calculators may be offered to open or save.
        const QString dir = t.dataDir();
        for (const auto &[name, bytes] :
            {std::pair {u"leer.bmi"_s, QByteArray()}, std::pair {u"kurz.bio"_s, QByteArray("1.1.")},
                std::pair {u"wirr.bmi"_s, QByteArray(101, '\xff')}}) {
            QFile f(dir + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            monkey.files << f.fileName();
        }
        monkey.files << dir + u"/neu.bio"_s << dir + u"/kein/ordner.bmi"_s << QString();

        // The report templates beside the program, as the build puts them.
        const QDir templates(sourcePath(u"reports"_s));
        for (const QString &name : templates.entryList({u"*.rpt"_s}, QDir::Files))
            QVERIFY(QFile::copy(templates.filePath(name), t.ctx->paths.programFile(name)));

        FrmUebersicht w(*t.ctx);
        w.quit = [] {};
        t.ctx->navigate = navigation::through(*t.ctx, w);
        w.show();
        QList<overview::Command> ids;
        for (const WindowCommand &c : overview::windowCommands())
            if (c.create)
                ids << c.id;
        QVERIFY(!ids.isEmpty());
        for (int n = 0; n < int(overview::reportCommands().size()); ++n)
            ids << overview::Report {n};
        ids << overview::Action::Backup;

        // Every window once, then windows at random.
        QRandomGenerator order(seed);
        int opened = 0;
        while (opened < ids.size() || monkey.events < eventBudget) {
            monkey.drive(
                w, opened < ids.size() ? ids.at(opened) : ids.at(int(order.bounded(qsizetype(ids.size())))));
            ++opened;
        }
        qInfo("seed %u: %d windows opened, %d events, %d messages answered", seed, opened, monkey.events,
            monkey.messages);

        // The program still runs: the overview answers and opens a window.
        QVERIFY(w.isVisible());
        t.dialogs.onMessage = {};
        t.dialogs.calls.clear();
        w.runCommand(overview::Action::About);
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.rows(u"PRAGMA integrity_check"_s), QStringList {u"ok"_s});
        const QStringList after = snapshot(t);
        for (const QString &row : before)
            QVERIFY2(after.contains(row), qPrintable(u"lost: "_s + row));
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
