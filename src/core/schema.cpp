/*
 * Keeps the diary's table layout in one constant list and derives from it the lookups by name and
 * the SQL that creates the tables. The accessors for single tables pick by position, so the order
 * of the list and their indexes must change together. The indexes of the database are spelled out
 * by hand in createStatements, so a renamed table or date column must be changed there too.
 */
#include "core/schema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace schema {

const QList<TableDef> &tables()
{
    using K = FieldKind;
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid.
    static const QList<TableDef> all = {
        {u"Rad Training"_s,
            {{u"Datum"_s, K::Date}, {u"Strecke"_s, K::Text}, {u"Art"_s, K::Text}, {u"KM"_s, K::Number},
                {u"MIN"_s, K::Number}, {u"PulsMax"_s, K::Number}, {u"Notizen"_s, K::Text}}},
        {u"Strecken"_s,
            {{u"Strecke"_s, K::Text}, {u"Art"_s, K::Text}, {u"KM"_s, K::Number}, {u"HM"_s, K::Number}}},
        {u"NeuRennen"_s,
            {{u"Datum"_s, K::Date}, {u"Zeit"_s, K::Number}, {u"Plazierung"_s, K::Number},
                {u"Sieger"_s, K::Text}, {u"Notizen"_s, K::Text}, {u"SiegerZeit"_s, K::Number},
                {u"prozentualeAbstand"_s, K::Number}, {u"Strecke"_s, K::Text}, {u"Art"_s, K::Text}}},
        {u"ErgoTest"_s,
            {{u"Datum"_s, K::Date}, {u"Ort"_s, K::Text}, {u"maxPuls"_s, K::Number}, {u"maxWatt"_s, K::Number},
                {u"anaerobeSchwellePuls"_s, K::Number}, {u"anaerobeSchwelleWatt"_s, K::Number},
                {u"aerobeSchwellePuls"_s, K::Number}, {u"aerobeSchwelleWatt"_s, K::Number},
                {u"Watt/KG"_s, K::Number}, {u"V02max"_s, K::Number}, {u"V02/KG"_s, K::Number},
                {u"KG"_s, K::Number}, {u"Zustand"_s, K::Text}, {u"Notizen"_s, K::Text}}},
    };
    return all;
}

const TableDef &rides()
{
    return tables().at(0);
}

const TableDef &routes()
{
    return tables().at(1);
}

const TableDef &races()
{
    return tables().at(2);
}

const TableDef &ergoTests()
{
    return tables().at(3);
}

const TableDef *table(const QString &name)
{
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The pointer leads into the table passed in, so it lives no longer than that table.
const FieldDef *field(const TableDef &table, const QString &name)
{
    for (const FieldDef &f : table.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The brackets let names with a space or a slash stand as SQL identifiers. The name goes in
// unchanged, so it must hold no closing bracket.
QString quoted(const QString &name)
{
    return u'[' + name + u']';
}

QStringList createStatements()
{
    QStringList out;
    for (const TableDef &t : tables()) {
        QStringList columns;
        // Dates share TEXT with free text: KM becomes "[KM] REAL", Datum "[Datum] TEXT".
        for (const FieldDef &f : t.fields)
            columns << quoted(f.name) + (f.kind == FieldKind::Number ? u" REAL"_s : u" TEXT"_s);
        out << u"CREATE TABLE %1 (%2)"_s.arg(quoted(t.name), columns.join(u", "_s));
    }
    // Browsers and the search open in date order; routes are listed by name.
    out << u"CREATE INDEX [Rad Training Datum] ON [Rad Training] ([Datum])"_s
        << u"CREATE INDEX [NeuRennen Datum] ON [NeuRennen] ([Datum])"_s
        << u"CREATE INDEX [ErgoTest Datum] ON [ErgoTest] ([Datum])"_s
        << u"CREATE INDEX [Strecken Strecke] ON [Strecken] ([Strecke])"_s;
    return out;
}

} // namespace schema
