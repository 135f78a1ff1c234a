#pragma once
// The tables of an old Jet diary as the reader process (spurwerk-jetread) hands them
// back to the program: one QDataStream on the reader's standard output.
// QtCore only, so the reader builds it without the program's libraries.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// One table of an old diary as read, values in stored order: QString for text and
// memo, double for every number kind, QDateTime for date/time, bool for yes/no,
// a null QVariant for null.
struct JetTable
{
    enum class Kind { Text, Number, DateTime, YesNo, Other };
    struct Column
    {
        QString name;
        Kind kind;
        // Memos whose chain of text pages was broken: taken over cut short.
        qint64 cutTexts = 0;
    };

    QString name;
    QList<Column> columns;
    QList<QVariantList> rows;
    // The row count the file records for the table; a damaged file reads fewer.
    qint64 storedRows = 0;
};

namespace jetstream {

enum class Failure { None, Open, Damaged, RowCount };

struct Outcome
{
    Failure failure = Failure::None;
    QString table; // with RowCount: the table concerned
    qint64 stored = 0, readRows = 0; // with RowCount
    QList<JetTable> tables;
};

QByteArray encode(const Outcome &outcome);
// Nothing when the data is not one whole stream.
std::optional<Outcome> decode(const QByteArray &data);

} // namespace jetstream
