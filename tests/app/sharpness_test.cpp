// Sharp on a scaled screen: the overview's picture buttons and the message boxes' symbols
// come at twice the density and more; the search grid's columns are as wide as their texts.

#include "app/frmuebersicht.h"
#include "common/testcontext.h"
#include "search/flexgrid.h"
#include "ui/dialogs.h"
#include "ui/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Needs no scaled screen: the icons are asked for a density directly, the message box is read
// while it is open, and the grid is measured against the font it draws with.
class SharpnessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pictureButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<qreal>("ratio");
        for (int index = 0; index < 6; ++index)
            for (qreal ratio : {2.0, 3.0})
                QTest::addRow("cmdbut(%d) at %g", index, ratio) << index << ratio;
    }

    void pictureButtons()
    {
        QFETCH(int, index);
        QFETCH(qreal, ratio);
        TestContext t;
        FrmUebersicht o(*t.ctx);
        o.quit = [] {};
        QPushButton *button = o.cmdbut(index);
        QVERIFY(button);
        // Where a picture has too few pixels, QIcon returns a smaller pixmap with a lower ratio
        // instead of failing. So the ratio and the width are both compared: an icon 32 wide at
        // ratio 2 must have 64 pixels.
        const QPixmap pm = button->icon().pixmap(button->iconSize(), ratio);
        QCOMPARE(pm.devicePixelRatio(), ratio);
        QCOMPARE(pm.width(), qRound(button->iconSize().width() * ratio));
    }

    void messageSymbols_data()
    {
        QTest::addColumn<MsgIcon>("icon");
        QTest::addRow("information") << MsgIcon::Information;
        QTest::addRow("question") << MsgIcon::Question;
        QTest::addRow("exclamation") << MsgIcon::Exclamation;
        QTest::addRow("critical") << MsgIcon::Critical;
    }

    void messageSymbols()
    {
        QFETCH(MsgIcon, icon);
        QPixmap shown;
        int side = 0;
        // Set up before the message is shown, because message() does not return while the box is
        // open. The timer fires inside the box's own event loop, reads the symbol and closes the
        // box with Escape.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown = box->iconPixmap();
            side = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        dialogs.message(nullptr, u"Text"_s, QString(), MsgButtons::Ok, icon);
        // Still 0 if the timer's function found no box, so this shows that the values below were
        // really read.
        QVERIFY(side > 0);
        QVERIFY2(shown.devicePixelRatio() >= 2, qPrintable(QString::number(shown.devicePixelRatio())));
        // Compared in scaled pixels: a symbol of 96 pixels at ratio 2 counts as 48, the side the
        // style asks for.
        QCOMPARE(shown.deviceIndependentSize().toSize(), QSize(side, side));
    }

    // The design's width where the text fits, wider where it does not: a date is never cut.
    void gridColumnsFitTheirTexts_data()
    {
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<bool>("designed");
        // A twip is 1/1440 inch: 2000 are about 1.4 inches, ample for a short date, while 200 are
        // about 0.14 inch. A width of 0 must stay 0, or a hidden column would appear.
        QTest::addRow("room enough") << 2000 << true;
        QTest::addRow("too narrow for the date") << 200 << false;
        QTest::addRow("hidden column") << 0 << true;
    }

    void gridColumnsFitTheirTexts()
    {
        QFETCH(int, widthTwips);
        QFETCH(bool, designed);
        TestContext t;
        t.exec({u"INSERT INTO [Rad Training] (Datum, Strecke) VALUES ('2026-12-07', 'Hausrunde')"_s});
        FlexGrid grid;
        grid.setColWidth(0, widthTwips);
        grid.flexModel()->setRecordSource(u"SELECT Datum, Strecke FROM [Rad Training]"_s);
        QVERIFY(grid.flexModel()->refresh(t.database->readOnlyConnection()));
        // Row 0 is the heading, so the first record is row 1. This is the text as shown, and the
        // width below is measured on it.
        QCOMPARE(grid.textMatrix(1, 0), u"07.12.26"_s);
        const int section = grid.horizontalHeader()->sectionSize(0);
        if (designed) {
            QCOMPARE(section, twips(widthTwips));
        } else {
            // Qt's item views leave this margin on each side of a text. With a margin of 3, a date
            // 50 wide needs a column of 56.
            const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
            QVERIFY(section >= grid.fontMetrics().horizontalAdvance(u"07.12.26"_s) + 2 * margin);
        }
    }
};

QTEST_MAIN(SharpnessTest)
#include "sharpness_test.moc"
