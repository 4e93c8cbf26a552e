#include "grid/LayoutEditor.h"

#include "environment/SchemaCatalog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::grid {

LayoutEditor::LayoutEditor(firebird::Attachment& database, QString table, LayoutKey key)
    : m_database(database), m_table(table.isEmpty() ? QString(LayoutStore::kDefaultTable) : std::move(table)),
      m_key(key), m_store(database, m_table) {}

void LayoutEditor::load() {
    m_loaded = m_store.read(m_key);
    m_rows = m_loaded;
}

void LayoutEditor::setTitle(int row, const QString& title) {
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[size_t(row)].nomeColonna = title;
}

void LayoutEditor::setVisible(int row, bool visible) {
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[size_t(row)].visibile = visible ? 1 : 0;
}

void LayoutEditor::setColour(int row, qint64 colour) {
    if (row >= 0 && row < int(m_rows.size()))
        m_rows[size_t(row)].coloreColonna = colour;
}

bool LayoutEditor::isModified() const {
    return m_rows != m_loaded;
}

void LayoutEditor::commit() {
    if (!isModified())
        return;
    environment::SchemaCatalog catalog(m_database);
    if (!catalog.relationExists(m_table))
        throw firebird::Error("no layout table named " + m_table, 0, 0);
    const std::vector<LayoutRow> rows = m_store.fitted(m_rows);
    firebird::Transaction transaction(m_database);
    firebird::Statement update(transaction,
                               "UPDATE " + environment::sqlIdentifier(m_table) +
                                   "\nSET NOMECOLONNA=:NOMECOLONNA, VISIBILE=:VISIBILE, "
                                   "COLORECOLONNA=:COLORECOLONNA\n"
                                   "WHERE (CodiceSituazione=:SITUAZIONE)\nAND(CodiceUtente=:UTENTE)\n"
                                   "AND(Posizione=:POSIZIONE)\nAND(CodiceProgetto=:PROGETTO)");
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i < m_loaded.size() && m_rows[i] == m_loaded[i])
            continue;
        update.bind("NOMECOLONNA", rows[i].nomeColonna);
        update.bind("VISIBILE", rows[i].visibile);
        update.bind("COLORECOLONNA",
                    rows[i].coloreColonna == 0 ? QVariant() : QVariant(rows[i].coloreColonna));
        update.bind("SITUAZIONE", m_key.situation);
        update.bind("UTENTE", m_key.user);
        update.bind("POSIZIONE", rows[i].posizione);
        update.bind("PROGETTO", m_key.project);
        update.execute();
    }
    transaction.commit();
    m_loaded = m_rows;
}

} // namespace brivalo::grid
