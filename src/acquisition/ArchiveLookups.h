#pragma once
// The lookups an acquisition makes on the archive before writing: is a registration
// (date and number) already in PNOTA, is a customer or supplier code already in CLIENTI
// or FORNITO and with which identity. When the archive has an index that serves the
// lookup, it is a prepared, bound SELECT (for registrations, one per date: the journal
// comes in date order, so the numbers of one date at a time are held); when it has none
// (the host's archives need not have one), the rows of the range or table are read once
// into memory, so a run never scans a table per row. The rows the run writes are added.

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace brivalo::firebird {
class Transaction;
class Statement;
} // namespace brivalo::firebird

namespace brivalo::acquisition {

/// Whether `table` has an active index whose first column is `column` (names upper case).
bool hasIndexLeadingWith(firebird::Transaction& transaction, const QString& table, const QString& column);

/// Codes and numbers as the server compares them: trailing blanks do not count.
QString withoutTrailingBlanks(const QString& text);

class ExistingRegistrations {
public:
    /// Prepares the lookup for registrations dated from `from` to `to`; throws firebird::Error.
    ExistingRegistrations(firebird::Transaction& transaction, const QDate& from, const QDate& to);
    ~ExistingRegistrations();

    /// Whether PNOTA holds this registration: a row with its date and number (trailing blanks
    /// do not count, as in the server's comparison). A registration without a number (stored
    /// as NULL) is the row of its date without a number and with its internal code, so that it
    /// is found again by the next run while two such registrations of one day stay two.
    bool contains(const QDate& date, const QString& number, const QString& internalCode);
    /// A registration the run wrote (and that stays written).
    void add(const QDate& date, const QString& number, const QString& internalCode);
    bool usesIndex() const { return m_statement != nullptr; }

private:
    static QString key(const QDate& date, const QString& number, const QString& internalCode);
    void loadDate(const QDate& date);

    std::unique_ptr<firebird::Statement> m_statement;
    QDate m_loadedDate; // with the index: the date whose registrations m_known holds
    QSet<QString> m_known;
};

struct ArchivedIdentity {
    QString pi;
    QString cf;
    QString piEstera;
};

class ExistingCounterparts {
public:
    /// `table` is "CLIENTI" or "FORNITO". Throws firebird::Error.
    ExistingCounterparts(firebird::Transaction& transaction, const QString& table);
    ~ExistingCounterparts();

    /// The PI, CF and PIESTERA of the archive's row with this code (NULL as ""), or nothing.
    /// Codes compare as the server compares them: "H07" and "H07 " are one code.
    std::optional<ArchivedIdentity> find(const QString& code);
    void add(const QString& code, const ArchivedIdentity& identity);
    bool usesIndex() const { return m_statement != nullptr; }

private:
    std::unique_ptr<firebird::Statement> m_statement;
    QHash<QString, ArchivedIdentity> m_known;
};

} // namespace brivalo::acquisition
