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

QString withoutTrailingBlanks(const QString& text) {
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == ' ')
        --size;
    return text.left(size);
}

ExistingRegistrations::ExistingRegistrations(firebird::Transaction& transaction, const QDate& from,
                                             const QDate& to) {
    if (hasIndexLeadingWith(transaction, "PNOTA", "DATAREGISTRAZIONE")) {
        m_statement = std::make_unique<firebird::Statement>(
            transaction, "SELECT NREGISTRAZIONE,CODICEINTERNO FROM PNOTA\nWHERE (DATAREGISTRAZIONE=:DATA)");
        return;
    }
    firebird::Statement rows(transaction, "SELECT DATAREGISTRAZIONE,NREGISTRAZIONE,CODICEINTERNO FROM PNOTA\n"
                                          "WHERE (DATAREGISTRAZIONE>=:DAL)AND(DATAREGISTRAZIONE<=:AL)");
    rows.bind("DAL", from);
    rows.bind("AL", to);
    rows.execute();
    while (rows.next())
        m_known.insert(key(rows.value(0).toDate(), rows.text(1), rows.text(2)));
    rows.closeCursor();
}

void ExistingRegistrations::loadDate(const QDate& date) {
    m_known.clear();
    m_statement->bind("DATA", date);
    m_statement->execute();
    while (m_statement->next())
        m_known.insert(key(date, m_statement->text(0), m_statement->text(1)));
    m_statement->closeCursor();
    m_loadedDate = date;
}

ExistingRegistrations::~ExistingRegistrations() = default;

QString ExistingRegistrations::key(const QDate& date, const QString& number, const QString& internalCode) {
    const QString day = QString::number(date.toJulianDay());
    const QString trimmed = withoutTrailingBlanks(number);
    if (!trimmed.isEmpty())
        return day + "|N|" + trimmed;
    return day + "|I|" + withoutTrailingBlanks(internalCode);
}

bool ExistingRegistrations::contains(const QDate& date, const QString& number, const QString& internalCode) {
    if (!date.isValid())
        return false;
    if (m_statement && date != m_loadedDate)
        loadDate(date);
    return m_known.contains(key(date, number, internalCode));
}

void ExistingRegistrations::add(const QDate& date, const QString& number, const QString& internalCode) {
    if (!date.isValid())
        return;
    if (m_statement && date != m_loadedDate)
        loadDate(date);
    m_known.insert(key(date, number, internalCode));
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
        const QString code = withoutTrailingBlanks(rows.value(0).toString());
        if (!m_known.contains(code)) // the first row of a code answers, as a lookup would
            m_known.insert(code,
                           {rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toString()});
    }
    rows.closeCursor();
}

ExistingCounterparts::~ExistingCounterparts() = default;

std::optional<ArchivedIdentity> ExistingCounterparts::find(const QString& code) {
    if (!m_statement) {
        auto it = m_known.constFind(withoutTrailingBlanks(code));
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
    if (!m_statement && !m_known.contains(withoutTrailingBlanks(code)))
        m_known.insert(withoutTrailingBlanks(code), identity);
}

} // namespace brivalo::acquisition
