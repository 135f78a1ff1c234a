// Best efforts: the bests of a 4-hour ride at 1 Hz beside reading its samples alone, and the
// curve of "alles" over a generated diary of recorded rides (10 000 by default) as the window
// "Bestleistungen" draws it: the first time (every month worked out and kept), again (the kept
// months), after a ride is left out (its month again), and the window opened and painted.
// Usage: besteffort_bench [rides]. Each figure is the best of five runs (ms).

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/besteffort.h"
#include "data/besteffortstore.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "training/bestchart.h"
#include "training/frmbestleistungen.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A ride of `seconds` at 1 Hz: power, heart rate and speed wandering like a real one.
Recording ride(int seconds, quint32 seed)
{
    QRandomGenerator random(seed);
    Recording r;
    r.start = QDateTime(QDate(2026, 6, 1), QTime(7, 0), QTimeZone::utc());
    double watts = 200, bpm = 130, speed = 8;
    for (int i = 0; i < seconds; ++i) {
        r.appendTime(i);
        watts = std::clamp(watts + random.bounded(41) - 20.0, 0.0, 1200.0);
        bpm = std::clamp(bpm + (random.bounded(5) - 2) * 0.5, 90.0, 190.0);
        speed = std::clamp(speed + (random.bounded(21) - 10) * 0.05, 0.0, 20.0);
        r.setLast(r.power, watts);
        r.setLast(r.heartRate, bpm);
        r.setLast(r.speed, speed);
    }
    return r;
}

double best(int repeat, const std::function<void()> &run)
{
    double fastest = 1e9;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        fastest = std::min(fastest, t.nsecsElapsed() / 1e6);
    }
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rides = argc > 1 ? std::atoi(argv[1]) : 10000;

    const Recording fourHours = ride(4 * 3600, 1);
    const QByteArray stored = recording::encode(fourHours);
    std::printf("4-h-Fahrt, 1 Hz (%lld Proben)\n", qlonglong(fourHours.size()));
    std::printf(
        "  Proben lesen (decode)        %8.2f ms\n", best(5, [&] { (void)recording::decode(stored); }));
    std::printf(
        "  Bestleistungen, 3 Reihen     %8.2f ms\n", best(5, [&] { (void)besteffort::of(fourHours); }));
    std::printf("  nur Leistung                 %8.2f ms\n", best(5, [&] {
        (void)besteffort::bestsOf(besteffort::perSecond(fourHours, besteffort::Series::Power));
    }));

    // A diary of `rides` recorded rides over 20 years, their bests from eight kinds of ride.
    QTemporaryDir dir;
    Database db(dir.filePath(u"Spur.mdb"_s));
    if (db.createIfMissing() != Database::State::Ok || !diaryschema::extend(db))
        return 1;
    QList<std::array<QByteArray, 3>> kinds;
    for (int k = 0; k < 8; ++k) {
        const besteffort::RideBests b = besteffort::of(ride(1800 + 900 * k, quint32(10 + k)));
        kinds.append({besteffort::encode(b.curves[0]), besteffort::encode(b.curves[1]),
            besteffort::encode(b.curves[2])});
    }
    QSqlQuery q(db.connection());
    q.exec(u"BEGIN"_s);
    const QDate last(2026, 12, 16), first = last.addYears(-20);
    for (int i = 0; i < rides; ++i) {
        q.prepare(u"INSERT INTO [Rad Training] (Datum, Strecke, Art, MIN) VALUES (?, ?, 'RR', 60)"_s);
        q.addBindValue(first.addDays(first.daysTo(last) * i / rides).toString(Qt::ISODate));
        q.addBindValue(u"Runde %1"_s.arg(i % 40));
        q.exec();
        const qint64 id = q.lastInsertId().toLongLong();
        q.prepare(u"INSERT INTO Bestleistung (Fahrt) VALUES (?)"_s);
        q.addBindValue(id);
        q.exec();
        q.prepare(u"INSERT INTO [Bestleistung Kurven] (Fahrt, Leistung, Puls, Tempo) VALUES (?, ?, ?, ?)"_s);
        q.addBindValue(id);
        for (const QByteArray &curve : kinds[i % kinds.size()])
            q.addBindValue(curve);
        q.exec();
    }
    q.exec(u"COMMIT"_s);
    BestEffortStore store(db);
    const auto alles = [&] { (void)store.curve(BestEffortStore::Reihe::Power, {}, {}); };
    std::printf("\"alles\" über %d Fahrten\n", rides);
    QElapsedTimer t;
    t.start();
    alles();
    std::printf("  zum ersten Mal (Monate gerechnet) %8.2f ms\n", t.nsecsElapsed() / 1e6);
    std::printf("  wieder (Monate behalten)     %8.2f ms\n", best(5, alles));
    int n = 0;
    std::printf("  eine Fahrt ausgelassen       %8.2f ms\n",
        best(5, [&] { (void)store.setLeftOut(1 + (n++ * 997) % rides, true); }));
    std::printf("  ... und neu gezeichnet       %8.2f ms\n", best(5, [&] {
        (void)store.setLeftOut(1 + (n++ * 997) % rides, true);
        alles();
    }));

    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(Paths(dir.path(), QCoreApplication::applicationDirPath()), db, dialogs, printer);
    ctx.today = [last] { return last; };
    QImage image(900, 400, QImage::Format_ARGB32_Premultiplied);
    std::printf("  Fenster geöffnet und gemalt  %8.2f ms\n", best(5, [&] {
        FrmBestleistungen w(ctx);
        w.findChild<QCheckBox *>(u"optSpanne(3)"_s)->click(); // "alles" beside the two years
        QPainter p(&image);
        w.chart()->paint(p, QRectF(0, 0, 900, 400), 1);
    }));
    if (argc > 2) // the chart as drawn, to look at
        image.save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
