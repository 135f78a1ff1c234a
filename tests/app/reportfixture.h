/*
 * Gives report tests one path from a template name to laid-out pages. fill() puts the sample rows
 * into a test's database, load() reads and parses a template file, and render() builds a document
 * from the two through the read-only connection. Rows therefore have to be inserted before
 * render() is called. Failures come back as an empty result plus an optional message, so a test
 * can print the reason.
 */
#pragma once
// A small diary of hand-made rows shared by the report tests, and helpers to
// render a shipped template.

#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "report/reportengine.h"
#include "ui/failuretext.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace reportfixture {

using namespace Qt::StringLiterals;

inline QString templatesDir()
{
    return sourcePath(u"reports"_s);
}

inline const QStringList &templateNames()
{
    static const QStringList all = {u"Tagebu.rpt"_s, u"KMg.rpt"_s, u"Ming.rpt"_s, u"strecken.rpt"_s,
        u"mtbtp.rpt"_s, u"TPlan2.rpt"_s, u"TPlan3.rpt"_s, u"renn.rpt"_s, u"ergo.rpt"_s};
    return all;
}

// Six rides in three months (one without minutes), four routes, three races, two tests.
inline void fill(TestContext &t)
{
    // The statements name no columns, so each value list has to follow its table's column order.
    // The rides lie in 2024 and 2025, and the layout test counts on this: KMg.rpt gives two
    // charts, and three once a ride of 2023 is added.
    t.exec({
        u"INSERT INTO [Rad Training] VALUES ('2024-03-02', 'Hausrunde', 'RR', 42.5, 90, 165, "
        "'Gegenwind')"_s,
        u"INSERT INTO [Rad Training] VALUES ('2024-03-09', 'Waldrunde', 'MTB', 28, 100, 172, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('2024-03-16', 'Hausrunde', 'RR', 45, 85, NULL, 'Sonne')"_s,
        u"INSERT INTO [Rad Training] VALUES ('2024-04-06', 'Talsperre', 'RR', 80, 160, 170, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('2024-04-20', 'Waldrunde', 'MTB', 31.5, NULL, 160, NULL)"_s,
        u"INSERT INTO [Rad Training] VALUES ('2025-01-05', 'hausrunde', 'RR', 40, 80, 158, NULL)"_s,
        u"INSERT INTO Strecken VALUES ('Hausrunde', 'RR', 42, 350)"_s,
        u"INSERT INTO Strecken VALUES ('Waldrunde', 'MTB', 29, 600)"_s,
        u"INSERT INTO Strecken VALUES ('Talsperre', 'RR', 80, 900)"_s,
        u"INSERT INTO Strecken VALUES ('Feldberg', 'RR', 95, 1400)"_s,
        u"INSERT INTO NeuRennen VALUES ('2024-05-12', 150, 12, 'Müller', 'nass', 140, 7, "
        "'Rund um Köln', 'RR')"_s,
        u"INSERT INTO NeuRennen VALUES ('2024-06-30', 95, 3, 'Schmidt', NULL, 92, 3, 'Eifel-MTB', 'MTB')"_s,
        u"INSERT INTO NeuRennen VALUES ('2025-04-13', 200, 25, 'Weber', NULL, 180, 11, 'Hennef', 'RR')"_s,
        u"INSERT INTO ErgoTest VALUES ('2024-02-01', 'Köln', 188, 320, 168, 260, 145, 200, 4.27, 4800, "
        "64, 75, 'sehr gut', NULL)"_s,
        u"INSERT INTO ErgoTest VALUES ('2024-09-01', 'Bonn', 186, 340, 170, 280, 148, 215, 4.59, 5000, "
        "67.6, 74, 'ausgezeichnet', 'nach Urlaub')"_s,
    });
}

// An unopenable file and a template that does not parse both give nullopt. The message is written
// only on failure and only if error is not null.
inline std::optional<report::Template> load(const QString &name, QString *error = nullptr)
{
    QFile file(templatesDir() + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"cannot open "_s + file.fileName();
        return std::nullopt;
    }
    auto parsed = report::parseTemplate(file.readAll());
    if (!parsed) {
        if (error)
            *error = templateFaultText(parsed.error(), name);
        return std::nullopt;
    }
    return std::move(*parsed);
}

inline std::unique_ptr<report::Document> render(TestContext &t, const QString &name, QString *error)
{
    const auto tpl = load(name, error);
    if (!tpl)
        return nullptr;
    // The fixed date keeps the result independent of the day the tests run.
    auto doc = report::build(*tpl, t.database->readOnlyConnection(), QDate(2026, 12, 15));
    if (!doc) {
        if (error)
            *error = buildFaultText(doc.error(), name);
        return nullptr;
    }
    // The result holds a unique_ptr, which cannot be copied, so ownership is moved out to the
    // caller.
    return std::move(*doc);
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
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return {};
    QProcess p;
    // The final "-" sends the text to standard output, where it is read below, instead of to a
    // file.
    p.start(tool, {u"-layout"_s, path, u"-"_s});
    // Waits at most 30 seconds, so a hanging tool cannot block the test run for good.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reportfixture
