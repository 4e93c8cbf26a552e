#include "archive/tables/RunLockTables.h"

namespace brivalo::archive {

const TableDefinition& runLockTable() {
    static const TableDefinition t{"BLOCCOELABORAZIONI",
                                   {},
                                   {},
                                   {{"RIGA", {}, ValueKind::Fixed, "VARCHAR(10)"},
                                    {"ELABORAZIONE", {}, ValueKind::Fixed, "VARCHAR(80) CHARACTER SET UTF8"},
                                    {"UTENTE", {}, ValueKind::Fixed, "VARCHAR(60) CHARACTER SET UTF8"},
                                    {"COMPUTER", {}, ValueKind::Fixed, "VARCHAR(60) CHARACTER SET UTF8"},
                                    {"INIZIO", {}, ValueKind::Fixed, "TIMESTAMP"},
                                    {"TRANSAZIONE", {}, ValueKind::Fixed, "BIGINT"}},
                                   {},
                                   false,
                                   {},
                                   {"RIGA"}};
    return t;
}

} // namespace brivalo::archive
