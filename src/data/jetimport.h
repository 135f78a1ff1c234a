#pragma once
// Taking over an old diary: the Jet file of the old program is read with libmdb,
// written into a new diary beside it, checked, and only then put in its place.
// The Jet original is kept under a name of its own in the data folder.

#include "core/schema.h"
#include "data/jetstream.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct JetFile
{
    bool ok = false;
    QString error; // German, for the user
    QList<JetTable> tables;
};

class JetImport
{
public:
    struct Count
    {
        QString table;
        int rows = 0;
    };
    struct Result
    {
        bool ok = false;
        QString error; // German, for the user; empty when ok
        QList<Count> counts; // in the order of schema::tables()
        QStringList leftOut; // "Rad Training.Wetter": old fields without a place in ours
        QString keptAs; // where the Jet original now lies
        // Fields whose texts were damaged in some rows and taken over cut short.
        struct Cut
        {
            QString table;
            QString field;
            qint64 rows = 0;
        };
        QList<Cut> cut;
        int rowsOf(const QString &table) const;
    };

    // Reading gives up after this long: a damaged file can send the reader round in circles.
    static constexpr int defaultTimeoutMs = 120000;

    // Converts the Jet file at jetPath into a new diary at diaryPath (usually the same path).
    static Result takeOver(
        const QString &jetPath, const QString &diaryPath, int timeoutMs = defaultTimeoutMs);
    // The same from tables already read.
    static Result takeOver(const QList<JetTable> &tables, const QString &jetPath, const QString &diaryPath);

    // Reads the named tables (matched without regard to case) of a Jet file. The reading
    // runs in the child process spurwerk-jetread, so a damaged file can neither crash nor hang us.
    static JetFile read(const QString &path, const QStringList &tableNames, int timeoutMs = defaultTimeoutMs);
    // The reader program: beside the running program unless set otherwise (tests, benchmarks).
    static QString readerProgram();
    static void setReaderProgram(const QString &path);

    // The rows of an old table fitted to one of ours: fields matched by name without
    // regard to case, missing ones left empty; old fields that ours lacks go to leftOut.
    static QList<QVariantList> convertTable(
        const JetTable &source, const TableDef &target, QStringList *leftOut = nullptr);
    // One value as our diary stores it in a field of the given kind.
    static QVariant convertValue(const QVariant &value, FieldKind kind);

    // A name beside the diary that is not yet taken ("Spur-alt.mdb", "Spur-alt-2.mdb", ...).
    static QString freeKeepName(const QString &diaryPath);
};
