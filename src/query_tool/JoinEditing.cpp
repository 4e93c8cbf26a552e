/*
 * Changes the field table to join an archive table to the query and to take a joined table out
 * again. addJoin checks the request against the archive's metadata, picks a one-letter alias with
 * nextAlias, then appends a header row, one JoinKey row per link (named "alias.column", its
 * condition the query column it matches) and one Shown row per chosen column. Removal gets the
 * alias from aliasOf and drops the header with every non-header row named with that alias and a
 * dot. removeJoin checks nothing itself, so hasDependents is the test for other joins that link
 * through the alias.
 */
#include "query_tool/JoinEditing.h"

#include "query_tool/QueryToolTexts.h"

#include <set>

namespace brivalo::query_tool::joins {

// Only LEFT headers whose condition is empty count, so a right join or a "conditions first" join
// of the same table does not make this true.
bool alreadyJoined(const QueryDefinition& definition, const QString& table) {
    for (const FieldRow& r : definition.TabIntTmp().rows())
        if (r.Mostra == mostra::LeftJoinHeader && r.Condizione.isEmpty()) {
            const auto header = JoinHeaderName::parse(r.Nome);
            if (header && header->table == table)
                return true;
        }
    return false;
}

// A pair with an empty side is ignored; removeOne drops the first equal pair, so giving the same
// pair twice undoes it.
void toggleLink(QList<QPair<QString, QString>>& links, const QPair<QString, QString>& link) {
    if (link.first.isEmpty() || link.second.isEmpty())
        return;
    if (!links.removeOne(link))
        links << link;
}

QChar nextAlias(const QueryDefinition& definition) {
    const FieldTable& table = definition.TabIntTmp();
    std::set<QChar> used;
    for (const FieldRow& r : table.rows())
        if (r.isJoinHeader())
            if (const auto header = JoinHeaderName::parse(r.Nome))
                used.insert(header->alias);
    // Starts after the letter of the last row when that row is qualified, then skips letters used
    // by headers. Example: headers use A and B and the last row is "B.X", so the start is C, which
    // is free. A last row with no alias starts at A and moves on to C. The result can pass 'Z',
    // and addJoin refuses that.
    QChar alias('A');
    if (!table.isEmpty() && table.at(table.size() - 1).isQualified())
        alias = QChar(table.at(table.size() - 1).Nome.at(0).unicode() + 1);
    while (used.count(alias) && alias <= 'Z')
        alias = QChar(alias.unicode() + 1);
    return alias;
}

QString addJoin(QueryDefinition& definition, const JoinRequest& request) {
    ArchiveMetadata& metadata = definition.metadata();
    if (request.table.isEmpty() || !metadata.tableExists(request.table))
        return texts::kChooseTable;
    if (request.links.isEmpty())
        return texts::kCreateLink;
    if (request.columns.isEmpty())
        return texts::kChooseColumn;
    // Every link's query-side column must already be a column of the field table, and its joined
    // side must be a column of the joined table in the metadata.
    const QStringList offered = definition.TabIntTmp().columnNames();
    for (const auto& [queryColumn, joinedColumn] : request.links)
        if (!offered.contains(queryColumn) || !metadata.column(request.table, joinedColumn))
            return texts::kCreateLink;
    const QChar alias = nextAlias(definition);
    if (alias > 'Z')
        return texts::kChooseTable;

    FieldTable& table = definition.TabIntTmp();
    // Right gives a right header; both left modes give a left header, and only LeftConditionsFirst
    // marks its condition with kConditionsFirst, which the composer reads to move the following
    // rows' conditions into the ON clause.
    const int headerKind = request.mode == JoinMode::Right ? mostra::RightJoinHeader : mostra::LeftJoinHeader;
    table.append(JoinHeaderName{request.table, alias}.text(), headerKind,
                 request.mode == JoinMode::LeftConditionsFirst ? kConditionsFirst : "");
    for (const auto& [queryColumn, joinedColumn] : request.links)
        table.append(QString(alias) + "." + joinedColumn, mostra::JoinKey, queryColumn);
    // The columns come in the metadata's order, not the request's, and requested names the table
    // lacks are skipped.
    for (const ColumnMeta& c : metadata.columns(request.table))
        if (request.columns.contains(c.name))
            table.append(QString(alias) + "." + c.name, mostra::Shown);
    return {};
}

QStringList removableTables(const QueryDefinition& definition) {
    QStringList names;
    for (const FieldRow& r : definition.TabIntTmp().rows())
        if (r.isJoinHeader() && JoinHeaderName::parse(r.Nome))
            names << r.Nome;
    return names;
}

// The alias comes from the first qualified key row found after the header, falling back on the
// letter parsed from the header name; an unknown header gives nullopt.
std::optional<QChar> aliasOf(const QueryDefinition& definition, const QString& headerName) {
    const FieldTable& table = definition.TabIntTmp();
    const int header = table.indexOf(headerName);
    if (header < 0)
        return std::nullopt;
    for (int i = header + 1; i < table.size(); ++i)
        if (table.at(i).Mostra == mostra::JoinKey && table.at(i).isQualified())
            return table.at(i).Nome.at(0);
    if (const auto parsed = JoinHeaderName::parse(headerName))
        return parsed->alias;
    return std::nullopt;
}

// Key rows of other joins keep the query column they link to in their condition, for example
// "C.CODICE", so a condition starting with "C." means something depends on alias C.
bool hasDependents(const QueryDefinition& definition, QChar alias) {
    const QString prefix = QString(alias) + ".";
    for (const FieldRow& r : definition.TabIntTmp().rows())
        if (r.Condizione.startsWith(prefix))
            return true;
    return false;
}

// Only the first header with that name is dropped; header rows are always kept otherwise. Without
// an alias the prefix is empty, so only the header goes. With alias C, every row named "C."
// anywhere in the table is removed.
void removeJoin(QueryDefinition& definition, const QString& headerName) {
    const auto alias = aliasOf(definition, headerName);
    FieldTable& table = definition.TabIntTmp();
    const QString prefix = alias ? QString(*alias) + "." : QString();
    std::vector<FieldRow> kept;
    bool headerRemoved = false;
    for (const FieldRow& r : table.rows()) {
        if (!headerRemoved && r.isJoinHeader() && r.Nome == headerName) {
            headerRemoved = true;
            continue;
        }
        if (!r.isJoinHeader() && !prefix.isEmpty() && r.Nome.startsWith(prefix))
            continue;
        kept.push_back(r);
    }
    table.setRows(std::move(kept));
}

} // namespace brivalo::query_tool::joins
