#include "acquisition/CambioColumnUpgrade.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::acquisition {
namespace {

const QString kNewColumn = "CAMBIO_DEC15_3";

bool isScaledDecimal(const firebird::ColumnInfo& column) {
    constexpr unsigned kShort = 500, kLong = 496, kInt64 = 580; // SQL_SHORT, SQL_LONG, SQL_INT64
    const unsigned type = column.sqlType & ~1u;
    return (type == kShort || type == kLong || type == kInt64) && column.scale < 0;
}

} // namespace

bool CambioColumnUpgrade::isNeeded() {
    firebird::Statement select(m_transaction, "SELECT CAMBIO FROM PNOTA");
    return !isScaledDecimal(select.column(0));
}

void CambioColumnUpgrade::execute(const QString& sql) {
    m_transaction.attachment().executeImmediate(m_transaction, sql);
}

bool CambioColumnUpgrade::columnExists(const QString& column) {
    firebird::Statement query(m_transaction,
                              "SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = 'PNOTA' AND RDB$FIELD_NAME = :COLONNA");
    query.bind("COLONNA", column);
    return query.scalar().toLongLong() > 0;
}

int CambioColumnUpgrade::position(const QString& column) {
    firebird::Statement query(m_transaction,
                              "SELECT RDB$FIELD_POSITION FROM RDB$RELATION_FIELDS "
                              "WHERE RDB$RELATION_NAME = 'PNOTA' AND RDB$FIELD_NAME = :COLONNA");
    query.bind("COLONNA", column);
    return int(query.scalar().toLongLong());
}

void CambioColumnUpgrade::run() {
    try {
        execute("ALTER TABLE PNOTA ALTER CAMBIO TYPE DECIMAL(15,3)");
        m_transaction.commit();
        return;
    } catch (const firebird::Error&) {
        m_transaction.rollback(); // the server refuses this conversion: rebuild the column
    }
    try {
        rebuild();
    } catch (const firebird::Error&) {
        if (m_transaction.isActive())
            m_transaction.rollback();
        throw;
    }
}

void CambioColumnUpgrade::rebuild() {
    if (columnExists(kNewColumn)) { // left by an upgrade that was interrupted
        execute("ALTER TABLE PNOTA DROP " + kNewColumn);
        m_transaction.commit();
    }
    const int oldPosition = position("CAMBIO");
    execute("ALTER TABLE PNOTA ADD " + kNewColumn + " DECIMAL(15,3)");
    m_transaction.commit();
    execute("UPDATE PNOTA SET " + kNewColumn + " = CAMBIO");
    m_transaction.commit();
    try {
        execute("ALTER TABLE PNOTA DROP CAMBIO");
        execute("ALTER TABLE PNOTA ALTER " + kNewColumn + " TO CAMBIO");
        execute("ALTER TABLE PNOTA ALTER CAMBIO POSITION " + QString::number(oldPosition + 1));
        m_transaction.commit();
    } catch (const firebird::Error&) {
        // CAMBIO stays as it was (something depends on it): take the new column away again.
        m_transaction.rollback();
        try {
            execute("ALTER TABLE PNOTA DROP " + kNewColumn);
            m_transaction.commit();
        } catch (const firebird::Error&) {
            m_transaction.rollback(); // the next upgrade drops it first
        }
        throw;
    }
}

} // namespace brivalo::acquisition
