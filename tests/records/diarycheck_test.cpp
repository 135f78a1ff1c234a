// The check before a window opens on the diary: silent on a usable diary, otherwise one
// exclamation message with the diary's own text, and the window is not opened.

#include "common/testcontext.h"
#include "records/diarycheck.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class DiaryCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void usableDiaryIsSilent()
    {
        TestContext t;
        QVERIFY(ensureUsable(*t.database, t.dialogs, nullptr));
        QVERIFY(t.dialogs.calls.isEmpty());
    }

    void unusableDiary_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // written as the diary; empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << u"Die Datenbank %1 wurde nicht gefunden."_s;
        QTest::newRow("foreign") << QByteArray("no diary at all")
                                 << u"Die Datei %1 ist keine Spurwerk-Datenbank oder sie ist beschädigt.\r\n"
                                    "Spurwerk verändert sie nicht."_s;
    }
    void unusableDiary()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        TestContext t(false);
        if (!bytes.isEmpty()) {
            QDir().mkpath(t.dataDir());
            QFile f(t.diaryPath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        QVERIFY(!ensureUsable(*t.database, t.dialogs, nullptr));
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.lastMessage().text, message.arg(QDir::toNativeSeparators(t.diaryPath())));
        QCOMPARE(t.dialogs.lastMessage().icon, MsgIcon::Exclamation);
    }
};

QTEST_MAIN(DiaryCheckTest)
#include "diarycheck_test.moc"
