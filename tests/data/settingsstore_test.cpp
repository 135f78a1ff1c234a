// The settings of the diary: nothing stored reads as nothing and changes nothing; the first
// store adds the newer tables after a copy of the diary; a newer diary is left alone.

#include "common/testdiary.h"
#include "data/diaryschema.h"
#include "data/settingsstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, which equals no SHA-256 value, so a
// comparison with one unreadable side fails.
QByteArray hashOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

} // namespace

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingAFourTableDiaryChangesNothing()
    {
        TestDiary t;
        const QByteArray before = hashOf(t.diaryPath());
        SettingsStore store(*t.database);
        // Two layers: the outer value says the read worked, the inner one whether anything is
        // stored under the key.
        const auto value = store.value(u"puls/max"_s);
        QVERIFY(value.has_value());
        QVERIFY(!value->has_value());
        // Removing a key that was never stored counts as success and, as the next line checks,
        // does not add the newer tables either.
        QVERIFY(store.remove(u"puls/max"_s).has_value());
        QCOMPARE(*diaryschema::version(t.database->connection()), diaryschema::partsVersion);
        // Closed first, so that this connection is no longer open on the file when its bytes are
        // hashed.
        t.database->close();
        QCOMPARE(hashOf(t.diaryPath()), before);
        QVERIFY(!QFileInfo::exists(t.database->backupFolder()));
    }

    void firstStoreExtendsAfterACopy()
    {
        TestDiary t;
        const QByteArray before = hashOf(t.diaryPath());
        SettingsStore store(*t.database);
        QVERIFY(store.setValue(u"puls/max"_s, u"187"_s).has_value());
        QCOMPARE(*diaryschema::version(t.database->connection()), diaryschema::currentVersion);
        const QStringList copies = QDir(t.database->safetyFolder()).entryList(QDir::Files);
        QCOMPARE(copies.size(), 1);
        // The copy is named after the version the diary is about to get, not the one it has.
        QVERIFY2(copies.first().startsWith(u"Spur vor Version %1 "_s.arg(diaryschema::currentVersion)),
            qPrintable(copies.first()));
        // Equal to the hash taken before the first store: the copy was made before the tables were
        // added.
        QCOMPARE(hashOf(t.database->safetyFolder() + u'/' + copies.first()), before);

        // The same key again replaces its value: 187 becomes 190, and removing it later leaves
        // puls/ruhe at 48.
        QVERIFY(store.setValue(u"puls/max"_s, u"190"_s).has_value());
        QVERIFY(store.setValue(u"puls/ruhe"_s, u"48"_s).has_value());
        QCOMPARE(store.value(u"puls/max"_s)->value_or(QString()), u"190"_s);
        QVERIFY(store.remove(u"puls/max"_s).has_value());
        QVERIFY(!store.value(u"puls/max"_s)->has_value());
        QCOMPARE(store.value(u"puls/ruhe"_s)->value_or(QString()), u"48"_s);
        // The second store found the tables in place: one copy only.
        QCOMPARE(QDir(t.database->safetyFolder()).entryList(QDir::Files).size(), 1);
    }

    void newerDiaryIsRefusedAndLeftAlone()
    {
        TestDiary t;
        // One above the newest known version. The mark is set before the hash is taken, so the
        // hash already covers it.
        t.exec({u"PRAGMA user_version = %1"_s.arg(diaryschema::currentVersion + 1)});
        const QByteArray before = hashOf(t.diaryPath());
        SettingsStore store(*t.database);
        const auto stored = store.setValue(u"ziel/km/2026"_s, u"6000"_s);
        QVERIFY(!stored.has_value());
        QCOMPARE(stored.error(), diary::Failure::Newer);
        // The upgrade at opening refuses with the same failure as the store does.
        QCOMPARE(diaryschema::upgradeOnOpen(*t.database).error(), diary::Failure::Newer);
        t.database->close();
        QCOMPARE(hashOf(t.diaryPath()), before);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(SettingsStoreTest)
#include "settingsstore_test.moc"
