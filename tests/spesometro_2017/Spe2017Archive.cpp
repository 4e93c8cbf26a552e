/*
 * Test fixture that builds a full company archive in a temporary folder and connects to it. The
 * engines' transaction (concurrency, no wait) is long-lived, while insert, execute and rows each
 * open their own short transaction and commit it at once. Because of that order, transaction()
 * restarts the engines' transaction on every call so that its snapshot includes the rows just
 * committed. The row helpers start from default columns and let merged replace or add the columns
 * a test passes.
 */
#include "Spe2017Archive.h"

#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::testing {

using firebird::Statement;
using firebird::Transaction;

// Changes override a matching column in place, keeping base's order, and new columns go to the
// end. For example base {A:1, B:2} with changes {B:3, C:4} gives {A:1, B:3, C:4}. An invalid
// QVariant in changes replaces the value with NULL and does not drop the column. Every base pair
// with the same name is overwritten.
Values merged(Values base, const Values& changes) {
    for (const auto& [column, value] : changes) {
        bool replaced = false;
        for (auto& pair : base)
            if (pair.first == column) {
                pair.second = value;
                replaced = true;
            }
        if (!replaced)
            base.append({column, value});
    }
    return base;
}

// The archive file must exist before connecting, and the connection before the transaction is
// opened on it.
Spe2017Archive::Spe2017Archive() {
    archive::CompanyArchiveBuilder().create(path());
    m_database.connect(path(), {});
    m_transaction =
        std::make_unique<Transaction>(m_database, firebird::TransactionParameters::concurrencyNoWait());
}

Spe2017Archive::~Spe2017Archive() {
    // Ends the engines' transaction explicitly while the attachment is still connected.
    m_transaction.reset();
}

firebird::Transaction& Spe2017Archive::transaction() {
    // A concurrency transaction sees only data committed before it started, so restarting it here
    // lets the engines see every row inserted so far.
    m_transaction->restart();
    return *m_transaction;
}

// Table and column names are pasted into the SQL text as given, while the values are bound as
// parameters: one "?" per pair, bound by position, so the i-th value meets the i-th column.
void Spe2017Archive::insert(const QString& table, const Values& values) {
    QStringList columns, markers;
    for (const auto& pair : values) {
        columns << pair.first;
        markers << "?";
    }
    Transaction tr(m_database);
    Statement insert(tr, "INSERT INTO " + table + " (" + columns.join(",") + ") VALUES (" +
                             markers.join(",") + ")");
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i, values[i].second);
    insert.execute();
    tr.commit();
}

// The statement runs as written in a transaction of its own, committed straight away.
void Spe2017Archive::execute(const QString& sql) {
    Transaction tr(m_database);
    m_database.executeImmediate(tr, sql);
    tr.commit();
}

QStringList Spe2017Archive::rows(const QString& sql) {
    Transaction tr(m_database);
    Statement query(tr, sql);
    query.execute();
    QStringList rows;
    // Every column of every row is turned into text, NULL as "<null>", and the columns are joined
    // with "|", so tests compare whole rows as single strings.
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.columnCount(); ++i)
            row << (query.isNull(i) ? QString("<null>") : text::valueToText(query.value(i)));
        rows << row.join("|");
    }
    return rows;
}

void Spe2017Archive::registration(const QString& code, const QDate& date, const Values& values) {
    // The code fills CODICEINTERNO, NREGISTRAZIONE and NPROTOCOLLO alike, and the defaults make a
    // sales registration (causale FV, register V 1, customer C1) unless values replace them.
    insert("PNOTA", merged({{"CODICEINTERNO", code},
                            {"DATAREGISTRAZIONE", date},
                            {"NREGISTRAZIONE", code},
                            {"CAUSALE", "FV"},
                            {"TIPOREGISTROIVA", "V"},
                            {"NREGISTROIVA", "1"},
                            {"NPROTOCOLLO", code},
                            {"CODICECLIENTE", "C1"}},
                           values));
    line(code, 1, "22");
}

void Spe2017Archive::line(const QString& registration, int number, const QString& vatCode) {
    // An empty vatCode becomes an invalid QVariant, so CODICEIVA is stored as NULL, and every line
    // is written with DAREAVERE "A".
    insert("PNOTAMOV", {{"CODICEREGISTRAZIONE", registration},
                        {"NRIGA", QString::number(number)},
                        {"DAREAVERE", "A"},
                        {"CODICEIVA", vatCode.isEmpty() ? QVariant() : QVariant(vatCode)}});
}

void Spe2017Archive::customer(const QString& code, const Values& values) {
    // PI and CF both default to the same company number, so without changes the customer's fiscal
    // identity is that VAT number.
    insert(
        "CLIENTI",
        merged(
            {{"CODICE", code}, {"RAGSOC", "CLIENTE " + code}, {"PI", "01234567897"}, {"CF", "01234567897"}},
            values));
}

void Spe2017Archive::supplier(const QString& code, const Values& values) {
    insert(
        "FORNITO",
        merged(
            {{"CODICE", code}, {"RAGSOC", "FORNITORE " + code}, {"PI", "07654321099"}, {"CF", "07654321099"}},
            values));
}

void Spe2017Archive::vatCode(const QString& code, const QVariant& rate, const QVariant& nature) {
    // nature defaults to an invalid QVariant, so CLASSSP2017 is NULL unless given.
    insert("CODIVA", {{"CODICE", code}, {"ALIQUOTA", rate}, {"CLASSSP2017", nature}});
}

void Spe2017Archive::basics() {
    // The vatCode row matches the VAT code 22 that registration() puts on each line.
    vatCode("22", 22);
    customer("C1");
    supplier("F1");
}

} // namespace brivalo::testing
