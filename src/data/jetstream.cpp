/*
 * Packs the reader's outcome into one byte stream and unpacks it again. Both directions must keep
 * the same field order, as the stream holds no field names. The mark at both ends lets decode tell
 * a whole stream from one cut off or mixed with other output.
 */
#include "data/jetstream.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

namespace {

// The stream's mark at its start and end; a function, so that no QByteArray is built at load.
QByteArray streamMagic()
{
    return QByteArrayLiteral("SpurwerkJet2");
}

QDataStream &operator<<(QDataStream &s, const JetTable &t)
{
    s << t.name << qint64(t.storedRows) << qint32(t.columns.size());
    for (const JetTable::Column &c : t.columns)
        s << c.name << qint32(c.kind) << c.cutTexts;
    return s << t.rows;
}

QDataStream &operator>>(QDataStream &s, JetTable &t)
{
    qint32 columns = 0;
    s >> t.name >> t.storedRows >> columns;
    // Checking the status ends the loop when data runs out, whatever count was read.
    for (qint32 i = 0; i < columns && s.status() == QDataStream::Ok; ++i) {
        JetTable::Column c;
        qint32 kind = 0;
        s >> c.name >> kind >> c.cutTexts;
        c.kind = JetTable::Kind(kind);
        t.columns << c;
    }
    return s >> t.rows;
}

} // namespace

namespace jetstream {

QByteArray encode(const Outcome &o)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixed on both sides, so reader and program agree even when built with different Qt versions.
    s.setVersion(QDataStream::Qt_6_0);
    s << streamMagic() << qint32(o.failure) << o.table << o.stored << o.readRows << qint32(o.tables.size());
    for (const JetTable &t : o.tables)
        s << t;
    s << streamMagic();
    return out;
}

std::optional<Outcome> decode(const QByteArray &data)
{
    Outcome o;
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    QByteArray head, tail;
    qint32 failure = 0, tables = 0;
    s >> head >> failure >> o.table >> o.stored >> o.readRows >> tables;
    // A failed read leaves head empty, so short data ends here too.
    if (head != streamMagic() || tables < 0)
        return std::nullopt;
    for (qint32 i = 0; i < tables && s.status() == QDataStream::Ok; ++i) {
        JetTable t;
        s >> t;
        o.tables << t;
    }
    s >> tail;
    // Bytes after the end mark also make the stream invalid.
    if (s.status() != QDataStream::Ok || tail != streamMagic() || !s.atEnd())
        return std::nullopt;
    o.failure = Failure(failure);
    return o;
}

} // namespace jetstream
