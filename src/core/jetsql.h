#pragma once
// The query texts of the old dialect (bracketed names, date literals #m/d/yy#,
// a bare table name as a record source) turned into SQLite.

#include <QDate>
#include <QString>

namespace jetsql {

// A bare table name becomes "SELECT * FROM [name]"; date literals become ISO text.
QString toSqlite(const QString &source);

// The table a record source reads: the name itself, or the one after FROM.
QString tableOf(const QString &source);

// True when the source is a bare table name rather than a query.
bool isTableName(const QString &source);

// The ORDER BY clause of a query ("ORDER BY [Datum]"), empty when there is none.
QString orderByOf(const QString &source);

// The literal #m/d/yy# of a date (1 January 1998 gives #1/1/98#).
QString dateLiteral(const QDate &date);

// Date values as stored: ISO "YYYY-MM-DD", with the time only when it is not midnight.
QString isoDate(const QDate &date);

} // namespace jetsql
