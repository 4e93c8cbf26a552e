/*
 * Tests TEditData, a line edit for dd/mm/yyyy dates that completes what is typed as each key is
 * released. It pads a single-digit day or month, adds separators and widens two-digit years. When
 * the text cannot be a valid day or month, it selects that part instead. The static completeTyping
 * is also checked on its own; it returns the new text, whether it changed and the selection to
 * show. Other tests cover the editing keys that must leave the text alone, and the date getter and
 * setter.
 */
#include "forms_common/TEditData.h"

#include <QTest>
#include <gtest/gtest.h>

using brivalo::forms::TEditData;

namespace {

struct TypingCase {
    const char* keys;     // typed one by one; each key is pressed and released
    const char* expected; // text after the last release
    int selectionStart;   // -1 when nothing is selected
    int selectionLength;
};

// Sends each character as a press and a release through QTest, so the widget sees the same release
// events as real typing. toLatin1 is enough because every case types only digits and '/'.
void type(TEditData& edit, const QString& keys) {
    for (QChar c : keys)
        QTest::keyClick(&edit, c.toLatin1());
}

// Lets gtest print a failing case by its keys instead of as raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << '"' << c.keys << '"';
}

class TEditDataTyping : public ::testing::TestWithParam<TypingCase> {};

} // namespace

TEST_P(TEditDataTyping, CompletesAsKeysAreReleased) {
    const TypingCase& c = GetParam();
    TEditData edit;
    type(edit, c.keys);
    EXPECT_EQ(edit.text(), QString(c.expected));
    if (c.selectionStart < 0) {
        EXPECT_FALSE(edit.hasSelectedText());
        EXPECT_EQ(edit.cursorPosition(), edit.text().size());
    } else {
        EXPECT_EQ(edit.selectionStart(), c.selectionStart);
        EXPECT_EQ(edit.selectedText().size(), c.selectionLength);
    }
}

// Two-digit years split at 50: "50" becomes 1950 and "49" becomes 2049, so "24" gives 2024 and
// "99" gives 1999. A three-digit year such as "200" is left as typed, because a fourth digit may
// follow.
INSTANTIATE_TEST_SUITE_P(
    Keys, TEditDataTyping,
    ::testing::Values(TypingCase{"050324", "05/03/2024", -1, 0}, //
                      TypingCase{"050399", "05/03/1999", -1, 0}, //
                      TypingCase{"5/", "05/", -1, 0},            //
                      TypingCase{"5/3/", "05/03/", -1, 0},       //
                      TypingCase{"05122019", "05/12/2019", -1, 0},
                      TypingCase{"0503200", "05/03/200", -1, 0},     // a four-digit year being typed
                      TypingCase{"050350", "05/03/1950", -1, 0},     //
                      TypingCase{"050349", "05/03/2049", -1, 0},     //
                      TypingCase{"31/12/2030", "31/12/2030", -1, 0}, // separators typed too
                      TypingCase{"5/3/24", "05/03/2024", -1, 0},     //
                      TypingCase{"01/01/99", "01/01/1999", -1, 0},   //
                      TypingCase{"32", "32", 0, 2},                  // no such day: the text is selected
                      TypingCase{"00", "00", 0, 2},                  //
                      TypingCase{"0513", "05/13", 3, 2}, // no such month: from the fourth character
                      TypingCase{"0500", "05/00", 3, 2}),
    [](const ::testing::TestParamInfo<TypingCase>& caseInfo) {
        // Parameter names may hold only letters, digits and underscores, so each '/' becomes '_',
        // giving names such as Keys_5_3_24.
        return "Keys_" + QString(caseInfo.param.keys).replace('/', '_').toStdString();
    });

// Backspace, Delete, the arrows and Ctrl+C, when released on "05/03/24", all keep the text. A
// Shift release then widens the year to 2024. The text is reset before each key so that one key's
// effect cannot hide another's.
TEST(TEditData, EditingKeysLeaveTheTextAlone) {
    TEditData edit;
    edit.setText("05/03/24");
    edit.setCursorPosition(8);
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right}) {
        edit.setText("05/03/24");
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&edit, &release);
        EXPECT_EQ(edit.text(), "05/03/24") << key;
    }
    QKeyEvent copy(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &copy);
    EXPECT_EQ(edit.text(), "05/03/24");
    // Any other key completes.
    QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(&edit, &shift);
    EXPECT_EQ(edit.text(), "05/03/2024");
}

// Calls completeTyping directly. "12" gains a trailing separator, "05/1/" is padded to "05/01/"
// and "31//" loses the doubled separator. ':' or a leading '/' selects from 0, and "x4" after the
// month selects from the year's start at 6. Two-digit years such as "19" and "20" come back
// unchanged here.
TEST(TEditData, CompletionRulesByLength) {
    struct Case {
        QString text;
        QString expected;
        bool changed;
        int start, length;
    } cases[] = {
        {"5/", "05/", true, 0, 0},
        {"12", "12/", true, 0, 0},
        {"1:", "1:", false, 0, 2},
        {"//", "//", false, 0, 2},
        {"05/1/", "05/01/", true, 0, 0},
        {"05/12", "05/12/", true, 0, 0},
        {"05/03/x4", "05/03/x4", false, 6, 3},
        {"05/03/19", "05/03/19", false, 0, 0},
        {"31//", "31/", true, 0, 0},
        {"05/03/20", "05/03/20", false, 0, 0},
        {"0", "0", false, 0, 0},
        {"05/03/2024", "05/03/2024", false, 0, 0},
    };
    for (const Case& c : cases) {
        const TEditData::Completion r = TEditData::completeTyping(c.text);
        EXPECT_EQ(r.text, c.expected) << c.text.toStdString();
        EXPECT_EQ(r.changed, c.changed) << c.text.toStdString();
        EXPECT_EQ(r.selectionStart, c.start) << c.text.toStdString();
        EXPECT_EQ(r.selectionLength, c.length) << c.text.toStdString();
    }
}

// setDate writes dd/MM/yyyy and date() parses it back; 31 February does not exist, so date() gives
// a null QDate.
TEST(TEditData, ReadsAndWritesItsDate) {
    TEditData edit;
    edit.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(edit.text(), "05/03/2024");
    EXPECT_EQ(edit.date(), QDate(2024, 3, 5));
    edit.setText("31/02/2024");
    EXPECT_TRUE(edit.date().isNull());
}
