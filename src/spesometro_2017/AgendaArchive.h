#pragma once
// The agenda archive of the suite's contact product: a second Firebird archive from which
// "Check persone fisiche" takes the names of a customer whose company name cannot be
// split, once the fiscal code computed from the agenda's personal data equals the
// customer's. The export window owns it (DatabaseVantrel, TransactionVantrel); it is
// opened on first use and stays open while the window lives. Only its CLIENTI (CF,
// COGNOME, NOME, SESSO, DATANASCITA, LUOGONASCITA, PROVINCIADINASCITA) and its
// CFCODICICATASTALI (COMUNE, PROVINCIA, CODICECATASTALE) are read; values are bound.

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Transaction.h"
#include "spesometro_2017/FiscalCodeCalculator.h"

#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>

namespace brivalo::firebird {
class Statement;
}

namespace brivalo::spesometro2017 {

struct AgendaPerson {
    QString cognome;
    QString nome;
    QString sesso;
    QVariant dataNascita; // as stored: a date, or text in the agenda's own form
    QString luogoNascita;
    QString provinciaNascita;

    /// All six values present.
    bool complete() const;
};

/// A birth date of the agenda that is not a date.
class AgendaDateError : public std::runtime_error {
public:
    explicit AgendaDateError(const QString& value)
        : std::runtime_error(("data di nascita non leggibile: " + value).toStdString()), m_value(value) {}
    const QString& value() const { return m_value; }

private:
    QString m_value;
};

class AgendaArchive {
public:
    AgendaArchive();
    ~AgendaArchive();

    firebird::Attachment& DatabaseVantrel() { return m_database; }
    firebird::Transaction& TransactionVantrel() { return *m_transaction; }
    bool isOpen() const { return m_database.isConnected(); }
    /// Closes it (the window opens it again on another path).
    void close();

    /// The first agenda record of this fiscal code. Throws firebird::Error.
    std::optional<AgendaPerson> person(const QString& cf);
    /// The cadastral code of a place and province (compared in upper case); "" unless
    /// exactly one is found. Throws firebird::Error.
    QString cadastralCode(const QString& place, const QString& province);
    /// The fiscal code of an agenda person; "" when the place is not found exactly once.
    /// Throws AgendaDateError for a birth date that is not a date, firebird::Error.
    QString fiscalCode(const AgendaPerson& person);

private:
    firebird::Attachment m_database;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<firebird::Statement> m_personLookup;
    std::unique_ptr<firebird::Statement> m_placeLookup;
};

} // namespace brivalo::spesometro2017
