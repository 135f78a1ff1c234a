#include "data/jetimport.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "data/failure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QString isoDateTime(const QDateTime &value)
{
    const QString date = jetsql::isoDate(value.date());
    return value.time() == QTime(0, 0) ? date : date + u' ' + value.time().toString(u"HH:mm:ss"_s);
}

const JetTable *findTable(const QList<JetTable> &tables, const QString &name)
{
    for (const JetTable &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

bool sameFile(const QString &a, const QString &b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The German text of a failed step; a failure without a code of SQLite's counts as "other".
QString failureText(const QSqlError &error, const QString &diaryPath)
{
    const diary::Failure failure = diary::failureOf(error);
    return diary::failureText(failure == diary::Failure::None ? diary::Failure::Other : failure, diaryPath);
}

// Writes the converted tables into a new SQLite file and checks it; on failure why, in German,
// naming the file the diary is meant for.
QString writeDiary(const QString &path, const QList<QList<QVariantList>> &tables, const QString &diaryPath)
{
    const QString connection = u"jet-takeover-"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(path);
        QSqlQuery q(db);
        auto run = [&](const QString &sql) {
            if (error.isEmpty() && !q.exec(sql))
                error = failureText(q.lastError(), diaryPath);
            return error.isEmpty();
        };
        if (!db.open())
            error = failureText(db.lastError(), diaryPath);
        run(u"PRAGMA journal_mode=DELETE"_s);
        run(u"PRAGMA synchronous=FULL"_s);
        if (error.isEmpty() && !db.transaction())
            error = failureText(db.lastError(), diaryPath);
        for (const QString &sql : schema::createStatements())
            run(sql);
        for (qsizetype t = 0; t < tables.size() && error.isEmpty(); ++t) {
            const TableDef &def = schema::tables().at(t);
            QStringList names, marks;
            for (const FieldDef &f : def.fields) {
                names << schema::quoted(f.name);
                marks << u"?"_s;
            }
            if (!q.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                    schema::quoted(def.name), names.join(u','), marks.join(u',')))) {
                error = failureText(q.lastError(), diaryPath);
                break;
            }
            for (const QVariantList &row : tables.at(t)) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    q.bindValue(int(i), row.at(i));
                if (!q.exec()) {
                    error = failureText(q.lastError(), diaryPath);
                    break;
                }
            }
        }
        if (error.isEmpty() && !db.commit())
            error = failureText(db.lastError(), diaryPath);
        // The check reads the file anew: every table as many rows as the source, and a sound file.
        for (qsizetype t = 0; t < tables.size() && error.isEmpty(); ++t) {
            const TableDef &def = schema::tables().at(t);
            if (run(u"SELECT count(*) FROM %1"_s.arg(schema::quoted(def.name))) && q.next()
                && q.value(0).toLongLong() != tables.at(t).size())
                error = u"Tabelle \"%1\": %2 statt %3 Datensätze"_s.arg(def.name)
                            .arg(q.value(0).toLongLong())
                            .arg(tables.at(t).size());
        }
        if (run(u"PRAGMA integrity_check"_s) && (!q.next() || q.value(0).toString() != u"ok"))
            error = diary::failureText(diary::Failure::Damaged, diaryPath);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

} // namespace

int JetImport::Result::rowsOf(const QString &table) const
{
    for (const Count &c : counts)
        if (c.table.compare(table, Qt::CaseInsensitive) == 0)
            return c.rows;
    return 0;
}

QVariant JetImport::convertValue(const QVariant &value, FieldKind kind)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool: {
        const double flag = value.toBool() ? -1.0 : 0.0;
        return kind == FieldKind::Text ? QVariant(regional::generalNumber(flag)) : QVariant(flag);
    }
    case QMetaType::QDateTime:
        return isoDateTime(value.toDateTime());
    case QMetaType::QString: {
        const QString text = value.toString();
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
        for (qsizetype f = 0; f < target.fields.size(); ++f)
            row << (from[f] < 0 ? QVariant()
                                : convertValue(sourceRow.value(from[f]), target.fields.at(f).kind));
        rows << row;
    }
    return rows;
}

QString JetImport::freeKeepName(const QString &diaryPath)
{
    const QFileInfo diary(diaryPath);
    const QDir dir = diary.absoluteDir();
    // Names compare without regard to case, as every look-up in the data folder does.
    QSet<QString> taken;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        taken.insert(name.toLower());
    const QString stem = diary.completeBaseName();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + u"-alt.mdb"_s : u"%1-alt-%2.mdb"_s.arg(stem).arg(n);
        if (!taken.contains(name.toLower()))
            return dir.filePath(name);
    }
}

JetImport::Result JetImport::takeOver(const QString &jetPath, const QString &diaryPath, int timeoutMs)
{
    QStringList names;
    for (const TableDef &t : schema::tables())
        names << t.name;
    const JetFile file = read(jetPath, names, timeoutMs);
    if (!file.ok) {
        Result r;
        r.error = file.error + u"\r\nDie alte Datenbank bleibt unverändert."_s;
        return r;
    }
    return takeOver(file.tables, jetPath, diaryPath);
}

JetImport::Result JetImport::takeOver(
    const QList<JetTable> &tables, const QString &jetPath, const QString &diaryPath)
{
    Result r;
    const QString jetFile = QDir::toNativeSeparators(jetPath);
    auto fail = [&r](const QString &text) {
        r.ok = false;
        r.counts.clear();
        r.leftOut.clear();
        r.keptAs.clear();
        r.cut.clear();
        r.error = text + u"\r\nDie alte Datenbank bleibt unverändert."_s;
        return r;
    };

    QStringList missing;
    QList<QList<QVariantList>> converted;
    for (const TableDef &def : schema::tables()) {
        const JetTable *source = findTable(tables, def.name);
        if (!source) {
            missing << u'"' + def.name + u'"';
            continue;
        }
        converted << convertTable(*source, def, &r.leftOut);
        r.counts << Count {def.name, int(converted.last().size())};
        for (const FieldDef &field : def.fields)
            for (const JetTable::Column &column : source->columns)
                if (column.cutTexts > 0 && column.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                    r.cut << Result::Cut {def.name, field.name, column.cutTexts};
                    break;
                }
    }
    if (missing.size() == 1)
        return fail(u"In der alten Datenbank %1 fehlt die Tabelle %2."_s.arg(jetFile, missing.first()));
    if (!missing.isEmpty())
        return fail(
            u"In der alten Datenbank %1 fehlen die Tabellen %2."_s.arg(jetFile, missing.join(u", "_s)));
    const bool inPlace = sameFile(jetPath, diaryPath);
    if (!inPlace && QFileInfo::exists(diaryPath))
        return fail(u"Unter %1 liegt bereits eine Datei."_s.arg(QDir::toNativeSeparators(diaryPath)));

    // The new diary is built under a temporary name beside the old one and removed on any failure.
    QString temp;
    {
        QTemporaryFile reserve(QFileInfo(diaryPath).absoluteDir().filePath(
            QFileInfo(diaryPath).completeBaseName() + u"-neu-XXXXXX.tmp"_s));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            return fail(u"Im Ordner %1 kann keine neue Datenbank angelegt werden."_s.arg(
                QDir::toNativeSeparators(QFileInfo(diaryPath).absolutePath())));
        temp = reserve.fileName();
    }
    auto dropTemp = [&temp] {
        QFile::remove(temp);
        QFile::remove(temp + u"-journal"_s);
    };
    const QString error = writeDiary(temp, converted, diaryPath);
    if (!error.isEmpty()) {
        dropTemp();
        return fail(u"Die neue Datenbank konnte nicht geschrieben werden.\r\n"_s + error);
    }

    // Keep the original under a free name, then give the new file the diary's name.
    const QString keep = freeKeepName(diaryPath);
    const bool kept = inPlace ? QFile::rename(jetPath, keep) : QFile::copy(jetPath, keep);
    if (!kept) {
        dropTemp();
        return fail(u"Die alte Datenbank konnte nicht als %1 aufbewahrt werden."_s.arg(
            QDir::toNativeSeparators(keep)));
    }
    if (!QFile::rename(temp, diaryPath)) {
        if (inPlace)
            QFile::rename(keep, jetPath);
        else
            QFile::remove(keep);
        dropTemp();
        return fail(u"Die neue Datenbank konnte nicht als %1 abgelegt werden."_s.arg(
            QDir::toNativeSeparators(diaryPath)));
    }
    r.ok = true;
    r.keptAs = keep;
    return r;
}
