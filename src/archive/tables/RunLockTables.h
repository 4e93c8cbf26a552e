#pragma once
// The table of the per-archive run lock (runs::ArchiveRunLock). Row "BLOCCO" is the lock:
// a run holds it by updating it in a transaction that stays open while the run goes on.
// Row "TITOLARE" says who holds it: the run, the user, the computer, the start and the
// number of the transaction that holds "BLOCCO", so that a second run can tell a current
// holder from a stale row left by a run that ended or crashed.
//
// Every archive the library builds has the table; the host's archives do not, so the lock
// also creates it in an archive the first time a run starts there.

#include "archive/ArchiveSchema.h"

namespace brivalo::archive {

const TableDefinition& runLockTable();

/// The keys of its two rows.
inline constexpr const char* kRunLockRow = "BLOCCO";
inline constexpr const char* kRunHolderRow = "TITOLARE";

} // namespace brivalo::archive
