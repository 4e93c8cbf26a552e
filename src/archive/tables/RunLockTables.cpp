/*
 * Defines the run-lock table BLOCCOELABORAZIONI once, on first call, as six fixed-typed columns
 * keyed by RIGA, and registers it with the archive schema so that new archives carry it.
 */
#include "archive/tables/RunLockTables.h"

namespace brivalo::archive {

const TableDefinition& runLockTable() {
    // ELABORAZIONE, UTENTE and COMPUTER take UTF8 text, so that names outside ASCII keep their
    // characters in the holder row.
    static const TableDefinition t{"BLOCCOELABORAZIONI",
                                   {},
                                   {},
                                   // The key whatever the options a new archive is built with: two
                                   // lock rows would let two runs in.
                                   {{"RIGA", {}, ValueKind::Fixed, "VARCHAR(10) NOT NULL PRIMARY KEY"},
                                    {"ELABORAZIONE", {}, ValueKind::Fixed, "VARCHAR(80) CHARACTER SET UTF8"},
                                    {"UTENTE", {}, ValueKind::Fixed, "VARCHAR(60) CHARACTER SET UTF8"},
                                    {"COMPUTER", {}, ValueKind::Fixed, "VARCHAR(60) CHARACTER SET UTF8"},
                                    {"INIZIO", {}, ValueKind::Fixed, "TIMESTAMP"},
                                    {"TRANSAZIONE", {}, ValueKind::Fixed, "BIGINT"}},
                                   {},
                                   false};
    return t;
}

namespace {
const TableRegistration kRunLockTables(90, {&runLockTable});
}

} // namespace brivalo::archive
