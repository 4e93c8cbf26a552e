// The checks a record layout gets when it is declared, and the errors of a record built
// from values that do not fit.
#include "platform/files/RecordLayout.h"
#include "platform/files/FileError.h"
#include "platform/files/FileText.h"
#include "platform/text/Decimal.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::files;
using brivalo::text::Decimal;

// Each table must be refused by the constructor with InvalidLayout. The user message names the
// layout, and the detail tells the fault.
TEST(RecordLayout, RefusesTablesThatCannotDescribeARecord) {
    struct Case {
        const char* name;
        QList<RecordField> fields;
        const char* detail;
    } cases[] = {
        {"no fields", {}, "nessun campo"},
        {"a gap",
         {{1, 2, field::text("A")}, {4, 1, field::text("B")}},
         "il campo precedente finisce in posizione 2"},
        {"an overlap",
         {{1, 2, field::text("A")}, {2, 1, field::text("B")}},
         "il campo precedente finisce in posizione 2"},
        {"not from position 1", {{2, 2, field::text("A")}}, "il campo precedente finisce in posizione 0"},
        {"a constant of another width", {{1, 2, field::constant("ECF")}}, "costante di 3 caratteri in 2"},
        {"a date of 6 characters", {{1, 6, field::date("D")}}, "data di 6 caratteri invece di 8"},
        {"elements that do not divide the area",
         {{1, 50, field::elements("E", 8, 16)}},
         "50 caratteri non sono"},
        {"a repeated source",
         {{1, 2, field::text("A")}, {3, 2, field::number("A")}},
         "nome del valore ripetuto"},
        {"a value without a name", {{1, 2, field::text("")}}, "valore senza nome"},
        {"a zero width", {{1, 0, field::filler()}}, "larghezza 0"},
        {"two element areas",
         {{1, 24, field::elements("E", 8, 16)}, {25, 24, field::elements("F", 8, 16)}},
         "più di un'area di elementi"},
    };
    // A first field not at position 1 is worded as if a previous field ended at position 0, and a
    // gap and an overlap get the same wording.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            RecordLayout("prova", c.fields);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            EXPECT_EQ(e.kind(), FileError::Kind::InvalidLayout);
            EXPECT_EQ(e.userMessage(), "Tracciato del record prova non valido");
            EXPECT_TRUE(e.detail().contains(QString::fromUtf8(c.detail))) << e.detail().toStdString();
        }
    }
}

TEST(RecordLayout, BuildsTheRecordAndNamesTheFieldThatDoesNotFit) {
    const RecordLayout totals("totali", {
                                            {1, 1, field::constant("3")},
                                            {2, 8, field::number("CLIENTI").zeros()},
                                            {10, 10, field::amount("TOTIMPOSTACLI")},
                                            {20, 5, field::filler()},
                                        });
    // 1 + 8 + 10 + 5 = 24 characters.
    EXPECT_EQ(totals.length(), 24);
    FieldValues values{{"CLIENTI", 12}, {"TOTIMPOSTACLI", QVariant::fromValue(*Decimal::parse("-1234.56"))}};
    // 3, then 12 in 8 digits with zeros, then −1234.56 rounded to −1235 and right-aligned in 10,
    // then 5 blanks.
    EXPECT_EQ(totals.build(values, "X_ECF00.ecf"), "300000012     -1235     ");

    // 11 digits in a 10-character field. The message gives the file, the value, the field, its
    // width, the record and the position.
    values["TOTIMPOSTACLI"] = QVariant::fromValue(*Decimal::parse("12345678901"));
    try {
        totals.build(values, "X_ECF00.ecf");
        FAIL() << "a value wider than its field was written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::ValueDoesNotFit);
        EXPECT_EQ(e.userMessage(),
                  QString::fromUtf8(
                      "Impossibile scrivere il file \"X_ECF00.ecf\": il valore \"12345678901\" del "
                      "campo TOTIMPOSTACLI supera i 10 caratteri previsti (record totali, posizione 10)"));
    }

    // A value missing from FieldValues is InvalidValue, not ValueDoesNotFit.
    values.remove("CLIENTI");
    try {
        totals.build(values, "X_ECF00.ecf");
        FAIL() << "a missing value was written";
    } catch (const FileError& e) {
        EXPECT_EQ(e.kind(), FileError::Kind::InvalidValue);
        EXPECT_TRUE(e.userMessage().contains("CLIENTI"));
        EXPECT_TRUE(e.detail().contains("valore mancante"));
    }
}

TEST(RecordLayout, ReplacingOneFieldGivesTheTailFromTheHeader) {
    const RecordLayout header("testata", {{1, 1, field::constant("0")}, {2, 3, field::text("CF")}});
    // replacing gives a new layout with its own name and the given field in place of the one at
    // position 1. The header keeps its constant 0.
    const RecordLayout tail = header.replacing({1, 1, field::constant("9")}, "coda");
    EXPECT_EQ(tail.name(), "coda");
    EXPECT_EQ(tail.build({{"CF", "abc"}}, "f"), "9abc");
    EXPECT_EQ(header.build({{"CF", "abc"}}, "f"), "0abc");
    // A replacement 2 wide where the field at position 1 is 1 wide is refused.
    EXPECT_THROW(header.replacing({1, 2, field::constant("99")}), FileError);
}

// encode writes the record's bytes into a buffer and returns the length. The buffer is first
// filled with #, so any byte left unwritten would show.
TEST(RecordLayout, EncodesTheBytesOfTheRecordItBuilds) {
    const RecordLayout layout("dettaglio", {{1, 1, field::constant("1")},
                                            {2, 12, field::text("NOME")},
                                            {14, 6, field::amount("IMPORTO").zeros()},
                                            {20, 10, field::elements("ELEMENTI", 2, 3)},
                                            {30, 3, field::filler()}});
    const FieldValues values{
        {"NOME", QString::fromUtf8("Città di Győr")}, {"IMPORTO", -15}, {"ELEMENTI", QStringList{"ab001"}}};
    QByteArray bytes(layout.length(), '#');
    EXPECT_EQ(layout.encode(values, "f", true, bytes.data()), layout.length());
    EXPECT_EQ(bytes, toFileBytes(upperCaseAscii(layout.build(values, "f"))));
    // 1 + 12 + 6 + 10 + 3 = 32 characters. The 13-character name is cut to 12, −15 becomes −00015
    // with the sign before the zeros, and the two elements of 2 + 3 hold AB001 and five blanks.
    EXPECT_EQ(bytes, QByteArray("1CITT\xE0 DI GYO-00015AB001        "));

    // The element area given as bytes takes the place of its value.
    EXPECT_EQ(
        layout.encode({{"NOME", "x"}, {"IMPORTO", 0}}, "f", false, bytes.data(), QByteArrayView("cd002")),
        layout.length());
    // With false as the fourth argument, x is not upper-cased, and the bytes cd002 go in as given.
    // The 0 fills all six characters with zeros.
    EXPECT_EQ(bytes, QByteArray("1x           000000cd002        "));
}
