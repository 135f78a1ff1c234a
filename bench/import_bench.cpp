// The ride import: the FIT decoder on a four-hour ride (13 000 records, about 700 KB),
// the import of it with its samples, figures and original file into a diary, the preview
// and the import of 100 such files, each beside a plain read of the same bytes; and how
// much the diary grows per ride.
// Usage: import_bench [runs]   (best of `runs`, default 5)

#include "app/frmimport.h"
#include "app/startup.h"
#include "benchcommon.h"
#include "common/fitwriter.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "core/fitdecoder.h"
#include "core/importedride.h"
#include "data/database.h"
#include "data/diaryschema.h"
#include "data/rideimport.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Records as a bike computer writes them each second: position, distance, speed, pulse,
// cadence, altitude, power, temperature and a few more, plus one developer field.
QByteArray fourHourRide(int records)
{
    const QDateTime start(QDate(2024, 6, 1), QTime(6, 0), Qt::UTC);
    FitWriter w;
    w.define(0, 0, {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 4}});
    w.data(0, {4, 1, 3121, 12345678, fitTime(start)});
    w.define(1, 20,
        {{253, 4}, {0, 4}, {1, 4}, {5, 4}, {6, 2}, {3, 1}, {4, 1}, {2, 2}, {7, 2}, {13, 1}, {73, 4}, {78, 4},
            {31, 1}, {32, 2}, {33, 2}, {9, 2}, {30, 1}, {29, 4}},
        {9});
    double metres = 0;
    for (int i = 0; i < records; ++i) {
        metres += 7.5;
        const quint32 speed = 7500 + (i % 50);
        w.data(1,
            {fitTime(start) + quint32(i), quint32(572662306 + i * 80), quint32(111848106 + i * 40),
                quint32(metres * 100), speed, quint32(110 + i % 60), quint32(80 + i % 20),
                quint32(2500 + i % 300), quint32(180 + i % 120), quint32(20), speed, quint32(2500 + i % 300),
                3, quint32(i % 10), quint32(i % 500), quint32(i % 100), 50, quint32(i)},
            QByteArray(9, '\x01'));
    }
    w.define(2, 18, {{253, 4}, {2, 4}, {5, 1}, {7, 4}, {8, 4}, {9, 4}, {17, 1}});
    w.data(2,
        {fitTime(start) + quint32(records), fitTime(start), 2, quint32(records) * 1000,
            quint32(records) * 1000, quint32(metres * 100), 169});
    return w.file();
}

using bench::bestOf;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The figures printed here are read by the bench scripts: a point, whatever the desktop.
    std::setlocale(LC_NUMERIC, "C");
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QByteArray ride = fourHourRide(13000);
    QStringList paths;
    for (int i = 0; i < 100; ++i) {
        const QString path = dir.filePath(u"fahrt-%1.fit"_s.arg(i, 3, 10, QChar(u'0')));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(ride) != ride.size())
            return 1;
        paths << path;
    }
    const FileActivities check = fit::decode(ride);
    if (!check || check->size() != 1) {
        std::fprintf(stderr, "generated ride does not decode: %s\n",
            check ? "not one ride" : qPrintable(readFailureText(check.error())));
        return 1;
    }

    Paths folders(dir.filePath(u"Spur"_s), QCoreApplication::applicationDirPath());
    Database database(folders.resolve(AppContext::diaryWindowsPath()));
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    AppContext ctx(folders, database, dialogs, printer);
    startup::prepareDataFolder(ctx);

    const double plainOne = bestOf(runs, [&] { readAll(paths.first()); });
    const double decodeOne = bestOf(runs, [&] { fit::decode(readAll(paths.first())); });
    const double plainAll = bestOf(runs, [&] {
        for (const QString &p : paths)
            readAll(p);
    });
    const double preview = bestOf(runs, [&] {
        FrmImport w(ctx, paths, nullptr);
        w.show();
        QCoreApplication::processEvents();
        w.grab(); // the first paint of the grid
    });

    // One file: read, decoded, samples and figures worked out, stored in a diary of its own.
    int diaryNumber = 0;
    qint64 grownOne = 0;
    const auto importInto = [&](const QStringList &files) {
        const QString folder = dir.filePath(u"Tagebuch%1"_s.arg(++diaryNumber));
        Paths where(folder, QCoreApplication::applicationDirPath());
        Database diary(where.resolve(AppContext::diaryWindowsPath()));
        QDir().mkpath(folder);
        diary.createIfMissing();
        diaryschema::extend(diary); // the first import's one-off step is not part of each
        diary.close();
        const qint64 before = QFileInfo(diary.path()).size();
        QElapsedTimer t;
        t.start();
        QList<ImportedRide> rides;
        for (const QString &p : files)
            for (const ImportRow &row : rowsOfFile(p))
                rides.append(row.ride);
        if (!rideimport::store(diary, rides, u"RR"_s))
            std::exit(1);
        const double ms = t.nsecsElapsed() / 1e6;
        diary.close();
        grownOne = (QFileInfo(diary.path()).size() - before) / files.size();
        return ms;
    };
    double importOne = 1e300, importAll = 1e300;
    for (int r = 0; r < runs; ++r)
        importOne = std::min(importOne, importInto({paths.first()}));
    const qint64 growthOne = grownOne;
    for (int r = 0; r < std::min(runs, 2); ++r)
        importAll = std::min(importAll, importInto(paths));

    std::printf("%-52s %10s %10s %8s\n", "Schritt", "Spurwerk", "Vergleich", "Faktor");
    std::printf("%-52s %7.2f ms %7.2f ms %8.1f\n", "Import einer Datei mit Aufzeichnung (vs. lesen)",
        importOne, plainOne, importOne / plainOne);
    std::printf("%-52s %7.2f ms %7.2f ms %8.1f\n", "Import von 100 solchen Dateien (vs. lesen)", importAll,
        plainAll, importAll / plainAll);
    std::printf("%-52s %7lld KB %7lld KB %7.0f%%\n", "Wachstum des Tagebuchs je Fahrt (vs. Datei)",
        growthOne / 1024, qint64(ride.size()) / 1024, 100.0 * growthOne / ride.size());
    std::printf("%-52s %7.2f ms %7.2f ms %8.1f\n",
        qPrintable(u"FIT dekodieren, 13000 Datensätze, %1 KB (vs. lesen)"_s.arg(ride.size() / 1024)),
        decodeOne, plainOne, decodeOne / plainOne);
    std::printf("%-52s %7.2f ms %7.2f ms %8.1f\n", "Vorschau mit 100 solchen Dateien (vs. lesen)", preview,
        plainAll, preview / plainAll);
    return 0;
}
