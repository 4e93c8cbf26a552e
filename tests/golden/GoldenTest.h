/*
 * Turns compareWithReference into a GoogleTest assertion: a mismatch fails with the report as its
 * message, and the report of a match, such as a rewritten reference, goes to stdout.
 */
#pragma once
// The GoogleTest form of the golden comparison: EXPECT_TRUE(matchesGolden(bytes, "area/file")).

#include "GoldenFile.h"

#include <gtest/gtest.h>

namespace brivalo::golden {

inline ::testing::AssertionResult matchesGolden(const QByteArray& actual, const QString& referenceName) {
    const Comparison c = compareWithReference(actual, referencePath(referenceName));
    if (!c.matches)
        return ::testing::AssertionFailure() << c.report.toStdString();
    if (!c.report.isEmpty())
        std::cout << c.report.toStdString() << std::endl;
    return ::testing::AssertionSuccess();
}

} // namespace brivalo::golden
