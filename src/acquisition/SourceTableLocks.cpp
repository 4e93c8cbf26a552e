#include "acquisition/SourceTableLocks.h"

#include "archive/ArchiveSchema.h"
#include "platform/paradox/ParadoxError.h"

namespace brivalo::acquisition {

std::vector<HeldSourceTable> heldSourceTables(const QString& workingFolder,
                                              const std::vector<const archive::TableDefinition*>& tables,
                                              const SourceLockCheck& check) {
    std::vector<HeldSourceTable> held;
    for (const archive::TableDefinition* table : tables) {
        try {
            const paradox::LockStatus status =
                check(paradox::TableFiles(workingFolder + table->sourceFolder, table->sourceFile));
            if (status.locked)
                held.push_back({table->sourceFile, status.reason});
        } catch (const paradox::ParadoxError&) {
        }
    }
    return held;
}

QString heldSourceQuestion(const std::vector<HeldSourceTable>& held) {
    QStringList names;
    for (const HeldSourceTable& table : held)
        names << table.fileName;
    const QString subject = held.size() == 1 ? "La tabella " + names.first() + " è in uso in scrittura"
                                             : "Le tabelle " + names.join(", ") + " sono in uso in scrittura";
    return subject + " da un'altra applicazione: i dati acquisiti ora potrebbero essere incompleti.\n"
                     "Si consiglia di chiudere le applicazioni Tolvena e di ripetere l'acquisizione.\n"
                     "Procedere comunque con l'acquisizione?";
}

} // namespace brivalo::acquisition
