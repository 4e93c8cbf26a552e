#include "acquisition/ArchiveLookups.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::acquisition {

bool hasIndexLeadingWith(firebird::Transaction& transaction, const QString& table, const QString& column) {
    firebird::Statement query(transaction,
                              "SELECT COUNT(*) FROM RDB$INDICES I "
                              "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                              "WHERE I.RDB$RELATION_NAME = :TABELLA AND S.RDB$FIELD_NAME = :COLONNA "
                              "AND S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0");
    query.bind("TABELLA", table);
    query.bind("COLONNA", column);
    return query.scalar().toLongLong() > 0;
}

ExistingRegistrations::ExistingRegistrations(firebird::Transaction& transaction, const QDate& from,
                                             const QDate& to) {
    if (hasIndexLeadingWith(transaction, "PNOTA", "DATAREGISTRAZIONE")) {
        m_statement = std::make_unique<firebird::Statement>(
            transaction, "SELECT NREGISTRAZIONE FROM PNOTA\nWHERE (DATAREGISTRAZIONE=:DATA)");
        return;
    }
    firebird::Statement rows(transaction, "SELECT DATAREGISTRAZIONE,NREGISTRAZIONE FROM PNOTA\n"
                                          "WHERE (DATAREGISTRAZIONE>=:DAL)AND(DATAREGISTRAZIONE<=:AL)");
    rows.bind("DAL", from);
    rows.bind("AL", to);
    rows.execute();
    while (rows.next())
        if (!rows.isNull(1))
            m_known.insert(key(rows.value(0).toDate(), rows.value(1).toString()));
    rows.closeCursor();
}

void ExistingRegistrations::loadDate(const QDate& date) {
    m_known.clear();
    m_statement->bind("DATA", date);
    m_statement->execute();
    while (m_statement->next())
        if (!m_statement->isNull(0))
            m_known.insert(key(date, m_statement->value(0).toString()));
    m_statement->closeCursor();
    m_loadedDate = date;
}

ExistingRegistrations::~ExistingRegistrations() = default;

QString ExistingRegistrations::key(const QDate& date, const QString& number) {
    QString trimmed = number;
    while (trimmed.endsWith(' '))
        trimmed.chop(1);
    return QString::number(date.toJulianDay()) + '|' + trimmed;
}

bool ExistingRegistrations::contains(const QDate& date, const QString& number) {
    if (number.isEmpty() || !date.isValid())
        return false;
    if (m_statement && date != m_loadedDate)
        loadDate(date);
    return m_known.contains(key(date, number));
}

void ExistingRegistrations::add(const QDate& date, const QString& number) {
    if (number.isEmpty() || !date.isValid())
        return;
    if (m_statement && date != m_loadedDate)
        loadDate(date);
    m_known.insert(key(date, number));
}

ExistingCounterparts::ExistingCounterparts(firebird::Transaction& transaction, const QString& table) {
    // `table` is one of our two constants, never outside input.
    Q_ASSERT(table == "CLIENTI" || table == "FORNITO");
    if (hasIndexLeadingWith(transaction, table, "CODICE")) {
        m_statement = std::make_unique<firebird::Statement>(
            transaction, "SELECT PI,CF,PIESTERA FROM " + table + " WHERE\nCODICE=:CODICE");
        return;
    }
    firebird::Statement rows(transaction, "SELECT CODICE,PI,CF,PIESTERA FROM " + table);
    rows.execute();
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        if (!m_known.contains(code)) // the first row of a code answers, as a lookup would
            m_known.insert(code,
                           {rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString()});
    }
    rows.closeCursor();
}

ExistingCounterparts::~ExistingCounterparts() = default;

std::optional<ArchivedIdentity> ExistingCounterparts::find(const QString& code) {
    if (!m_statement) {
        auto it = m_known.constFind(code);
        if (it == m_known.constEnd())
            return std::nullopt;
        return *it;
    }
    m_statement->bind("CODICE", code);
    m_statement->execute();
    std::optional<ArchivedIdentity> found;
    if (m_statement->next())
        found = ArchivedIdentity{m_statement->value(0).toString(), m_statement->value(1).toString(),
                                 m_statement->value(2).toString()};
    m_statement->closeCursor();
    return found;
}

void ExistingCounterparts::add(const QString& code, const ArchivedIdentity& identity) {
    if (!m_statement && !m_known.contains(code))
        m_known.insert(code, identity);
}

} // namespace brivalo::acquisition
