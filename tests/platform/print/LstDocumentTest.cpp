// The report definition tree: how it is written (nesting, indentation, CR LF, Windows-1252)
// and read back.

#include "platform/print/LstDocument.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::print;

namespace {

LstDocument nestedDocument() {
    LstDocument document;
    document.section("Vuota");
    LstSection& top = document.section("Oggetto");
    top.add("Nome", "Città è").add("Vuoto", "");
    LstSection& d1 = top.section("Uno");
    d1.section("Due").section("Tre").section("Quattro").add("Profondo", "1");
    d1.add("Dopo", "x=y");
    document.section("Ultima").section("Chiusa");
    return document;
}

} // namespace

TEST(LstDocumentTest, NestedSectionsAreIndentedWithTabsEveryFourLevels) {
    const QByteArray expected = "[Vuota]\r\n"
                                "[Oggetto]\r\n"
                                " Nome=Citt\xE0 \xE8\r\n"
                                " Vuoto=\r\n"
                                " [Uno]\r\n"
                                "  {\r\n"
                                "  [Due]\r\n"
                                "   {\r\n"
                                "   [Tre]\r\n"
                                "\t{\r\n"
                                "\t[Quattro]\r\n"
                                "\t {\r\n"
                                "\t Profondo=1\r\n"
                                "\t }\r\n"
                                "\t}\r\n"
                                "   }\r\n"
                                "  Dopo=x=y\r\n"
                                "  }\r\n"
                                "[Ultima]\r\n"
                                " [Chiusa]\r\n"
                                "  {\r\n"
                                "  }\r\n";
    EXPECT_EQ(nestedDocument().serialize(), expected);
}

TEST(LstDocumentTest, WhatIsWrittenReadsBackTheSame) {
    const QByteArray written = nestedDocument().serialize();
    const LstDocument read = LstDocument::parse(written);
    EXPECT_EQ(read.serialize(), written);
    const LstSection* object = read.first("Oggetto");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->value("Nome"), "Città è");
    EXPECT_EQ(object->value("Assente", "altro"), "altro");
    ASSERT_NE(object->find("Uno/Due/Tre/Quattro"), nullptr);
    EXPECT_EQ(object->find("Uno/Due/Tre/Quattro")->value("Profondo"), "1");
    EXPECT_EQ(object->find("Uno")->value("Dopo"), "x=y");
    EXPECT_EQ(read.sections("Vuota").size(), 1u);
}

TEST(LstDocumentTest, CopiesAndChangesLeaveTheOriginalAlone) {
    LstDocument document = nestedDocument();
    LstSection copy = *document.first("Oggetto");
    copy.setValue("Nome", "Altro");
    copy.setValue("Nuovo", "1");
    copy.removeChildren("Uno");
    EXPECT_EQ(document.first("Oggetto")->value("Nome"), "Città è");
    EXPECT_NE(document.first("Oggetto")->child("Uno"), nullptr);
    EXPECT_EQ(copy.value("Nuovo"), "1");
    EXPECT_EQ(copy.child("Uno"), nullptr);
}

TEST(LstDocumentTest, BrokenNestingIsRefusedWithTheLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"chiave=1\r\n", "riga 1"},
        {"[A]\r\n}\r\n", "riga 2"},
        {"[A]\r\n [B]\r\n  {\r\n  x=1\r\n", "non chiusa"},
        {"{\r\n", "riga 1"},
    };
    for (const auto& c : cases) {
        try {
            LstDocument::parse(c.text);
            ADD_FAILURE() << c.text;
        } catch (const LstError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.line)) << e.what();
        }
    }
}
