#pragma once
// The windows of this folder as the host opens them: the consolidation of the customer
// and supplier lists, and the export of their telematic file and printed list.

#include "forms_common/WindowDescription.h"

namespace brivalo::customer_supplier_list {

const forms::WindowDescription& consolidamentoElenchiWindow(); // ShowElCFFormX
const forms::WindowDescription& esportazioneElenchiWindow();   // ShowExpStFormX

/// What every export of the lists puts into the store: the printed list's report and the year.
std::vector<environment::DerivedEntry> listExportEntries();
/// The company settings every export of the lists reads: the file's folder, the company, the
/// intermediary and the obliged subject.
std::vector<environment::CompanySetting> listExportSettings();

} // namespace brivalo::customer_supplier_list
