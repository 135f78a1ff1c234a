// The window "Karte": no map until one is chosen, the choice kept in the diary, a wrong
// address or file told with the cursor back in its box, the cache emptied.

#include "common/mbtilesfile.h"
#include "common/testcontext.h"
#include "data/tilecache.h"
#include "map/frmkarte.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using mapsource::Kind;

namespace {

// Looks a child up by object name and type, at whatever depth it sits in the window. The check
// stands in a lambda because QVERIFY2 leaves its function with a plain return, which a function
// returning a pointer can't hold; a name not found is thus recorded as a failure under that name,
// and null goes back to the caller.
template <typename T>
T *control(QWidget *w, const QString &name)
{
    T *c = w->findChild<T *>(name);
    [&] { QVERIFY2(c, qPrintable(name)); }();
    return c;
}

} // namespace

class FrmKarteTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void noMapUntilChosen()
    {
        TestContext t;
        FrmKarte w(*t.ctx);
        auto *quelle = control<QComboBox>(&w, u"cboQuelle"_s);
        QCOMPARE(quelle->currentText(), u"keine Karte"_s);
        // The entries stand in the order of the enum Kind: the tests here pass int(Kind) as the
        // index, so a new or moved entry has to change both together.
        QCOMPARE(quelle->count(), 5);
        QVERIFY(!control<QLineEdit>(&w, u"txtAdresse"_s)->isEnabled());
        quelle->setCurrentIndex(int(Kind::OpenStreetMap));
        QVERIFY(
            control<QLabel>(&w, u"lblNamensnennung"_s)->text().contains(u"© OpenStreetMap-Mitwirkende"_s));
        QVERIFY(!control<QLabel>(&w, u"lblBedingungen"_s)->text().isEmpty());
        control<QPushButton>(&w, u"cmdAbbrechen"_s)->click();
        // Cancelling discards the selection: OpenStreetMap was picked in the box above, yet the
        // diary still yields no map.
        QCOMPARE(mapsource::load(*t.database).value().kind, Kind::None);
    }

    void choiceKept_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::newRow("OpenStreetMap") << int(Kind::OpenStreetMap) << QString();
        QTest::newRow("OpenTopoMap") << int(Kind::OpenTopoMap) << QString();
        QTest::newRow("own address") << int(Kind::Address) << u"http://127.0.0.1:8080/{z}/{x}/{y}.png"_s;
    }
    void choiceKept()
    {
        QFETCH(int, kind);
        QFETCH(QString, address);
        TestContext t;
        {
            // The block ends the first window before the second is built, so what the second shows
            // can't come from widgets left over from the first.
            FrmKarte w(*t.ctx);
            control<QComboBox>(&w, u"cboQuelle"_s)->setCurrentIndex(kind);
            control<QLineEdit>(&w, u"txtAdresse"_s)->setText(address);
            control<QPushButton>(&w, u"cmdOK"_s)->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // The whole choice is compared, with the file left empty, so a stray value in a member
        // that doesn't belong to the kind fails too. The extra parentheses keep the commas inside
        // the braces from being read as macro arguments.
        QCOMPARE(mapsource::load(*t.database).value(), (mapsource::Choice {Kind(kind), address, {}}));
        FrmKarte again(*t.ctx);
        QCOMPARE(control<QComboBox>(&again, u"cboQuelle"_s)->currentIndex(), kind);
        QVERIFY(t.dialogs.messages().isEmpty());
    }

    void wrongEntries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        QTest::newRow("address without {y}") << int(Kind::Address) << u"https://tiles.example/{z}/{x}.png"_s
                                             << u"txtAdresse"_s << u"{z}, {x} und {y}"_s;
        QTest::newRow("missing file")
            << int(Kind::File) << u"/nirgends/karte.mbtiles"_s << u"txtDatei"_s << u"gibt es nicht"_s;
        // DIARY is a placeholder that wrongEntries() replaces with the path of the diary, which is
        // known only once that row's TestContext exists. It gives a file that does exist but holds
        // no map tiles.
        QTest::newRow("no MBTiles") << int(Kind::File) << u"DIARY"_s << u"txtDatei"_s
                                    << u"keine lesbare MBTiles-Datei"_s;
    }
    void wrongEntries()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, box);
        QFETCH(QString, message);
        TestContext t;
        FrmKarte w(*t.ctx);
        // The window has to be shown first, otherwise the check below that it stays open after the
        // refused OK would fail for the wrong reason.
        w.show();
        control<QComboBox>(&w, u"cboQuelle"_s)->setCurrentIndex(kind);
        control<QLineEdit>(&w, box)->setText(text == u"DIARY"_s ? t.diaryPath() : text);
        control<QPushButton>(&w, u"cmdOK"_s)->click();
        QCOMPARE(t.dialogs.messages().size(), 1);
        QVERIFY2(t.dialogs.messages().first().text.contains(message),
            qPrintable(t.dialogs.messages().first().text));
        QVERIFY(w.isVisible());
        QCOMPARE(w.focusWidget(), control<QLineEdit>(&w, box));
        // A refused entry leaves the stored choice untouched, so the diary still says no map.
        QCOMPARE(mapsource::load(*t.database).value().kind, Kind::None);
    }

    void mbtilesChosen()
    {
        TestContext t;
        const QString path = t.dataDir() + u"/alpen.mbtiles"_s;
        writeMbTiles(path, {{0, 0, 0, "x"}}, {});
        // The answer for the file dialog is laid down before the click on cmdDatei, since that
        // click asks for it.
        t.dialogs.answerFile(path);
        FrmKarte w(*t.ctx);
        control<QComboBox>(&w, u"cboQuelle"_s)->setCurrentIndex(int(Kind::File));
        control<QPushButton>(&w, u"cmdDatei"_s)->click();
        QCOMPARE(control<QLineEdit>(&w, u"txtDatei"_s)->text(), path);
        control<QPushButton>(&w, u"cmdOK"_s)->click();
        QCOMPARE(mapsource::load(*t.database).value().file, path);
    }

    void cacheEmptied()
    {
        TestContext t;
        // Opened on the same path the window uses, so both work on one cache file: the window
        // counts what is stored here, and the last check sees through this object what the window
        // deleted.
        TileCache cache(FrmKarte::cachePath(*t.ctx));
        QVERIFY(cache.store(
            u"osm"_s, 1, 0, 0, {QByteArray(2 * 1024 * 1024, 'x'), QDateTime::currentDateTimeUtc(), {}}));
        FrmKarte w(*t.ctx);
        auto *size = control<QLabel>(&w, u"lblZwischenspeicher"_s);
        // The label counts a megabyte as 1024 * 1024 bytes: the 2097152 bytes stored give 2,0,
        // where a division by 1000000 would give 2,1.
        QCOMPARE(size->text(), u"Zwischenspeicher: 2,0 MB"_s);
        control<QPushButton>(&w, u"cmdLeeren"_s)->click();
        QCOMPARE(size->text(), u"Zwischenspeicher: 0,0 MB"_s);
        QCOMPARE(*cache.bytes(), qint64(0));
    }
};

QTEST_MAIN(FrmKarteTest)
#include "frmkarte_test.moc"
