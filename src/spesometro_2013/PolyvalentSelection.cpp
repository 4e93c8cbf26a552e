/*
 * Reads the archive to build, for one year, the counterparts of quadro FA and quadro BL as named
 * values that match the element tables of PolyvalentRecords. For FA, four grouped queries on
 * SPEINFO sum the resident rows by the customer's and the supplier's VAT number and fiscal code.
 * The distinct VAT number and fiscal code pairs of ELRESFATT for the year then decide which
 * counterparts are declared and in what order. For BL, the non-resident rows are summed by foreign
 * VAT number, names come from CLIENTI and then FORNITO, and ELESTFATT_BL gives the numbers in
 * order. Each statement's cursor is closed before the next statement runs on the same transaction.
 */
#include "spesometro_2013/PolyvalentSelection.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "spesometro_2011/StoredValues.h"
#include "spesometro_2013/PolyvalentRecords.h"

#include <QDate>
#include <QHash>
#include <QSet>

namespace brivalo::spesometro_2013 {

using spesometro_2011::amountOf;
using spesometro_2011::textOf;
using text::Decimal;
namespace v = nsp::value;

namespace {

// A fiscal code equal to this text is declared as the fuel-card flag instead of a fiscal code.
const char* const kFuelCardGroup = "NO PI CF";

// A sum above 0.01 is written (truncated to whole euros); a smaller one is not.
bool written(const Decimal& sum) {
    // Strictly greater: exactly 0.01, zero and every negative sum are left out, so their elements
    // are absent from the record.
    return sum > Decimal(1, 2);
}

// Truncated to whole units, above 0.
bool aboveZeroUnits(const Decimal& sum) {
    // 0.99 does not count: a counterpart with taxable 0.50 and VAT 0.10 is not selected.
    return sum >= Decimal(1, 0);
}

// The SPEINFO figures of one counterpart on one column.
struct Figures {
    qint64 rows = 0;
    Decimal taxable; // every row, whatever FTONC
    Decimal vat;
    // Sums only the rows whose FTONC is 'F'; rows with any other FTONC count in taxable and vat
    // but in neither of these pairs.
    Decimal invoiceTaxable;
    Decimal invoiceVat;
    // Sums only the rows whose FTONC is 'N'.
    Decimal creditTaxable;
    Decimal creditVat;

    // Selection uses the totals over every row, not the invoice or credit sums, so a selected
    // counterpart may end up with no amount written.
    bool selects() const { return aboveZeroUnits(taxable) || aboveZeroUnits(vat); }
};
using FiguresByKey = QHash<QString, Figures>;

// The rows of the year: registration dates from 1 January to 31 December.
void bindYear(firebird::Statement& query, const QString& year) {
    // A year that does not parse as a number gives 0.
    const int y = year.toInt();
    query.bind("DAL", QDate(y, 1, 1));
    query.bind("AL", QDate(y, 12, 31));
}

// The resident figures of every counterpart on `column` (one of PICLIENTE, CFCLIENTE,
// PIFORNITORE, CFFORNITORE: the library's own names, never outside input).
FiguresByKey residentFigures(firebird::Transaction& transaction, const QString& year, const QString& column) {
    // The column name is joined into the statement's text rather than bound. Rows with
    // NONRESIDENTE_BL '1' are excluded, a NULL flag counts as resident, and a NULL key is
    // excluded.
    firebird::Statement query(transaction, "SELECT " + column +
                                               ",COUNT(*),SUM(IMPONIBILEDOCUMENTO),SUM(IMPOSTA),\n"
                                               "SUM(CASE WHEN FTONC='F' THEN IMPONIBILEDOCUMENTO "
                                               "END),SUM(CASE WHEN FTONC='F' THEN IMPOSTA END),\n"
                                               "SUM(CASE WHEN FTONC='N' THEN IMPONIBILEDOCUMENTO "
                                               "END),SUM(CASE WHEN FTONC='N' THEN IMPOSTA END)\n"
                                               "FROM SPEINFO\n"
                                               "WHERE (" +
                                               column +
                                               " IS NOT NULL)AND(COALESCE(NONRESIDENTE_BL,'0')='0')\n"
                                               "AND(DATAREGISTRAZIONE>=:DAL)AND(DATAREGISTRAZIONE<=:AL)\n"
                                               "GROUP BY " +
                                               column);
    bindYear(query, year);
    query.execute();
    FiguresByKey figures;
    while (query.next()) {
        // operator[] creates a zeroed entry the first time a key is seen, and the += merge any
        // groups that textOf maps to the same key.
        Figures& f = figures[textOf(query.value(0))];
        f.rows += query.value(1).toLongLong();
        f.taxable += amountOf(query.value(2));
        f.vat += amountOf(query.value(3));
        f.invoiceTaxable += amountOf(query.value(4));
        f.invoiceVat += amountOf(query.value(5));
        f.creditTaxable += amountOf(query.value(6));
        f.creditVat += amountOf(query.value(7));
    }
    query.closeCursor();
    return figures;
}

// The values of one side (customer or supplier) of a counterpart.
void addSide(CounterpartValues& values, const Figures& f, const char* rows, const char* invoiceTaxable,
             const char* invoiceVat, const char* creditTaxable, const char* creditVat) {
    // A zero row count is left out. When the key has no figures on this side, value() returns
    // zeroed Figures, so the side adds nothing.
    if (f.rows > 0)
        values.insert(rows, f.rows);
    // Each sum is tested on its own, so one side may carry a taxable amount without its VAT.
    const std::pair<const char*, const Decimal*> sums[] = {{invoiceTaxable, &f.invoiceTaxable},
                                                           {invoiceVat, &f.invoiceVat},
                                                           {creditTaxable, &f.creditTaxable},
                                                           {creditVat, &f.creditVat}};
    for (const auto& [name, sum] : sums)
        if (written(*sum))
            values.insert(name, QVariant::fromValue(*sum));
}

} // namespace

PolyvalentSelection::PolyvalentSelection(firebird::Transaction& transaction, const QString& year,
                                         bool onlyCustomersWithVatNumber)
    : m_transaction(transaction), m_year(year), m_onlyCustomersWithVatNumber(onlyCustomersWithVatNumber) {}

std::vector<CounterpartValues> PolyvalentSelection::quadroFA() const {
    const FiguresByKey customerByVat = residentFigures(m_transaction, m_year, "PICLIENTE");
    // With only customers that have a VAT number, the customers' fiscal-code figures stay empty,
    // so a pair with only a fiscal code can be selected by its supplier figures alone.
    const FiguresByKey customerByCode =
        m_onlyCustomersWithVatNumber ? FiguresByKey() : residentFigures(m_transaction, m_year, "CFCLIENTE");
    const FiguresByKey supplierByVat = residentFigures(m_transaction, m_year, "PIFORNITORE");
    const FiguresByKey supplierByCode = residentFigures(m_transaction, m_year, "CFFORNITORE");
    auto selects = [](const FiguresByKey& figures, const QString& key) {
        const auto it = figures.constFind(key);
        // A key missing from the figures does not select.
        return it != figures.cend() && it->selects();
    };

    // One row per distinct pair, ordered by VAT number and then fiscal code; the counterparts, and
    // so the file, follow this order.
    firebird::Statement pairs(m_transaction, "SELECT PARTITAIVA,CODICEFISCALE FROM ELRESFATT\n"
                                             "WHERE (ANNO=:ANNO)\n"
                                             "AND((PARTITAIVA IS NOT NULL)OR(CODICEFISCALE IS NOT NULL))\n"
                                             "GROUP BY PARTITAIVA,CODICEFISCALE\n"
                                             "ORDER BY PARTITAIVA,CODICEFISCALE");
    pairs.bind("ANNO", m_year);
    pairs.execute();
    std::vector<CounterpartValues> counterparts;
    QSet<QString> declared; // "P" + VAT number or "C" + fiscal code
    while (pairs.next()) {
        const QString vatNumber = textOf(pairs.value(0)).trimmed();
        const QString fiscalCode = textOf(pairs.value(1)).trimmed();
        // A pair is selected when either its VAT number or its fiscal code selects on either side.
        // Example: an empty VAT number and fiscal code X with supplier taxable 5 select the pair,
        // keyed by X.
        const bool selected = (!vatNumber.isEmpty() &&
                               (selects(customerByVat, vatNumber) || selects(supplierByVat, vatNumber))) ||
                              (!fiscalCode.isEmpty() &&
                               (selects(customerByCode, fiscalCode) || selects(supplierByCode, fiscalCode)));
        // The VAT number takes precedence: a pair with both is keyed, looked up and written by VAT
        // number alone, even when only its fiscal code selected it.
        const bool byVatNumber = !vatNumber.isEmpty();
        const QString key = byVatNumber ? vatNumber : fiscalCode;
        // declared drops later pairs with the same key, so several fiscal codes under one VAT
        // number give one counterpart. The prefix keeps a VAT number apart from a fiscal code with
        // the same text.
        if (!selected || key.isEmpty() || declared.contains((byVatNumber ? "P" : "C") + key))
            continue;
        declared.insert((byVatNumber ? "P" : "C") + key);

        CounterpartValues values;
        if (byVatNumber)
            values.insert(v::kVatNumber, vatNumber);
        else if (fiscalCode == kFuelCardGroup)
            values.insert(v::kFuelCards, QString("1"));
        else
            values.insert(v::kFiscalCode, fiscalCode);
        const FiguresByKey& customer = byVatNumber ? customerByVat : customerByCode;
        const FiguresByKey& supplier = byVatNumber ? supplierByVat : supplierByCode;
        addSide(values, customer.value(key), v::kCustomerRows, v::kCustomerInvoiceTaxable,
                v::kCustomerInvoiceVat, v::kCustomerCreditTaxable, v::kCustomerCreditVat);
        addSide(values, supplier.value(key), v::kSupplierRows, v::kSupplierInvoiceTaxable,
                v::kSupplierInvoiceVat, v::kSupplierCreditTaxable, v::kSupplierCreditVat);
        counterparts.push_back(std::move(values));
    }
    pairs.closeCursor();
    return counterparts;
}

std::vector<CounterpartValues> PolyvalentSelection::quadroBL() const {
    struct Sums {
        Decimal taxable; // unsigned, for the selection
        Decimal vat;
        Decimal signedTaxable; // invoices positive, every other row negative
        Decimal signedVat;
    };
    QHash<QString, Sums> sums;
    {
        // Only rows flagged NONRESIDENTE_BL '1' with a foreign VAT number. In the signed sums
        // FTONC 'F' adds the absolute amount and any other FTONC subtracts it, with NULL as 0: an
        // invoice of 100 and a credit note of 30 give 70.
        firebird::Statement query(
            m_transaction,
            "SELECT PIESTERA,SUM(IMPONIBILEDOCUMENTO),SUM(IMPOSTA),\n"
            "SUM(CASE WHEN FTONC='F' THEN ABS(COALESCE(IMPONIBILEDOCUMENTO,0))\n"
            "ELSE ABS(COALESCE(IMPONIBILEDOCUMENTO,0))*-1 END),\n"
            "SUM(CASE WHEN FTONC='F' THEN ABS(COALESCE(IMPOSTA,0)) ELSE ABS(COALESCE(IMPOSTA,0))*-1 END)\n"
            "FROM SPEINFO\n"
            "WHERE (NONRESIDENTE_BL='1')AND(PIESTERA IS NOT NULL)\n"
            "AND(DATAREGISTRAZIONE>=:DAL)AND(DATAREGISTRAZIONE<=:AL)\n"
            "GROUP BY PIESTERA");
        bindYear(query, m_year);
        query.execute();
        while (query.next()) {
            // The key is trimmed so that it matches the trimmed numbers of ELESTFATT_BL below.
            Sums& s = sums[textOf(query.value(0)).trimmed()];
            s.taxable += amountOf(query.value(1));
            s.vat += amountOf(query.value(2));
            s.signedTaxable += amountOf(query.value(3));
            s.signedVat += amountOf(query.value(4));
        }
        query.closeCursor();
    }

    // The name and address of each foreign VAT number of the year: the first customer's, else
    // the first supplier's.
    QHash<QString, CounterpartValues> names;
    // CLIENTI is read first and an already named number is skipped, so within each table the row
    // with the lowest CODICE gives the name.
    for (const char* table : {"CLIENTI", "FORNITO"}) {
        firebird::Statement query(
            m_transaction, QString("SELECT PIESTERA,RAGSOC,CITTA,CODICEPAESE,INDIRIZZO FROM ") + table +
                               "\nWHERE PIESTERA IN (SELECT PARTITAIVAESTERA FROM ELESTFATT_BL "
                               "WHERE ANNO=:ANNO)\nORDER BY CODICE");
        query.bind("ANNO", m_year);
        query.execute();
        while (query.next()) {
            const QString number = textOf(query.value(0)).trimmed();
            if (names.contains(number))
                continue;
            CounterpartValues values;
            const char* columns[] = {v::kName, v::kCity, v::kCountry, v::kAddress};
            for (int i = 0; i < 4; ++i) {
                const QString text = textOf(query.value(i + 1)).trimmed();
                // Empty texts are left out, so their elements are not written.
                if (!text.isEmpty())
                    values.insert(columns[i], text);
            }
            names.insert(number, values);
        }
        query.closeCursor();
    }

    firebird::Statement numbers(m_transaction, "SELECT PARTITAIVAESTERA FROM ELESTFATT_BL\n"
                                               "WHERE (ANNO=:ANNO)AND(PARTITAIVAESTERA IS NOT NULL)\n"
                                               "GROUP BY PARTITAIVAESTERA\n"
                                               "ORDER BY PARTITAIVAESTERA");
    numbers.bind("ANNO", m_year);
    numbers.execute();
    std::vector<CounterpartValues> counterparts;
    QSet<QString> declared;
    while (numbers.next()) {
        const QString number = textOf(numbers.value(0)).trimmed();
        const auto it = sums.constFind(number);
        // A number is skipped when it has no non-resident rows in the year or when neither of its
        // unsigned totals reaches 1.
        if (number.isEmpty() || declared.contains(number) || it == sums.cend() ||
            !(aboveZeroUnits(it->taxable) || aboveZeroUnits(it->vat)))
            continue;
        declared.insert(number);
        // Starts from the name values, which are empty when neither table holds the number.
        CounterpartValues values = names.value(number);
        values.insert(v::kForeignVatNumber, number);
        values.insert(v::kNonResident, QString("1"));
        // A net total that is negative (more credit notes than invoices) or not above 0.01 is not
        // written, yet the counterpart is still declared.
        if (written(it->signedTaxable))
            values.insert(v::kTaxable, QVariant::fromValue(it->signedTaxable));
        if (written(it->signedVat))
            values.insert(v::kVat, QVariant::fromValue(it->signedVat));
        counterparts.push_back(std::move(values));
    }
    numbers.closeCursor();
    return counterparts;
}

} // namespace brivalo::spesometro_2013
