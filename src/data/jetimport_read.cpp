// Reading an old Jet diary with libmdb. libmdb trusts the file it reads: on a
// damaged one it may crash or loop for ever, so on Unix it runs in a child
// process that hands the tables back through a pipe and is ended after a time limit.

#include "data/jetimport.h"

#include "core/regional.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <mdbtools.h>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Tables travel from the child to the parent through a QDataStream.
static QDataStream &operator<<(QDataStream &s, const JetTable &t)
{
    s << t.name << qint64(t.storedRows) << qint32(t.columns.size());
    for (const JetTable::Column &c : t.columns)
        s << c.name << qint32(c.kind);
    return s << t.rows;
}

static QDataStream &operator>>(QDataStream &s, JetTable &t)
{
    qint32 columns = 0;
    s >> t.name >> t.storedRows >> columns;
    for (qint32 i = 0; i < columns && s.status() == QDataStream::Ok; ++i) {
        JetTable::Column c;
        qint32 kind = 0;
        s >> c.name >> kind;
        c.kind = JetTable::Kind(kind);
        t.columns << c;
    }
    return s >> t.rows;
}

namespace {

// Large enough for a memo of 65535 characters in UTF-8.
constexpr size_t bindSize = 256 * 1024;
const QByteArray streamMagic = QByteArrayLiteral("SpurwerkJet1");

enum class Failure { None, Open, Damaged, RowCount };

struct Outcome
{
    Failure failure = Failure::None;
    QString table; // with RowCount: the table concerned
    qint64 stored = 0, readRows = 0; // with RowCount
    QList<JetTable> tables;
};

JetTable::Kind kindOf(int type)
{
    switch (type) {
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return JetTable::Kind::Text;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return JetTable::Kind::Number;
    case MDB_DATETIME:
        return JetTable::Kind::DateTime;
    case MDB_BOOL:
        return JetTable::Kind::YesNo;
    default:
        return JetTable::Kind::Other;
    }
}

quint64 littleEndian(const unsigned char *p, int bytes)
{
    quint64 v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= quint64(p[i]) << (8 * i);
    return v;
}

// Jet counts days from 30 December 1899; the fraction is the time of day, also
// for days before that (-1.25 is 29 December 1899, 6:00).
QVariant dateTimeOf(double serial)
{
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return serial;
    qint64 days = qint64(std::trunc(serial));
    qint64 seconds = std::llround(std::fabs(serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)), Qt::UTC);
}

// The value of a column in the row just fetched; fixed-size kinds straight from the page.
QVariant valueOf(MdbHandle *mdb, const MdbColumn *col, const char *bound, bool *damaged)
{
    if (col->col_type == MDB_BOOL)
        return QVariant(qstrcmp(bound, "1") == 0);
    if (col->cur_value_len <= 0)
        return {};
    const int start = col->cur_value_start;
    auto raw = [&](int bytes) -> const unsigned char * {
        if (start < 0 || size_t(start) + size_t(bytes) > sizeof mdb->pg_buf) {
            *damaged = true;
            return nullptr;
        }
        return mdb->pg_buf + start;
    };
    const unsigned char *p = nullptr;
    switch (col->col_type) {
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID: {
        const QString text = QString::fromUtf8(bound);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case MDB_BYTE:
        if ((p = raw(1)))
            return double(p[0]);
        break;
    case MDB_INT:
        if ((p = raw(2)))
            return double(qint16(littleEndian(p, 2)));
        break;
    case MDB_LONGINT:
        if ((p = raw(4)))
            return double(qint32(littleEndian(p, 4)));
        break;
    case MDB_MONEY: // ten-thousandths in 64 bits
        if ((p = raw(8)))
            return double(qint64(littleEndian(p, 8))) / 10000.0;
        break;
    case MDB_FLOAT:
        if ((p = raw(4))) {
            // Through the shortest decimal form, so that a Single 72.3 becomes 72.3, not 72.30000305.
            const quint32 bits = quint32(littleEndian(p, 4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, f).ptr;
            double d = f;
            std::from_chars(text, end, d);
            return d;
        }
        break;
    case MDB_DOUBLE:
        if ((p = raw(8))) {
            const quint64 bits = littleEndian(p, 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        break;
    case MDB_NUMERIC: // libmdb writes the decimal as "-123.4500"
        return regional::leadingNumber(QString::fromLatin1(bound));
    case MDB_DATETIME:
        if ((p = raw(8))) {
            const quint64 bits = littleEndian(p, 8);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return dateTimeOf(d);
        }
        break;
    default:
        break;
    }
    return {};
}

bool readTable(MdbCatalogEntry *entry, JetTable &out, Outcome &outcome)
{
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        return false;
    // Jet allows 255 columns; more means a damaged table definition.
    if (table->num_cols > 255 || !mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        return false;
    }
    mdb_rewind_table(table);
    std::vector<std::vector<char>> bound(table->num_cols, std::vector<char>(bindSize));
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        out.columns << JetTable::Column {QString::fromUtf8(col->name), kindOf(col->col_type)};
        mdb_bind_column(table, int(i) + 1, bound[i].data(), nullptr);
    }
    out.storedRows = table->num_rows;
    bool damaged = false;
    while (!damaged && mdb_fetch_row(table)) {
        // More rows than recorded: the pages are damaged, perhaps linked in a circle.
        if (out.rows.size() >= out.storedRows) {
            out.rows << QVariantList();
            break;
        }
        QVariantList row;
        row.reserve(int(table->num_cols));
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            bound[i].back() = '\0';
            row << valueOf(entry->mdb, col, bound[i].data(), &damaged);
        }
        out.rows << row;
    }
    mdb_free_tabledef(table);
    if (damaged)
        return false;
    if (out.rows.size() != out.storedRows) {
        outcome.failure = Failure::RowCount;
        outcome.table = out.name;
        outcome.stored = out.storedRows;
        outcome.readRows = out.rows.size();
    }
    return true;
}

Outcome readDirect(const QString &path, const QStringList &names)
{
    Outcome outcome;
    MdbHandle *mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb) {
        outcome.failure = Failure::Open;
        return outcome;
    }
    mdb_set_bind_size(mdb, bindSize);
    mdb_set_boolean_fmt_numbers(mdb);
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        outcome.failure = Failure::Open;
        return outcome;
    }
    for (unsigned i = 0; i < mdb->num_catalog && outcome.failure == Failure::None; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        if (!names.contains(name, Qt::CaseInsensitive))
            continue;
        JetTable table;
        table.name = name;
        if (!readTable(entry, table, outcome)) {
            outcome.failure = Failure::Damaged;
            break;
        }
        outcome.tables << table;
    }
    mdb_close(mdb);
    return outcome;
}

QByteArray encode(const Outcome &o)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << qint32(o.failure) << o.table << o.stored << o.readRows << o.tables << streamMagic;
    return out;
}

std::optional<Outcome> decode(const QByteArray &data)
{
    Outcome o;
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    qint32 failure = 0;
    QByteArray magic;
    s >> failure >> o.table >> o.stored >> o.readRows >> o.tables >> magic;
    if (s.status() != QDataStream::Ok || magic != streamMagic)
        return std::nullopt;
    o.failure = Failure(failure);
    return o;
}

#ifdef Q_OS_UNIX
// Loads the character conversions before the fork, so the child need not load them itself.
void warmUpConversions()
{
    for (const char *from : {"UCS-2LE", "CP1252"}) {
        iconv_t cd = iconv_open("UTF-8", from);
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
}

enum class ChildEnd { Done, Failed, TimedOut };

ChildEnd readInChild(const QString &path, const QStringList &names, int timeoutMs, QByteArray *data)
{
    int fds[2];
    if (pipe(fds) != 0)
        return ChildEnd::Failed;
    warmUpConversions();
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return ChildEnd::Failed;
    }
    if (pid == 0) {
        close(fds[0]);
        // libmdb reports damage on stderr, sometimes endlessly.
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        const QByteArray out = encode(readDirect(path, names));
        qsizetype sent = 0;
        while (sent < out.size()) {
            const ssize_t n = write(fds[1], out.constData() + sent, size_t(out.size() - sent));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                _exit(2);
            sent += n;
        }
        _exit(0);
    }
    close(fds[1]);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd pfd {fds[0], POLLIN, 0};
        const int ready = poll(&pfd, 1, int(qMin<qint64>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data->append(buffer, n);
    }
    close(fds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    if (timedOut)
        return ChildEnd::TimedOut;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Done : ChildEnd::Failed;
}
#endif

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

} // namespace

JetFile JetImport::read(const QString &path, const QStringList &tableNames, int timeoutMs)
{
    JetFile result;
    const QString file = QDir::toNativeSeparators(path);
    const QString unreadable
        = QStringLiteral("Die Datei %1 lässt sich nicht als alte Datenbank lesen: Sie ist "
                         "beschädigt, durch ein Kennwort geschützt oder in einem neueren "
                         "Format gespeichert.")
              .arg(file);
    if (!QFile::exists(path)) {
        result.error = QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(file);
        return result;
    }
    if (!wholePages(path)) {
        result.error = QStringLiteral("Die alte Datenbank %1 ist unvollständig oder beschädigt.").arg(file);
        return result;
    }
    std::optional<Outcome> outcome;
#ifdef Q_OS_UNIX
    QByteArray data;
    switch (readInChild(path, tableNames, timeoutMs, &data)) {
    case ChildEnd::Done:
        outcome = decode(data);
        break;
    case ChildEnd::TimedOut:
        result.error = QStringLiteral("Die alte Datenbank %1 ließ sich in %2 Sekunden nicht lesen; "
                                      "sie ist vermutlich beschädigt.")
                           .arg(file)
                           .arg(qMax(1, timeoutMs / 1000));
        return result;
    case ChildEnd::Failed:
        break;
    }
#else
    Q_UNUSED(timeoutMs);
    outcome = readDirect(path, tableNames);
#endif
    if (!outcome) {
        result.error = unreadable;
        return result;
    }
    switch (outcome->failure) {
    case Failure::None:
        result.ok = true;
        result.tables = outcome->tables;
        break;
    case Failure::Open:
        result.error = unreadable;
        break;
    case Failure::Damaged:
        result.error = QStringLiteral("Die alte Datenbank %1 ist beschädigt.").arg(file);
        break;
    case Failure::RowCount:
        result.error = QStringLiteral("Die alte Datenbank %1 ist beschädigt: In der Tabelle \"%2\" sind %3 "
                                      "Datensätze verzeichnet, lesbar sind %4.")
                           .arg(file, outcome->table)
                           .arg(outcome->stored)
                           .arg(outcome->readRows);
        break;
    }
    return result;
}
