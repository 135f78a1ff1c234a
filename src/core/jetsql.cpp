#include "core/jetsql.h"

#include "core/regional.h"

#include <QRegularExpression>

namespace jetsql {

bool isTableName(const QString &source)
{
    return !source.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

QString toSqlite(const QString &source)
{
    if (isTableName(source)) {
        QString name = source.trimmed();
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        return QStringLiteral("SELECT * FROM [%1]").arg(name);
    }
    static const QRegularExpression literal(QStringLiteral("#(\\d{1,2})/(\\d{1,2})/(\\d{1,4})#"));
    QString out;
    qsizetype last = 0;
    auto it = literal.globalMatch(source);
    while (it.hasNext()) {
        const auto m = it.next();
        out += source.mid(last, m.capturedStart() - last);
        const QString y = m.captured(3);
        const QDate date(
            regional::expandYear(y.toInt(), int(y.size())), m.captured(1).toInt(), m.captured(2).toInt());
        // An impossible date compares with nothing, as NULL does.
        out += date.isValid() ? u'\'' + isoDate(date) + u'\'' : QStringLiteral("NULL");
        last = m.capturedEnd();
    }
    out += source.mid(last);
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
        QStringLiteral("\\bFROM\\s+(?:\\[([^\\]]+)\\]|(\\w+))"), QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(source);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

QString orderByOf(const QString &source)
{
    static const QRegularExpression order(QStringLiteral("\\bORDER\\s+BY\\b.*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = order.match(source);
    return m.hasMatch() ? m.captured(0).trimmed() : QString();
}

QString dateLiteral(const QDate &date)
{
    return QStringLiteral("#%1/%2/%3#")
        .arg(date.month())
        .arg(date.day())
        .arg(((date.year() % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
}

QString isoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace jetsql
