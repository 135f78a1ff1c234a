// The three calculators as the overview opens them: modeless windows of their owner,
// gone when closed, each opening starting afresh.

#include "calc/calculators.h"
#include "calctest.h"

#include <QDialog>

using namespace calctest;

// One test body runs for each of the three windows. A window is created under a visible owner,
// typed into, closed and checked for deletion, then created again to see that the same box starts
// empty.
class CalculatorsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void openModelessAndCloseForGood_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("input"); // a box typed into before closing
        QTest::addRow("frmKMH") << "frmKMH"
                                << "Text5";
        QTest::addRow("frmBMI") << "frmBMI"
                                << "txtCM";
        QTest::addRow("Bio") << "Bio"
                             << "Text2";
    }
    void openModelessAndCloseForGood()
    {
        QFETCH(QString, name);
        QFETCH(QString, input);
        WindowContext t;
        QWidget owner;
        owner.show();
        // Any name but the first two falls through to createBio, so a further row needs its own
        // branch here.
        const auto create = name == "frmKMH" ? createFrmKMH : name == "frmBMI" ? createFrmBMI : createBio;
        QPointer<QWidget> w = create(*t.ctx, &owner);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(w->parentWidget(), &owner);
        QVERIFY(w->isWindow());
        w->show();
        QVERIFY(!w->isModal());
        QVERIFY(!QApplication::activeModalWidget());
        type(w, input, "12");
        w->close();
        // Closing leaves the deletion pending; deletedAfterClose delivers it, as no event loop
        // runs at this point.
        QVERIFY(deletedAfterClose(w));

        QPointer<QWidget> again = create(*t.ctx, &owner);
        again->show();
        // text() answers a missing box with a marker, so an empty result also shows that the box
        // exists.
        QCOMPARE(text(again, input), QString());
        delete again;
    }
};

QTEST_MAIN(CalculatorsTest)
#include "calculators_test.moc"
