/*
 * Reads the rows of one SQLite statement directly from the connection's handle, so that a cell can
 * be taken without a QVariant. The constructor prepares the statement and steps to the first row,
 * which brings errors to light at once; next() hands out that waiting row first and steps on
 * afterwards. Errors are kept as a QSqlError. The statement belongs to the reader and is finalized
 * with it, so the connection has to stay open that long.
 */
#include "data/rowreader.h"

#include "core/schema.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The connection's own handle; null unless it is an open SQLite connection.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Another driver's handle has a different type, and the cast below would misread it. The
    // variant holds the pointer itself, hence the pointer to a pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

QString utf16(const void *text, int bytes)
{
    return QString(static_cast<const QChar *>(text), bytes / qsizetype(sizeof(QChar)));
}

// As the Qt SQL driver words its errors: its own description beside SQLite's.
QSqlError errorOf(sqlite3 *db, const char *description, QSqlError::ErrorType type, int code)
{
    return QSqlError(QCoreApplication::translate("QSQLiteResult", description),
        QString(static_cast<const QChar *>(sqlite3_errmsg16(db))), type, QString::number(code));
}

} // namespace

RowReader::RowReader(const QSqlDatabase &db, const TableDef &table)
    : RowReader(db, u"SELECT * FROM %1 ORDER BY rowid"_s.arg(schema::quoted(table.name)))
{ }

RowReader::RowReader(const QSqlDatabase &db, const QString &sql)
    : m_db(handleOf(db))
{
    if (!m_db) {
        m_error = QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to execute statement"),
            u"Die Verbindung ist keine geöffnete SQLite-Datenbank."_s, QSqlError::ConnectionError);
        return;
    }
    const void *tail = nullptr;
    // The size in bytes with the closing zero: 20 characters give 42.
    const int bytes = int((sql.size() + 1) * qsizetype(sizeof(QChar)));
    const int prepared = sqlite3_prepare16_v2(m_db, sql.utf16(), bytes, &m_stmt, &tail);
    if (prepared != SQLITE_OK) {
        m_error = errorOf(m_db, "Unable to execute statement", QSqlError::StatementError, prepared);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // SQLite prepares only the first statement and points to the rest. Anything but blanks there
    // is refused, as it would silently never run.
    if (tail && !QString(static_cast<const QChar *>(tail)).trimmed().isEmpty()) {
        m_error = errorOf(m_db, "Unable to execute multiple statements at a time", QSqlError::StatementError,
            SQLITE_MISUSE);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    m_columns = sqlite3_column_count(m_stmt);
    m_pending = step();
    // A result without rows is active too; only an error is not.
    m_active = !m_error.isValid();
}

RowReader::~RowReader()
{
    sqlite3_finalize(m_stmt);
}

QStringList RowReader::columnNames() const
{
    QStringList names;
    for (int c = 0; c < m_columns; ++c)
        names << QString(static_cast<const QChar *>(sqlite3_column_name16(m_stmt, c))).remove(u'"');
    return names;
}

bool RowReader::step()
{
    const int stepped = sqlite3_step(m_stmt);
    if (stepped == SQLITE_ROW)
        return true;
    if (stepped != SQLITE_DONE) {
        // A plain SQLITE_ERROR names its cause only after the reset.
        const int code = stepped == SQLITE_ERROR ? sqlite3_reset(m_stmt) : stepped;
        m_error = errorOf(m_db, "Unable to fetch row", QSqlError::ConnectionError, code);
        if (stepped != SQLITE_ERROR)
            sqlite3_reset(m_stmt);
    }
    // Set after an error as well as at the end, because a further sqlite3_step could start the
    // statement over.
    m_done = true;
    return false;
}

bool RowReader::next()
{
    if (m_pending) {
        m_pending = false;
        return true;
    }
    // After a failed constructor there is no statement, and this simply reports no row.
    return m_stmt && !m_done && step();
}

// Ask before reading the cell in another form: once SQLite has converted a value, its reported
// type is undefined.
RowReader::Type RowReader::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT:
        return Type::Real;
    case SQLITE_BLOB:
        return Type::Blob;
    case SQLITE_NULL:
        return Type::Null;
    default:
        return Type::Text;
    }
}

qint64 RowReader::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double RowReader::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

// Gives a null view for NULL and for text with a byte from 0x80 up, which as Latin-1 would turn a
// UTF-8 "ä" into two characters. The view points into SQLite's memory and ends with the next step
// or conversion of the cell.
QLatin1StringView RowReader::ascii(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int size = sqlite3_column_bytes(m_stmt, column);
    for (int i = 0; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return {};
    return text ? QLatin1StringView(text, size) : QLatin1StringView();
}

void RowReader::appendText(QString &out, int column) const
{
    const QLatin1StringView text = ascii(column);
    // An empty text is not null and takes the short way; NULL takes the other one and appends
    // nothing.
    if (!text.isNull())
        out += text;
    else
        out += QStringView(static_cast<const QChar *>(sqlite3_column_text16(m_stmt, column)),
            sqlite3_column_bytes16(m_stmt, column) / qsizetype(sizeof(QChar)));
}

QVariant RowReader::value(int column) const
{
    switch (type(column)) {
    case Type::Null:
        return QVariant(QMetaType::fromType<QString>());
    case Type::Integer:
        return QVariant(integer(column));
    case Type::Real:
        return QVariant(real(column));
    case Type::Blob:
        // Copies the bytes, since SQLite's pointer does not outlast the next step.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, column)),
            sqlite3_column_bytes(m_stmt, column));
    case Type::Text:
        break;
    }
    return QVariant(utf16(sqlite3_column_text16(m_stmt, column), sqlite3_column_bytes16(m_stmt, column)));
}
