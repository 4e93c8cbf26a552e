/*
 * Adds CLASSSP2017, a fixed VARCHAR(10) column, to the CODIVA definition through a static column
 * registration.
 */
#include "archive/tables/Spesometro2017Tables.h"

#include "archive/ArchiveSchema.h"

namespace brivalo::archive {
namespace {

const ColumnRegistration kCodivaNature("CODIVA",
                                       {{kCodivaNatureColumn, {}, ValueKind::Fixed, "VARCHAR(10)"}});

} // namespace
} // namespace brivalo::archive
