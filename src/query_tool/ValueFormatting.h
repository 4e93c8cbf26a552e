#pragma once
// How the query tool writes a value of a result as text: the grid's display (with the digit
// grouping of F5 on floating-point and decimal columns), and the text exports. In grouping
// mode 1 a value has two decimals and thousands separators ("%.2n"), in mode 2 no decimals
// and thousands separators ("%.0n"); in both a zero shows empty.

#include "query_tool/ColumnType.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace brivalo::query_tool {

/// The value as the result grid shows it; grouping is the column's view digit d5.
QString displayText(const QVariant& value, const ColumnType& type, int grouping);
/// An amount with thousands separators and the given decimals, empty when zero.
QString groupedNumber(const QVariant& value, int decimals);
/// A number of the value, exactly when it is an exact decimal (nothing for a non-number).
std::optional<double> numberOf(const QVariant& value);
/// The plain text of a long-text value from an RTF document ("{\rtf..."): the control words
/// and groups dropped, paragraphs as CR LF; any other text is returned as it is.
QString rtfToPlainText(const QString& text);

} // namespace brivalo::query_tool
