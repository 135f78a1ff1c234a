// The rules of bikes and parts without a database or a window: what typed boxes read as,
// which fault comes first, the reminder states, two bikes of one kind, replacing a part.

#include "core/material.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace material;

Q_DECLARE_METATYPE(material::Fault)
Q_DECLARE_METATYPE(material::State)

namespace {

// A fixed day handed to the rules in place of the system date, so the results stay the same
// whenever the tests run.
const QDate today(2026, 12, 16);

// Text that is no ISO date gives an invalid QDate and no error, so a typing mistake in a row shows
// only in the result.
QDate d(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// An empty text for seit or bis leaves the date null, which means open on that side. The pointers
// are read at once and must not be null.
Bike bike(qint64 id, const QString &art, const char *seit, const char *bis)
{
    Bike b;
    b.id = id;
    b.name = u"Rad %1"_s.arg(id);
    b.art = art;
    b.seit = *seit ? d(seit) : QDate();
    b.bis = *bis ? d(bis) : QDate();
    return b;
}

} // namespace

class MaterialRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bikeInput_data()
    {
        // The order matters, since bikeInput hands the boxes over by index and adds the note as a
        // sixth.
        QTest::addColumn<QStringList>("boxes"); // name, art, start km, seit, bis
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("box");
        // Covers the reading of typed text: outer blanks go, the point groups thousands and the
        // comma marks decimals, so 1.234,5 is 1234.5, and 1.3.20 is 1 March 2020.
        QTest::addRow("complete") << QStringList {u" Renner "_s, u" RR Winter "_s, u"1.234,5"_s, u"1.3.20"_s,
            u""_s} << Fault::None << u""_s;
        // Blanks alone count as no name.
        QTest::addRow("no name") << QStringList {u"  "_s, u"RR"_s, u""_s, u""_s, u""_s} << Fault::NameMissing
                                 << u"txtName"_s;
        QTest::addRow("no kind") << QStringList {u"Renner"_s, u" "_s, u""_s, u""_s, u""_s}
                                 << Fault::ArtMissing << u"cboArt"_s;
        // A unit typed behind the number is not dropped; the whole entry is refused.
        QTest::addRow("letters in km") << QStringList {u"Renner"_s, u"RR"_s, u"12km"_s, u""_s, u""_s}
                                       << Fault::NumberNotNumeric << u"txtStartKm"_s;
        QTest::addRow("negative km") << QStringList {u"Renner"_s, u"RR"_s, u"-5"_s, u""_s, u""_s}
                                     << Fault::NumberNegative << u"txtStartKm"_s;
        // 31 February must not roll over into March.
        QTest::addRow("impossible day") << QStringList {u"Renner"_s, u"RR"_s, u""_s, u"31.02.20"_s, u""_s}
                                        << Fault::DateInvalid << u"txtSeit"_s;
        QTest::addRow("retired: no date") << QStringList {u"Renner"_s, u"RR"_s, u""_s, u""_s, u"bald"_s}
                                          << Fault::DateInvalid << u"txtBis"_s;
        // Both dates are valid by themselves; the fault is put on the later box, the one for the
        // end.
        QTest::addRow("retired before in use")
            << QStringList {u"Renner"_s, u"RR"_s, u""_s, u"02.01.20"_s, u"01.01.20"_s}
            << Fault::EndBeforeStart << u"txtBis"_s;
        // Equal dates pass, so only an end strictly before the start is a fault.
        QTest::addRow("retired on its first day") << QStringList {u"Renner"_s, u"RR"_s, u""_s, u"01.01.20"_s,
            u"01.01.20"_s} << Fault::None << u""_s;
    }

    void bikeInput()
    {
        QFETCH(QStringList, boxes);
        QFETCH(Fault, fault);
        QFETCH(QString, box);
        // The result holds either the bike or an error with the fault and the name of the box it
        // belongs to.
        const auto read = readBike({boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], u"Notiz"_s}, today);
        QCOMPARE(read ? Fault::None : read.error().fault, fault);
        // A refused entry has no bike to look at, so the row ends once the box is compared.
        if (!read) {
            QCOMPARE(read.error().box, box);
            return;
        }
        if (QTest::currentDataTag() == "complete"_L1) {
            QCOMPARE(read->name, u"Renner"_s);
            QCOMPARE(read->art, u"RR Winter"_s);
            QCOMPARE(read->startKm, 1234.5);
            QCOMPARE(read->seit, QDate(2020, 3, 1));
            QVERIFY(read->bis.isNull());
        }
    }

    void partInput_data()
    {
        // This order differs from the bike's: the mounting day comes second and the removal last.
        // partInput passes them by index.
        QTest::addColumn<QStringList>("boxes"); // name, mounted, carried km, limit, removed
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("box");
        QTest::addRow("complete") << QStringList {u"Kette"_s, u"01.03.26"_s, u"250,5"_s, u"3000"_s, u""_s}
                                  << Fault::None << u""_s;
        // A limit box with only blanks means a part without a limit, which is not the same as a
        // limit of zero.
        QTest::addRow("no limit") << QStringList {u"Sattel"_s, u"1.3.26"_s, u""_s, u" "_s, u""_s}
                                  << Fault::None << u""_s;
        QTest::addRow("no name") << QStringList {u""_s, u"01.03.26"_s, u""_s, u""_s, u""_s}
                                 << Fault::NameMissing << u"cboTeil"_s;
        // The mounting day is required, whereas a bike may leave its first day open; hence a fault
        // of its own, apart from an unreadable date.
        QTest::addRow("no mounting day")
            << QStringList {u"Kette"_s, u""_s, u""_s, u""_s, u""_s} << Fault::DateMissing << u"txtMontiert"_s;
        QTest::addRow("mounted: no date") << QStringList {u"Kette"_s, u"32.01.26"_s, u""_s, u""_s, u""_s}
                                          << Fault::DateInvalid << u"txtMontiert"_s;
        QTest::addRow("letters in carried km") << QStringList {u"Kette"_s, u"01.03.26"_s, u"zwei"_s, u""_s,
            u""_s} << Fault::NumberNotNumeric << u"txtKmUebernommen"_s;
        QTest::addRow("negative carried km") << QStringList {u"Kette"_s, u"01.03.26"_s, u"-1"_s, u""_s, u""_s}
                                             << Fault::NumberNegative << u"txtKmUebernommen"_s;
        QTest::addRow("letters in limit")
            << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u"3000 km"_s, u""_s} << Fault::NumberNotNumeric
            << u"txtLimit"_s;
        QTest::addRow("negative limit") << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u"-3000"_s, u""_s}
                                        << Fault::NumberNegative << u"txtLimit"_s;
        // Zero is a number and not negative, so it needs its own fault. The row above, with -3000,
        // must still report the negative number.
        QTest::addRow("zero limit") << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u"0"_s, u""_s}
                                    << Fault::LimitNotPositive << u"txtLimit"_s;
        QTest::addRow("removed: no date")
            << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u""_s, u"1.13.26"_s} << Fault::DateInvalid
            << u"txtEntfernt"_s;
        // 28 February 2026 is the day right before the mounting day, the closest date that has to
        // fail.
        QTest::addRow("removed before mounted")
            << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u""_s, u"28.02.26"_s} << Fault::EndBeforeStart
            << u"txtEntfernt"_s;
        QTest::addRow("removed on the mounting day")
            << QStringList {u"Kette"_s, u"01.03.26"_s, u""_s, u""_s, u"01.03.26"_s} << Fault::None << u""_s;
    }

    void partInput()
    {
        QFETCH(QStringList, boxes);
        QFETCH(Fault, fault);
        QFETCH(QString, box);
        // Read against the fixed day, as for bikes.
        const auto read = readPart({boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, today);
        QCOMPARE(read ? Fault::None : read.error().fault, fault);
        if (!read) {
            QCOMPARE(read.error().box, box);
            return;
        }
        if (QTest::currentDataTag() == "complete"_L1) {
            QCOMPARE(read->montiert, QDate(2026, 3, 1));
            QCOMPARE(read->kmUebernommen, 250.5);
            QCOMPARE(read->limitKm, std::optional<double>(3000));
        }
        // The limit is an optional: a blank box must leave it empty, not at 0.
        if (QTest::currentDataTag() == "no limit"_L1)
            QVERIFY(!read->limitKm);
    }

    void states_data()
    {
        // The zero only stands for no limit in this table; states() then leaves the part's limit
        // unset.
        QTest::addColumn<double>("limit"); // 0: none
        QTest::addColumn<double>("km");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<State>("state");
        QTest::addRow("new") << 1000.0 << 0.0 << false << State::Fine;
        // Names with a percent sign go through newRow, because addRow takes its text as a printf
        // format.
        QTest::newRow("just below 90 %") << 1000.0 << 899.9 << false << State::Fine;
        QTest::newRow("90 % exactly") << 1000.0 << 900.0 << false << State::Soon;
        // 0.9 has no exact binary form, so a second limit checks that rounding does not push 2700
        // of 3000 below the mark.
        QTest::newRow("90 % of 3000 exactly") << 3000.0 << 2700.0 << false << State::Soon;
        QTest::newRow("just below 100 %") << 1000.0 << 999.9 << false << State::Soon;
        // The limit itself already counts as due, just as exactly 90 % already counts as soon.
        QTest::newRow("100 % exactly") << 1000.0 << 1000.0 << false << State::Due;
        QTest::addRow("beyond") << 1000.0 << 1800.0 << false << State::Due;
        QTest::addRow("no limit") << 0.0 << 50000.0 << false << State::Fine;
        // Removal comes before the distance: 1800 km on a limit of 1000 would otherwise be due.
        QTest::addRow("removed past its limit") << 1000.0 << 1800.0 << true << State::Removed;
    }

    void states()
    {
        QFETCH(double, limit);
        QFETCH(double, km);
        QFETCH(bool, removed);
        QFETCH(State, state);
        Part p;
        p.montiert = QDate(2026, 1, 1);
        if (limit > 0)
            p.limitKm = limit;
        if (removed)
            p.entfernt = QDate(2026, 6, 1);
        // The qualified name is needed because the local variable state hides the function.
        QCOMPARE(material::state(p, km), state);
    }

    void kindKeyIgnoresCaseAndBlanks()
    {
        // Only the outer blanks go; the one between the words is part of the key.
        QCOMPARE(kindKey(u"  RR Winter "_s), u"rr winter"_s);
        QCOMPARE(kindKey(u"mtb"_s), kindKey(u" MTB"_s));
        // Kinds are compared whole, so one that merely begins like another stays distinct.
        QVERIFY(kindKey(u"RR"_s) != kindKey(u"RR Winter"_s));
    }

    void twoBikesOfOneKind_data()
    {
        QTest::addColumn<QString>("art");
        QTest::addColumn<QString>("seit");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<qint64>("other"); // 0: none
        // The diary holds 1: "RR" 2020 up to 2023-03-01; 2: "RR" from 2023-03-01; 3: "MTB" ever.
        QTest::addRow("same kind, other case and blanks")
            << u" rr "_s << u"2024-01-01"_s << u""_s << qint64(2);
        QTest::addRow("a kind of its own") << u"RR Winter"_s << u"2024-01-01"_s << u""_s << qint64(0);
        // It ends on the day the first bike begins. The end day is not part of the span, so the
        // two do not meet.
        QTest::addRow("before the first") << u"RR"_s << u"2015-01-01"_s << u"2020-01-01"_s << qint64(0);
        // One day longer, and both bikes cover 1 January 2020.
        QTest::addRow("one day into the first") << u"RR"_s << u"2015-01-01"_s << u"2020-01-02"_s << qint64(1);
        // The stored MTB has no dates and therefore fills all time, so even a span ending in 2001
        // runs into it.
        QTest::addRow("since ever") << u"MTB"_s << u""_s << u"2001-01-01"_s << qint64(3);
        // Carries the id of stored bike 2 and must not clash with its own entry. It also begins on
        // the day bike 1 ends, which is no overlap.
        QTest::addRow("itself, changed") << u"RR"_s << u"2023-03-01"_s << u""_s << qint64(0);
    }

    void twoBikesOfOneKind()
    {
        QFETCH(QString, art);
        QFETCH(QString, seit);
        QFETCH(QString, bis);
        QFETCH(qint64, other);
        const QList<Bike> bikes {bike(1, u"RR"_s, "2020-01-01", "2023-03-01"),
            bike(2, u"RR"_s, "2023-03-01", ""), bike(3, u"MTB"_s, "", "")};
        // Id 9 is not in the list, so a new bike is compared with all three; id 2 stands for
        // editing a stored one.
        Bike b = bike(QTest::currentDataTag() == "itself, changed"_L1 ? 2 : 9, art, "", "");
        // The temporary Latin-1 bytes live until the end of the statement, long enough for d() to
        // read them.
        b.seit = seit.isEmpty() ? QDate() : d(seit.toLatin1().constData());
        b.bis = bis.isEmpty() ? QDate() : d(bis.toLatin1().constData());
        const std::optional<Bike> found = clash(b, bikes);
        QCOMPARE(found ? found->id : 0, other);
    }

    void bikeInUse()
    {
        // The first day counts as in use and the last does not, so one bike can follow another on
        // the same day without a clash.
        const Bike b = bike(1, u"RR"_s, "2020-01-01", "2023-03-01");
        QVERIFY(!inUse(b, QDate(2019, 12, 31)));
        QVERIFY(inUse(b, QDate(2020, 1, 1)));
        QVERIFY(inUse(b, QDate(2023, 2, 28)));
        QVERIFY(!inUse(b, QDate(2023, 3, 1))); // retired: no longer
        // With neither date set the bike is in use on a day as early as 1900.
        QVERIFY(inUse(bike(2, u"RR"_s, "", ""), QDate(1900, 1, 1)));
    }

    void replacing()
    {
        Part worn;
        worn.id = 7;
        worn.bike = 3;
        worn.name = u"Kette"_s;
        worn.montiert = QDate(2026, 3, 1);
        worn.kmUebernommen = 120;
        worn.limitKm = 3000;
        // Gives back a pair: first the worn part with its removal day, then its successor, mounted
        // on that same day.
        const auto both = replaced(worn, today);
        QVERIFY(both);
        QCOMPARE(both->first.id, 7);
        QCOMPARE(both->first.entfernt, today);
        // The successor must not take over id 7, or it would pass for the worn part itself.
        QCOMPARE(both->second.id, 0);
        QCOMPARE(both->second.bike, 3);
        QCOMPARE(both->second.name, u"Kette"_s);
        QCOMPARE(both->second.limitKm, std::optional<double>(3000));
        QCOMPARE(both->second.montiert, today);
        // The bike, name and limit are passed on but not the 120 km carried over, as the new part
        // starts from zero.
        QCOMPARE(both->second.kmUebernommen, 0.0);
        QVERIFY(both->second.entfernt.isNull());

        // Feeds the removed part back in: a part can be replaced only once, even on the same day.
        QCOMPARE(replaced(both->first, today).error(), Fault::AlreadyRemoved);
        // The day before the mounting day, by the same rule that readPart applies to typed dates.
        QCOMPARE(replaced(worn, QDate(2026, 2, 28)).error(), Fault::EndBeforeStart);
    }
};

QTEST_GUILESS_MAIN(MaterialRulesTest)
#include "materialrules_test.moc"
