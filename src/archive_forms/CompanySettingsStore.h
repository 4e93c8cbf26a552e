#pragma once
// Reads and writes the company settings (CompanySettingKeys) in the archive's TABX, rows
// identified by name alone: the text keys in TESTO, the two lists in MEMO. A value is
// stored as typed with every apostrophe as "´"; an empty value updates an existing row to
// an empty text and is not written as a new row's value (NULL). An absent row reads as "".
//
// One save writes every key in one transaction: either all of them are stored or, when one
// cannot be written, none is (the transaction is rolled back), and the result names the
// key that failed.

#include <QMap>
#include <QString>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::archive_forms {

class CompanySettingsStore {
public:
    /// Works on `transaction` (the settings window's own), which it restarts before each
    /// read and write so as to see what others committed.
    explicit CompanySettingsStore(firebird::Transaction& transaction) : m_transaction(transaction) {}

    /// The stored value of every key of the dictionary. Throws firebird::Error.
    QMap<QString, QString> read();

    struct SaveResult {
        bool saved = false;
        QString failedKey;   ///< the key whose write failed ("" when the commit failed)
        QString userMessage; ///< the database's short Italian explanation
        QString technical;   ///< the cause, for the technical log
    };
    /// Writes the values of the dictionary's keys present in `values`, in the dictionary's
    /// order, and commits; never throws.
    SaveResult write(const QMap<QString, QString>& values);

private:
    firebird::Transaction& m_transaction;
};

} // namespace brivalo::archive_forms
