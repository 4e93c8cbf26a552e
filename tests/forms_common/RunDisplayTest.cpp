/*
 * Checks that MemoLines writes each logged string as exactly one text block of a QPlainTextEdit,
 * with empty strings kept at the start, between lines and at the end. It also checks that clear
 * empties the memo, and that writing the same strings again afterwards gives the same lines. The
 * memo is read back block by block, not by splitting its plain text.
 */
#include "forms_common/RunDisplay.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

using brivalo::forms::MemoLines;

namespace {

// Collects one string per text block, so an empty line written to the memo still shows up as its
// own entry.
QStringList memoLines(const QPlainTextEdit& memo) {
    QStringList lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

struct MemoCase {
    const char* title;
    QStringList written;
};

class MemoLinesTest : public ::testing::TestWithParam<MemoCase> {};

// Every line written is one line of the memo, empty ones included, at the start too.
TEST_P(MemoLinesTest, EachLogLineIsOneMemoLine) {
    QPlainTextEdit memo;
    MemoLines lines(&memo);
    // The first-round expectations must hold again, so whatever clear leaves behind must neither
    // add nor lose a line in the next round.
    for (int round = 0; round < 2; ++round) { // the second round after clearing
        for (const QString& text : GetParam().written)
            lines.line(text);
        EXPECT_EQ(memoLines(memo), GetParam().written) << "round " << round;
        lines.clear();
        EXPECT_TRUE(memo.toPlainText().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, MemoLinesTest,
                         ::testing::Values(MemoCase{"EmptyFirst", {"", "Acquisizione"}},
                                           MemoCase{"OnlyEmpty", {"", ""}},
                                           MemoCase{"EmptyLast", {"Riepilogo", ""}},
                                           MemoCase{"EmptyBetween", {"a", "", "", "b"}},
                                           MemoCase{"OneLine", {"Riepilogo"}}),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.title); });

} // namespace
