/*
 * Opens the company table in the host's working folder and copies the name, fiscal code and VAT
 * number of the record the scan visits first into a CompanyRecord.
 */
#include "spesometro_2017/CompanyRecord.h"

#include "archive/SourceLayouts.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

namespace brivalo::spesometro2017 {

CompanyRecord CompanyRecord::read(const QString& workingFolder) {
    const archive::SourceTableLayout& layout = archive::ditteSource();
    // The layout supplies both the subfolder under the working folder and the table's file name.
    paradox::ParadoxTable table =
        paradox::ParadoxTable::open(text::withTrailingBackslash(workingFolder) + layout.folder, layout.file);
    // If the table has no records the callback never runs, and all three fields stay empty.
    CompanyRecord company;
    // The column positions are resolved once, before the scan, so the callback reads each value by
    // position.
    const int ragSoc = table.requireField("RagSoc1"), cf = table.requireField("Cf"),
              pi = table.requireField("Pi");
    table.scan([&](const paradox::RecordView& record) {
        company.ragSoc1 = text::valueToText(record.value(ragSoc));
        company.cf = text::valueToText(record.value(cf));
        company.pi = text::valueToText(record.value(pi));
        return false; // the first record is the company
    });
    return company;
}

} // namespace brivalo::spesometro2017
