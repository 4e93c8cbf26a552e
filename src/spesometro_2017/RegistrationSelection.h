#pragma once
// The registrations of a period that belong to the 2017 communication, as one statement
// that the checks, the name tools and the files all build on. A registration of PNOTA is
// selected when:
//   1. its registration date lies in the period, both ends included;
//   2. it has a VAT register type (neither NULL nor empty);
//   3. its causale passes the causali rule: in exclusion mode none of the excluded causali
//      (a registration without causale passes); in inclusion mode with a list, one of the
//      included causali; in inclusion mode without a list, any;
//   4. its register (type followed by number, e.g. "V1", the number compared whole, so "V1"
//      does not exclude "V10" nor fail on "V100") is none of the excluded registers;
//   5. its supplementary description does not contain "<NOSP>";
//   6. its customer, if any, has neither "<NOSP>" nor "NOSPESOMETRO" in INFO13;
//   7. its supplier, if any, has neither of them in INFO11.
// Containment ignores case (CONTAINING); a NULL field counts as empty. Dates, causali and
// registers are bound values; the columns are qualified, so further tables can be joined.
//
// The selection exists in two equal forms. ComponiSQLRegistrazioni() is one statement, for
// the files' statements that nest it ("WITH REGISTRAZIONI AS(...)"). The checks and the name
// tools, which read the customers and suppliers into memory anyway, read the journal with
// conditions 1 to 5 (journalSelect()) and apply 6 and 7 to the counterparts in memory
// (counterpartsPass()), which spares the server two joins per registration.
//
// Typical use:
//   RegistrationSelection selection(settings, *Periods::DeterminaPeriodo(31, 2024));
//   BoundSql sql = selection.withRegistrations(BoundSql().line("SELECT COUNT(*) FROM REGISTRAZIONI"));
//   auto statement = sql.prepare(transaction);

#include "spesometro_2017/BoundSql.h"
#include "spesometro_2017/ExportSettings.h"
#include "spesometro_2017/Period.h"

namespace brivalo::spesometro2017 {

class RegistrationSelection {
public:
    RegistrationSelection(const ExportSettings& settings, const PeriodDays& days);

    const PeriodDays& days() const { return m_days; }

    /// The statement returning the CODICEINTERNO of every selected registration.
    BoundSql ComponiSQLRegistrazioni() const;
    /// "SELECT " + columns over PNOTA with its customer (CLIENTI) and supplier (FORNITO),
    /// further LEFT JOIN lines when given, and the selection's conditions.
    BoundSql select(const QString& columns, const QStringList& furtherJoins = {}) const;
    /// "WITH REGISTRAZIONI AS(" + ComponiSQLRegistrazioni() + ")" followed by `body`.
    BoundSql withRegistrations(const BoundSql& body) const;

    /// "SELECT " + columns + " FROM PNOTA" with conditions 1 to 5.
    BoundSql journalSelect(const QString& columns) const;
    /// Conditions 6 and 7: the INFO13 of the customer and the INFO11 of the supplier (null
    /// when the registration names none, or its table lacks the code) hold no tag.
    static bool counterpartsPass(const QString* customerInfo, const QString* supplierInfo);
    /// "<NOSP>" or "NOSPESOMETRO" in a text, without regard to case.
    static bool hasExclusionTag(const QString& text);

private:
    BoundSql journalConditions() const;
    BoundSql conditions() const;

    bool m_inclusionMode;
    QStringList m_causaliEscluse;
    QStringList m_causaliIncluse;
    QStringList m_registriEsclusi;
    PeriodDays m_days;
};

} // namespace brivalo::spesometro2017
