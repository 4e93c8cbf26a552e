/*
 * Keeps the inclusion mode, the causali and register lists and the period days, and builds the
 * selection's SQL from them on each call as BoundSql with bound values. journalConditions() is
 * shared by both forms. conditions() adds the four counterpart tag tests to it for select(), which
 * joins CLIENTI and FORNITO, while journalSelect() uses it alone over PNOTA. withRegistrations()
 * nests ComponiSQLRegistrazioni() as a common table expression.
 */
#include "spesometro_2017/RegistrationSelection.h"

namespace brivalo::spesometro2017 {

RegistrationSelection::RegistrationSelection(const ExportSettings& settings, const PeriodDays& days)
    : m_inclusionMode(settings.inclusionMode), m_causaliEscluse(settings.causaliEscluse),
      m_causaliIncluse(settings.causaliIncluse), m_registriEsclusi(settings.registriEsclusi), m_days(days) {}

BoundSql RegistrationSelection::ComponiSQLRegistrazioni() const {
    return select("PNOTA.CODICEINTERNO");
}

BoundSql RegistrationSelection::select(const QString& columns, const QStringList& furtherJoins) const {
    BoundSql sql;
    sql.line("SELECT")
        .line("   " + columns)
        .line("FROM")
        .line("   PNOTA")
        .line("   LEFT JOIN CLIENTI ON")
        .line("   (PNOTA.CODICECLIENTE=CLIENTI.CODICE)")
        .line("   LEFT JOIN FORNITO ON")
        .line("   (PNOTA.CODICEFORNITORE=FORNITO.CODICE)");
    for (const QString& join : furtherJoins)
        sql.line("   " + join);
    sql.line("WHERE");
    // The conditions always begin with the date test, so the WHERE is never empty and each further
    // test can start with AND.
    return sql.append(conditions());
}

BoundSql RegistrationSelection::conditions() const {
    // COALESCE makes a registration without a customer or supplier pass, because the LEFT JOIN
    // gives NULL there.
    return journalConditions()
        .line("   AND(COALESCE(CLIENTI.INFO13,'') NOT CONTAINING '<NOSP>')")
        .line("   AND(COALESCE(CLIENTI.INFO13,'') NOT CONTAINING 'NOSPESOMETRO')")
        .line("   AND(COALESCE(FORNITO.INFO11,'') NOT CONTAINING '<NOSP>')")
        .line("   AND(COALESCE(FORNITO.INFO11,'') NOT CONTAINING 'NOSPESOMETRO')");
}

BoundSql RegistrationSelection::journalSelect(const QString& columns) const {
    return BoundSql()
        .line("SELECT")
        .line("   " + columns)
        .line("FROM")
        .line("   PNOTA")
        .line("WHERE")
        .append(journalConditions());
}

bool RegistrationSelection::hasExclusionTag(const QString& text) {
    // Qt::CaseInsensitive matches the CONTAINING of the SQL form.
    return text.contains("<NOSP>", Qt::CaseInsensitive) || text.contains("NOSPESOMETRO", Qt::CaseInsensitive);
}

bool RegistrationSelection::counterpartsPass(const QString* customerInfo, const QString* supplierInfo) {
    // A null pointer (no counterpart, or an unknown code) passes, as the COALESCE to '' does in
    // SQL.
    return !(customerInfo && hasExclusionTag(*customerInfo)) &&
           !(supplierInfo && hasExclusionTag(*supplierInfo));
}

BoundSql RegistrationSelection::journalConditions() const {
    BoundSql sql;
    sql.line("   (PNOTA.DATAREGISTRAZIONE>=?)", m_days.first)
        .line("   AND(PNOTA.DATAREGISTRAZIONE<=?)", m_days.last)
        .line("   AND(COALESCE(PNOTA.TIPOREGISTROIVA,'')<>'')");
    // One condition per code of a list, joined by `join`, inside "AND( ... )".
    auto group = [&sql](const QStringList& codes, const QString& join, auto addCondition) {
        // An empty list adds no group, which is how inclusion mode without a list admits any
        // causale.
        if (codes.isEmpty())
            return;
        sql.line("   AND(");
        for (qsizetype i = 0; i < codes.size(); ++i) {
            // For codes {A, B} joined by "OR" this yields "AND(", "(PNOTA.CAUSALE=?)", "OR",
            // "(PNOTA.CAUSALE=?)", ")".
            if (i > 0)
                sql.line("      " + join);
            addCondition(codes[i]);
        }
        sql.line("   )");
    };
    if (!m_inclusionMode)
        group(m_causaliEscluse, "AND",
              [&sql](const QString& c) { sql.line("      (PNOTA.CAUSALE IS DISTINCT FROM ?)", c); });
    else
        group(m_causaliIncluse, "OR", [&sql](const QString& c) { sql.line("      (PNOTA.CAUSALE=?)", c); });
    group(m_registriEsclusi, "AND", [&sql](const QString& r) {
        sql.line("      (")
            .line("         (PNOTA.TIPOREGISTROIVA||TRIM(CAST(PNOTA.NREGISTROIVA AS VARCHAR(20))))")
            .line("         IS DISTINCT FROM ?", r)
            .line("      )");
    });
    // Only "<NOSP>" is tested on the description; "NOSPESOMETRO" is not.
    return sql.line("   AND(COALESCE(PNOTA.DESCRIZIONESUPPLEMENTARE,'') NOT CONTAINING '<NOSP>')");
}

BoundSql RegistrationSelection::withRegistrations(const BoundSql& body) const {
    // This gives "WITH REGISTRAZIONI AS(", the selection of CODICEINTERNO, ")" and then the body,
    // which can read REGISTRAZIONI as a table.
    return BoundSql().line("WITH REGISTRAZIONI AS(").append(ComponiSQLRegistrazioni()).line(")").append(body);
}

} // namespace brivalo::spesometro2017
