/*
 * Rewrites record sources by pattern matching, without parsing the SQL. isTableName decides first
 * whether a source is a name or a query, and toSqlite and tableOf branch on it. dateLiteral writes
 * the old form of a date that toSqlite reads back.
 */
#include "core/jetsql.h"

#include "core/regional.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace jetsql {

bool isTableName(const QString &source)
{
    return !source.trimmed().startsWith(u"SELECT"_s, Qt::CaseInsensitive);
}

QString toSqlite(const QString &source)
{
    if (isTableName(source)) {
        QString name = source.trimmed();
        // Brackets already present are taken off before new ones go on, so [Name] and Name give
        // the same query.
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        return u"SELECT * FROM [%1]"_s.arg(name);
    }
    static const QRegularExpression literal(u"#(\\d{1,2})/(\\d{1,2})/(\\d{1,4})#"_s);
    QString out;
    qsizetype last = 0;
    auto it = literal.globalMatch(source);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(source).mid(last, m.capturedStart() - last);
        const QString y = m.captured(3);
        // The digit count goes along because toInt loses leading zeros: 05 and 0005 both become 5.
        // The month comes first, so #2/30/1998# is no valid date.
        const QDate date(
            regional::expandYear(y.toInt(), int(y.size())), m.captured(1).toInt(), m.captured(2).toInt());
        // An impossible date compares with nothing, as NULL does.
        out += date.isValid() ? u'\'' + isoDate(date) + u'\'' : u"NULL"_s;
        last = m.capturedEnd();
    }
    // The text after the last literal; without literals this is the whole source, unchanged.
    out += QStringView(source).mid(last);
    return out;
}

QString tableOf(const QString &source)
{
    if (isTableName(source)) {
        QString name = source.trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        return name;
    }
    static const QRegularExpression from(
        u"\\bFROM\\s+(?:\\[([^\\]]+)\\]|(\\w+))"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(source);
    if (!m.hasMatch())
        return {};
    // Only one group can match: the bracketed name, which may hold spaces, or the plain word.
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

QString orderByOf(const QString &source)
{
    static const QRegularExpression order(u"\\bORDER\\s+BY\\b.*$"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = order.match(source);
    return m.hasMatch() ? m.captured(0).trimmed() : QString();
}

QString dateLiteral(const QDate &date)
{
    // The year is padded to two digits, 2005 giving 05; adding 100 keeps the remainder of a
    // negative year from being negative.
    return u"#%1/%2/%3#"_s.arg(date.month())
        .arg(date.day())
        .arg(((date.year() % 100) + 100) % 100, 2, 10, QChar(u'0'));
}

QString isoDate(const QDate &date)
{
    return date.toString(u"yyyy-MM-dd"_s);
}

} // namespace jetsql
