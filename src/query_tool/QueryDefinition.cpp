/*
 * Fills and reads the field table of a query definition. RiempiTabIntTmp rebuilds it from the main
 * table's metadata and clears both flags. The type lookups resolve a row's name in one of two
 * ways: a plain name is read as a main-table column, and an "A.X" name goes through the nearest
 * join header above the row, whose parsed table and alias choose the metadata to read. The
 * metadata is held by reference and shared with its owner.
 */
#include "query_tool/QueryDefinition.h"

namespace brivalo::query_tool {

std::optional<JoinHeaderName> JoinHeaderName::parse(const QString& nome) {
    // The " = " must sit just before the last character: "CLIENTI = A" (11 characters) has " = "
    // at 7, which gives table "CLIENTI" and alias 'A'.
    if (nome.size() < 5 || nome.mid(nome.size() - 4, 3) != " = ")
        return std::nullopt;
    const QChar alias = nome.back();
    // Only a single upper-case letter counts as an alias.
    if (alias < 'A' || alias > 'Z')
        return std::nullopt;
    return JoinHeaderName{nome.left(nome.size() - 4), alias};
}

QueryDefinition::QueryDefinition(QString mainTable, ArchiveMetadata& metadata)
    : m_mainTable(std::move(mainTable)), m_metadata(metadata) {}

void QueryDefinition::RiempiTabIntTmp() {
    m_table.clear();
    for (const ColumnMeta& c : m_metadata.columns(m_mainTable))
        m_table.append(c.name, mostra::Shown);
    m_locked = false;
    m_sideBySide = false;
}

std::optional<JoinHeaderName> QueryDefinition::headerAbove(int row) const {
    // Walks upward from the row, clamped to the last row, and stops at the first header it meets.
    // A header whose text does not parse ends the search with nothing rather than looking further
    // up.
    for (int i = std::min(row, m_table.size() - 1); i >= 0; --i) {
        const FieldRow& r = m_table.at(i);
        if (r.isJoinHeader())
            return JoinHeaderName::parse(r.Nome);
    }
    return std::nullopt;
}

std::optional<ColumnType> QueryDefinition::typeOfName(const QString& nome, int near) const {
    // A name with no '.' as its second character is taken as a main-table column.
    if (nome.size() < 2 || nome.at(1) != '.') {
        if (const auto c = m_metadata.column(m_mainTable, nome))
            return c->type;
        return std::nullopt;
    }
    // `near` is used only when that row really holds this name; otherwise the first row of that
    // name is used.
    int row =
        near >= 0 && near < m_table.size() && m_table.at(near).Nome == nome ? near : m_table.indexOf(nome);
    // A key row names the joined column too; any row of that name leads to the same header.
    if (row < 0)
        return std::nullopt;
    const auto header = headerAbove(row);
    // The header found must carry the same alias as the name's prefix, or the type is unknown.
    if (!header || header->alias != nome.at(0))
        return std::nullopt;
    if (const auto c = m_metadata.column(header->table, nome.mid(2)))
        return c->type;
    return std::nullopt;
}

std::optional<ColumnType> QueryDefinition::DeterminaTipoCampo(int row) const {
    if (row < 0 || row >= m_table.size())
        return std::nullopt;
    return typeOfName(m_table.at(row).Nome, row);
}

bool QueryDefinition::isEditable(int row) const {
    return row >= 0 && row < m_table.size() && m_table.at(row).isColumn();
}

} // namespace brivalo::query_tool
