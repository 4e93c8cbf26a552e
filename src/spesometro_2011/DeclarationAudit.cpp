/*
 * Collects, during a consolidation run, which registrations were declared and where, and which
 * will not be declared and why, then writes what needs checking to the log. declared() keeps one
 * entry per CODICEINTERNO with every place it was written to. undeclared() and
 * findUnclassifiable() add registrations that get no row, the latter by querying the period's
 * journal. report() runs last: it names each registration with two or more places, then each
 * undeclared one.
 */
#include "spesometro_2011/DeclarationAudit.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2011/SpesometroSql.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro_2011 {

namespace {

// For example, Resident with group "G1" gives "tra i residenti nel gruppo G1", and an empty group
// gives "tra i residenti singolarmente".
QString placeName(DeclarationAudit::Table table, const QString& group) {
    const QString where = table == DeclarationAudit::Table::Resident ? "tra i residenti" : "nel quadro BL";
    return where + (group.isEmpty() ? QString(" singolarmente") : " nel gruppo " + group);
}

// An empty value is logged as "vuoto" rather than as an empty gap, and any other value is put in
// quotes.
QString shown(const QString& value) {
    return value.isEmpty() ? QString("vuoto") : "\"" + value + "\"";
}

} // namespace

void DeclarationAudit::declared(const RegistrationRef& registration, Table table, const QString& group) {
    // The first declaration of a CODICEINTERNO appends an entry and stores its position. Later
    // declarations of the same code only add a place to it, so a registration declared singly and
    // then in group G ends with two places and is reported.
    auto it = m_index.constFind(registration.codiceInterno);
    if (it == m_index.constEnd()) {
        it = m_index.insert(registration.codiceInterno, qsizetype(m_declared.size()));
        m_declared.push_back({registration, {}});
    }
    m_declared[size_t(*it)].places.emplace_back(table, group);
}

void DeclarationAudit::undeclared(const RegistrationRef& registration, const QString& reason) {
    m_undeclared.emplace_back(registration, reason);
}

QString DeclarationAudit::name(const RegistrationRef& r) {
    return "La registrazione n° " + r.nRegistrazione + " del " + text::dateToText(r.data);
}

namespace {

// A counterpart that is not resident and has no country code (no markers to bind).
QString unclassifiable(const QString& alias) {
    // CODICE IS NOT NULL limits the condition to rows where a counterpart row is present under
    // that alias.
    return "((" + alias + ".CODICE IS NOT NULL)AND(NOT" + sql::residentCounterpart(alias).text() +
           ")AND(TRIM(COALESCE(" + alias + ".CODICEPAESE,''))=''))";
}

} // namespace

void DeclarationAudit::findUnclassifiable(firebird::Transaction& transaction, const BoundSql& period) {
    // Most archives have no such counterpart: then no registration needs to be looked at.
    firebird::Statement any(transaction, "SELECT FIRST 1 1 FROM CLIENTI C WHERE " + unclassifiable("C") +
                                             "\nUNION ALL SELECT FIRST 1 1 FROM FORNITO F WHERE " +
                                             unclassifiable("F"));
    // An invalid scalar means neither CLIENTI nor FORNITO returned a row, so the costlier journal
    // query is skipped.
    if (!any.scalar().isValid())
        return;
    BoundSql sql("SELECT P.CODICEINTERNO,P.NREGISTRAZIONE,P.DATAREGISTRAZIONE,P.CODICECLIENTE,"
                 "P.CODICEFORNITORE,C.NAZIONE,F.NAZIONE,");
    // Column 7 records whether the customer is the unclassifiable side. When both sides are
    // unclassifiable, only the customer is named.
    sql.add("CASE WHEN " + unclassifiable("C") + " THEN 1 ELSE 0 END");
    sql.add(sql::journalJoins(false));
    sql.add("WHERE");
    sql.add(period);
    sql.add("AND(" + unclassifiable("C") + "OR" + unclassifiable("F") + ")");
    sql.add("ORDER BY P.DATAREGISTRAZIONE,P.NREGISTRAZIONE");
    auto query = sql.prepare(transaction);
    query->execute();
    while (query->next()) {
        const RegistrationRef r{textOf(query->value(0)), textOf(query->value(1)), query->value(2).toDate(),
                                textOf(query->value(3)), textOf(query->value(4))};
        const bool customer = query->value(7).toInt() == 1;
        const QString who = customer ? "il cliente " + r.codiceCliente : "il fornitore " + r.codiceFornitore;
        // Column 5 holds C.NAZIONE and column 6 holds F.NAZIONE, so the nation shown belongs to
        // the counterpart that was named.
        const QString nazione = textOf(query->value(customer ? 5 : 6));
        undeclared(r, who + " non è residente (NAZIONE " + shown(nazione) +
                          ") e non ha un CODICEPAESE che lo porti nel quadro BL");
    }
    query->closeCursor();
}

QString DeclarationAudit::counterpartDescription(firebird::Transaction& transaction,
                                                 const RegistrationRef& r) const {
    QStringList parts;
    auto describe = [&](const QString& table, const QString& code, const QString& who) {
        if (code.isEmpty())
            return;
        firebird::Statement query(transaction,
                                  "SELECT NAZIONE,CODICEPAESE,PIESTERA FROM " + table + " WHERE (CODICE=?)");
        query.bind(0, code);
        query.execute();
        if (query.next())
            parts << who + " " + code + ": NAZIONE " + shown(textOf(query.value(0))) + ", CODICEPAESE " +
                         shown(textOf(query.value(1))) + ", Partita IVA estera " +
                         shown(textOf(query.value(2)));
        query.closeCursor();
    };
    describe("CLIENTI", r.codiceCliente, "cliente");
    describe("FORNITO", r.codiceFornitore, "fornitore");
    return parts.join("; ");
}

qint64 DeclarationAudit::report(firebird::Transaction& transaction, ui::LogSink& log) const {
    qint64 named = 0;
    // The counter doubles as a flag: the heading is written only when the first registration is
    // about to be named.
    auto heading = [&] {
        if (named++ == 0)
            log.line("Registrazioni da verificare prima dell'invio:");
    };
    for (const Declared& d : m_declared) {
        if (d.places.size() < 2)
            continue;
        heading();
        QStringList places;
        bool bothTables = false;
        for (const auto& [table, group] : d.places) {
            places << placeName(table, group);
            // This becomes true as soon as any place lies in a different table from the first
            // place.
            bothTables = bothTables || table != d.places.front().first;
        }
        QString line = name(d.registration) + " è dichiarata " + QString::number(d.places.size()) +
                       " volte: " + places.join(", ");
        // Only a registration duplicated across both tables reads its counterparts, to show why it
        // counted as both resident and quadro BL.
        if (bothTables)
            line += " (" + counterpartDescription(transaction, d.registration) + ")";
        log.line(line);
    }
    for (const auto& [registration, reason] : m_undeclared) {
        heading();
        log.line(name(registration) + " non è dichiarata: " + reason);
    }
    // This is the number of registrations named, so zero means the log received nothing, not even
    // the heading.
    return named;
}

} // namespace brivalo::spesometro_2011
