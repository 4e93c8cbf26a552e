#pragma once
// The records of the list's telematic file "<fiscal code>_ECF00.ecf", one declarative table
// per record type, as the official layout gives them: 1,800 bytes each with the end mark
// "A" and CR LF (files::RecordFormat::telematic), upper case.
//  - "0" header and "9" tail: the declarant (settings SOGGDITTA..., OBBLIGATOCF), the year,
//    the intermediary (or 16 blanks and 14 zeros in its place when there is none);
//  - "1" customers and "2" suppliers: 70 elements of 8 + 16 characters, the elements of every
//    row of the type packed one after the other in progressive order;
//  - "3" totals: the number of customer and supplier rows and the totals of ELCFTOT.
// Values come by name: the settings' keys and "ANNO" for the header and the tail, the
// columns of ELCLIFOR for the elements, the columns of ELCFTOT and the two row counts
// (kCustomerRows, kSupplierRows) for the totals.

#include "platform/files/ElementRecords.h"
#include "platform/files/RecordLayout.h"

#include <QStringList>
#include <vector>

namespace brivalo::customer_supplier_list::ecf {

inline constexpr int kRecordLength = 1800;
inline constexpr const char* kFileSuffix = "_ECF00.ecf";
inline constexpr const char* kCustomerRows = "RIGHECLIENTI";
inline constexpr const char* kSupplierRows = "RIGHEFORNITORI";

/// The settings the header and the tail read (the year comes as "ANNO").
const QStringList& declarantKeys();

const files::RecordLayout& header(bool withIntermediary);
/// The header with record type "9".
const files::RecordLayout& tail(bool withIntermediary);
/// Record type "1" (customers) or "2" (suppliers).
const files::RecordLayout& detail(const QString& recordType);
const files::RecordLayout& totals();

/// The elements of one row, in the order they are appended; the value's source is the
/// ELCLIFOR column: the progressive number, the fiscal code, the VAT number, then the ten
/// amounts (the indexes below).
const std::vector<files::ElementField>& customerElements();
const std::vector<files::ElementField>& supplierElements();
inline constexpr size_t kProgressivoElement = 0;
inline constexpr size_t kCodiceFiscaleElement = 1;
inline constexpr size_t kPartitaIvaElement = 2;
inline constexpr size_t kFirstAmountElement = 3;

} // namespace brivalo::customer_supplier_list::ecf
