#pragma once
// The expressions of a report definition's texts: string literals between double (or
// single) quotes, field names of the report's data, the functions Page$() (the page
// number), TotalPages$() (the page count) and Chr$(n) (the character of code n), and
// numbers, joined with "+". An object's condition may compare two such expressions. A quote inside a literal is written by closing the literal
// and adding Chr$(34): "Ditta "+Chr$(34)+"Rossi"+Chr$(34).

#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace brivalo::print {

/// An expression that cannot be read, or that names a field the data do not have.
class ExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExpressionContext {
    /// The value of a field of the current record as text; nothing when there is no such field.
    std::function<std::optional<QString>(const QString& field)> field;
    int page = 1;
    int totalPages = 1;
};

/// The text an expression gives. Throws ExpressionError.
QString evaluate(const QString& expression, const ExpressionContext& context);

/// Whether an object's condition lets it print for the current record: empty and "True"
/// do, "False" does not; "a=b" and "a<>b" compare the texts of two expressions
/// (NUMEROPAGINA="1", TIPO<>""); any other expression holds unless it gives "", "0" or
/// "False". Throws ExpressionError.
bool conditionHolds(const QString& condition, const ExpressionContext& context);

/// The expression of a literal text: between double quotes, a quote written as Chr$(34),
/// control characters (line breaks, tabs) as blanks.
QString literalExpression(const QString& text);

} // namespace brivalo::print
