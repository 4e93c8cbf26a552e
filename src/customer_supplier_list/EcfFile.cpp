/*
 * Reads a consolidated year back from ELCLIFOR and ELCFTOT and writes it as a fixed-width
 * telematic file. EcfContent::read() loads the customer rows, the supplier rows and the totals
 * row. writeEcfFile() then writes, through one FixedWidthWriter, the header, the customer elements
 * as record type 1, the supplier elements as type 2, the totals and the tail. Whether the
 * declarant has an intermediary decides which header and tail are used. Each row becomes a bit
 * mask of its present elements plus a view onto its values, and ElementRecords packs these into
 * element records.
 */
#include "customer_supplier_list/EcfFile.h"

#include "archive/tables/ListTables.h"
#include "customer_supplier_list/EcfLayouts.h"
#include "customer_supplier_list/ListAmounts.h"
#include "platform/files/ElementRecords.h"
#include "platform/files/FixedWidthWriter.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Statement.h"

#include <bit>
#include <tuple>

namespace brivalo::customer_supplier_list {

namespace {

std::vector<EcfRow> readRows(firebird::Transaction& transaction, const QString& year, const QString& type) {
    const QStringList& columns = EcfContent::elementColumns();
    firebird::Statement query(transaction, "SELECT " + columns.join(", ") + " FROM ELCLIFOR\n" +
                                               "WHERE (ANNO=:ANNO) AND (TIPO=:TIPO) ORDER BY PROGRESSIVO");
    query.bind("ANNO", year);
    query.bind("TIPO", type);
    query.execute();
    std::vector<EcfRow> rows;
    // One list is reused across rows and cleared before each, so fromValues() sees only the
    // current row's values.
    QVariantList values;
    while (query.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values << query.value(i);
        rows.push_back(EcfRow::fromValues(values));
    }
    query.closeCursor();
    return rows;
}

/// The values of a row's elements by their index in the element table.
struct EcfRowElements {
    const EcfRow& row;

    // Only numeric element indexes belong here: any index other than the progressive one is read
    // as an amount offset from kFirstAmountElement.
    qint64 number(size_t element) const {
        return element == ecf::kProgressivoElement ? row.progressivo
                                                   : row.amounts[element - ecf::kFirstAmountElement];
    }
    // Any index other than the codice fiscale's yields the partita IVA, so only the two code
    // elements may ask for text.
    QStringView text(size_t element) const {
        return element == ecf::kCodiceFiscaleElement ? row.codiceFiscale : row.partitaIva;
    }
};

/// The element records of one type; nothing when its rows give no element. A row gives an
/// element for a fiscal code or VAT number that is not empty, and for a progressive number
/// or amount that is not zero, in the order of the element table.
void writeElements(files::FixedWidthWriter& writer, const QString& recordType,
                   const std::vector<files::ElementField>& table, const std::vector<EcfRow>& rows) {
    files::ElementRecords records(writer, ecf::detail(recordType), table);
    // Every element needs its own bit in the 32-bit mask built below.
    static_assert(ecf::kFirstAmountElement + std::tuple_size_v<decltype(EcfRow::amounts)> <= 32);
    for (const EcfRow& row : rows) {
        // The elements the row gives, one bit each, found without a branch per column: most
        // amounts are zero, and which ones cannot be foreseen.
        quint32 present = quint32(row.progressivo != 0) << ecf::kProgressivoElement |
                          quint32(!row.codiceFiscale.isEmpty()) << ecf::kCodiceFiscaleElement |
                          quint32(!row.partitaIva.isEmpty()) << ecf::kPartitaIvaElement;
        for (size_t i = 0; i < row.amounts.size(); ++i)
            present |= quint32(row.amounts[i] != 0) << (ecf::kFirstAmountElement + i);
        records.addRow(present, EcfRowElements{row});
    }
    records.endRecord();
}

} // namespace

EcfRow EcfRow::fromValues(const QVariantList& values) {
    EcfRow row;
    // QList::value() gives an empty QVariant for a missing index, so a short list reads as missing
    // values and is never out of range.
    row.progressivo = countOf(values.value(qsizetype(ecf::kProgressivoElement)));
    row.codiceFiscale = values.value(qsizetype(ecf::kCodiceFiscaleElement)).toString();
    row.partitaIva = values.value(qsizetype(ecf::kPartitaIvaElement)).toString();
    for (size_t i = 0; i < row.amounts.size(); ++i)
        row.amounts[i] = countOf(values.value(qsizetype(ecf::kFirstAmountElement + i)));
    return row;
}

const QStringList& EcfContent::elementColumns() {
    // The supplier table is built from the same column list, so the customer table's sources serve
    // both record types.
    static const QStringList columns = [] {
        QStringList c;
        for (const files::ElementField& element : ecf::customerElements())
            c << element.value.source();
        return c;
    }();
    return columns;
}

EcfContent EcfContent::read(firebird::Transaction& transaction, const QString& year,
                            const files::FieldValues& declarant) {
    EcfContent content;
    content.declarant = declarant;
    // ANNO is inserted after the copy, so it overrides any ANNO among the settings.
    content.declarant.insert("ANNO", year);
    content.customers = readRows(transaction, year, "C");
    content.suppliers = readRows(transaction, year, "F");

    const QStringList columns = archive::elcftotColumns("CLI") + archive::elcftotColumns("FOR");
    firebird::Statement query(transaction, "SELECT FIRST 1 " + columns.join(", ") + " FROM ELCFTOT\n" +
                                               "WHERE ANNO=:ANNO");
    query.bind("ANNO", year);
    query.execute();
    // With no ELCFTOT row the totals stay empty; with several rows, FIRST 1 takes just one.
    if (query.next())
        for (int i = 0; i < columns.size(); ++i)
            content.totals.insert(columns[i], query.value(i));
    query.closeCursor();
    return content;
}

int EcfContent::totalsRows(firebird::Transaction& transaction, const QString& year) {
    firebird::Statement query(transaction, "SELECT COUNT(*) FROM ELCFTOT WHERE ANNO=:ANNO");
    query.bind("ANNO", year);
    return query.scalar().toInt();
}

QString ecfFileName(const QString& soggDittaCf) {
    // A plain concatenation: an empty fiscal code gives the bare suffix.
    return soggDittaCf + ecf::kFileSuffix;
}

void writeEcfFile(files::OutputFile& file, const EcfContent& content) {
    files::FixedWidthWriter writer(file, files::RecordFormat::telematic(ecf::kRecordLength));
    // An INTERMEDIARIOCF of only blanks counts as none; the same choice picks both the header and
    // the tail.
    const bool withIntermediary = !content.declarant.value("INTERMEDIARIOCF").toString().trimmed().isEmpty();
    writer.write(ecf::header(withIntermediary), content.declarant);
    writeElements(writer, "1", ecf::customerElements(), content.customers);
    writeElements(writer, "2", ecf::supplierElements(), content.suppliers);
    // The row counts go into a copy, so the content passed in stays unchanged.
    files::FieldValues totals = content.totals;
    totals.insert(ecf::kCustomerRows, qint64(content.customers.size()));
    totals.insert(ecf::kSupplierRows, qint64(content.suppliers.size()));
    writer.write(ecf::totals(), totals);
    writer.write(ecf::tail(withIntermediary), content.declarant);
}

} // namespace brivalo::customer_supplier_list
