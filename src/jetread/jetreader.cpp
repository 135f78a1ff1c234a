// Reading an old Jet diary with libmdb, in the reader process. libmdb trusts the file
// it reads: on a damaged one it may crash or loop for ever, which ends only this process.

#include "jetread/jetreader.h"

#include <QDateTime>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <mdbtools.h>

namespace {

// Large enough for a memo of 65535 characters in UTF-8.
constexpr size_t bindSize = 256 * 1024;
using jetstream::Failure;
using jetstream::Outcome;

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

// libmdb writes a decimal as "-123.4500"; no number reads as 0.
double decimalOf(const char *text)
{
    double d = 0;
    const char *end = text + std::strlen(text);
    if (*text == '+')
        ++text;
    std::from_chars(text, end, d);
    return d;
}

// A Jet 4 text as stored: UCS-2, or after FF FE "compressed", where a 00 byte switches
// between one byte per character (Latin-1) and two.
QString jet4Text(const QByteArray &raw)
{
    QString out(raw.size(), Qt::Uninitialized);
    QChar *to = out.data();
    const auto *p = reinterpret_cast<const unsigned char *>(raw.constData());
    const qsizetype n = raw.size();
    qsizetype i = 0;
    bool compressed = n >= 2 && p[0] == 0xff && p[1] == 0xfe;
    if (compressed)
        i = 2;
    const bool switching = compressed;
    while (i < n) {
        if (switching && p[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            *to++ = QChar(char16_t(p[i++]));
        } else if (i + 1 < n) {
            *to++ = QChar(char16_t(p[i] | (p[i + 1] << 8)));
            i += 2;
        } else {
            break;
        }
    }
    out.truncate(to - out.constData());
    return out;
}

// A memo as the file stores it. Its field holds the stored length and where the text lies:
// in the row itself, in one text page, or in a chain of text pages. A text that ends before
// its length, or holds a zero character where pages were lost, is cut there; *cut says so.
// Jet 3 memos are left to libmdb's reading (one byte per character) and measured against it.
QVariant memoOf(MdbHandle *mdb, const MdbColumn *col, const char *bound, bool *cut)
{
    const int start = col->cur_value_start;
    const int size = col->cur_value_len;
    if (size < 12 || start < 0 || size_t(start) + size_t(size) > sizeof mdb->pg_buf)
        return {};
    const unsigned char *field = mdb->pg_buf + start;
    const quint32 head = quint32(littleEndian(field, 4));
    const qint64 stored = head & 0x3fffffff;
    if (IS_JET3(mdb)) {
        const QString text = QString::fromUtf8(bound);
        *cut = text.size() < stored;
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    QByteArray raw;
    raw.reserve(qsizetype(qMin<qint64>(stored, 1 << 24)));
    if (head & 0x80000000) { // in the row
        raw = QByteArray(reinterpret_cast<const char *>(field + 12), qMin<qint64>(stored, size - 12));
    } else {
        int pageRow = int(littleEndian(field + 4, 4));
        const bool chained = !(head & 0x40000000);
        // A chain can hold no more pages than the file has.
        for (int pages = 0; pageRow != 0 && raw.size() < stored && pages < 1 << 20; ++pages) {
            void *buf = nullptr;
            int offset = 0;
            size_t length = 0;
            if (mdb_find_pg_row(mdb, pageRow, &buf, &offset, &length) != 0 || !buf || offset < 0
                || size_t(offset) + length > size_t(mdb->fmt->pg_size))
                break;
            const char *bytes = static_cast<const char *>(buf) + offset;
            if (!chained) {
                raw.append(bytes, qsizetype(qMin<qint64>(qint64(length), stored)));
                break;
            }
            if (length < 4)
                break;
            pageRow = int(littleEndian(reinterpret_cast<const unsigned char *>(bytes), 4));
            raw.append(bytes + 4, qsizetype(length - 4));
        }
        raw.truncate(qsizetype(qMin<qint64>(raw.size(), stored)));
    }
    QString text = jet4Text(raw);
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    *cut = raw.size() < stored || zero >= 0;
    if (zero >= 0)
        text.truncate(zero);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool readsRaw(MdbHandle *mdb, int type)
{
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return true;
    case MDB_MEMO:
        return !IS_JET3(mdb);
    default:
        return false;
    }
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
        return decimalOf(bound);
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
    std::vector<std::vector<char>> bound(table->num_cols);
    std::vector<int> lengths(table->num_cols);
    for (unsigned i = 0; i < table->num_cols; ++i) {
        const auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        out.columns << JetTable::Column {QString::fromUtf8(col->name), kindOf(col->col_type)};
        // Fixed-size values and Jet 4 memos are read from the page itself; libmdb turns
        // only the others into text (a length alone tells it where the value lies).
        if (readsRaw(entry->mdb, col->col_type)) {
            bound[i].assign(1, '\0');
            mdb_bind_column(table, int(i) + 1, nullptr, &lengths[i]);
        } else {
            bound[i].resize(bindSize);
            mdb_bind_column(table, int(i) + 1, bound[i].data(), &lengths[i]);
        }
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
            if (col->col_type == MDB_MEMO && col->cur_value_len > 0) {
                bool cut = false;
                row << memoOf(entry->mdb, col, bound[i].data(), &cut);
                out.columns[i].cutTexts += cut ? 1 : 0;
            } else {
                row << valueOf(entry->mdb, col, bound[i].data(), &damaged);
            }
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

} // namespace

namespace jetreader {

Outcome read(const QString &path, const QStringList &names)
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

} // namespace jetreader
