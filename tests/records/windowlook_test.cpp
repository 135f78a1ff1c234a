// How the record windows look: boxes are white with their frame whatever the window's colour,
// and the browsers' long dates are shown whole.

#include "common/testcontext.h"
#include "common/windowdriver.h"
#include "records/records_renn.h"
#include "records/records_rides.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <memory>

using namespace Qt::StringLiterals;
using namespace windowdriver;

namespace {

using Factory = RecordWindow *(*)(AppContext &, QWidget *);

} // namespace

// Makes the function pointer usable as a column of test data. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Factory)

class WindowLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void boxesAreWhite_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QStringList>("designedGrey"); // boxes the design colours as labels
        const QStringList none;
        // The cast turns the function's name into a pointer of the column's type; the stream
        // operator takes its argument by reference and would otherwise deduce the function type
        // itself.
        QTest::addRow("frmNeuTE") << Factory(createFrmNeuTE) << none;
        QTest::addRow("frmAltTE") << Factory(createFrmAltTE) << none;
        QTest::addRow("frmNeuStrecken") << Factory(createFrmNeuStrecken) << none;
        QTest::addRow("frmAltStrec") << Factory(createFrmAltStrec) << none;
        QTest::addRow("frmNeuRenn") << Factory(createFrmNeuRenn) << QStringList {u"Text1"_s, u"Text2"_s};
        // List the names in sorted order, since the test sorts what it finds before comparing.
        QTest::addRow("frmaltRenn") << Factory(createFrmaltRenn)
                                    << QStringList {u"Text1"_s, u"Text2"_s, u"Text3"_s};
        QTest::addRow("frmErgoTest") << Factory(createFrmErgoTest) << none;
        QTest::addRow("frmaltErgo") << Factory(createFrmaltErgo) << none;
    }

    // Gathers the names of all boxes that are not white and compares the whole list, so a failure
    // names the box. A box designed grey that turns white fails too.
    void boxesAreWhite()
    {
        QFETCH(Factory, create);
        QFETCH(QStringList, designedGrey);
        TestContext t;
        std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
        w->show();
        QStringList grey;
        for (QWidget *box : w->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(box) && !qobject_cast<QComboBox *>(box)
                && !qobject_cast<QPlainTextEdit *>(box))
                continue;
            // The search goes through all levels, so it also meets the parts Qt builds into its
            // widgets, such as the line edit within a combo box. These are skipped; the box they
            // belong to is checked itself.
            if (box->objectName().startsWith(u"qt_"_s) || box->parent()->inherits("QComboBox"))
                continue;
            if (box->palette().color(QPalette::Base) != QColor(Qt::white))
                grey << box->objectName();
        }
        grey.sort();
        QCOMPARE(grey, designedGrey);
    }

    // What the user sees in the grey ride window: a white box inside a visible frame.
    void rideBoxesDrawnWhiteWithFrame()
    {
        TestContext t;
        std::unique_ptr<RecordWindow> w(createFrmNeuTE(*t.ctx, nullptr));
        w->show();
        const QImage image = w->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const auto pixel = [&](QWidget *box, QPoint at) {
            // The grabbed image has device pixels while widgets count in logical ones. At a ratio
            // of 2, the window's point (10, 20) is read at (20, 40).
            const QPoint p = box->mapTo(w.get(), at) * ratio;
            return image.pixelColor(p);
        };
        for (const QString &name : {u"txtFields(3)"_s, u"txtDatum(0)"_s, u"txtFields(5)"_s}) {
            QWidget *box = w->control(name);
            QCOMPARE(pixel(box, box->rect().center()), QColor(Qt::white));
            // The frame is darker than both the box and the grey window around it.
            const QColor frame = pixel(box, QPoint(0, box->height() / 2));
            QVERIFY2(frame.lightness() < designGrey().lightness(), qPrintable(name + frame.name()));
        }
    }

    // Each browser reads its own table and shows the long date in a box of its own, so every row
    // brings the insert and the box name along.
    void longDatesWhole_data()
    {
        QTest::addColumn<Factory>("create");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("box");
        QTest::addRow("frmAltTE") << Factory(createFrmAltTE)
                                  << u"INSERT INTO [Rad Training] (Datum, KM) VALUES ('2025-09-11', 1)"_s
                                  << u"Text1"_s;
        QTest::addRow("frmaltRenn") << Factory(createFrmaltRenn)
                                    << u"INSERT INTO NeuRennen (Datum) VALUES ('2025-09-11')"_s << u"Text5"_s;
        QTest::addRow("frmaltErgo") << Factory(createFrmaltErgo)
                                    << u"INSERT INTO ErgoTest (Datum) VALUES ('2025-09-11')"_s << u"Text9"_s;
    }

    // The longest weekday in the longest month, whole and inside the window.
    void longDatesWhole()
    {
        QFETCH(Factory, create);
        QFETCH(QString, seed);
        QFETCH(QString, box);
        TestContext t;
        // The record must exist before the refresh below, or the browser would have no date to
        // show.
        t.exec({seed});
        std::unique_ptr<RecordWindow> w(create(*t.ctx, nullptr));
        w->refreshAndMoveLast();
        w->show();
        // The namespace is spelled out because the fetched variable box hides the function of the
        // same name.
        QLineEdit *longDate = windowdriver::box(*w, box);
        QCOMPARE(longDate->text(), u"Donnerstag, 11. September 2025"_s);
        // Frame and margins of a line box take 2 + 2 pixels on either side.
        const int needed = QFontMetrics(longDate->font()).horizontalAdvance(longDate->text()) + 8;
        QVERIFY2(needed <= longDate->width(), qPrintable(u"%1 > %2"_s.arg(needed).arg(longDate->width())));
        // QRect::right() is left + width - 1, so a box from 100 with a width of 200 ends at 299
        // and still fits a window 300 wide.
        QVERIFY(longDate->geometry().right() < w->width());
        // Keeps the date from being made to fit by an unreadably small font. A font sized in
        // pixels reports -1 here and fails as well.
        QVERIFY(longDate->font().pointSizeF() >= 6.5);
    }
};

QTEST_MAIN(WindowLookTest)
#include "windowlook_test.moc"
