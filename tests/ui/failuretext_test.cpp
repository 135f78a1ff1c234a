// The German texts made from the kinds that core and data answer with: why a device file
// cannot be read, and the import preview's states and sports.

#include "common/testmain.h"
#include "ui/failuretext.h"
#include "ui/importtext.h"

#include <QTest>

using namespace Qt::StringLiterals;

class FailureTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readFailures_data()
    {
        using Kind = ReadFailure::Kind;
        QTest::addColumn<ReadFailure>("failure");
        QTest::addColumn<QString>("text");
        const auto row = [](const char *name, ReadFailure failure, const QString &text) {
            QTest::newRow(name) << failure << text;
        };
        row("cannot open", {Kind::CannotOpen}, u"Datei lässt sich nicht öffnen"_s);
        row("too large", {Kind::TooLarge, {}, 64}, u"Datei ist zu groß (über 64 MB)"_s);
        row("cannot read all", {Kind::CannotReadAll}, u"Datei lässt sich nicht ganz lesen"_s);
        row("unknown format", {Kind::UnknownFormat},
            u"unbekanntes Dateiformat (erwartet: .fit, .gpx, .tcx)"_s);
        row("empty", {Kind::Empty}, u"Datei ist leer"_s);
        row("gpx no xml", {Kind::NotXml, u"GPX"_s}, u"keine GPX-Datei (kein gültiges XML)"_s);
        row("tcx no xml", {Kind::NotXml, u"TCX"_s}, u"keine TCX-Datei (kein gültiges XML)"_s);
        row("other xml", {Kind::NeitherGpxNorTcx, u"GPX"_s}, u"keine GPX-Datei (weder GPX noch TCX)"_s);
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
        QTEST(readFailureText(failure), "text");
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
        row.reason = {ReadFailure::Kind::BadXml, u"GPX"_s, 1};
        QTEST(importtext::stateText(row), "text");
    }

    void sports()
    {
        QCOMPARE(importtext::sportText(u"running"_s), u"Laufen"_s);
        QCOMPARE(importtext::sportText(u"cycling"_s), u"Radfahren"_s);
        QCOMPARE(importtext::sportText(u"soccer"_s), u"andere"_s);
        QCOMPARE(importtext::sportText(QString()), u"unbekannt"_s);
    }
};

SPURWERK_TEST(FailureTextTest)
#include "failuretext_test.moc"
