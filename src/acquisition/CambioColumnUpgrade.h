#pragma once
// The upgrade of PNOTA.CAMBIO to DECIMAL(15,3), the exact type the acquisitions write the
// exchange rate into. An archive of the host may still keep it in another type. The
// column is changed in place when the server allows it; a floating-point column, which
// Firebird refuses to turn into an exact one, is rebuilt instead: a new DECIMAL(15,3)
// column receives the values, then (in one transaction) the old column is dropped and the
// new one takes its name and position. Interrupted half way, it leaves at most the new
// column, which the next upgrade replaces.

#include <QString>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::acquisition {

class CambioColumnUpgrade {
public:
    explicit CambioColumnUpgrade(firebird::Transaction& transaction) : m_transaction(transaction) {}

    /// Whether CAMBIO is not a scaled decimal. Throws firebird::Error (no PNOTA or no CAMBIO).
    bool isNeeded();
    /// Changes the column and commits. Throws firebird::Error; the transaction is rolled
    /// back and the column keeps its type then.
    void run();

private:
    void execute(const QString& sql);
    bool columnExists(const QString& column);
    int position(const QString& column);
    void rebuild();

    firebird::Transaction& m_transaction;
};

} // namespace brivalo::acquisition
