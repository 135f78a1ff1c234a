/*
 * Turns failure kinds into German texts, one switch per kind type, without touching any file or
 * shared state. The detail functions in the unnamed namespaces give the inner line, and the public
 * functions wrap it in a sentence that names the template. diary::failureText is the shared base:
 * record and report faults that stem from the diary take their wording from it. The switches have
 * no default label, so a compiler can warn about a kind without a text; a value outside the list
 * gives an empty string.
 */
#include "ui/failuretext.h"

#include <QDir>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

namespace {

// Where an unknown key stands, as "Unbekannter Schlüssel … in %1." names it.
QString placeText(report::TemplateFault::Place place)
{
    using Place = report::TemplateFault::Place;
    // The answers are in the dative, because they follow "in" in the sentence that uses them; a
    // new Place needs the same case.
    switch (place) {
    case Place::Template:
        return u"der Vorlage"_s;
    case Place::Parameter:
        return u"einem Parameter"_s;
    case Place::Section:
        return u"einem Abschnitt"_s;
    case Place::FixedRows:
        return u"festen Zeilen"_s;
    case Place::Column:
        return u"einer Spalte"_s;
    case Place::Group:
        return u"der Gruppierung"_s;
    case Place::Totals:
        return u"einer Summenzeile"_s;
    case Place::TotalsCell:
        return u"einem Summenwert"_s;
    case Place::Chart:
        return u"einem Diagramm"_s;
    case Place::Series:
        return u"einer Diagrammreihe"_s;
    }
    return {};
}

// What is wrong with a template, the line under "… ist fehlerhaft:".
QString templateFaultDetail(const report::TemplateFault &fault)
{
    using Kind = report::TemplateFault::Kind;
    switch (fault.kind) {
    // The fault carries only the error code and the offset, so a QJsonParseError is rebuilt to get
    // Qt's wording for the code. The number goes in first; it cannot contain a %2 that the second
    // arg call would fill.
    case Kind::NotJson: {
        QJsonParseError parse;
        parse.offset = int(fault.number);
        parse.error = fault.jsonError;
        return u"Sie ist kein gültiges JSON (Zeichen %1: %2)."_s.arg(fault.number).arg(parse.errorString());
    }
    case Kind::NotAnObject:
        return u"Sie enthält kein JSON-Objekt."_s;
    case Kind::NotText:
        return u"\"%1\" muss ein Text sein."_s.arg(fault.name);
    case Kind::NotNumber:
        return u"\"%1\" muss eine Zahl sein."_s.arg(fault.name);
    // One arg call with both values fills the markers in a single pass, so a key that itself
    // contains "%2" is shown as written. Two chained calls would put the place into it.
    case Kind::UnknownKey:
        return u"Unbekannter Schlüssel \"%1\" in %2."_s.arg(fault.name, placeText(fault.place));
    case Kind::UnknownOrientation:
    case Kind::UnknownAlignment:
        return u"Unbekannte Ausrichtung \"%1\"."_s.arg(fault.name);
    case Kind::UnknownFormat:
        return u"Unbekanntes Format \"%1\"."_s.arg(fault.name);
    case Kind::NoWidth:
        return u"Die Spalte \"%1\" hat keine Breite."_s.arg(fault.name);
    case Kind::RangeNotTwoFields:
        return u"Ein Bereich nennt genau zwei Felder."_s;
    case Kind::ColumnWithoutField:
        return u"Die Spalte \"%1\" nennt kein Feld."_s.arg(fault.name);
    case Kind::UnknownColumn:
        return u"Die Summe steht unter einer unbekannten Spalte \"%1\"."_s.arg(fault.name);
    case Kind::UnknownAggregate:
        return u"Unbekannte Zusammenfassung \"%1\"."_s.arg(fault.name);
    case Kind::RatioWithoutDenominator:
        return u"Ein Verhältnis braucht einen Nenner (\"denominator\")."_s;
    case Kind::ChartWithoutSeries:
        return u"Ein Diagramm braucht eine Kategorie und mindestens eine Reihe."_s;
    case Kind::ChartTooLow:
        // The limit comes from the constant that the sentence quotes, so the text follows when the
        // constant changes.
        return u"Ein Diagramm ist mindestens %1 Punkte hoch."_s.arg(report::minChartHeight);
    case Kind::FixedRowSize:
        // number is what the row has and expected what it needs: 3 and 4 give "Eine feste Zeile
        // hat 3 statt 4 Werte."
        return u"Eine feste Zeile hat %1 statt %2 Werte."_s.arg(fault.number).arg(fault.expected);
    case Kind::NeitherQueryNorRows:
        return u"Ein Abschnitt braucht entweder eine Abfrage oder feste Zeilen."_s;
    case Kind::NoColumns:
        return u"Ein Abschnitt ohne Spalten."_s;
    case Kind::UnknownGrouping:
        return u"Unbekannte Gruppierung \"%1\"."_s.arg(fault.name);
    case Kind::GroupWithoutField:
        return u"Die Gruppierung nennt kein Feld."_s;
    case Kind::NoTitle:
        return u"Sie nennt keinen Titel."_s;
    case Kind::NoSection:
        return u"Sie enthält keinen Abschnitt."_s;
    }
    return {};
}

} // namespace

// The texts are fragments without a full stop, to stand behind the preview's lead-in.
// failure.number changes its meaning with the kind: megabytes for TooLarge, a line for BadXml. The
// XML kinds also name failure.format.
QString readFailureText(const ReadFailure &failure)
{
    using Kind = ReadFailure::Kind;
    switch (failure.kind) {
    case Kind::CannotOpen:
        return u"Datei lässt sich nicht öffnen"_s;
    case Kind::TooLarge:
        return u"Datei ist zu groß (über %1 MB)"_s.arg(failure.number);
    case Kind::CannotReadAll:
        return u"Datei lässt sich nicht ganz lesen"_s;
    case Kind::UnknownFormat:
        return u"unbekanntes Dateiformat (erwartet: .fit, .gpx, .tcx)"_s;
    case Kind::Empty:
        return u"Datei ist leer"_s;
    case Kind::NotXml:
        return u"keine %1-Datei (kein gültiges XML)"_s.arg(failure.format);
    case Kind::NeitherGpxNorTcx:
        return u"keine %1-Datei (weder GPX noch TCX)"_s.arg(failure.format);
    case Kind::BadXml:
        // With format GPX and number 12 this reads "keine gültige GPX-Datei (XML-Fehler in Zeile
        // 12)".
        return u"keine gültige %1-Datei (XML-Fehler in Zeile %2)"_s.arg(failure.format).arg(failure.number);
    case Kind::NoTrackPoints:
        return u"keine Trackpunkte in der Datei"_s;
    case Kind::PlannedRoute:
        return u"geplante Route, keine aufgezeichnete Fahrt"_s;
    case Kind::NoTimedLap:
        return u"keine Runde mit Startzeit in der Datei"_s;
    case Kind::NotFit:
        return u"keine FIT-Datei"_s;
    case Kind::FitIdMissing:
        return u"FIT-Dateikopf beschädigt (Kennung fehlt)"_s;
    case Kind::UnknownDataAtEnd:
        return u"Datei beschädigt (unbekannte Daten am Ende)"_s;
    case Kind::FitHeaderDamaged:
        return u"FIT-Dateikopf beschädigt"_s;
    case Kind::Incomplete:
        return u"Datei ist unvollständig"_s;
    case Kind::FitHeaderChecksum:
        return u"FIT-Dateikopf beschädigt (Prüfsumme falsch)"_s;
    case Kind::ShorterThanHeader:
        return u"Datei ist unvollständig (kürzer als im Dateikopf angegeben)"_s;
    case Kind::Checksum:
        return u"Datei beschädigt (Prüfsumme falsch)"_s;
    case Kind::UnknownByteOrder:
        return u"FIT-Daten beschädigt (unbekannte Bytereihenfolge)"_s;
    case Kind::MessageWithoutDefinition:
        return u"FIT-Daten beschädigt (Nachricht ohne Definition)"_s;
    case Kind::EndsInMessage:
        return u"Datei ist unvollständig (endet mitten in einer Nachricht)"_s;
    case Kind::NoRide:
        return u"keine Fahrt in der Datei (weder Einheit noch Aufzeichnung)"_s;
    }
    return {};
}

namespace diary {

// Every kind but None gives a sentence with the path in it. None gives an empty string, so a
// caller that puts its own line before this text, as recordFaultText does for Store, would end
// with a bare line break.
QString failureText(Failure failure, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Busy:
        // The adjacent literals are one string before _s applies, so arg works on the whole text.
        return u"Die Datenbank %1 wird gerade von einem anderen Programm benutzt.\r\n"
               "Bitte später noch einmal versuchen."_s.arg(file);
    case Failure::Full:
        return u"Der Datenträger der Datenbank %1 ist voll."_s.arg(file);
    case Failure::ReadOnly:
        return u"Die Datenbank %1 oder ihr Ordner ist schreibgeschützt oder nicht beschreibbar."_s.arg(file);
    case Failure::Damaged:
        return u"Die Datei %1 ist keine Spurwerk-Datenbank oder sie ist beschädigt.\r\n"
               "Spurwerk verändert sie nicht."_s.arg(file);
    case Failure::Missing:
        return u"Die Datenbank %1 wurde nicht gefunden."_s.arg(file);
    case Failure::OldFormat:
        return u"Die Datenbank %1 liegt noch im alten Format vor.\r\n"
               "Spurwerk kann sie so nicht öffnen und verändert sie nicht."_s.arg(file);
    case Failure::Newer:
        return u"Die Datenbank %1 wurde von einer neueren Spurwerk-Version geschrieben.\r\n"
               "Diese Version kann sie nicht öffnen und verändert sie nicht."_s.arg(file);
    case Failure::Other:
        return u"Die Datenbank %1 kann nicht gelesen oder geschrieben werden."_s.arg(file);
    }
    return {};
}

} // namespace diary

// The step decides which fields of the fault count: Read, Store and Delete use failure, Convert
// uses text, field and date, and Vanished uses none of them, because its message is the same for
// every record. Read shows the diary's sentence alone; Store and Delete put their own line before
// it.
QString recordFaultText(const RecordFault &fault, const QString &diaryPath)
{
    const QString stored = u"Der Datensatz konnte nicht gespeichert werden."_s;
    switch (fault.step) {
    case RecordFault::Step::None:
        return {};
    case RecordFault::Step::Read:
        return diary::failureText(fault.failure, diaryPath);
    case RecordFault::Step::Convert:
        // A text "abc" in field Gewicht with date false gives: Der Wert "abc" passt nicht in das
        // Feld Gewicht (Zahl erwartet). All three values go into one arg call, so a "%2" within
        // the text stays as it is.
        return u"Der Wert \"%1\" passt nicht in das Feld %2 (%3 erwartet)."_s.arg(
            fault.text, fault.field, fault.date ? u"Datum"_s : u"Zahl"_s);
    case RecordFault::Step::Store:
        return stored + u"\r\n"_s + diary::failureText(fault.failure, diaryPath);
    case RecordFault::Step::Vanished:
        return stored
            + u"\r\nEr wurde inzwischen gelöscht, in einem anderen Fenster oder von einem anderen "
              "Programm. Die eingegebenen Werte bleiben sichtbar, bis Sie den Datensatz verlassen."_s;
    case RecordFault::Step::Delete:
        return u"Der Datensatz konnte nicht gelöscht werden.\r\n"_s
            + diary::failureText(fault.failure, diaryPath);
    }
    return {};
}

// Name and detail go into one arg call, so markers inside a template key quoted by the detail are
// left alone.
QString templateFaultText(const report::TemplateFault &fault, const QString &templateName)
{
    return u"Die Berichtsvorlage \"%1\" ist fehlerhaft:\r\n%2"_s.arg(
        templateName, templateFaultDetail(fault));
}

namespace {

QString buildFaultDetail(const report::BuildFault &fault)
{
    using Kind = report::BuildFault::Kind;
    switch (fault.kind) {
    case Kind::Diary:
        // The path comes from the fault, because buildFaultText gets only the template's name.
        return diary::failureText(fault.diary, fault.path);
    case Kind::Writes:
        return u"Eine Abfrage der Vorlage will die Datenbank verändern; Berichte lesen nur."_s;
    case Kind::NotOpen:
        return u"Die Datenbank ist nicht geöffnet."_s;
    case Kind::QueryFails:
        return u"Eine Abfrage der Vorlage lässt sich nicht ausführen."_s;
    case Kind::MissingField:
        return u"Das Feld \"%1\" fehlt in der Abfrage."_s.arg(fault.name);
    case Kind::UnsetValue:
        return u"Der Wert \"%1\" ist nicht bestimmt."_s.arg(fault.name);
    }
    return {};
}

} // namespace

// For a template x.json and a MissingField named km the two lines are: Der Bericht "x.json" kann
// nicht erstellt werden. Das Feld "km" fehlt in der Abfrage.
QString buildFaultText(const report::BuildFault &fault, const QString &templateName)
{
    return u"Der Bericht \"%1\" kann nicht erstellt werden.\r\n%2"_s.arg(
        templateName, buildFaultDetail(fault));
}
