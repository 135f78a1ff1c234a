#include "ui/failuretext.h"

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
