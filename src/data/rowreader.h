#pragma once
// The rows of one SELECT read straight through SQLite on a connection of Qt SQL:
// each cell gives its storage type and its number or text without a QVariant,
// for the windows that turn a whole table into text (search grid, export).
// Failures read as Qt SQL tells them.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>

struct TableDef;
struct sqlite3;
struct sqlite3_stmt;

class RowReader
{
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    // Prepares `sql` and steps to its first row, as QSqlQuery::exec() does.
    RowReader(const QSqlDatabase &db, const QString &sql);
    // Every row of a table of the schema, all its fields, in stored order.
    RowReader(const QSqlDatabase &db, const TableDef &table);
    ~RowReader();
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    // False when the statement could not be prepared or its first row not read.
    bool isActive() const { return m_active; }
    // Why preparing or reading failed; not valid while all is well.
    const QSqlError &lastError() const { return m_error; }

    int columnCount() const { return m_columns; }
    // The names as QSqlRecord::fieldName() gives them.
    QStringList columnNames() const;

    // Moves to the next row; false after the last one or on a failure (lastError()).
    bool next();

    Type type(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    // A text cell of ASCII characters only, else a null view (appendText() takes any).
    QLatin1StringView ascii(int column) const;
    void appendText(QString &out, int column) const;
    // The cell as QSqlQuery::value() gives it.
    QVariant value(int column) const;

private:
    bool step();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    int m_columns = 0;
    bool m_active = false;
    bool m_pending = false; // the first row was read by the constructor
    bool m_done = false;
    QSqlError m_error;
};
