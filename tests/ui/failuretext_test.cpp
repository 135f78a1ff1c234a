// The German texts made from the kinds that core and data answer with: why a device file
// cannot be read, the diary's failures, a record window's failed step, a refused report
// template, a report that could not be made, and the import preview's states and sports; and
// for every kind of these a text of its own.

#include "ui/failuretext.h"
#include "ui/importtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Pins down the exact wording of the failure messages by comparing whole strings, line breaks
// included. The functions ending in _data fill tables, and Qt Test runs the slot of the same name
// once for each row, so the values streamed into a row must follow the order and types of the
// columns. The template test goes further back than the others: it parses a faulty JSON text and
// checks both the kind of fault found and the message made from it. The test over the enum ranges
// complements the tables, because it walks the values by number and compares the texts with each
// other instead of with a fixed wording.
class FailureTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFailures_data()
    {
        using Kind = ReadFailure::Kind;
        QTest::addColumn<ReadFailure>("failure");
        QTest::addColumn<QString>("text");
        // Taking ReadFailure by value lets the rows write a bare braced list: the kind, then a
        // name, then a number. Members left out keep their defaults, which is enough for kinds
        // whose text has no variable part.
        const auto row = [](const char *name, ReadFailure failure, const QString &text) {
            QTest::newRow(name) << failure << text;
        };
        row("cannot open", {Kind::CannotOpen}, u"Datei lässt sich nicht öffnen"_s);
        // The empty braces skip the name so that 64 lands in the number, which this kind prints as
        // a size in megabytes. The same member serves as a line number for BadXml below.
        row("too large", {Kind::TooLarge, {}, 64}, u"Datei ist zu groß (über 64 MB)"_s);
        row("cannot read all", {Kind::CannotReadAll}, u"Datei lässt sich nicht ganz lesen"_s);
        row("unknown format", {Kind::UnknownFormat},
            u"unbekanntes Dateiformat (erwartet: .fit, .gpx, .tcx)"_s);
        row("empty", {Kind::Empty}, u"Datei ist leer"_s);
        // The format's name comes from the failure and not from the kind, so one kind gives two
        // texts: "GPX" here and "TCX" in the next row.
        row("gpx no xml", {Kind::NotXml, u"GPX"_s}, u"keine GPX-Datei (kein gültiges XML)"_s);
        row("tcx no xml", {Kind::NotXml, u"TCX"_s}, u"keine TCX-Datei (kein gültiges XML)"_s);
        // The name passed in fills just the first part of this text; the part in brackets names
        // both formats whichever one was expected.
        row("other xml", {Kind::NeitherGpxNorTcx, u"GPX"_s}, u"keine GPX-Datei (weder GPX noch TCX)"_s);
        // With the number 1 the text ends in "Zeile 1", and with 12 in the next row in "Zeile 12",
        // so the line reaches the message unchanged, without an offset.
        row("bad gpx", {Kind::BadXml, u"GPX"_s, 1}, u"keine gültige GPX-Datei (XML-Fehler in Zeile 1)"_s);
        row("bad tcx", {Kind::BadXml, u"TCX"_s, 12}, u"keine gültige TCX-Datei (XML-Fehler in Zeile 12)"_s);
        row("no points", {Kind::NoTrackPoints}, u"keine Trackpunkte in der Datei"_s);
        row("planned", {Kind::PlannedRoute}, u"geplante Route, keine aufgezeichnete Fahrt"_s);
        row("no lap", {Kind::NoTimedLap}, u"keine Runde mit Startzeit in der Datei"_s);
        row("no fit", {Kind::NotFit}, u"keine FIT-Datei"_s);
        row("id missing", {Kind::FitIdMissing}, u"FIT-Dateikopf beschädigt (Kennung fehlt)"_s);
        row("data at the end", {Kind::UnknownDataAtEnd}, u"Datei beschädigt (unbekannte Daten am Ende)"_s);
        row("header", {Kind::FitHeaderDamaged}, u"FIT-Dateikopf beschädigt"_s);
        row("incomplete", {Kind::Incomplete}, u"Datei ist unvollständig"_s);
        row("header crc", {Kind::FitHeaderChecksum}, u"FIT-Dateikopf beschädigt (Prüfsumme falsch)"_s);
        row("shorter", {Kind::ShorterThanHeader},
            u"Datei ist unvollständig (kürzer als im Dateikopf angegeben)"_s);
        row("crc", {Kind::Checksum}, u"Datei beschädigt (Prüfsumme falsch)"_s);
        row("byte order", {Kind::UnknownByteOrder}, u"FIT-Daten beschädigt (unbekannte Bytereihenfolge)"_s);
        row("no definition", {Kind::MessageWithoutDefinition},
            u"FIT-Daten beschädigt (Nachricht ohne Definition)"_s);
        row("ends in a message", {Kind::EndsInMessage},
            u"Datei ist unvollständig (endet mitten in einer Nachricht)"_s);
        row("no ride", {Kind::NoRide}, u"keine Fahrt in der Datei (weder Einheit noch Aufzeichnung)"_s);
    }
    void readFailures()
    {
        QFETCH(ReadFailure, failure);
        // QTEST compares the result with the current row's value in the column "text", which is
        // why that column is not fetched here.
        QTEST(readFailureText(failure), "text");
    }

    // The diary's kinds, each naming the file; the windows add what failed before it.
    void diaryFailures_data()
    {
        QTest::addColumn<diary::Failure>("failure");
        QTest::addColumn<QString>("text");
        using F = diary::Failure;
        // No failure gives an empty text, so a caller can pass the value on without asking first.
        // This is also why the loop over the diary's kinds further down starts at Busy.
        QTest::newRow("none") << F::None << QString();
        QTest::newRow("busy")
            << F::Busy
            << u"Die Datenbank /daten/Spur.mdb wird gerade von einem anderen Programm benutzt.\r\n"
               "Bitte später noch einmal versuchen."_s;
        QTest::newRow("full") << F::Full << u"Der Datenträger der Datenbank /daten/Spur.mdb ist voll."_s;
        QTest::newRow("read-only")
            << F::ReadOnly
            << u"Die Datenbank /daten/Spur.mdb oder ihr Ordner ist schreibgeschützt oder nicht beschreibbar."_s;
        QTest::newRow("damaged")
            << F::Damaged
            << u"Die Datei /daten/Spur.mdb ist keine Spurwerk-Datenbank oder sie ist beschädigt.\r\n"
               "Spurwerk verändert sie nicht."_s;
        QTest::newRow("missing") << F::Missing << u"Die Datenbank /daten/Spur.mdb wurde nicht gefunden."_s;
        QTest::newRow("old format") << F::OldFormat
                                    << u"Die Datenbank /daten/Spur.mdb liegt noch im alten Format vor.\r\n"
                                       "Spurwerk kann sie so nicht öffnen und verändert sie nicht."_s;
        QTest::newRow("newer")
            << F::Newer
            << u"Die Datenbank /daten/Spur.mdb wurde von einer neueren Spurwerk-Version geschrieben.\r\n"
               "Diese Version kann sie nicht öffnen und verändert sie nicht."_s;
        QTest::newRow("other")
            << F::Other << u"Die Datenbank /daten/Spur.mdb kann nicht gelesen oder geschrieben werden."_s;
    }
    void diaryFailures()
    {
        QFETCH(diary::Failure, failure);
        // The path is a fixed argument and no file has to exist there, as the texts are made from
        // the kind and the path alone.
        QTEST(diary::failureText(failure, u"/daten/Spur.mdb"_s), "text");
    }

    void recordFaults_data()
    {
        QTest::addColumn<RecordFault>("fault");
        QTest::addColumn<QString>("text");
        using Step = RecordFault::Step;
        // Shared by three rows to show how the texts are put together: a failed read shows the
        // diary's sentence alone, while a failed store or delete puts its own sentence and a line
        // break before it.
        const QString full = u"Der Datenträger der Datenbank /daten/Spur.mdb ist voll."_s;
        QTest::newRow("none") << RecordFault() << QString();
        QTest::newRow("read") << RecordFault(Step::Read, diary::Failure::Full) << full;
        // The value typed and the field's name go into the text, and the last argument picks the
        // expected type: true gives "Datum erwartet", false in the next row gives "Zahl erwartet".
        // The diary's failure is None, since the value fails before the diary is involved.
        QTest::newRow("a date") << RecordFault(Step::Convert, diary::Failure::None, u"31.2."_s, u"Datum"_s,
            true) << u"Der Wert \"31.2.\" passt nicht in das Feld Datum (Datum erwartet)."_s;
        QTest::newRow("a number") << RecordFault(Step::Convert, diary::Failure::None, u"x"_s, u"KM"_s, false)
                                  << u"Der Wert \"x\" passt nicht in das Feld KM (Zahl erwartet)."_s;
        QTest::newRow("store") << RecordFault(Step::Store, diary::Failure::Full)
                               << u"Der Datensatz konnte nicht gespeichert werden.\r\n"_s + full;
        // The step decides this text by itself. Failure::Other is passed along, yet its sentence
        // about a database that cannot be read or written must not appear.
        QTest::newRow("vanished")
            << RecordFault(Step::Vanished, diary::Failure::Other)
            << u"Der Datensatz konnte nicht gespeichert werden.\r\nEr wurde inzwischen "
               "gelöscht, in einem anderen Fenster oder von einem anderen Programm. Die "
               "eingegebenen Werte bleiben sichtbar, bis Sie den Datensatz verlassen."_s;
        QTest::newRow("delete") << RecordFault(Step::Delete, diary::Failure::Full)
                                << u"Der Datensatz konnte nicht gelöscht werden.\r\n"_s + full;
    }
    void recordFaults()
    {
        QFETCH(RecordFault, fault);
        QTEST(recordFaultText(fault, u"/daten/Spur.mdb"_s), "text");
    }

    // Every fault the template parser finds, from a small template with that fault to the
    // message the report's caller shows.
    void templateFaults_data()
    {
        using Kind = report::TemplateFault::Kind;
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<report::TemplateFault::Kind>("kind");
        QTest::addColumn<QString>("text");
        // One JSON member without braces, so that the builders below can put it first in a section
        // and add further members after a comma. The query yields two fields, a and b; the
        // sections built by withTotals show a alone as a column.
        const QByteArray table = R"("query": "SELECT 1 AS a, 2 AS b")";
        // Wraps a section in an otherwise valid template, so that the fault under test is the one
        // the parser meets. The return type is spelled out because, where QT_USE_QSTRINGBUILDER is
        // set, the sum is an unevaluated expression object and not yet a QByteArray.
        const auto withSection = [](const QByteArray &section) -> QByteArray {
            return R"({"title": "x", "sections": [)" + section + "]}";
        };
        // The column {"field": "a"} becomes a section with the query and "columns": [{"field":
        // "a"}], which withSection then wraps in the template. The argument is one complete JSON
        // object, as the square brackets are added here.
        const auto withColumn = [&](const QByteArray &column) -> QByteArray {
            return withSection("{" + table + R"(, "columns": [)" + column + "]}");
        };
        // The sum line goes in as a bare object, not in an array as columns do. The section has
        // exactly one column, a, which the rows on unknown columns rely on.
        const auto withTotals = [&](const QByteArray &totals) -> QByteArray {
            return withSection("{" + table + R"(, "columns": [{"field": "a"}], "totals": )" + totals + "}");
        };
        // This section has a chart and no columns. The rows using it expect the chart's own fault,
        // so NoColumns must not be reported in its place.
        const auto withChart = [&](const QByteArray &chart) -> QByteArray {
            return withSection("{" + table + R"(, "chart": )" + chart + "}");
        };
        // A section without faults, for the rows whose fault lies in the template's outer object
        // or in a parameter.
        const QByteArray okSection = "{" + table + R"(, "columns": [{"field": "a"}]})";
        // Adds the heading line that these messages share, so the rows spell out just the reason.
        // Kind and text are both stored, because a right text could otherwise hide a wrong kind.
        const auto row = [](const char *name, const QByteArray &json, Kind kind, const QString &why) {
            QTest::newRow(name) << json << kind
                                << u"Die Berichtsvorlage \"Tagebu.rpt\" ist fehlerhaft:\r\n"_s + why;
        };
        // The text breaks off after ten characters, an opening brace, the seven of "title" with
        // its quotes, a colon and a blank, hence "Zeichen 10". The English words are the JSON
        // parser's own, set into the German sentence, so a change in its wording shows up in this
        // row.
        row("not json", R"({"title": )", Kind::NotJson,
            u"Sie ist kein gültiges JSON (Zeichen 10: unterminated object)."_s);
        row("no object", R"(["x"])", Kind::NotAnObject, u"Sie enthält kein JSON-Objekt."_s);
        row("title no text", R"({"title": 1, "sections": [)" + okSection + "]}", Kind::NotText,
            u"\"title\" muss ein Text sein."_s);
        // A number written as a string is refused and not converted: "3" in quotes fails although
        // 3 would be a valid width.
        row("width no number", withColumn(R"({"field": "a", "width": "3"})"), Kind::NotNumber,
            u"\"width\" muss eine Zahl sein."_s);
        // From here on, one row for each kind of object that can hold a misspelt key. The message
        // quotes the key and tells the place, so a new kind of object in a template needs its own
        // place name and a row here.
        row("unknown key in the template",
            R"({"title": "x", "subtitel": "y", "sections": [)" + okSection + "]}", Kind::UnknownKey,
            u"Unbekannter Schlüssel \"subtitel\" in der Vorlage."_s);
        row("unknown key in a parameter",
            R"({"title": "x", "parameters": [{"name": "p", "qeury": "SELECT 1"}], "sections": [)" + okSection
                + "]}",
            Kind::UnknownKey, u"Unbekannter Schlüssel \"qeury\" in einem Parameter."_s);
        row("unknown key in a section",
            withSection("{" + table + R"(, "heding": "x", "columns": [{"field": "a"}]})"), Kind::UnknownKey,
            u"Unbekannter Schlüssel \"heding\" in einem Abschnitt."_s);
        // The correct "rows" is present as well, so the stray "row" beside it must be reported in
        // its own right and not as missing data.
        row("unknown key in fixed rows",
            withSection(
                R"({"data": {"fields": ["a"], "rows": [[1]], "row": []}, "columns": [{"field": "a"}]})"),
            Kind::UnknownKey, u"Unbekannter Schlüssel \"row\" in festen Zeilen."_s);
        row("unknown key in a column", withColumn(R"({"field": "a", "widht": 3})"), Kind::UnknownKey,
            u"Unbekannter Schlüssel \"widht\" in einer Spalte."_s);
        row("unknown key in a grouping",
            withSection(
                "{" + table + R"(, "columns": [{"field": "a"}], "group": {"field": "a", "bi": "month"}})"),
            Kind::UnknownKey, u"Unbekannter Schlüssel \"bi\" in der Gruppierung."_s);
        row("unknown key in a sum line", withTotals(R"({"lable": "Summe"})"), Kind::UnknownKey,
            u"Unbekannter Schlüssel \"lable\" in einer Summenzeile."_s);
        row("unknown key in a sum", withTotals(R"({"cells": [{"column": "a", "fromat": "0.0"}]})"),
            Kind::UnknownKey, u"Unbekannter Schlüssel \"fromat\" in einem Summenwert."_s);
        row("unknown key in a chart",
            withChart(R"({"category": "a", "series": [{"field": "b"}], "stapled": true})"), Kind::UnknownKey,
            u"Unbekannter Schlüssel \"stapled\" in einem Diagramm."_s);
        row("unknown key in a series",
            withChart(R"({"category": "a", "series": [{"field": "b", "colour": "red"}]})"), Kind::UnknownKey,
            u"Unbekannter Schlüssel \"colour\" in einer Diagrammreihe."_s);
        // Orientation and alignment share the German word "Ausrichtung", so this message and the
        // next differ just in the value they quote. The kind column is what tells the two faults
        // apart.
        row("unknown orientation",
            R"({"title": "x", "orientation": "sideways", "sections": [)" + okSection + "]}",
            Kind::UnknownOrientation, u"Unbekannte Ausrichtung \"sideways\"."_s);
        row("unknown alignment", withColumn(R"({"field": "a", "align": "middle"})"), Kind::UnknownAlignment,
            u"Unbekannte Ausrichtung \"middle\"."_s);
        row("unknown format", withColumn(R"({"field": "a", "format": "xyz"})"), Kind::UnknownFormat,
            u"Unbekanntes Format \"xyz\"."_s);
        // The column is named by its header, "KM", and not by its field, "a". A width of 0 counts
        // as no width.
        row("no width", withColumn(R"({"field": "a", "header": "KM", "width": 0})"), Kind::NoWidth,
            u"Die Spalte \"KM\" hat keine Breite."_s);
        row("range of three fields", withColumn(R"({"range": ["a", "b", "a"]})"), Kind::RangeNotTwoFields,
            u"Ein Bereich nennt genau zwei Felder."_s);
        row("column without field", withColumn(R"({"header": "KM"})"), Kind::ColumnWithoutField,
            u"Die Spalte \"KM\" nennt kein Feld."_s);
        // The field b is in the query's result but is not a column of this section. The fault
        // shows that a sum is looked up among the section's columns and not among the query's
        // fields.
        row("sum under an unknown name", withTotals(R"({"cells": [{"column": "b"}]})"), Kind::UnknownColumn,
            u"Die Summe steht unter einer unbekannten Spalte \"b\"."_s);
        // A column can also be given by number. The section has one column, so 3 is out of range,
        // and the number is quoted in the message like a name.
        row("sum under an unknown number", withTotals(R"({"cells": [{"column": 3}]})"), Kind::UnknownColumn,
            u"Die Summe steht unter einer unbekannten Spalte \"3\"."_s);
        row("unknown aggregate", withTotals(R"({"cells": [{"column": "a", "aggregate": "median"}]})"),
            Kind::UnknownAggregate, u"Unbekannte Zusammenfassung \"median\"."_s);
        row("ratio without denominator", withTotals(R"({"cells": [{"column": "a", "aggregate": "ratio"}]})"),
            Kind::RatioWithoutDenominator, u"Ein Verhältnis braucht einen Nenner (\"denominator\")."_s);
        row("chart without series", withChart(R"({"category": "a"})"), Kind::ChartWithoutSeries,
            u"Ein Diagramm braucht eine Kategorie und mindestens eine Reihe."_s);
        // A height of 59.5 lies just under the limit of 60 and must fail. Rounding it to a whole
        // number before the comparison would give 60 and let it pass.
        row("chart too low", withChart(R"({"category": "a", "series": [{"field": "b"}], "height": 59.5})"),
            Kind::ChartTooLow, u"Ein Diagramm ist mindestens 60 Punkte hoch."_s);
        // The first row has its two values and the second has one, which gives "1 statt 2". A
        // check of the first row alone would miss the fault.
        row("fixed row too short",
            withSection(
                R"({"data": {"fields": ["a", "b"], "rows": [[1, 2], [3]]}, "columns": [{"field": "a"}]})"),
            Kind::FixedRowSize, u"Eine feste Zeile hat 1 statt 2 Werte."_s);
        // Both sources at once and, in the next row, no source at all are the same fault with the
        // same text: a section needs exactly one of the two.
        row("query and fixed rows",
            withSection(
                "{" + table + R"(, "data": {"fields": ["a"], "rows": [[1]]}, "columns": [{"field": "a"}]})"),
            Kind::NeitherQueryNorRows, u"Ein Abschnitt braucht entweder eine Abfrage oder feste Zeilen."_s);
        row("neither query nor fixed rows", withSection(R"({"columns": [{"field": "a"}]})"),
            Kind::NeitherQueryNorRows, u"Ein Abschnitt braucht entweder eine Abfrage oder feste Zeilen."_s);
        row("no columns", withSection("{" + table + "}"), Kind::NoColumns, u"Ein Abschnitt ohne Spalten."_s);
        row("unknown grouping",
            withSection(
                "{" + table + R"(, "columns": [{"field": "a"}], "group": {"field": "a", "by": "week"}})"),
            Kind::UnknownGrouping, u"Unbekannte Gruppierung \"week\"."_s);
        row("grouping without field",
            withSection("{" + table + R"(, "columns": [{"field": "a"}], "group": {"by": "month"}})"),
            Kind::GroupWithoutField, u"Die Gruppierung nennt kein Feld."_s);
        row("no title", R"({"sections": [)" + okSection + "]}", Kind::NoTitle, u"Sie nennt keinen Titel."_s);
        row("no section", R"({"title": "x", "sections": []})", Kind::NoSection,
            u"Sie enthält keinen Abschnitt."_s);
    }
    void templateFaults()
    {
        QFETCH(QByteArray, json);
        const auto parsed = report::parseTemplate(json);
        // Has to come before the error is read: a result that holds a template has no error to ask
        // for, and QVERIFY leaves the function when the parse succeeds unexpectedly.
        QVERIFY(!parsed);
        // Checked before the text, so that a failure here points to the parser and a failure in
        // the next line to the wording.
        QTEST(parsed.error().kind, "kind");
        QTEST(templateFaultText(parsed.error(), u"Tagebu.rpt"_s), "text");
    }

    // A report the engine could not make from its template, for each kind of fault.
    void buildFaults_data()
    {
        using Kind = report::BuildFault::Kind;
        QTest::addColumn<report::BuildFault>("fault");
        QTest::addColumn<QString>("text");
        const QString head = u"Der Bericht \"Tagebu.rpt\" kann nicht erstellt werden.\r\n"_s;
        // Two files are involved: the heading names the template passed to buildFaultText, while
        // the diary's path travels inside the fault and goes into the diary's own sentence.
        QTest::newRow("diary") << report::BuildFault {Kind::Diary, diary::Failure::Full, u"/daten/Spur.mdb"_s}
                               << head + u"Der Datenträger der Datenbank /daten/Spur.mdb ist voll."_s;
        QTest::newRow("writes") << report::BuildFault {Kind::Writes}
                                << head
                + u"Eine Abfrage der Vorlage will die Datenbank verändern; Berichte lesen nur."_s;
        QTest::newRow("not open") << report::BuildFault {Kind::NotOpen}
                                  << head + u"Die Datenbank ist nicht geöffnet."_s;
        QTest::newRow("query fails") << report::BuildFault {Kind::QueryFails}
                                     << head + u"Eine Abfrage der Vorlage lässt sich nicht ausführen."_s;
        // The two empty pairs of braces stand for the diary's failure and path, which this kind
        // does not use, so that the name lands in the fourth member.
        QTest::newRow("missing field") << report::BuildFault {Kind::MissingField, {}, {}, u"KM"_s}
                                       << head + u"Das Feld \"KM\" fehlt in der Abfrage."_s;
        QTest::newRow("unset value") << report::BuildFault {Kind::UnsetValue, {}, {}, u"faktor"_s}
                                     << head + u"Der Wert \"faktor\" ist nicht bestimmt."_s;
    }
    void buildFaults()
    {
        QFETCH(report::BuildFault, fault);
        QTEST(buildFaultText(fault, u"Tagebu.rpt"_s), "text");
    }

    // Every kind of every fault has a text of its own, none empty, and each names the file it
    // is about: a slip that drops a case from a switch, or gives two kinds one text, shows here.
    void everyKindHasItsOwnText_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("named"); // what each text must name, by index; empty: nothing

        const QString diaryPath = u"/daten/Spur.mdb"_s;
        // The two lists grow in step: the entry in "named" at an index belongs to the text at the
        // same index. A loop that adds to one must add to the other.
        QStringList texts, named;
        // Counting through the values relies on the enum having no gaps and on Busy and Other
        // being the ends of the range. A kind added after Other is not reached until the bound is
        // moved; the same holds for the last value in the loops below.
        for (int k = int(diary::Failure::Busy); k <= int(diary::Failure::Other); ++k) {
            texts << diary::failureText(diary::Failure(k), diaryPath);
            named << diaryPath;
        }
        QTest::newRow("the diary's kinds") << texts << named;

        // The row has stored its own copies of the lists, so they can be emptied and used again
        // for the next group.
        texts.clear();
        named.clear();
        for (int k = int(ReadFailure::Kind::CannotOpen); k <= int(ReadFailure::Kind::NoRide); ++k) {
            // The same name and number go to each kind, so two texts can differ just by their
            // wording. Different sample values could hide two kinds that share one sentence.
            texts << readFailureText({ReadFailure::Kind(k), u"GPX"_s, 1});
            named << QString(); // the import preview shows the file's name beside it
        }
        QTest::newRow("a device file's faults") << texts << named;

        texts.clear();
        named.clear();
        for (int s = int(RecordFault::Step::Read); s <= int(RecordFault::Step::Delete); ++s) {
            const RecordFault::Step step = RecordFault::Step(s);
            // The same full disk is passed for each step. Read then gives the diary's sentence
            // alone, and Store and Delete put different sentences before it, so the texts still
            // differ.
            texts << recordFaultText({step, diary::Failure::Full, u"31.2."_s, u"Datum"_s, true}, diaryPath);
            // A box's text names the field; a record deleted meanwhile names nothing.
            named << (step == RecordFault::Step::Convert  ? u"Datum"_s
                    : step == RecordFault::Step::Vanished ? QString()
                                                          : diaryPath);
        }
        QTest::newRow("a record window's steps") << texts << named;

        texts.clear();
        named.clear();
        using TemplateKind = report::TemplateFault::Kind;
        for (int k = int(TemplateKind::NotJson); k <= int(TemplateKind::NoSection); ++k) {
            // A template's orientation and a column's alignment are both "Ausrichtung" to its
            // author, each text naming the value at fault.
            if (TemplateKind(k) == TemplateKind::UnknownAlignment)
                continue;
            // The remaining members keep their defaults and the name is "x" throughout. With equal
            // names, orientation and alignment would both read "Unbekannte Ausrichtung" with "x",
            // which the uniqueness check would report as a duplicate; hence the skip above.
            report::TemplateFault fault;
            fault.kind = TemplateKind(k);
            fault.name = u"x"_s;
            texts << templateFaultText(fault, u"Tagebu.rpt"_s);
            named << u"Tagebu.rpt"_s;
        }
        QTest::newRow("a template's faults") << texts << named;

        texts.clear();
        named.clear();
        using BuildKind = report::BuildFault::Kind;
        for (int k = int(BuildKind::Diary); k <= int(BuildKind::UnsetValue); ++k) {
            texts << buildFaultText({BuildKind(k), diary::Failure::Busy, diaryPath, u"x"_s}, u"Tagebu.rpt"_s);
            named << u"Tagebu.rpt"_s;
        }
        QTest::newRow("a report's faults") << texts << named;
    }
    void everyKindHasItsOwnText()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, named);
        // With an empty list the loop below would check nothing and the row would pass. More than
        // one text is needed for the comparison to mean anything.
        QVERIFY(texts.size() > 1);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // The number in the message is the index in the list and not the enum's value: in the
            // diary's row 0 stands for Busy, and in the template's row the entries after the
            // skipped kind are one lower.
            QVERIFY2(!texts[i].trimmed().isEmpty(), qPrintable(u"kind %1 has no text"_s.arg(i)));
            // indexOf finds the first equal text, so it returns i just when no earlier entry is
            // the same. If entries 2 and 5 were equal, the check would fail at i = 5 and name
            // both. The text is inserted last, so a percent sign in it cannot be taken for a
            // placeholder.
            QVERIFY2(texts.indexOf(texts[i]) == i,
                qPrintable(u"kinds %1 and %2: \"%3\""_s.arg(texts.indexOf(texts[i])).arg(i).arg(texts[i])));
            // An empty entry in "named" passes for whatever text, because each string contains the
            // empty string.
            QVERIFY2(texts[i].contains(named[i]), qPrintable(texts[i]));
        }
    }

    void importStates_data()
    {
        QTest::addColumn<ImportRow::State>("state");
        QTest::addColumn<QString>("text");
        QTest::newRow("new") << ImportRow::State::New << u"neu"_s;
        QTest::newRow("in the diary") << ImportRow::State::InDiary << u"schon im Tagebuch"_s;
        QTest::newRow("in the selection") << ImportRow::State::InSelection << u"schon in dieser Auswahl"_s;
        QTest::newRow("no ride") << ImportRow::State::NotCycling << u"keine Radfahrt"_s;
        QTest::newRow("empty") << ImportRow::State::Empty << u"leer"_s;
        QTest::newRow("planned") << ImportRow::State::Planned
                                 << u"geplante Route, keine aufgezeichnete Fahrt"_s;
        QTest::newRow("unreadable") << ImportRow::State::Unreadable
                                    << u"nicht lesbar: keine gültige GPX-Datei (XML-Fehler in Zeile 1)"_s;
    }
    void importStates()
    {
        QFETCH(ImportRow::State, state);
        ImportRow row;
        row.state = state;
        // The reason is set for each state, not just for Unreadable. The other rows thereby show
        // that a leftover reason does not leak into their texts, while Unreadable adds the
        // reason's text after "nicht lesbar: ".
        row.reason = {ReadFailure::Kind::BadXml, u"GPX"_s, 1};
        QTEST(importtext::stateText(row), "text");
    }

    void sports()
    {
        QCOMPARE(importtext::sportText(u"running"_s), u"Laufen"_s);
        QCOMPARE(importtext::sportText(u"cycling"_s), u"Radfahren"_s);
        // A sport that is known but not translated becomes "andere", whereas an empty name in the
        // next line becomes "unbekannt"; the two cases must not be merged.
        QCOMPARE(importtext::sportText(u"soccer"_s), u"andere"_s);
        QCOMPARE(importtext::sportText(QString()), u"unbekannt"_s);
    }
};

// Supplies main() and runs the private slots. The .moc file is included after it because a class
// with Q_OBJECT defined in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(FailureTextTest)
#include "failuretext_test.moc"
