#pragma once
// Tells whether another program holds a table, before the table is changed. What can be
// known from the folder, following the lock-file convention of the format:
//  - "<TABLE>.LCK" in the table's folder: the per-table lock file of the older engines;
//    its presence means the table is locked;
//  - "PARADOX.LCK" and "PDOXUSRS.LCK": the folder's lock files of the newer engines; a
//    table is locked when one of them names it (its base name as a whole word, without
//    regard to case). The binary layout of their entries is not documented, so the name
//    is what is read; a stale file that names the table after a crash also counts as a
//    lock, and the message tells the user which file;
//  - an operating-system lock held by another process on the table's files (.DB, .PX,
//    .MB, .Xnn/.Ynn) or on those lock files: byte-range (fcntl) and whole-file (flock)
//    locks on POSIX systems, an open handle that denies sharing on Windows.
// Files that are not regular files (a FIFO or a device named like a table's file) are
// never opened for reading or waited on: they hold no lock.
//
// The editor refuses to write a table that is held; a reader asks the same question
// before it reads (inspect(folder, fileName)) and warns the user, since the host may be
// writing the rows while they are read.

#include "platform/paradox/TableFiles.h"

#include <QString>

namespace brivalo::paradox {

struct LockStatus {
    bool locked = false;
    QString reason; ///< technical description for the log (which file, which lock)
};

class LockDetector {
public:
    static LockStatus inspect(const TableFiles& files);
    /// The same for "fileName" (e.g. "PNOTA.DB") in `folder` (host or native form), as a
    /// reader asks it before reading. A table that is not there is not locked. Throws
    /// ParadoxError (InvalidRequest) only for a name that is not a table's file name.
    static LockStatus inspect(const QString& folder, const QString& fileName);
    /// Whether another process holds an operating-system lock on this file.
    static bool osLockHeld(const QString& path);
};

} // namespace brivalo::paradox
