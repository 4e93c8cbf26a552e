#pragma once
// The standard report definition of the list's printout ("Report\ElCliFor.LST"): A4
// portrait pages, each with the list's heading and the page's title, then the declarant's
// data (page 1), a counterpart's progressive, codes and amounts (pages of a customer or a
// supplier) or the year's totals (last page), and the page number. Each block shows on its
// own kind of page through its condition on the page's record.

#include "platform/print/LstDocument.h"

namespace brivalo::customer_supplier_list {

print::LstDocument standardListReportDefinition();

} // namespace brivalo::customer_supplier_list
