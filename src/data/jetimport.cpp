/*
 * Turns the tables of an old Jet file into a new SQLite diary and swaps it into place. takeOver
 * converts all tables in memory first, so an incomplete source fails before the disk is touched.
 * writeDiary then fills and checks a temporary file beside the diary, after which the original is
 * moved or copied to a free name and the temporary file gets the diary's name. The converted
 * tables travel as a list in the order of schema::tables(), and position alone ties rows to their
 * table.
 */
#include "data/jetimport.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "data/failure.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A time of midnight is dropped, so a plain date stays a plain date; 14:30 is stored as the date,
// a space and 14:30:00.
QString isoDateTime(const QDateTime &value)
{
    const QString date = jetsql::isoDate(value.date());
    return value.time() == QTime(0, 0) ? date : date + u' ' + value.time().toString(u"HH:mm:ss"_s);
}

// The pointer leads into the caller's list and holds only while that list is unchanged; null when
// no name matches.
const JetTable *findTable(const QList<JetTable> &tables, const QString &name)
{
    for (const JetTable &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Compares the paths as text once both are absolute; links are not followed.
bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Writes the converted tables into a new SQLite file and checks it; on failure why, naming
// the file the diary is meant for.
Expected<void, JetFailure> writeDiary(
    const QString &path, const QList<QList<QVariantList>> &tables, const QString &diaryPath)
{
    // A connection name of its own for each run keeps this file apart from the connections Qt
    // holds open under other names.
    const QString connection = u"jet-takeover-"_s + QUuid::createUuid().toString(QUuid::Id128);
    std::optional<JetFailure> failure;
    const auto failed = [&](diary::Failure kind) {
        failure = JetFailure {JetFailure::Kind::NotWritten, diaryPath, {}, 0, 0, kind};
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        // Does nothing once a failure is noted, so the steps below can follow each other without
        // checks and the first cause is the one reported.
        auto run = [&](const QString &sql) {
            if (!failure && !q.exec(sql))
                failed(diary::failureOf(q));
            return !failure;
        };
        if (!db.open())
            failed(diary::failureOf(db));
        // Both settings must come before the transaction, as SQLite does not change them inside
        // one. With DELETE the journal is gone after the commit, which leaves a single file to
        // rename.
        run(u"PRAGMA journal_mode=DELETE"_s);
        run(u"PRAGMA synchronous=FULL"_s);
        std::optional<diary::Transaction> transaction;
        if (!failure) {
            transaction.emplace(db);
            if (const Result<void> begun = transaction->begun(); !begun)
                failed(begun.error());
        }
        for (const QString &sql : schema::createStatements())
            run(sql);
        // Needs tables in schema order without gaps; takeOver sees to that by giving up when a
        // table is missing.
        for (qsizetype t = 0; t < tables.size() && !failure; ++t) {
            const TableDef &def = schema::tables().at(t);
            QStringList names, marks;
            for (const FieldDef &f : def.fields) {
                names << schema::quoted(f.name);
                marks << u"?"_s;
            }
            if (!q.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                    schema::quoted(def.name), names.join(u','), marks.join(u',')))) {
                failed(diary::failureOf(q));
                break;
            }
            for (const QVariantList &row : tables.at(t)) {
                // convertTable makes one value per field of ours, so the positions match the
                // placeholders.
                for (qsizetype i = 0; i < row.size(); ++i)
                    q.bindValue(int(i), row.at(i));
                if (!q.exec()) {
                    failed(diary::failureOf(q));
                    break;
                }
            }
        }
        if (!failure) {
            if (const Result<void> committed = transaction->commit(); !committed)
                failed(committed.error());
        }
        // The transaction has to end before the checks, which should see only what was committed.
        transaction.reset(); // rolled back here unless committed
        // The check reads the file anew: every table as many rows as the source, and a sound file.
        for (qsizetype t = 0; t < tables.size() && !failure; ++t) {
            const TableDef &def = schema::tables().at(t);
            // With 120 rows converted and 118 found, the failure carries number 118 and count 120,
            // and its diary kind stays None to show that no SQLite step failed.
            if (run(u"SELECT count(*) FROM %1"_s.arg(schema::quoted(def.name))) && q.next()
                && q.value(0).toLongLong() != tables.at(t).size())
                failure = JetFailure {JetFailure::Kind::NotWritten, diaryPath, {def.name},
                    q.value(0).toLongLong(), tables.at(t).size(), diary::Failure::None};
        }
        // SQLite answers with the single row "ok" for a sound file and with descriptions of the
        // damage otherwise.
        if (run(u"PRAGMA integrity_check"_s) && (!q.next() || q.value(0).toString() != u"ok"))
            failure = JetFailure {JetFailure::Kind::NotWritten, diaryPath, {}, 0, 0, diary::Failure::Damaged};
        q.finish();
        db.close();
    }
    // Only allowed once the query and the database handle are destroyed, hence the block above; Qt
    // warns about a connection still in use otherwise.
    QSqlDatabase::removeDatabase(connection);
    if (failure)
        return Unexpected(*failure);
    return {};
}

} // namespace

// Zero stands both for an empty table and for a name that is not in counts.
int JetImport::TakenOver::rowsOf(const QString &table) const
{
    for (const Count &c : counts)
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return c.rows;
    return 0;
}

// Decides by the type the value came with and then by the kind of our field. Null, empty text and
// types that are no number all end as an empty QVariant, which is stored as NULL.
QVariant JetImport::convertValue(const QVariant &value, FieldKind kind)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: {
        // Yes is -1 as in Jet, not the 1 that a plain conversion from bool would give.
        const double flag = value.toBool() ? -1.0 : 0.0;
        return kind == FieldKind::Text ? QVariant(regional::generalNumber(flag)) : QVariant(flag);
    }
    case QMetaType::QDateTime:
        return isoDateTime(value.toDateTime());
    case QMetaType::QString: {
        const QString text = value.toString();
        // Empty texts become NULL, so the new diary has one form of "nothing" instead of two.
        if (text.isEmpty())
            return {};
        // A text where ours has a number or a date is converted when it reads as one, else kept as it is.
        if (kind == FieldKind::Number)
            if (const auto number = regional::localeToNumber(text))
                return *number;
        if (kind == FieldKind::Date)
            if (const auto date = regional::readDate(text.trimmed()))
                return jetsql::isoDate(*date);
        return text;
    }
    default:
        break;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber)
        return {};
    return kind == FieldKind::Text ? QVariant(regional::generalNumber(number)) : QVariant(number);
}

// Works out the column for each field once and then applies it to every row. Fields A, B, C and
// old columns b, X, A give from = 2, 0, -1: C stays empty and X goes to leftOut.
QList<QVariantList> JetImport::convertTable(
    const JetTable &source, const TableDef &target, QStringList *leftOut)
{
    // Where each of our fields comes from: a column of the old table, or none.
    QList<qsizetype> from(target.fields.size(), -1);
    for (qsizetype c = 0; c < source.columns.size(); ++c) {
        const JetTable::Column &column = source.columns.at(c);
        qsizetype f = 0;
        while (f < target.fields.size()
            && target.fields.at(f).name.compare(column.name, Qt::CaseInsensitive) != 0)
            ++f;
        // The first column of a name wins. A second one that differs only in case, or one of kind
        // Other, is listed as left out instead.
        if (f < target.fields.size() && column.kind != JetTable::Kind::Other && from[f] < 0)
            from[f] = c;
        else if (leftOut)
            *leftOut << target.name + u'.' + column.name;
    }
    QList<QVariantList> rows;
    rows.reserve(source.rows.size());
    for (const QVariantList &sourceRow : source.rows) {
        QVariantList row;
        row.reserve(target.fields.size());
        // value() gives an empty QVariant when a row is shorter than the column list, so such a
        // row ends in NULLs.
        for (qsizetype f = 0; f < target.fields.size(); ++f)
            row << (from[f] < 0 ? QVariant()
                                : convertValue(sourceRow.value(from[f]), target.fields.at(f).kind));
        rows << row;
    }
    return rows;
}

// Only looks and reserves nothing, so the name should be used at once.
QString JetImport::freeKeepName(const QString &diaryPath)
{
    const QFileInfo diary(diaryPath);
    const QDir dir = diary.absoluteDir();
    // Names compare without regard to case, as every look-up in the data folder does.
    QSet<QString> taken;
    // Hidden and system files count too, since QFile's rename and copy refuse a name that exists.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        taken.insert(name.toLower());
    const QString stem = diary.completeBaseName();
    // The first try has no number and the next has 2: Spur-alt.mdb, then Spur-alt-2.mdb.
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + u"-alt.mdb"_s : u"%1-alt-%2.mdb"_s.arg(stem).arg(n);
        if (!taken.contains(name.toLower()))
            return dir.filePath(name);
    }
}

// Asks only for the tables our schema knows, so old tables without a counterpart are not read and
// not reported in leftOut.
Expected<JetImport::TakenOver, JetFailure> JetImport::takeOver(
    const QString &jetPath, const QString &diaryPath, int timeoutMs)
{
    QStringList names;
    for (const TableDef &t : schema::tables())
        names << t.name;
    const JetFile file = read(jetPath, names, timeoutMs);
    if (!file)
        return Unexpected(file.error());
    return takeOver(*file, jetPath, diaryPath);
}

Expected<JetImport::TakenOver, JetFailure> JetImport::takeOver(
    const QList<JetTable> &tables, const QString &jetPath, const QString &diaryPath)
{
    TakenOver r;
    const auto fail = [](JetFailure::Kind kind, const QString &path, const QStringList &tables = {}) {
        return Unexpected(JetFailure {kind, path, tables});
    };

    QStringList missing;
    QList<QList<QVariantList>> converted;
    for (const TableDef &def : schema::tables()) {
        const JetTable *source = findTable(tables, def.name);
        // Goes on after a missing table so that the failure can name them all at once.
        if (!source) {
            missing << u'"' + def.name + u'"';
            continue;
        }
        converted << convertTable(*source, def, &r.leftOut);
        r.counts << Count {def.name, int(converted.last().size())};
        // Reports broken memos only for columns that have a field in ours, with our spelling of
        // the names.
        for (const FieldDef &field : def.fields)
            for (const JetTable::Column &column : source->columns)
                if (column.cutTexts > 0 && column.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                    r.cut << TakenOver::Cut {def.name, field.name, column.cutTexts};
                    break;
                }
    }
    if (!missing.isEmpty())
        return fail(JetFailure::Kind::MissingTables, jetPath, missing);
    const bool inPlace = sameFile(jetPath, diaryPath);
    // A diary that is not the source itself is never overwritten. In place the name is occupied
    // now, but becomes free when the original is renamed below.
    if (!inPlace && QFileInfo::exists(diaryPath))
        return fail(JetFailure::Kind::DiaryExists, diaryPath);

    // The new diary is built under a temporary name beside the old one and removed on any failure.
    QString temp;
    {
        // Being in the diary's own folder, the file can later be put in place by a plain rename
        // within one file system.
        QTemporaryFile reserve(QFileInfo(diaryPath).absoluteDir().filePath(
            QFileInfo(diaryPath).completeBaseName() + u"-neu-XXXXXX.tmp"_s));
        // Only the name and the empty file are wanted: the block's end closes the file but must
        // not delete it, and SQLite takes an empty file as a new database.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return fail(JetFailure::Kind::CannotCreate, QFileInfo(diaryPath).absolutePath());
        temp = reserve.fileName();
    }
    auto dropTemp = [&temp] {
        QFile::remove(temp);
        // A write broken off can leave SQLite's rollback journal beside the file.
        QFile::remove(temp + u"-journal"_s);
    };
    const Expected<void, JetFailure> written = writeDiary(temp, converted, diaryPath);
    if (!written) {
        dropTemp();
        return Unexpected(written.error());
    }

    // Keep the original under a free name, then give the new file the diary's name.
    const QString keep = freeKeepName(diaryPath);
    // In place the rename also frees the diary's name for the new file; from elsewhere a copy
    // leaves the source where it is.
    const bool kept = inPlace ? QFile::rename(jetPath, keep) : QFile::copy(jetPath, keep);
    if (!kept) {
        dropTemp();
        return fail(JetFailure::Kind::NotKept, keep);
    }
    // Undoes the step before: the original gets its old name back, or the copy is removed.
    if (!QFile::rename(temp, diaryPath)) {
        if (inPlace)
            QFile::rename(keep, jetPath);
        else
            QFile::remove(keep);
        dropTemp();
        return fail(JetFailure::Kind::NotPlaced, diaryPath);
    }
    r.keptAs = keep;
    return r;
}
