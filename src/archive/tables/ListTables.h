#pragma once
// The two tables of the annual customer and supplier list, filled by its consolidation and
// read by its telematic file and printout:
//  - ELCLIFOR, one row per national counterpart and year: its progressive number, codes,
//    operation counts and whole-euro amounts by VAT classification, separately for the
//    documents of the year and for the credit notes tagged "*VAR AP*" (the VARAP columns);
//  - ELCFTOT, one row per consolidated year: the customers' and the suppliers' totals.
// Both are written positionally (INSERT ... VALUES without a column list), so the column
// order below is the order of the values.

#include "archive/ArchiveSchema.h"

#include <QStringList>

namespace brivalo::archive {

const TableDefinition& elcliforTable();
const TableDefinition& elcftotTable();

/// The twelve value columns of ELCLIFOR after PARTITAIVA, in their order: TOTALEOPERAZIONI,
/// the five amounts, TOTALEOPERAZIONIVARAP, the five VARAP amounts.
const QStringList& elcliforValueColumns();
/// The five amount columns of the documents of the year, and of the tagged credit notes.
const QStringList& elcliforAmountColumns();
const QStringList& elcliforVarApAmountColumns();

/// The eleven totals columns of one type ("CLI" or "FOR") in the order of ELCFTOT: the count
/// of communications, the five amounts, the five amounts of the credit notes.
QStringList elcftotColumns(const QString& type);

} // namespace brivalo::archive
