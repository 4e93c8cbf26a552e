/*
 * Copies a company's books into the Firebird archive inside one transaction: first the customer
 * and supplier tables, then each registration as a header row followed by its journal lines.
 * StoredRow builds the value list for one row by column name, passing each value through
 * archive::storedValue with that column's kind, and ArchiveInsert runs the insert for that row.
 * Every customer, supplier and internal code gets options.codePrefix. Nothing is committed until
 * every row has been inserted.
 */
#include "ArchiveBooks.h"

#include "archive/ArchiveInsert.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::demo {

namespace {

using archive::TableDefinition;

// A row of a table filled by column name, each value stored by its column's kind.
class StoredRow {
public:
    // The list gets one slot per column of the table, so any column that set never touches is
    // stored as a null QVariant. Only a reference to the table is kept, so the table must outlive
    // the row.
    explicit StoredRow(const TableDefinition& table)
        : m_table(table), m_values(qsizetype(table.columns.size())) {}
    // Looks up the column's position and converts the value by that column's kind. Setting the
    // same column twice keeps the later value. It returns the row so that calls can be chained.
    StoredRow& set(const QString& column, const QVariant& source) {
        const int i = m_table.columnIndex(column);
        m_values[i] = archive::storedValue(m_table.columns[size_t(i)].kind, source);
        return *this;
    }
    const QVariantList& values() const { return m_values; }

private:
    const TableDefinition& m_table;
    QVariantList m_values;
};

// Wraps the Decimal in a QVariant so storedValue receives it in the same way as every other column
// value.
QVariant amount(const text::Decimal& value) {
    return QVariant::fromValue(value);
}

// An empty code stays empty, so a missing customer or supplier never turns into a bare prefix.
// With prefix "D", the value "12" becomes "D12".
QString code(const ArchiveBooksOptions& options, const QString& value) {
    return value.isEmpty() ? value : options.codePrefix + value;
}

// Customers and suppliers share a column layout. The customers flag only adds INFO13, which is
// written for the customer table alone.
void writeSubjects(archive::ArchiveInsert& insert, const TableDefinition& table,
                   const std::vector<Subject>& subjects, bool customers, const ArchiveBooksOptions& options) {
    for (const Subject& s : subjects) {
        StoredRow row(table);
        row.set("CODICE", code(options, s.codice))
            .set("CONTO", s.conto)
            .set("RAGSOC", s.ragSoc)
            .set("DESCRIZIONESINTETICA", s.descrizioneSintetica)
            .set("NATURAGIURIDICA", s.naturaGiuridica)
            .set("INDIRIZZO", s.indirizzo)
            .set("CAP", s.cap)
            .set("CITTA", s.citta)
            .set("PROVINCIA", s.provincia)
            .set("NAZIONE", s.nazione)
            .set("CODICEPAESE", s.codicePaese)
            .set("TELEFONO1", s.telefono)
            .set("PI", s.pi)
            .set("CF", s.cf)
            .set("PIESTERA", s.piEstera)
            .set("INFO11", s.info11)
            .set("EMAIL", s.email);
        if (customers)
            row.set("INFO13", s.info13);
        insert.execute(row.values());
    }
}

} // namespace

// The customer and supplier counts are the sizes of the source lists. The registration and line
// counts grow with each header or line row that is executed.
ArchiveBooksSummary writeArchiveBooks(firebird::Attachment& archive, CompanyBooks& books,
                                      const ArchiveBooksOptions& options) {
    ArchiveBooksSummary summary;
    firebird::Transaction transaction(archive);
    {
        archive::ArchiveInsert customers(transaction, archive::clientiTable());
        writeSubjects(customers, archive::clientiTable(), books.customers(), true, options);
        archive::ArchiveInsert suppliers(transaction, archive::fornitoTable());
        writeSubjects(suppliers, archive::fornitoTable(), books.suppliers(), false, options);
    }
    summary.customers = qint64(books.customers().size());
    summary.suppliers = qint64(books.suppliers().size());

    archive::ArchiveInsert headers(transaction, archive::pnotaTable());
    archive::ArchiveInsert lines(transaction, archive::pnotamovTable());
    books.forEachRegistration([&](const Registration& r) {
        StoredRow h(archive::pnotaTable());
        h.set("DATAREGISTRAZIONE", r.dataRegistrazione)
            .set("NREGISTRAZIONE", QString::number(r.nRegistrazione))
            .set("ESERCIZIO", r.esercizio)
            .set("CAUSALE", r.causale)
            .set("DESCRIZIONESUPPLEMENTARE", r.descrizione)
            .set("NDOCUMENTO", r.nDocumento)
            .set("DATADOCUMENTO", !r.dataDocumento.isValid() && options.completeDocumentDates
                                      ? r.dataRegistrazione
                                      : r.dataDocumento)
            .set("TIPOREGISTROIVA", r.tipoRegistroIva)
            .set("NREGISTROIVA", r.nRegistroIva)
            .set("NPROTOCOLLO", r.nProtocollo == "0" ? QString() : r.nProtocollo)
            .set("CODICECLIENTE", code(options, r.codiceCliente))
            .set("CODICEFORNITORE", code(options, r.codiceFornitore))
            .set("IMPORTO", amount(r.importo))
            .set("IMPONIBILE", amount(r.imponibile))
            .set("DIVISA", r.divisa)
            .set("PAGAMENTO", r.pagamento)
            .set("NRIGABOLLATO", QString::number(r.nRigaBollato))
            .set("CODICEINTERNO", code(options, QString::number(r.codiceInterno)))
            .set("FLAGCLIFOR", QString("0"));
        headers.execute(h.values());
        for (const JournalLine& l : r.lines) {
            StoredRow m(archive::pnotamovTable());
            m.set("CODICEREGISTRAZIONE", code(options, QString::number(r.codiceInterno)))
                .set("NRIGA", QString::number(l.nRiga))
                .set("CONTO", l.conto)
                .set("DAREAVERE", l.dareAvere)
                .set("IMPONIBILE", l.hasImponibile ? amount(l.imponibile) : QVariant())
                .set("CODICEIVA", l.codiceIva)
                .set("IMPOSTA", l.hasImposta ? amount(l.imposta) : QVariant())
                .set("IMPORTOTOTALE", amount(l.importoTotale))
                .set("DESCRIZIONESUPPLEMENTARE", l.descrizione);
            lines.execute(m.values());
            ++summary.lines;
        }
        ++summary.registrations;
    });
    // All of the inserts share this single transaction, and this is its only commit.
    transaction.commit();
    return summary;
}

} // namespace brivalo::demo
