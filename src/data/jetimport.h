#pragma once
// Taking over an old diary: the Jet file of the old program is read with libmdb,
// written into a new diary beside it, checked, and only then put in its place.
// The Jet original is kept under a name of its own in the data folder.

#include "core/failure.h"
#include "core/result.h"
#include "core/schema.h"
#include "data/jetstream.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Why an old diary could not be read or taken over, with what its text names; the German
// text is made where the take-over is offered (app/takeover.h).
struct JetFailure
{
    enum class Kind {
        NotFound, // no file at `path`
        Incomplete, // `path` does not end on a whole page
        TimedOut, // reading `path` took longer than `number` seconds
        ReaderNotStarted, // the reader program `path` does not start
        Unreadable, // `path` is damaged, protected by a password or of a newer format
        Damaged, // `path` is damaged
        LostRows, // `path`: in `tables`' one table `number` rows are listed, `count` readable
        MissingTables, // `path` lacks the `tables` (quoted names)
        DiaryExists, // there is a file at the diary's `path` already
        CannotCreate, // no new diary can be made in the folder `path`
        NotWritten, // the new diary at `path` failed: `diary`, or else in `tables`' one table
                    // `number` rows were found instead of `count`
        NotKept, // the original could not be kept as `path`
        NotPlaced, // the new diary could not be put at `path`
    };
    JetFailure(Kind kind = Kind::Unreadable, QString path = {}, QStringList tables = {}, qint64 number = 0,
        qint64 count = 0, diary::Failure diary = diary::Failure::None)
        : kind(kind)
        , path(std::move(path))
        , tables(std::move(tables))
        , number(number)
        , count(count)
        , diary(diary)
    { }

    Kind kind;
    QString path;
    QStringList tables;
    qint64 number;
    qint64 count;
    diary::Failure diary;
};

// The tables read from an old diary, or why they could not be read.
using JetFile = Expected<QList<JetTable>, JetFailure>;

class JetImport
{
public:
    struct Count
    {
        QString table;
        int rows = 0;
    };
    // What a take-over did.
    struct TakenOver
    {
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
    // On any failure the old file stays as it was.
    static Expected<TakenOver, JetFailure> takeOver(
        const QString &jetPath, const QString &diaryPath, int timeoutMs = defaultTimeoutMs);
    // The same from tables already read.
    static Expected<TakenOver, JetFailure> takeOver(
        const QList<JetTable> &tables, const QString &jetPath, const QString &diaryPath);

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
