#pragma once
// Tests of a Result (core/result.h): a failed step fails the test with its kind named, and
// Qt Test prints the diary's kinds by name ("Full", not "2").

#include "core/result.h"

#include <QTest>

namespace QTest {
// For QCOMPARE of two kinds.
template <>
inline char *toString(const diary::Failure &failure)
{
    return qstrdup(diary::failureName(failure));
}
} // namespace QTest

// The step must have succeeded; otherwise the test fails naming the expression and the kind.
#define QVERIFY_RESULT(expression)                                                                           \
    do {                                                                                                     \
        const auto &checkedResult_ = (expression);                                                           \
        if (!checkedResult_.has_value())                                                                     \
            QFAIL(("'" #expression "' failed with " + resultdetail::describe(checkedResult_.error()))        \
                      .c_str());                                                                             \
    } while (false)

// The step must have failed with `kind` (a diary::Failure); a success fails the test by name.
#define QCOMPARE_FAILURE(expression, kind)                                                                   \
    do {                                                                                                     \
        const auto &checkedResult_ = (expression);                                                           \
        if (checkedResult_.has_value())                                                                      \
            QFAIL("'" #expression "' succeeded where it should fail");                                       \
        QCOMPARE(checkedResult_.error(), kind);                                                              \
    } while (false)
