#include "runs/ArchiveRunLock.h"

#include "archive/tables/RunLockTables.h"
#include "environment/TechnicalLog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "runs/RunError.h"

#include <QDateTime>
#include <QSysInfo>

namespace brivalo::runs {
namespace {

using archive::kRunHolderRow;
using archive::kRunLockRow;

const QString kContext = "blocco elaborazioni";
const QString kInProgress = "Un'altra elaborazione è in corso sull'archivio di questa ditta";
const QString kRetry = "Riprovare al termine dell'elaborazione.";

QString tableName() {
    return archive::runLockTable().name;
}

// Reads what others committed, and never waits for a row another transaction holds.
firebird::TransactionParameters readCommittedNoWait() {
    return firebird::TransactionParameters::fromNames(
        {"isc_tpb_read_committed", "isc_tpb_rec_version", "isc_tpb_nowait", "isc_tpb_write"});
}

// The value of a text column: empty as NULL, cut to the column's width.
QVariant textValue(const QString& text, int width) {
    return text.isEmpty() ? QVariant() : QVariant(text.left(width));
}

// How many of the table's two rows the archive has; -1 when it has no such table.
int lockRows(firebird::Attachment& db) {
    firebird::Transaction tr(db, readCommittedNoWait());
    firebird::Statement exists(tr, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NOME");
    exists.bind("NOME", tableName());
    if (!exists.scalar().isValid())
        return -1;
    firebird::Statement rows(tr,
                             "SELECT COUNT(*) FROM " + tableName() + " WHERE RIGA IN (:BLOCCO, :TITOLARE)");
    rows.bind("BLOCCO", QString(kRunLockRow));
    rows.bind("TITOLARE", QString(kRunHolderRow));
    return rows.scalar().toInt();
}

QString checkFailed(const firebird::Error& e) {
    return "Impossibile verificare se un'altra elaborazione è in corso sull'archivio di questa ditta.\n" +
           e.userMessage();
}

} // namespace

RunHolder RunHolder::here(const QString& user) {
    return {user, QSysInfo::machineHostName()};
}

ArchiveRunLock::ArchiveRunLock(firebird::Transaction& runTransaction, RunHolder holder,
                               const environment::TechnicalLog* technicalLog)
    : m_runTransaction(runTransaction), m_holder(std::move(holder)), m_technicalLog(technicalLog) {}

ArchiveRunLock::~ArchiveRunLock() {
    release();
}

void ArchiveRunLock::enter(const QString& run) {
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    try {
        ensureTable();
    } catch (const firebird::Error& e) {
        throw RunError(checkFailed(e), kContext + ": " + e.technical());
    }
    take(run);
    m_depth = 1;
    writeHolder(run);
    // The runs read the archive as it is now that the lock is theirs.
    try {
        m_runTransaction.commit();
    } catch (const firebird::Error& e) {
        technical(kContext + ": nuova lettura dell'archivio", e.technical());
        try {
            m_runTransaction.rollback();
        } catch (const firebird::Error&) {
        }
    }
}

void ArchiveRunLock::leave() noexcept {
    if (m_depth == 0)
        return;
    if (--m_depth == 0)
        release();
}

void ArchiveRunLock::ensureTable() {
    firebird::Attachment& db = m_runTransaction.attachment();
    const int rows = lockRows(db);
    if (rows == 2)
        return;
    if (rows < 0) {
        try {
            // No wait: another user's transaction that reserved tables must not hold the run up.
            firebird::Transaction ddl(db, firebird::TransactionParameters::concurrencyNoWait());
            db.executeImmediate(ddl, archive::runLockTable().createSql());
            ddl.commit();
        } catch (const firebird::Error&) {
            if (lockRows(db) < 0) // not created by another run at the same moment either
                throw;
        }
    }
    // The two rows. Two runs adding them at the same moment: one of the inserts fails, and
    // the rows are there all the same (or about to be, and then the lock is refused).
    for (const char* row : {kRunLockRow, kRunHolderRow}) {
        try {
            firebird::Transaction tr(db, readCommittedNoWait());
            firebird::Statement insert(tr, "INSERT INTO " + tableName() +
                                               " (RIGA) SELECT CAST(:RIGA AS VARCHAR(10)) FROM RDB$DATABASE "
                                               "WHERE NOT EXISTS (SELECT 1 FROM " +
                                               tableName() + " WHERE RIGA = :RIGA)");
            insert.bind("RIGA", QString(row));
            insert.execute();
            tr.commit();
        } catch (const firebird::Error& e) {
            technical(kContext + ": creazione riga " + row, e.technical());
        }
    }
}

void ArchiveRunLock::take(const QString& run) {
    m_lock = std::make_unique<firebird::Transaction>(m_runTransaction.attachment(), readCommittedNoWait());
    try {
        firebird::Statement update(*m_lock, "UPDATE " + tableName() +
                                                " SET INIZIO = CURRENT_TIMESTAMP WHERE RIGA = :RIGA");
        update.bind("RIGA", QString(kRunLockRow));
        update.execute();
        if (update.affectedRows() == 0) // the row is being added by a run that starts now
            throw firebird::Error("lock row missing", 335544345, -913);
    } catch (const firebird::Error& e) {
        const QString message = e.isLockConflict() ? refusal(e) : checkFailed(e);
        release();
        throw RunError(message, kContext + ": " + run + " rifiutata: " + e.technical());
    }
}

void ArchiveRunLock::writeHolder(const QString& run) {
    try {
        const qint64 number = firebird::Statement(*m_lock, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")
                                  .scalar()
                                  .toLongLong();
        firebird::Transaction tr(m_runTransaction.attachment(), readCommittedNoWait());
        firebird::Statement update(tr, "UPDATE " + tableName() +
                                           " SET ELABORAZIONE = :ELABORAZIONE, UTENTE = :UTENTE, "
                                           "COMPUTER = :COMPUTER, INIZIO = CURRENT_TIMESTAMP, "
                                           "TRANSAZIONE = :TRANSAZIONE WHERE RIGA = :RIGA");
        update.bind("ELABORAZIONE", textValue(run, 80));
        update.bind("UTENTE", textValue(m_holder.user, 60));
        update.bind("COMPUTER", textValue(m_holder.computer, 60));
        update.bind("TRANSAZIONE", number);
        update.bind("RIGA", QString(kRunHolderRow));
        update.execute();
        tr.commit();
    } catch (const firebird::Error& e) {
        // The lock is held all the same; a second user is only not told who holds it.
        technical(kContext + ": titolare", e.technical());
    }
}

QString ArchiveRunLock::refusal(const firebird::Error& conflict) {
    const long long holderTransaction = conflict.details().concurrentTransaction;
    QString who;
    if (holderTransaction != 0) {
        try {
            firebird::Transaction tr(m_runTransaction.attachment(), readCommittedNoWait());
            firebird::Statement holder(tr,
                                       "SELECT ELABORAZIONE, UTENTE, COMPUTER, INIZIO, TRANSAZIONE FROM " +
                                           tableName() + " WHERE RIGA = :RIGA");
            holder.bind("RIGA", QString(kRunHolderRow));
            if (holder.next() && !holder.isNull(4) && holder.value(4).toLongLong() == holderTransaction) {
                who = ": " + (holder.isNull(0) ? QString("elaborazione") : holder.text(0)) + " avviata";
                if (!holder.isNull(1))
                    who += " dall'utente " + holder.text(1);
                if (!holder.isNull(2))
                    who += " sul computer " + holder.text(2);
                const QDateTime start = holder.value(3).toDateTime();
                if (start.isValid())
                    who += " alle " + start.toString("hh:mm") + " del " + start.toString("dd/MM/yyyy");
            }
            holder.closeCursor();
        } catch (const firebird::Error& e) {
            technical(kContext + ": lettura titolare", e.technical());
        }
    }
    return kInProgress + who + ".\n" + kRetry;
}

void ArchiveRunLock::release() noexcept {
    if (!m_lock)
        return;
    try {
        m_lock->rollback(); // nothing of it is kept: ending it lets the row go
    } catch (const firebird::Error&) {
        // The connection is gone, and the lock with it.
    }
    m_lock.reset();
}

void ArchiveRunLock::technical(const QString& context, const QString& cause) const {
    if (m_technicalLog)
        m_technicalLog->write(context, cause);
}

} // namespace brivalo::runs
