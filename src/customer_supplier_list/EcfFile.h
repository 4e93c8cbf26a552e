#pragma once
// The content of one year's telematic file and its writing:
//  - EcfContent::read takes the year's rows of ELCLIFOR (customers, then suppliers, in
//    progressive order) and its ELCFTOT row from the archive;
//  - writeEcfFile writes the header, the customers' and the suppliers' element records, the
//    totals and the tail into an OutputFile (temporary name, renamed by the caller's commit).

#include "platform/files/RecordLayout.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::files {
class OutputFile;
}

namespace brivalo::customer_supplier_list {

struct EcfContent {
    /// The declarant's settings (ecf::declarantKeys()) and "ANNO".
    files::FieldValues declarant;
    /// ELCLIFOR rows, each with the values of the elements in their order (elementColumns()).
    std::vector<QVariantList> customers;
    std::vector<QVariantList> suppliers;
    /// The ELCFTOT row by column.
    files::FieldValues totals;

    /// The rows of a consolidated year; throws firebird::Error. `declarant` are the settings.
    static EcfContent read(firebird::Transaction& transaction, const QString& year,
                           const files::FieldValues& declarant);
    /// The ELCLIFOR columns of the elements, in their order: PROGRESSIVO, CODICEFISCALE,
    /// PARTITAIVA and the ten amounts.
    static const QStringList& elementColumns();
    /// The number of ELCFTOT rows of the year (one for a sound consolidation).
    static int totalsRows(firebird::Transaction& transaction, const QString& year);
};

/// "<SOGGDITTACF>_ECF00.ecf"
QString ecfFileName(const QString& soggDittaCf);

/// Writes the records; throws files::FileError (nothing is renamed into place here).
void writeEcfFile(files::OutputFile& file, const EcfContent& content);

} // namespace brivalo::customer_supplier_list
