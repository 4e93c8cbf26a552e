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
#include <array>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::files {
class OutputFile;
}

namespace brivalo::customer_supplier_list {

/// One ELCLIFOR row as the file writes it: the values of its elements.
struct EcfRow {
    qint64 progressivo = 0;
    QString codiceFiscale;
    QString partitaIva;
    /// The ten amounts in whole euros, in the order of EcfContent::elementColumns().
    std::array<qint64, 10> amounts{};

    /// The row from its values in the order of EcfContent::elementColumns(); an empty value
    /// is an empty code or a zero, an amount is rounded to whole euros halves away from zero.
    static EcfRow fromValues(const QVariantList& values);
};

struct EcfContent {
    /// The declarant's settings (ecf::declarantKeys()) and "ANNO".
    files::FieldValues declarant;
    /// ELCLIFOR rows in progressive order.
    std::vector<EcfRow> customers;
    std::vector<EcfRow> suppliers;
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
