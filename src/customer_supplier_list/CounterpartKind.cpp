/*
 * Builds the two counterpart kinds, customers and suppliers, each from its fixed codes and words
 * plus the recognition setting and sigla taken from the list parameters.
 */
#include "customer_supplier_list/CounterpartKind.h"

#include "customer_supplier_list/ListParameters.h"

namespace brivalo::customer_supplier_list {

CounterpartKind CounterpartKind::customers(const ListParameters& p) {
    return {"C", "CODICECLIENTE", "CLIENTI", "C",      p.riconoscimentoCli, p.siglaCli,
            "A", "cliente",       "clienti", "Cliente"};
}

CounterpartKind CounterpartKind::suppliers(const ListParameters& p) {
    return {"F", "CODICEFORNITORE", "FORNITO",   "F",        p.riconoscimentoFor, p.siglaFor,
            "D", "fornitore",       "fornitori", "Fornitore"};
}

} // namespace brivalo::customer_supplier_list
