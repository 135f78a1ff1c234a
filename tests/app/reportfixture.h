#pragma once
// A small diary of hand-made rows shared by the report tests, and helpers to
// render a shipped template.

#include "common/testcontext.h"
#include "report/reportengine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace reportfixture {

inline QString templatesDir()
{
    return QStringLiteral(SPURWERK_SOURCE_DIR) + QStringLiteral("/reports");
}

inline const QStringList &templateNames()
{
    static const QStringList all
        = {QStringLiteral("Tagebu.rpt"), QStringLiteral("KMg.rpt"), QStringLiteral("Ming.rpt"),
            QStringLiteral("strecken.rpt"), QStringLiteral("mtbtp.rpt"), QStringLiteral("TPlan2.rpt"),
            QStringLiteral("TPlan3.rpt"), QStringLiteral("renn.rpt"), QStringLiteral("ergo.rpt")};
    return all;
}

// Six rides in three months (one without minutes), four routes, three races, two tests.
inline void fill(TestContext &t)
{
    t.exec({
        QStringLiteral("INSERT INTO [Rad Training] VALUES ('2024-03-02', 'Hausrunde', 'RR', 42.5, 90, 165, "
                       "'Gegenwind')"),
        QStringLiteral(
            "INSERT INTO [Rad Training] VALUES ('2024-03-09', 'Waldrunde', 'MTB', 28, 100, 172, NULL)"),
        QStringLiteral(
            "INSERT INTO [Rad Training] VALUES ('2024-03-16', 'Hausrunde', 'RR', 45, 85, NULL, 'Sonne')"),
        QStringLiteral(
            "INSERT INTO [Rad Training] VALUES ('2024-04-06', 'Talsperre', 'RR', 80, 160, 170, NULL)"),
        QStringLiteral(
            "INSERT INTO [Rad Training] VALUES ('2024-04-20', 'Waldrunde', 'MTB', 31.5, NULL, 160, NULL)"),
        QStringLiteral(
            "INSERT INTO [Rad Training] VALUES ('2025-01-05', 'hausrunde', 'RR', 40, 80, 158, NULL)"),
        QStringLiteral("INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 350)"),
        QStringLiteral("INSERT INTO Strecken VALUES ('Waldrunde', 'MTB', 29, 600)"),
        QStringLiteral("INSERT INTO Strecken VALUES ('Talsperre', 'RR', 80, 900)"),
        QStringLiteral("INSERT INTO Strecken VALUES ('Feldberg', 'RR', 95, 1400)"),
        QStringLiteral("INSERT INTO NeuRennen VALUES ('2024-05-12', 150, 12, 'Müller', 'nass', 140, 7, "
                       "'Rund um Köln', 'RR')"),
        QStringLiteral(
            "INSERT INTO NeuRennen VALUES ('2024-06-30', 95, 3, 'Schmidt', NULL, 92, 3, 'Eifel-MTB', 'MTB')"),
        QStringLiteral(
            "INSERT INTO NeuRennen VALUES ('2025-04-13', 200, 25, 'Weber', NULL, 180, 11, 'Hennef', 'RR')"),
        QStringLiteral(
            "INSERT INTO ErgoTest VALUES ('2024-02-01', 'Köln', 188, 320, 168, 260, 145, 200, 4.27, 4800, "
            "64, 75, 'sehr gut', NULL)"),
        QStringLiteral(
            "INSERT INTO ErgoTest VALUES ('2024-09-01', 'Bonn', 186, 340, 170, 280, 148, 215, 4.59, 5000, "
            "67.6, 74, 'ausgezeichnet', 'nach Urlaub')"),
    });
}

inline std::optional<report::Template> load(const QString &name, QString *error = nullptr)
{
    QFile file(templatesDir() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open ") + file.fileName();
        return std::nullopt;
    }
    return report::parseTemplate(file.readAll(), error);
}

inline std::unique_ptr<report::Document> render(TestContext &t, const QString &name, QString *error)
{
    const auto tpl = load(name, error);
    if (!tpl)
        return nullptr;
    return report::build(*tpl, t.database->readOnlyConnection(), QDate(2026, 12, 15), error);
}

// Items of one kind, in page order.
inline QList<report::Item> items(const report::Document &doc, report::ItemKind kind)
{
    QList<report::Item> out;
    for (const report::Page &page : doc.pages)
        for (const report::Item &item : page.items)
            if (item.kind == kind)
                out << item;
    return out;
}

// The text of a PDF as pdftotext -layout gives it; empty when the tool is missing.
inline QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reportfixture
