#pragma once
// Customers and suppliers as the list treats them: the record type of their rows
// ("C", "F"), the column of PNOTA that names them, the archive table that describes them
// with the alias its queries give it, the recognition setting and sigla that tell national
// from foreign, which side of a journal line adds to their amounts, and the words the log
// and the messages use for them.

#include <QString>

namespace brivalo::customer_supplier_list {

struct ListParameters;

struct CounterpartKind {
    QString type;        // "C" or "F"
    QString codeColumn;  // PNOTA column: "CODICECLIENTE" or "CODICEFORNITORE"
    QString table;       // "CLIENTI" or "FORNITO"
    QString alias;       // "C" or "F"
    QString recognition; // RiconoscimentoCli / RiconoscimentoFor
    QString sigla;       // SiglaCli / SiglaFor
    QString addingSide;  // DAREAVERE that adds: "A" for customers, "D" for suppliers
    QString one;         // "cliente" / "fornitore"
    QString many;        // "clienti" / "fornitori"
    QString title;       // "Cliente" / "Fornitore"

    bool isCustomer() const { return type == "C"; }

    static CounterpartKind customers(const ListParameters& parameters);
    static CounterpartKind suppliers(const ListParameters& parameters);
};

} // namespace brivalo::customer_supplier_list
