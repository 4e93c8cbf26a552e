#pragma once
// The subjects of a period: one row per distinct combination of fiscal code, VAT number and
// foreign VAT number among the customers and suppliers of the selected registrations
// (an empty value and NULL alike), ordered by fiscal code, VAT number and foreign VAT
// number with the empty ones last. Each row carries the company name, surname and first
// name (and, on request, the postal code) of its representative record: the customer with
// the highest code that has the same three values, or else the supplier with the highest
// code. A combination that matches no record (a registration names a code that its table
// lacks) gets empty name fields. The data check judges these rows, the CF_CLIFOR file
// writes one record per row.

#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/SelectedRegistrations.h"

#include <vector>

namespace brivalo::spesometro2017 {

struct Subject {
    FiscalIdentity identity;
    QString ragSoc;
    QString cognome;
    QString nome;
    QString cap;
};

class SubjectList {
public:
    /// The rows of registrations already read, with their counterparts.
    static std::vector<Subject> build(const std::vector<SelectedRegistration>& registrations,
                                      const CounterpartDirectory& counterparts);
    /// Reads the selection and the counterparts and builds the rows. Throws firebird::Error.
    static std::vector<Subject> load(firebird::Transaction& transaction,
                                     const RegistrationSelection& selection, bool withPostalCode);
};

} // namespace brivalo::spesometro2017
