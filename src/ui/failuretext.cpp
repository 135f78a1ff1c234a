#include "ui/failuretext.h"

#include <QDir>

using namespace Qt::StringLiterals;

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

QString failureText(Failure failure, const QString &path)
{
    const QString file = QDir::toNativeSeparators(path);
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Busy:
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

QString recordFaultText(const RecordFault &fault, const QString &diaryPath)
{
    const QString stored = u"Der Datensatz konnte nicht gespeichert werden."_s;
    switch (fault.step) {
    case RecordFault::Step::None:
        return {};
    case RecordFault::Step::Read:
        return diary::failureText(fault.failure, diaryPath);
    case RecordFault::Step::Convert:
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
