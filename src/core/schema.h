#pragma once
// The four tables of the diary with their exact field names, in stored order.

#include <QList>
#include <QString>

enum class FieldKind { Text, Number, Date };

struct FieldDef
{
    QString name;
    FieldKind kind;
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;
};

namespace schema {

const QList<TableDef> &tables();
// The four tables by what they hold, for code that must not spell a table's name.
const TableDef &rides(); // "Rad Training"
const TableDef &routes(); // "Strecken"
const TableDef &races(); // "NeuRennen"
const TableDef &ergoTests(); // "ErgoTest"
// Looked up without regard to case; nullptr when unknown.
const TableDef *table(const QString &name);
const FieldDef *field(const TableDef &table, const QString &name);
// CREATE statements of the tables and their indexes.
QStringList createStatements();
// A name in brackets for SQL, as the tables and fields are written ("[Watt/KG]").
QString quoted(const QString &name);

} // namespace schema
