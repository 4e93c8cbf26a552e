// How each kind of value is fitted to its field, and the folding of characters that
// Windows-1252 cannot hold.
#include "platform/files/FieldValue.h"
#include "platform/files/FileText.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace brivalo::files;
using brivalo::text::Decimal;

namespace {

QVariant money(const char* text) {
    return QVariant::fromValue(*Decimal::parse(text));
}

/// A value for a field of a width.
struct FieldCase {
    const char* name;
    FieldValue format;
    QVariant value;
    int width;
};

} // namespace

TEST(FieldValue, FitsEachKindToItsWidth) {
    struct Case {
        const char* name;
        FieldValue format;
        QVariant value;
        int width;
        QString expected;
    } cases[] = {
        {"text left, blanks", field::text("A"), "Rossi", 8, "Rossi   "},
        {"text cut to its first characters", field::text("A"), "Denominazione lunga", 5, "Denom"},
        {"text right keeps the first characters too", field::text("A").right(), "ABCDEFG", 4, "ABCD"},
        {"text right, blanks", field::text("A").right(), "12", 5, "   12"},
        {"text left with zeros: 123 becomes 12300", field::text("A").zeros(), "123", 5, "12300"},
        {"text right with zeros", field::text("A").right().zeros(), "7", 6, "000007"},
        {"every blank becomes a zero", field::text("A").zeros(), "1 2", 5, "10200"},
        {"empty text", field::text("A"), QVariant(), 3, "   "},
        {"line breaks become blanks", field::text("A"), "Via\r\nRoma", 10, "Via  Roma "},
        {"outside the code page: folded", field::text("A"), QString::fromUtf8("Győr Łódź"), 9,
         QString::fromUtf8("Gyor ?ódz")},
        {"number right", field::number("N"), 42, 8, "      42"},
        {"number with zeros", field::number("N").zeros(), qint64(3), 8, "00000003"},
        {"number from text", field::number("N").zeros(), "15", 4, "0015"},
        {"number empty is zero", field::number("N").zeros(), QVariant(), 3, "000"},
        {"negative number with zeros keeps its sign first", field::number("N").zeros(), -500, 9, "-00000500"},
        {"amount rounds halves away from zero", field::amount("I"), money("1499.50"), 6, "  1500"},
        {"negative amount rounds away from zero", field::amount("I"), money("-1234.5"), 16,
         "           -1235"},
        {"negative amount right-aligned", field::amount("I"), money("-1234"), 8, "   -1234"},
        {"amount truncated towards zero", field::amount("I").truncated().zeros(), money("1220.73"), 9,
         "000001220"},
        {"negative amount truncated", field::amount("I").truncated(), money("-99.99"), 4, " -99"},
        {"amount from an integer", field::amount("I"), 7, 3, "  7"},
        {"amount from host text", field::amount("I"), "1.234,56", 6, "  1235"},
        {"empty amount is zero", field::amount("I"), QVariant(), 20, QString(19, ' ') + "0"},
        {"date", field::date("D"), QDate(2024, 3, 5), 8, "05032024"},
        {"date from host text", field::date("D"), "5/3/2024", 8, "05032024"},
        {"empty date, blanks", field::date("D"), QVariant(), 8, "        "},
        {"empty date, zeros", field::date("D").zeros(), "", 8, "00000000"},
        {"constant", field::constant("ECF"), QVariant(), 3, "ECF"},
        {"filler", field::filler(), QVariant(), 4, "    "},
        {"filler of zeros", field::filler().zeros(), QVariant(), 4, "0000"},
        {"elements packed from the left", field::elements("E", 2, 3), QStringList{"AB123", "CD456"}, 15,
         "AB123CD456     "},
    };
    brivalo::text::applyHostFormat();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted fitted = c.format.fit(c.value, c.width);
        EXPECT_FALSE(fitted.tooWide);
        EXPECT_EQ(fitted.invalid, "");
        EXPECT_EQ(fitted.text, c.expected);
        EXPECT_EQ(fitted.text.size(), c.width);
    }
}

TEST(FieldValue, NumbersAmountsAndTextThatMustFitAreNeverCut) {
    const FieldCase cases[] = {
        {"amount one digit too wide", field::amount("I"), money("123456789.4"), 8},
        {"negative amount: the sign needs its place", field::amount("I"), money("-12345678"), 8},
        {"truncated amount with zeros", field::amount("I").truncated().zeros(), money("1234567890.99"), 9},
        {"number", field::number("N").zeros(), 123456789, 8},
        {"text that must fit", field::text("T").mustFit(), "ABCDEF", 5},
        {"too many elements", field::elements("E", 2, 3), QStringList{"AB123", "CD456"}, 5},
        {"a date after year 9999", field::date("D"), QDate(10000, 1, 1), 8},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Fitted fitted = c.format.fit(c.value, c.width);
        EXPECT_TRUE(fitted.tooWide);
    }
    EXPECT_EQ(field::amount("I").fit(money("123456789.4"), 8).text,
              "123456789"); // the message shows it whole
}

TEST(FieldValue, ValuesOfTheWrongKindAreRefused) {
    brivalo::text::applyHostFormat();
    EXPECT_EQ(field::date("D").fit("31/02/2024", 8).invalid, QString::fromUtf8("non è una data"));
    EXPECT_EQ(field::amount("I").fit("dodici", 8).invalid, QString::fromUtf8("non è un importo"));
    EXPECT_EQ(field::number("N").fit(money("1.5"), 8).invalid, QString::fromUtf8("non è un numero intero"));
    EXPECT_EQ(field::number("N").fit("12a", 8).invalid, QString::fromUtf8("non è un numero intero"));
    EXPECT_EQ(field::number("N").fit(money("12.00"), 8).text, "      12");
}

TEST(FileText, FoldsWhatTheCodePageLacksOneCharacterForOne) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"€ àèìòù ÀÉ ´ Œ œ Ž – “”", "€ àèìòù ÀÉ ´ Œ œ Ž – “”"}, // all in Windows-1252: unchanged
        {"Győr", "Gyor"},
        {"Timișoara Ștefan", "Timisoara Stefan"},
        {"Ğ ı", "G ?"},   // a dotless i has no base letter in the code page
        {"Łódź", "?ódz"}, // Ł has no decomposition; ó is in the code page
        {"ﬁne", "?ne"},   // a ligature would be two characters
        {"a☃b", "a?b"},   // a symbol
        {"x😀y", "x?y"},   // outside the basic plane: one character, one "?"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(foldToCp1252(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    EXPECT_EQ(toFileBytes(QString::fromUtf8("Città ő")), QByteArray("Citt\xE0 o"));
    EXPECT_EQ(upperCaseAscii(QString::fromUtf8("via è già aperta")), QString::fromUtf8("VIA è GIà APERTA"));
}

TEST(FieldValue, BytesForTheFileAreTheFittedTextInTheCodePage) {
    const FieldCase cases[] = {
        {"plain text", field::text("A"), "Rossi srl", 12},
        {"accents stay, letters outside the code page fold", field::text("A"),
         QString::fromUtf8("città Győr €"), 14},
        {"cut after folding", field::text("A").right(), QString::fromUtf8("Łódź e Timișoara"), 9},
        {"control characters and a character outside the basic plane", field::text("A").zeros(),
         QString::fromUtf8("a\tb😀c"), 8},
        {"number", field::number("N").zeros(), -42, 6},
        {"amount from the archive", field::amount("I"), qint64(-1234), 16},
        {"amount from a decimal", field::amount("I").zeros(), money("12.5"), 5},
        {"date", field::date("D"), QDate(2024, 3, 5), 8},
        {"empty date", field::date("D").zeros(), QVariant(), 8},
        {"constant in lower case", field::constant("ecf"), QVariant(), 3},
        {"filler", field::filler().zeros(), QVariant(), 4},
        {"elements", field::elements("E", 2, 3), QStringList{"ab123", QString::fromUtf8("cő456")}, 12},
    };
    brivalo::text::applyHostFormat();
    for (const FieldCase& c : cases) {
        for (const bool upperCase : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (upperCase ? ", upper case" : ""));
            const QString text = c.format.fit(c.value, c.width).text;
            QByteArray bytes(c.width, '#');
            const FittedBytes fitted = c.format.fitBytes(c.value, c.width, bytes.data(), upperCase);
            EXPECT_TRUE(fitted.fitted());
            EXPECT_EQ(fitted.size, c.width);
            EXPECT_EQ(bytes, toFileBytes(upperCase ? upperCaseAscii(text) : text));
        }
    }
    QByteArray bytes(8, '#');
    EXPECT_EQ(field::amount("I").fitBytes(qint64(123456789), 8, bytes.data(), true).outcome,
              FittedBytes::Outcome::TooWide);
    EXPECT_EQ(field::date("D").fitBytes("31/02/2024", 8, bytes.data(), true).outcome,
              FittedBytes::Outcome::Invalid);
}

TEST(FieldValue, DigitsEndAtTheFieldsEndWithBlanksBeforeThem) {
    // Every four-digit half in both halves of the eight digit places, the edges of the word
    // and of the loops, negatives, and fields too narrow.
    std::vector<qint64> numbers = {0,
                                   1,
                                   9,
                                   10,
                                   99,
                                   100,
                                   12345678,
                                   99999999,
                                   100000000,
                                   4294967295LL,
                                   4294967296LL,
                                   9223372036854775807LL,
                                   -9223372036854775807LL - 1};
    for (qint64 half = 0; half < 10000; ++half)
        numbers.insert(numbers.end(), {half, half * 10000, half * 10000 + 9999 - half, -half});
    for (const qint64 number : numbers)
        for (const int width : {1, 2, 7, 8, 9, 16, 20}) {
            char field[20];
            std::memset(field, 'x', sizeof field);
            char* const first = putDigitsEndingAt(number, field, field + width);
            const QByteArray expected = QByteArray::number(number);
            if (expected.size() > width) {
                EXPECT_EQ(first, nullptr) << number << " in " << width;
                continue;
            }
            ASSERT_NE(first, nullptr) << number << " in " << width;
            EXPECT_EQ(QByteArray(first, field + width - first), expected) << number << " in " << width;
            for (const char* c = field; c < first; ++c)
                EXPECT_TRUE(*c == 'x' || *c == ' ') << number << " in " << width;
        }
}

TEST(FileText, PrintableAsciiIsCopiedAndAnythingElseSentBack) {
    const QString printable = QString::fromLatin1("Ab~ z0{9a}Mq-RsTuVwXyZ.");
    for (qsizetype size = 0; size <= printable.size(); ++size) {
        const QString text = printable.left(size);
        for (const bool upper : {false, true}) {
            QByteArray out(size, '#');
            ASSERT_TRUE(putPrintableAscii(text, out.data(), upper)) << size;
            EXPECT_EQ(out, toFileBytes(upper ? upperCaseAscii(text) : text)) << size;
        }
        // One character that is not printable ASCII, in each place: the general path takes it.
        for (qsizetype at = 0; at < size; ++at)
            for (const QChar other : {QChar(0x1F), QChar(0x7F), QChar(0xE8), QChar(0x8000), QChar(0xFFFF)}) {
                QString wrong = text;
                wrong[at] = other;
                QByteArray out(size, '#');
                EXPECT_FALSE(putPrintableAscii(wrong, out.data(), true)) << size << " at " << at;
            }
    }
}
