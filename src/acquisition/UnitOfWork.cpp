#include "acquisition/UnitOfWork.h"

#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::acquisition {
namespace {

const QString kSavepoint = "ACQUISIZIONE_UNITA";

} // namespace

bool isRunStopping(const firebird::Error& error) {
    return error.isLockConflict() || error.isConnectionFailure();
}

void UnitOfWork::begin() {
    try {
        m_transaction.savepoint(kSavepoint);
    } catch (const firebird::Error& e) {
        throw StopRun(e.userMessage(), e.technical(), false);
    }
    m_open = true;
}

void UnitOfWork::commit() {
    try {
        m_transaction.releaseSavepoint(kSavepoint);
    } catch (const firebird::Error& e) {
        throw StopRun(e.userMessage(), e.technical(), true);
    }
    m_open = false;
}

void UnitOfWork::rollback(const firebird::Error& cause) {
    try {
        m_transaction.rollbackToSavepoint(kSavepoint);
        m_transaction.releaseSavepoint(kSavepoint);
    } catch (const firebird::Error& e) {
        throw StopRun(cause.userMessage(), cause.technical() + " / " + e.technical(), true);
    }
    m_open = false;
}

} // namespace brivalo::acquisition
