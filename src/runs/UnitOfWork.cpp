/*
 * Wraps each unit of a run in a named savepoint prepared once. begin() takes it, commit() releases
 * it, and rollback() undoes the unit and releases it. Every failure becomes a StopRun that says
 * whether part of the unit may remain.
 */
#include "runs/UnitOfWork.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::runs {
namespace {

// Every unit uses the same name, so only one unit is open at a time.
const QString kSavepoint = "UNITA_DI_LAVORO";

} // namespace

bool isRunStopping(const firebird::Error& error) {
    return error.isLockConflict() || error.isConnectionFailure();
}

UnitOfWork::UnitOfWork(firebird::Transaction& transaction)
    : m_transaction(transaction),
      m_take(std::make_unique<firebird::Statement>(transaction, "SAVEPOINT " + kSavepoint)),
      m_release(std::make_unique<firebird::Statement>(transaction, "RELEASE SAVEPOINT " + kSavepoint)),
      m_undo(std::make_unique<firebird::Statement>(transaction, "ROLLBACK TO SAVEPOINT " + kSavepoint)) {}

UnitOfWork::~UnitOfWork() = default;

void UnitOfWork::begin() {
    try {
        m_take->execute();
    } catch (const firebird::Error& e) {
        // Nothing was written yet, so the unit is reported closed.
        throw StopRun(e.userMessage(), e.technical(), false);
    }
    m_open = true;
}

void UnitOfWork::commit() {
    try {
        m_release->execute();
    } catch (const firebird::Error& e) {
        throw StopRun(e.userMessage(), e.technical(), true);
    }
    m_open = false;
}

void UnitOfWork::rollback(const firebird::Error& cause) {
    try {
        m_undo->execute();
        // Rolling back to a savepoint keeps it, so it is released too before the next begin()
        // takes it again.
        m_release->execute();
    } catch (const firebird::Error& e) {
        // The user sees the original cause; the technical text joins both errors.
        throw StopRun(cause.userMessage(), cause.technical() + " / " + e.technical(), true);
    }
    m_open = false;
}

} // namespace brivalo::runs
