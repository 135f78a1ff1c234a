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
    const auto fail = [&path](JetFailure::Kind kind) { return Unexpected(JetFailure {kind, path}); };
    if (!QFile::exists(path))
        return fail(JetFailure::Kind::NotFound);
    if (!wholePages(path))
        return fail(JetFailure::Kind::Incomplete);
    QByteArray data;
    switch (readInChild(path, tableNames, timeoutMs, &data)) {
    case ChildEnd::Done:
        break;
    case ChildEnd::TimedOut:
        return Unexpected(JetFailure {JetFailure::Kind::TimedOut, path, {}, qMax(1, timeoutMs / 1000)});
    case ChildEnd::NotStarted:
        return Unexpected(JetFailure {JetFailure::Kind::ReaderNotStarted, readerProgram()});
    case ChildEnd::Failed:
        return fail(JetFailure::Kind::Unreadable);
    }
    const std::optional<jetstream::Outcome> outcome = jetstream::decode(data);
    if (!outcome)
        return fail(JetFailure::Kind::Unreadable);
    switch (outcome->failure) {
    case jetstream::Failure::None:
        break;
    case jetstream::Failure::Open:
        return fail(JetFailure::Kind::Unreadable);
    case jetstream::Failure::Damaged:
        return fail(JetFailure::Kind::Damaged);
    case jetstream::Failure::RowCount:
        return Unexpected(JetFailure {
            JetFailure::Kind::LostRows, path, {outcome->table}, outcome->stored, outcome->readRows});
    }
    return outcome->tables;
}
