#pragma once
// Joining a table of the archive to the query ("&Aggiungi tabella", TIBAggForm) and removing
// a joined table ("E&limina tabella ", TEliminaForm), as changes of the field table. The
// joined table and its columns come from the archive's metadata.

#include "query_tool/QueryDefinition.h"

#include <QList>
#include <QPair>

namespace brivalo::query_tool {

enum class JoinMode { Left, Right, LeftConditionsFirst };

struct JoinRequest {
    QString table;
    /// (column already in the query, column of the joined table), in link order.
    QList<QPair<QString, QString>> links;
    /// The joined table's columns to bring in (shown), in any order.
    QStringList columns;
    JoinMode mode = JoinMode::Left;
};

namespace joins {

/// Whether a LEFT join of this table (with no path) is already in the query.
bool alreadyJoined(const QueryDefinition& definition, const QString& table);
/// The link list after "Aggiungi alla tabella": the pair added, or removed when it is there.
void toggleLink(QList<QPair<QString, QString>>& links, const QPair<QString, QString>& link);
/// The letter the next joined table gets: after the letter of the last row when that row
/// belongs to a joined table, else "A"; a letter another join uses is skipped.
QChar nextAlias(const QueryDefinition& definition);
/// "&Riporta": the checks in the dialog's order, then the header, key and column rows are
/// appended. Returns the refusal, empty on success.
QString addJoin(QueryDefinition& definition, const JoinRequest& request);

/// The headers "Tabella da eliminare" offers (joined tables, left and right).
QStringList removableTables(const QueryDefinition& definition);
/// The alias of a header: the letter of its first key row.
std::optional<QChar> aliasOf(const QueryDefinition& definition, const QString& headerName);
/// Whether another table is joined through a column of this alias.
bool hasDependents(const QueryDefinition& definition, QChar alias);
/// Removes the header and every row of its table (no checks: see hasDependents).
void removeJoin(QueryDefinition& definition, const QString& headerName);

} // namespace joins
} // namespace brivalo::query_tool
