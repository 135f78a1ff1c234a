// Reading an old Jet diary: libmdb trusts the file it reads, so on a damaged one it may
// crash or loop for ever. The reading therefore runs in a process of its own,
// spurwerk-jetread beside the program, which hands the tables back on its standard
// output and is ended after a time limit; the same on every platform.

#include "data/jetimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QString &readerOverride()
{
    static QString path;
    return path;
}

// Jet files are whole pages: 2 KB for Jet 3, 4 KB from Jet 4 on (byte 0x14 holds the version).
bool wholePages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(0x15);
    if (header.size() < 0x15)
        return false;
    const qint64 page = header.at(0x14) == 0 ? 2048 : 4096;
    return file.size() >= 2 * page && file.size() % page == 0;
}

enum class ChildEnd { Done, Failed, TimedOut, NotStarted };

ChildEnd readInChild(const QString &path, const QStringList &names, int timeoutMs, QByteArray *data)
{
    QProcess reader;
    reader.setProgram(JetImport::readerProgram());
    reader.setArguments(QStringList {path} + names);
    // libmdb reports damage on its error output, sometimes endlessly.
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted(qMax(1000, timeoutMs)))
        return ChildEnd::NotStarted;
    QElapsedTimer clock;
    clock.start();
    while (reader.state() != QProcess::NotRunning) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            reader.kill();
            reader.waitForFinished(-1);
            return ChildEnd::TimedOut;
        }
        reader.waitForFinished(int(qMin<qint64>(left, 1000)));
        data->append(reader.readAllStandardOutput());
    }
    data->append(reader.readAllStandardOutput());
    return reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0 ? ChildEnd::Done
                                                                                 : ChildEnd::Failed;
}

} // namespace

QString JetImport::readerProgram()
{
    if (!readerOverride().isEmpty())
        return readerOverride();
#ifdef Q_OS_WIN
    const QString name = u"spurwerk-jetread.exe"_s;
#else
    const QString name = u"spurwerk-jetread"_s;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void JetImport::setReaderProgram(const QString &path)
{
    readerOverride() = path;
}

JetFile JetImport::read(const QString &path, const QStringList &tableNames, int timeoutMs)
{
    JetFile result;
    const QString file = QDir::toNativeSeparators(path);
    const QString unreadable = u"Die Datei %1 lässt sich nicht als alte Datenbank lesen: Sie ist "
                               "beschädigt, durch ein Kennwort geschützt oder in einem neueren "
                               "Format gespeichert."_s.arg(file);
    if (!QFile::exists(path)) {
        result.error = u"Die Datei %1 wurde nicht gefunden."_s.arg(file);
        return result;
    }
    if (!wholePages(path)) {
        result.error = u"Die alte Datenbank %1 ist unvollständig oder beschädigt."_s.arg(file);
        return result;
    }
    QByteArray data;
    switch (readInChild(path, tableNames, timeoutMs, &data)) {
    case ChildEnd::Done:
        break;
    case ChildEnd::TimedOut:
        result.error = u"Die alte Datenbank %1 ließ sich in %2 Sekunden nicht lesen; "
                       "sie ist vermutlich beschädigt."_s.arg(file)
                           .arg(qMax(1, timeoutMs / 1000));
        return result;
    case ChildEnd::NotStarted:
        result.error = u"Das Programm %1, das alte Datenbanken liest, lässt sich nicht starten."_s.arg(
            QDir::toNativeSeparators(readerProgram()));
        return result;
    case ChildEnd::Failed:
        result.error = unreadable;
        return result;
    }
    const std::optional<jetstream::Outcome> outcome = jetstream::decode(data);
    if (!outcome) {
        result.error = unreadable;
        return result;
    }
    switch (outcome->failure) {
    case jetstream::Failure::None:
        result.ok = true;
        result.tables = outcome->tables;
        break;
    case jetstream::Failure::Open:
        result.error = unreadable;
        break;
    case jetstream::Failure::Damaged:
        result.error = u"Die alte Datenbank %1 ist beschädigt."_s.arg(file);
        break;
    case jetstream::Failure::RowCount:
        result.error = u"Die alte Datenbank %1 ist beschädigt: In der Tabelle \"%2\" sind %3 "
                       "Datensätze verzeichnet, lesbar sind %4."_s.arg(file, outcome->table)
                           .arg(outcome->stored)
                           .arg(outcome->readRows);
        break;
    }
    return result;
}
