/*
 * Compares two counts of CLIENTI, one with the spesometro's Italian filter and one with the host
 * rule that hostRule builds from the settings. When the counts differ, run builds a query for the
 * customers in the difference. It then lists only those customers that have PNOTA registrations in
 * the period. The transaction and the settings are held by reference and must outlive the check.
 */
#include "spesometro_2011/ItalianCustomerCheck.h"

#include "platform/firebird/Statement.h"
#include "spesometro_2011/SpesometroSettings.h"
#include "spesometro_2011/SpesometroSql.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro_2011 {

namespace {

// Cuts and pads to exactly `width` characters: at width 10, "ABC" gains seven spaces and a
// 12-character code loses its last two.
QString column(const QString& value, int width) {
    return value.left(width).leftJustified(width, ' ');
}

// The count is the first column of the statement's single result.
qint64 count(firebird::Transaction& transaction, const BoundSql& sql) {
    auto query = sql.prepare(transaction);
    return query->scalar().toLongLong();
}

} // namespace

const QString& ItalianCustomerCheck::anomalyText() {
    static const QString text = "ANOMALIA. Mancanza congruenza sul numero clienti riconosciuti come "
                                "italiani: si prega di verificare che "
                                "sia\r\nCODICEPAESE nullo e NAZIONE nullo\r\noppure\r\nCODICEPAESE='IT' o "
                                "CODICEPAESE='ITA'\r\noppure\r\n"
                                "NAZIONE='ITALIA' o NAZIONE='ITALY' o NAZIONE='ITA' o NAZIONE='IT'";
    return text;
}

QString ItalianCustomerCheck::listingHeader() {
    return column("Codice", 10) + "|" + column("Rag. Soc.", 32) + "|" + column("Nazione", 32) + "|" +
           "Codice paese\r\n";
}

ItalianCustomerCheck::ItalianCustomerCheck(firebird::Transaction& transaction,
                                           const SpesometroSettings& settings)
    : m_transaction(transaction), m_settings(settings) {}

BoundSql ItalianCustomerCheck::hostRule() const {
    // An empty sigla, or a riconoscimentoCli other than "0" or "1", gives an empty condition, so
    // the host count covers every customer.
    if (m_settings.siglaCli.isEmpty())
        return {};
    if (m_settings.riconoscimentoCli == "0")
        return BoundSql("WHERE (CODICEPAESE=?)", {m_settings.siglaCli});
    if (m_settings.riconoscimentoCli == "1") {
        QStringList excluded{m_settings.siglaCli};
        // Mode "1" excludes the sigla together with the quadro BL codes. COALESCE turns a null
        // CODICEPAESE into '' so that NOT IN compares a value rather than null.
        excluded << m_settings.rifCliForBL;
        BoundSql rule("WHERE NOT");
        rule.add(BoundSql::in("COALESCE(CODICEPAESE,'')", excluded));
        return rule;
    }
    return {};
}

void ItalianCustomerCheck::run(const QDate& from, const QDate& to) {
    const BoundSql italian = sql::italianCustomerFilter();
    const BoundSql host = hostRule();
    m_count1 = count(m_transaction, BoundSql("SELECT COUNT(*) FROM CLIENTI").add(italian));
    m_count2 = count(m_transaction, BoundSql("SELECT COUNT(*) FROM CLIENTI").add(host));
    // The listing is cleared on every run, so counts that agree leave it empty.
    m_listing.clear();
    if (countsAgree())
        return;

    // The customers one rule takes for Italian and the other does not.
    BoundSql listing("SELECT CODICE,RAGSOC,NAZIONE,CODICEPAESE FROM CLIENTI");
    // The larger count picks the direction. For example, with 120 by the filter and 118 by the
    // host, the query lists filter-Italian customers the host rule misses; otherwise it lists
    // host-matched customers the filter misses.
    if (m_count2 < m_count1) {
        listing.add(italian);
        listing.add("AND(CODICE NOT IN (SELECT CODICE FROM CLIENTI").add(host).add("))");
    } else {
        listing.add(host);
        // With an empty host rule the query has no WHERE yet, so the subquery condition must open
        // one.
        listing.add(host.text().isEmpty() ? "WHERE" : "AND");
        listing.add("(CODICE NOT IN (SELECT CODICE FROM CLIENTI").add(italian).add("))");
    }
    listing.add("ORDER BY CODICE");

    BoundSql occurrences("SELECT COUNT(*) FROM PNOTA P WHERE");
    occurrences.add(sql::registrationDates(from, to));
    occurrences.add("AND(P.CODICECLIENTE=?)");
    auto registrations = occurrences.prepare(m_transaction);
    // The customer marker comes after the date condition's markers, so its index is the number of
    // values bound so far; two date values put it at index 2.
    const int codeMarker = int(occurrences.values().size());

    auto customers = listing.prepare(m_transaction);
    customers->execute();
    while (customers->next()) {
        const QString code = textOf(customers->value(0));
        registrations->bind(codeMarker, code);
        // Customers without registrations in the period are skipped, so the listing can be empty
        // even when the counts differ.
        if (registrations->scalar().toLongLong() < 1)
            continue;
        m_listing << column(code, 10) + "|" + column(textOf(customers->value(1)), 32) + "|" +
                         column(textOf(customers->value(2)), 32) + "|" + textOf(customers->value(3)) + "\r\n";
    }
    customers->closeCursor();
}

} // namespace brivalo::spesometro_2011
