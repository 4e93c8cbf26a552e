#pragma once
// The search on one column: what the user asks (text or date range, kind, upper case,
// ordering) and how it becomes a condition. On archive data sets the condition is one
// line of SQL whose values are bound parameters: the user's text never becomes part of
// the statement, and "%", "_" and "\" in it are matched literally. On in-memory tables
// the same request filters records by their text.

#include "grid/GridField.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace brivalo::grid {

/// The kinds of the search dialog: ">=", "LIKE %%" (contains), "LIKE %" (starts with).
enum class SearchKind { GreaterOrEqual = 0, Contains = 1, StartsWith = 2 };
/// "No" (keep the grid's sort), "Cresc.", "Decres.".
enum class SearchOrdering { None = 0, Ascending = 1, Descending = 2 };

struct SearchRequest {
    QString text;
    SearchKind kind = SearchKind::GreaterOrEqual;
    bool upper = true;
    SearchOrdering ordering = SearchOrdering::Ascending;
    QDate from; // date fields
    QDate to;   // optional upper bound of a date search

    /// Whether there is something to search (a text, or a from-date for date fields).
    bool searchesSomething(FieldClass fieldClass) const;
};

/// A piece of SQL with the values of its "?" markers, in order.
struct SqlCondition {
    QString text;
    QVariantList parameters;
};

/// The condition line on a field: conjunction ("WHERE" or "AND") + condition. Nothing when
/// the request searches nothing, or its text is not a number for a numeric field. A text
/// the field cannot hold (longer than its `fieldSize` characters, 0 when unknown, or with
/// characters outside Windows-1252, the archive's code page) gives the condition that
/// matches no row: bound to the statement, it would make the statement fail instead.
std::optional<SqlCondition> searchCondition(const QString& conjunction, const QString& expression,
                                            FieldClass fieldClass, const SearchRequest& request,
                                            int fieldSize = 0);
/// The ordering line of a search ("ORDER BY ..."), empty for SearchOrdering::None.
QString searchOrderLine(const QString& expression, FieldClass fieldClass, const SearchRequest& request);
/// "WHERE", or "AND" when a line of the base SQL holds WHERE.
QString searchConjunction(const QStringList& baseSql);
/// The record filter of in-memory tables: the field's text against the searched text.
bool textMatches(const QString& fieldText, const SearchRequest& request);
/// The record filter by the field's type: ">=" compares numbers as numbers and dates as
/// dates (text that is not a number or a date compares as text); a date field is kept
/// between the from-date and the optional to-date (a date-time up to the end of that day).
bool recordMatches(const QVariant& value, FieldClass fieldClass, const SearchRequest& request);
/// A text with the LIKE metacharacters escaped for ESCAPE '\'.
QString escapeLike(const QString& text);

} // namespace brivalo::grid
