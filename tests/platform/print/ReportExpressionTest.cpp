// The expressions of report texts: literals, fields, page numbers, Chr$ and "+".

#include "platform/print/ReportExpression.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::print;

namespace {

ExpressionContext context() {
    ExpressionContext c;
    c.page = 3;
    c.totalPages = 7;
    c.field = [](const QString& name) -> std::optional<QString> {
        if (name.compare("RAGSOC", Qt::CaseInsensitive) == 0)
            return QString("ROSSI SPA");
        if (name == "PNOTA.CODICE")
            return QString("12");
        return std::nullopt;
    };
    return c;
}

} // namespace

TEST(ReportExpressionTest, TextsOfExpressions) {
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"", ""},
        {"\"Elenco\"", "Elenco"},
        {"'uno' + \"due\"", "unodue"},
        {"\"Pag. \"+Page$()+\" di \"+TotalPages$()", "Pag. 3 di 7"},
        {"RAGSOC", "ROSSI SPA"},
        {"ragsoc+\" - \"+PNOTA.CODICE", "ROSSI SPA - 12"},
        {"\"a\"+Chr$(34)+\"b\"", "a\"b"},
        {"Chr$( 65 )", "A"},
        {"True", "True"},
        {"12", "12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.expression, context()), c.text) << c.expression;
}

TEST(ReportExpressionTest, LiteralsOfAnyTextReadBackAsThatText) {
    for (const QString text : {"", "Ditta \"Rossi\" srl", "\"", "a\"\"b", "Città + 'x'", "riga\nnuova"}) {
        const QString expression = literalExpression(text);
        EXPECT_TRUE(expression.startsWith('"') && expression.endsWith('"')) << expression.toStdString();
        EXPECT_EQ(evaluate(expression, {}), QString(text).replace('\n', ' ')) << expression.toStdString();
    }
    EXPECT_EQ(literalExpression("Ditta \"R\""), "\"Ditta \"+Chr$(34)+\"R\"+Chr$(34)+\"\"");
}

TEST(ReportExpressionTest, BrokenExpressionsAndUnknownFieldsAreErrors) {
    for (const char* expression :
         {"\"aperto", "\"a\" \"b\"", "Page$(", "Sconosciuta$()", "CAMPO_ASSENTE", "+", "Chr$(0)"})
        EXPECT_THROW(evaluate(expression, context()), ExpressionError) << expression;
}

TEST(ReportExpressionTest, ConditionsAreReadOnTheRecord) {
    const struct {
        const char* condition;
        bool holds;
    } cases[] = {
        {"", true},
        {"True", true},
        {"False", false},
        {"RAGSOC=\"ROSSI SPA\"", true},
        {"RAGSOC = 'ALTRA'", false},
        {"RAGSOC<>\"\"", true},
        {"PNOTA.CODICE<>\"12\"", false},
        {"\"a=b\"=\"a=b\"", true}, // an operator inside a literal is text
        {"Page$()=\"3\"", true},
        {"RAGSOC", true},
        {"\"0\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conditionHolds(c.condition, context()), c.holds) << c.condition;
    EXPECT_THROW(conditionHolds("MANCA=\"1\"", context()), ExpressionError);
}
