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
    /// Whether another process holds an operating-system lock on this file.
    static bool osLockHeld(const QString& path);
};

} // namespace brivalo::paradox
