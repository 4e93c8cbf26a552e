#pragma once
// The composition of the query tool (Interroga): one SELECT per block of the field table,
// and the blocks of a side-by-side query joined with UNION ALL (so that equal rows of two
// blocks are all counted).
//
// The statement of a block:
//  - "SELECT" and one line per item: each shown column ("XX." + name, or "A.X"), each
//    calculated column (the text after CALC) and each year or month extraction;
//  - "FROM " and the main table aliased XX, each joined table with its alias and its ON
//    clause, the joins nested from the left;
//  - "WHERE " and one term per condition: a plain text is a case-insensitive "contains"
//    test of the column with the text as a bound value; a condition in parentheses is SQL,
//    with main-table columns qualified (whole identifiers), dates typed day first sent
//    month first and its literals bound as values; conditions of a join in mode "Left (con
//    condizioni prima)" go into its ON clause, converted the same way;
//  - "GROUP BY" every item that is not an aggregate, when an item calls SUM, COUNT, MIN,
//    MAX or AVG.
// Every table and column name comes from the field table and is checked against the
// archive's metadata; a name the archive does not have is a CompositionError.

#include "query_tool/ComposedStatement.h"
#include "query_tool/QueryDefinition.h"

#include <utility>
#include <vector>

namespace brivalo::query_tool {

class QueryComposer {
public:
    static constexpr const char* kMainAlias = "XX";
    static constexpr const char* kBlockSeparator = "UNION ALL";

    explicit QueryComposer(const QueryDefinition& definition) : m_definition(definition) {}

    /// The block's statement: rows first..last (indexes, both included). Throws CompositionError.
    ComposedStatement Interroga(int first, int last) const;
    /// The blocks of the field table: the whole table, or the side-by-side blocks (each up to
    /// its lock row; the header that follows a lock row is not part of a block).
    std::vector<std::pair<int, int>> blocks() const;
    /// Every block's statement joined by UNION ALL. Throws CompositionError.
    ComposedStatement composeAll() const;

    /// A name as statement text: bare when it is a plain identifier, else between double quotes.
    static QString identifier(const QString& name);

private:
    struct Item {
        SqlText text;
        QString grouping; ///< what GROUP BY repeats; empty for an aggregate
    };
    struct Join {
        JoinHeaderName header;
        int row;
    };

    QString columnReference(int row, const std::vector<Join>& joins) const;
    QString keyReference(const QString& name, const std::vector<Join>& joins, int upTo) const;
    /// The term of a row's condition (WHERE or ON). Throws CompositionError.
    SqlText conditionTerm(int row, const std::vector<Join>& joins) const;
    /// Whether the row's condition is a calculated column or an extraction (not a filter).
    static bool isColumnCondition(const QString& condition);
    void checkCallsNothing(const QString& condition) const;
    std::vector<Join> joinsOf(int first, int last) const;

    const QueryDefinition& m_definition;
};

} // namespace brivalo::query_tool
