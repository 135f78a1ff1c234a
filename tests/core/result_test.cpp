// A Result asked for the value of a failed step stops the program naming the failure's
// kind; the test macros and Qt Test name the kinds too.

#include "common/abortmessage.h"
#include "common/resultcheck.h"
#include "core/activity.h"
#include "core/recordfault.h"
#include "core/result.h"

#include <QList>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Runs closures that misuse a Result and searches the message each one stops with for an expected
// text; successful values, the fallback of value_or and the spelling of the kinds are compared
// directly. Each data row pairs a closure with its text, and the metatype lets QFETCH take the
// closure back out of the row.
Q_DECLARE_METATYPE(std::function<void()>)

namespace {

Result<QList<int>> failed(diary::Failure kind)
{
    return fail(kind);
}

} // namespace

class ResultTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows only store the closures. None may run while the table is built, as the stop has to
    // happen inside abortMessage.
    void valueOfFailureStopsNamingTheKind_data()
    {
        QTest::addColumn<std::function<void()>>("step");
        QTest::addColumn<QByteArray>("named");
        QTest::newRow("value()") << std::function<void()>([] { (void)failed(diary::Failure::Full).value(); })
                                 << QByteArray("failed with Full");
        QTest::newRow("operator*") << std::function<void()>([] {
            const Result<QList<int>> r = failed(diary::Failure::Busy);
            (void)(*r).size();
        }) << QByteArray("failed with Busy");
        QTest::newRow("operator->") << std::function<void()>([] {
            const Result<QList<int>> r = failed(diary::Failure::ReadOnly);
            (void)r->size();
        }) << QByteArray("failed with ReadOnly");
        QTest::newRow("void") << std::function<void()>([] {
            const Result<void> r = fail(diary::Failure::Damaged);
            r.value();
        }) << QByteArray("failed with Damaged");
        // The error here is a ReadFailure kind, not a diary::Failure, and the message is expected
        // to give it as a number.
        QTest::newRow("reader's own error") << std::function<void()>([] {
            const FileActivities r = unreadable(ReadFailure::Kind::NotXml, u"GPX"_s);
            (void)r->size();
        }) << QByteArray("failed with kind 5");
        // A RecordFault carries a step and a diary kind; the text must show both, the step as a
        // number and the kind by name.
        QTest::newRow("record fault with a diary kind") << std::function<void()>([] {
            const Expected<int, RecordFault> r
                = Unexpected(RecordFault(RecordFault::Step::Store, diary::Failure::Full));
            (void)*r;
        }) << QByteArray("failed with step 3 (Full)");
        // The opposite mistake: asking a success for its error must stop the program as well.
        QTest::newRow("error() of a success") << std::function<void()>([] { (void)Result<int>(3).error(); })
                                              << QByteArray("failure of a step that succeeded");
        QTest::newRow("error() of a void success") << std::function<void()>(
            [] { (void)Result<void>().error(); }) << QByteArray("failure of a step that succeeded");
    }
    void valueOfFailureStopsNamingTheKind()
    {
        QFETCH(std::function<void()>, step);
        QFETCH(QByteArray, named);
        const QByteArray message = abortMessage(step);
        // A null message means the step returned normally; checking it first keeps that apart from
        // a stop with the wrong text.
        QVERIFY2(!message.isNull(), "the step did not stop the program");
        QVERIFY2(message.contains(named), message.constData());
    }

    void valuesPassThrough()
    {
        Result<QList<int>> r = QList<int> {1, 2};
        QCOMPARE(r->size(), 2);
        QCOMPARE(r.value().at(1), 2);
        // Moving out of r comes after its other checks, since r's list may be left empty.
        QCOMPARE(std::move(r).value(), (QList<int> {1, 2}));
        QCOMPARE(failed(diary::Failure::Full).value_or(QList<int> {7}), QList<int> {7});
        QVERIFY_RESULT(Result<void>());
        QCOMPARE_FAILURE(failed(diary::Failure::Missing), diary::Failure::Missing);
    }

    void kindsAreNamed()
    {
        // QTest::toString returns an array from new[] that the caller must free, hence the char[]
        // form of unique_ptr.
        const std::unique_ptr<char[]> text(QTest::toString(diary::Failure::OldFormat));
        QCOMPARE(QByteArray(text.get()), QByteArray("OldFormat"));
        QByteArrayList names;
        // Counts through the enumerators' numbers, so a kind added between None and Other fails
        // the comparison until the list below names it.
        for (int k = int(diary::Failure::None); k <= int(diary::Failure::Other); ++k)
            names.append(diary::failureName(diary::Failure(k)));
        QCOMPARE(names,
            (QByteArrayList {
                "None", "Busy", "Full", "ReadOnly", "Damaged", "Missing", "OldFormat", "Newer", "Other"}));
    }
};

QTEST_GUILESS_MAIN(ResultTest)
#include "result_test.moc"
