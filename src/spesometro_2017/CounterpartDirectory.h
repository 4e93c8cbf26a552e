#pragma once
// The customers (CLIENTI) and suppliers (FORNITO) of the archive in memory, with the
// fields the 2017 communication judges a subject by, read once per check or tool. The
// lookups ("WHERE CF=:CF", "the record with the highest code whose three fiscal fields are
// equal") are answered without a statement per subject, so the checks of a year stay one
// pass over the archive.
//
// Keys compare as the server compares text: trailing blanks do not count. A NULL value
// reads as "".

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

enum class CounterpartSide { Customers, Suppliers };

struct CounterpartRecord {
    QString codice;
    QString cf;
    QString pi;
    QString piEstera;
    QString ragSoc;
    QString cognome; // PFCOGNOME
    QString nome;    // PFNOME
    QString cap;     // only when read with the postal code
    /// The field whose tags exclude the subject from the communication: INFO13 of a
    /// customer, INFO11 of a supplier.
    QString exclusionInfo;
};

/// The three fiscal fields that identify a subject, with an empty value and NULL alike.
struct FiscalIdentity {
    QString cf;
    QString pi;
    QString piEstera;

    static FiscalIdentity of(const CounterpartRecord& record);
    bool operator==(const FiscalIdentity&) const = default;
};
size_t qHash(const FiscalIdentity& identity, size_t seed = 0);

/// A text as the server compares it: without trailing blanks.
QString comparedText(const QString& text);

class CounterpartDirectory {
public:
    /// Reads both tables. Throws firebird::Error.
    static CounterpartDirectory load(firebird::Transaction& transaction, bool withPostalCode = false);

    const std::vector<CounterpartRecord>& records(CounterpartSide side) const {
        return m_sides[index(side)].records;
    }
    /// The record of a code, or null.
    const CounterpartRecord* find(CounterpartSide side, const QString& code) const;
    /// The records with this fiscal code (or VAT number), by code; none for an empty value.
    std::vector<const CounterpartRecord*> withFiscalCode(CounterpartSide side, const QString& cf) const;
    std::vector<const CounterpartRecord*> withVatNumber(CounterpartSide side, const QString& pi) const;
    /// The record with the highest code among those with this identity, or null.
    const CounterpartRecord* representative(CounterpartSide side, const FiscalIdentity& identity) const;

    /// Adds a record (tests, and a tool that keeps the directory current).
    void add(CounterpartSide side, CounterpartRecord record);
    /// Sets the names of a record after they were written to the archive.
    void setNames(CounterpartSide side, const QString& code, const QString& cognome, const QString& nome);

private:
    struct Side {
        std::vector<CounterpartRecord> records;
        QHash<QString, qsizetype> byCode;
        QHash<QString, QList<qsizetype>> byCf;
        QHash<QString, QList<qsizetype>> byPi;
        QHash<FiscalIdentity, qsizetype> representatives; // highest code
    };
    static size_t index(CounterpartSide side) { return side == CounterpartSide::Customers ? 0 : 1; }
    std::vector<const CounterpartRecord*> byCode(const Side& side, const QList<qsizetype>& positions) const;

    Side m_sides[2];
};

} // namespace brivalo::spesometro2017
