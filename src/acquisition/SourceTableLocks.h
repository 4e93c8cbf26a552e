#pragma once
// Whether the host is writing one of the tables an acquisition is about to read. A table
// read while the host changes it may give half a registration, or lines without their
// header; the user is warned and chooses whether to go on (see AcquisitionEngine).
//
// How a held table is recognised (lock files beside the table, operating-system locks on
// its files) is the Paradox layer's: paradox::LockDetector by default. The check is passed
// in as a function so that an engine can be given another one.

#include "platform/paradox/LockDetector.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace brivalo::archive {
struct TableDefinition;
}

namespace brivalo::acquisition {

/// Tells whether another program holds the table of these files.
using SourceLockCheck = std::function<paradox::LockStatus(const paradox::TableFiles&)>;

/// A source table the host holds, and how that was seen (for the technical log).
struct HeldSourceTable {
    QString fileName;
    QString reason;
};

/// The tables (their host files under the working folder, native form) that `check` finds
/// held. A table whose folder cannot be read is not reported: reading it will say why.
std::vector<HeldSourceTable> heldSourceTables(const QString& workingFolder,
                                              const std::vector<const archive::TableDefinition*>& tables,
                                              const SourceLockCheck& check);

/// The question put to the user when tables are held: go on (Yes) or not (No, the default).
QString heldSourceQuestion(const std::vector<HeldSourceTable>& held);

} // namespace brivalo::acquisition
