/*
 * Builds the WHERE fragments of the consolidation's queries as SqlText pieces that carry their own
 * bound values, so that where() can join any subset and the parameters travel with the text. The
 * year, the limit date and the two excluded causali are copied in at construction. The country
 * test and the VAR AP flag depend only on the counterpart kind or on the alias.
 */
#include "customer_supplier_list/RegistrationWindow.h"

#include "customer_supplier_list/CounterpartKind.h"
#include "customer_supplier_list/ListParameters.h"

namespace brivalo::customer_supplier_list {

namespace {

/// A recognition setting that is not a number reads as "0" (the sigla means Italy).
bool siglaMeansItaly(const QString& recognition) {
    // For example, "1" reads as not Italy, while " 0 " and "abc" both read as Italy.
    bool number = false;
    const int value = recognition.trimmed().toInt(&number);
    return !number || value == 0;
}

} // namespace

RegistrationWindow::RegistrationWindow(int year, const QDate& limit, const ListParameters& parameters)
    : m_year(year), m_limit(limit), m_causale1(parameters.causale1), m_causale2(parameters.causale2) {}

SqlText RegistrationWindow::acquiredForLists(const QString& a) const {
    return SqlText(QString("((%1.FLAGCLIFOR='0') OR (%1.FLAGCLIFOR IS NULL))").arg(a));
}

SqlText RegistrationWindow::withProtocol(const QString& a) const {
    return SqlText(QString("(%1.NPROTOCOLLO IS NOT NULL)").arg(a));
}

SqlText RegistrationWindow::registeredInWindow(const QString& a) const {
    // DAL is always 1 January of the year and AL is the limit as given; both bounds are inclusive.
    return SqlText(QString("(%1.DATAREGISTRAZIONE>=:DAL) AND (%1.DATAREGISTRAZIONE<=:AL)").arg(a))
        .bind("DAL", firstDay())
        .bind("AL", m_limit);
}

SqlText RegistrationWindow::documentOfYear(const QString& a) const {
    return SqlText(QString("(EXTRACT(YEAR FROM %1.DATADOCUMENTO)=:ANNO)").arg(a)).bind("ANNO", m_year);
}

SqlText RegistrationWindow::documentAroundYear(const QString& a) const {
    return SqlText(QString("(EXTRACT(YEAR FROM %1.DATADOCUMENTO) BETWEEN :ANNOPRIMA AND :ANNODOPO)").arg(a))
        .bind("ANNOPRIMA", m_year - 1)
        .bind("ANNODOPO", m_year + 1);
}

SqlText RegistrationWindow::causaleNotExcluded(const QString& a) const {
    SqlText condition;
    QStringList parts;
    // n counts each causale, skipped or not. The second one therefore keeps the name CAUSALE2 even
    // when the first is empty.
    int n = 0;
    for (const QString& causale : {m_causale1, m_causale2}) {
        ++n;
        if (causale.isEmpty())
            continue;
        const QString name = QString("CAUSALE%1").arg(n);
        parts << QString("(%1.CAUSALE<>:%2)").arg(a, name);
        condition.bind(name, causale);
    }
    if (!parts.isEmpty())
        condition << QString("((%1.CAUSALE IS NULL) OR (%2))").arg(a, parts.join(" AND "));
    return condition;
}

SqlText RegistrationWindow::nationalCounterpart(const CounterpartKind& kind) {
    const QString column = kind.alias + ".CODICEPAESE";
    const bool italy = siglaMeansItaly(kind.recognition);
    // Without a sigla the country code alone decides. National means a NULL code when the
    // recognition means Italy, and a non-NULL code otherwise.
    if (kind.sigla.isEmpty())
        return SqlText(QString("(%1 %2)").arg(column, italy ? "IS NULL" : "IS NOT NULL"));
    // One name per kind, so that a statement may test customers and suppliers together.
    const QString name = "SIGLA" + kind.type;
    if (italy)
        return SqlText(QString("(%1=:%2)").arg(column, name)).bind(name, kind.sigla);
    // The IS NULL branch counts a counterpart without a country code as national, which <> alone
    // would not.
    return SqlText(QString("((%1<>:%2) OR (%1 IS NULL))").arg(column, name)).bind(name, kind.sigla);
}

QString RegistrationWindow::varApFlag(const QString& a) {
    // The tag is spliced into the LIKE literal rather than bound; its asterisks are plain
    // characters to LIKE. A NULL description makes the test not true, so it falls to ELSE 0.
    return "CASE WHEN " + a + ".DESCRIZIONESUPPLEMENTARE LIKE '%" + kVarApTag + "%' THEN 1 ELSE 0 END";
}

SqlText RegistrationWindow::where(std::initializer_list<SqlText> conditions) {
    SqlText clause;
    bool first = true;
    for (const SqlText& condition : conditions) {
        // Only the first non-empty condition gets WHERE; each later one gets AND.
        if (condition.isEmpty())
            continue;
        clause.append(condition.prefixed(first ? "WHERE " : "AND "));
        first = false;
    }
    return clause;
}

} // namespace brivalo::customer_supplier_list
