#include "core/trackthin.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

class TrackThinTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A straight road keeps its ends, a corner its corner; a wiggle under the tolerance goes.
    void thin()
    {
        QList<double> lat, lon;
        for (int i = 0; i <= 100; ++i) { // 1 km north, a metre's wiggle
            lat << 48.0 + i * 0.00009;
            lon << 11.0 + (i % 2) * 0.00001;
        }
        for (int i = 1; i <= 100; ++i) { // then 750 m east
            lat << lat.last();
            lon << 11.0 + i * 0.0001;
        }
        lat.insert(50, qQNaN()); // a sample without a position
        lon.insert(50, qQNaN());
        const QList<QPointF> kept = trackthin::thin(lat, lon);
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.first(), QPointF(48.0, 11.0));
        QCOMPARE(kept.at(1).x(), 48.0 + 100 * 0.00009);
        QCOMPARE(kept.last(), QPointF(lat.last(), lon.last()));
        // A tighter tolerance keeps the wiggle.
        QVERIFY(trackthin::thin(lat, lon, 0.3).size() > 50);
        QCOMPARE(trackthin::thin({48.0}, {11.0}).size(), 1);
        QVERIFY(trackthin::thin({}, {}).isEmpty());
    }

    void packed()
    {
        const QList<QPointF> points {{48.137, 11.575}, {-33.9, 151.2}, {0, -180}};
        const QByteArray bytes = trackthin::pack(points);
        QCOMPARE(bytes.size(), 24);
        QCOMPARE(bytes.left(4), QByteArray::fromHex("4a8c4042")); // 48.137f, little-endian
        const QList<QPointF> back = trackthin::unpack(bytes);
        QCOMPARE(back.size(), 3);
        for (qsizetype i = 0; i < 3; ++i)
            QVERIFY(
                std::abs(back[i].x() - points[i].x()) < 1e-5 && std::abs(back[i].y() - points[i].y()) < 1e-5);
        QVERIFY(trackthin::unpack(bytes.left(20)).isEmpty());
        QVERIFY(trackthin::unpack(QByteArray(8, '\xff')).isEmpty()); // NaN
    }
};

QTEST_GUILESS_MAIN(TrackThinTest)
#include "trackthin_test.moc"
