// Durability: a process storing rides one by one is killed at a random moment; the
// diary stays whole and keeps every ride whose store had returned.

#include "common/testcontext.h"
#include "data/recordsource.h"
#include "ui/widgetboxes.h"

#include <QLineEdit>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The child: stores ride after ride through a record source, as the entry window does,
// and reports each number once its store has returned.
[[noreturn]] void storeRides(const QString &path, int reportFd)
{
    {
        Database database(path);
        RecordSource rides(database);
        rides.setSource({&schema::rides(), {}});
        QLineEdit date, km, notes;
        rides.bind(&date, u"Datum"_s, widgetBoxes());
        rides.bind(&km, u"KM"_s, widgetBoxes());
        rides.bind(&notes, u"Notizen"_s, widgetBoxes());
        if (!rides.refresh())
            _exit(3);
        for (int i = 1;; ++i) {
            rides.addNew();
            date.setText(u"08.09.99"_s);
            km.setText(QString::number(i));
            notes.setText(u"Fahrt %1"_s.arg(i));
            if (!rides.updateRecord())
                _exit(4);
            const QByteArray line = QByteArray::number(i) + '\n';
            if (write(reportFd, line.constData(), size_t(line.size())) != line.size())
                _exit(5);
        }
    }
}

} // namespace

class DurabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWhileStoring_data()
    {
        QTest::addColumn<quint32>("seed");
        for (const quint32 seed : {1u, 2u, 3u, 4u, 5u})
            QTest::addRow("seed %u", seed) << seed;
    }

    void killedWhileStoring()
    {
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        TestContext t; // no connection is open before the fork
        int fds[2];
        QVERIFY(pipe(fds) == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            close(fds[0]);
            storeRides(t.diaryPath(), fds[1]);
        }
        close(fds[1]);

        // Let a random number of rides be stored, then kill at a random moment of the next ones.
        const int before = int(random.bounded(3, 40));
        QByteArray reported;
        char buffer[256];
        while (reported.count('\n') < before) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            reported.append(buffer, n);
        }
        usleep(useconds_t(random.bounded(0, 30000)));
        kill(child, SIGKILL);
        int status = 0;
        QVERIFY(waitpid(child, &status, 0) == child);
        QVERIFY2(WIFSIGNALED(status), "the child stopped storing on its own");
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            reported.append(buffer, n);
        close(fds[0]);

        const QList<QByteArray> lines = reported.trimmed().split('\n');
        const int last = lines.last().toInt();
        QVERIFY(last >= before);
        QSqlDatabase db = t.database->connection();
        QCOMPARE(integrity(db), u"ok"_s);
        QSqlQuery q(db);
        QVERIFY(q.exec(
            u"SELECT count(*), max(KM), count(DISTINCT KM) FROM [Rad Training] WHERE KM <= %1"_s.arg(last)));
        QVERIFY(q.next());
        // Every ride reported stored is there, once, with its number.
        QCOMPARE(q.value(0).toInt(), last);
        QCOMPARE(q.value(1).toInt(), last);
        QCOMPARE(q.value(2).toInt(), last);
        // At most the one ride whose store was under way may have been completed as well.
        QVERIFY(q.exec(u"SELECT count(*) FROM [Rad Training]"_s) && q.next());
        QVERIFY(q.value(0).toInt() <= last + 1);
    }
};

QTEST_MAIN(DurabilityTest)
#include "durability_test.moc"
