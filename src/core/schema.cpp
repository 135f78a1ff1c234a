#include "core/schema.h"

#include <QStringList>

namespace schema {

const QList<TableDef> &tables()
{
    using K = FieldKind;
    static const QList<TableDef> all = {
        {QStringLiteral("Rad Training"),
            {{QStringLiteral("Datum"), K::Date}, {QStringLiteral("Strecke"), K::Text},
                {QStringLiteral("Art"), K::Text}, {QStringLiteral("KM"), K::Number},
                {QStringLiteral("MIN"), K::Number}, {QStringLiteral("PulsMax"), K::Number},
                {QStringLiteral("Notizen"), K::Text}}},
        {QStringLiteral("Strecken"),
            {{QStringLiteral("Strecke"), K::Text}, {QStringLiteral("Art"), K::Text},
                {QStringLiteral("KM"), K::Number}, {QStringLiteral("HM"), K::Number}}},
        {QStringLiteral("NeuRennen"),
            {{QStringLiteral("Datum"), K::Date}, {QStringLiteral("Zeit"), K::Number},
                {QStringLiteral("Plazierung"), K::Number}, {QStringLiteral("Sieger"), K::Text},
                {QStringLiteral("Notizen"), K::Text}, {QStringLiteral("SiegerZeit"), K::Number},
                {QStringLiteral("prozentualeAbstand"), K::Number}, {QStringLiteral("Strecke"), K::Text},
                {QStringLiteral("Art"), K::Text}}},
        {QStringLiteral("ErgoTest"),
            {{QStringLiteral("Datum"), K::Date}, {QStringLiteral("Ort"), K::Text},
                {QStringLiteral("maxPuls"), K::Number}, {QStringLiteral("maxWatt"), K::Number},
                {QStringLiteral("anaerobeSchwellePuls"), K::Number},
                {QStringLiteral("anaerobeSchwelleWatt"), K::Number},
                {QStringLiteral("aerobeSchwellePuls"), K::Number},
                {QStringLiteral("aerobeSchwelleWatt"), K::Number}, {QStringLiteral("Watt/KG"), K::Number},
                {QStringLiteral("V02max"), K::Number}, {QStringLiteral("V02/KG"), K::Number},
                {QStringLiteral("KG"), K::Number}, {QStringLiteral("Zustand"), K::Text},
                {QStringLiteral("Notizen"), K::Text}}},
    };
    return all;
}

const TableDef *table(const QString &name)
{
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const FieldDef *field(const TableDef &table, const QString &name)
{
    for (const FieldDef &f : table.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString quoted(const QString &name)
{
    return u'[' + name + u']';
}

QStringList createStatements()
{
    QStringList out;
    for (const TableDef &t : tables()) {
        QStringList columns;
        for (const FieldDef &f : t.fields)
            columns << quoted(f.name)
                    + (f.kind == FieldKind::Number ? QStringLiteral(" REAL") : QStringLiteral(" TEXT"));
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), columns.join(QStringLiteral(", ")));
    }
    // Browsers and the search open in date order; routes are listed by name.
    out << QStringLiteral("CREATE INDEX [Rad Training Datum] ON [Rad Training] ([Datum])")
        << QStringLiteral("CREATE INDEX [NeuRennen Datum] ON [NeuRennen] ([Datum])")
        << QStringLiteral("CREATE INDEX [ErgoTest Datum] ON [ErgoTest] ([Datum])")
        << QStringLiteral("CREATE INDEX [Strecken Strecke] ON [Strecken] ([Strecke])");
    return out;
}

} // namespace schema
