/*
 * Buffers rows in m_pending and writes each full chunk as one EXECUTE BLOCK, binding its header
 * parameters row by row and column by column. The full-size block is prepared once and reused; a
 * shorter block is prepared only when a final chunk of a new size is written. When a block throws,
 * the same pending rows go through a single-row ArchiveInsert, so the refusal callback gets the
 * failing row's overall number and its INSERT text. add() writes only full chunks, so flush() must
 * be called after the last add() to write the rest.
 */
#include "customer_supplier_list/ChunkedInsert.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"

#include <QStringList>

namespace brivalo::customer_supplier_list {

// The floor of 1 matters: with 0, add() would never see the pending count equal the chunk size, so
// nothing would be written until flush().
ChunkedInsert::ChunkedInsert(firebird::Transaction& transaction, const archive::TableDefinition& table,
                             Refused refused, int rowsPerStatement)
    : m_transaction(transaction), m_table(table), m_refused(std::move(refused)),
      m_rowsPerStatement(std::max(1, rowsPerStatement)) {}

ChunkedInsert::~ChunkedInsert() = default;

// With 2 rows of 2 columns the header declares V0_0, V0_1, V1_0, V1_1 in that order, which is the
// bind index r*columns+c used by flush(), from 0 to 3.
QString ChunkedInsert::blockSql(int rows) const {
    // EXECUTE BLOCK (V0_0 VARCHAR(4) = ?, ...) AS BEGIN INSERT INTO T (...) VALUES (:"V0_0", ...); ... END
    // The variables are written quoted after the colon, so that they are not taken for named
    // parameters of the statement: its only parameters are the "?" of the block's header.
    QStringList parameters, names, inserts;
    for (const archive::ColumnDefinition& c : m_table.columns)
        names << c.name;
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (size_t c = 0; c < m_table.columns.size(); ++c) {
            const QString variable = QString("V%1_%2").arg(r).arg(c);
            parameters << variable + " " + m_table.columns[c].sqlType + " = ?";
            values << ":\"" + variable + "\"";
        }
        inserts << "INSERT INTO " + m_table.name + " (" + names.join(",") + ") VALUES (" + values.join(",") +
                       ");";
    }
    return "EXECUTE BLOCK (" + parameters.join(",\n") + ")\nAS BEGIN\n" + inserts.join('\n') + "\nEND";
}

firebird::Statement& ChunkedInsert::statementFor(int rows) {
    // With 32 rows per statement and 70 rows added, the two full chunks reuse m_full, and the
    // final flush() of 6 rows prepares m_partial for 6.
    if (rows == m_rowsPerStatement) {
        if (!m_full)
            m_full = std::make_unique<firebird::Statement>(m_transaction, blockSql(rows));
        return *m_full;
    }
    if (!m_partial || m_partialRows != rows) {
        m_partial = std::make_unique<firebird::Statement>(m_transaction, blockSql(rows));
        m_partialRows = rows;
    }
    return *m_partial;
}

void ChunkedInsert::add(QVariantList values) {
    m_pending.push_back(std::move(values));
    if (int(m_pending.size()) == m_rowsPerStatement)
        flush();
}

void ChunkedInsert::flush() {
    if (m_pending.empty())
        return;
    const int rows = int(m_pending.size());
    const int columns = int(m_table.columns.size());
    try {
        firebird::Statement& statement = statementFor(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                statement.bind(r * columns + c,
                               c < m_pending[size_t(r)].size() ? m_pending[size_t(r)][c] : QVariant());
        statement.execute();
    } catch (const firebird::Error&) {
        insertOneByOne(); // the block left nothing: find the row the archive refuses
    }
    // Reached only when the chunk was written, by the block or row by row; a throw from
    // insertOneByOne leaves these rows in m_pending.
    m_firstPending += rows;
    m_pending.clear();
}

void ChunkedInsert::insertOneByOne() {
    // The single-row inserter is created only when a chunk first fails.
    if (!m_single)
        m_single = std::make_unique<archive::ArchiveInsert>(m_transaction, m_table);
    for (size_t r = 0; r < m_pending.size(); ++r) {
        try {
            m_single->execute(m_pending[r]);
        } catch (const firebird::Error& e) {
            const qsizetype row = m_firstPending + qsizetype(r);
            m_refused(row, m_single->statementText(m_pending[r]), e);
            // The rows of the chunk before the refused one were already inserted in the
            // transaction; the original error goes on even if the callback returns.
            throw;
        }
    }
}

} // namespace brivalo::customer_supplier_list
