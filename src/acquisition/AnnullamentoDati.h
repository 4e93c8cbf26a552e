#pragma once
// The cancellations of the window TAnnElabForm without the window: what the acquisitions
// and the consolidations wrote, undone so that they can run again:
//  - the customer and supplier list of a year (ELCLIFOR and its totals row in ELCFTOT);
//  - the spesometro consolidation of a year (ELRESFATT and ELESTFATT_BL);
//  - the spesometro registration information (SPEINFO): all of it, one group, one
//    customer's or one supplier's rows;
//  - the journal registrations of a date range (PNOTA and their lines in PNOTAMOV);
//  - the whole customer, supplier and VAT-code tables.
// Each action checks what it was given, counts what it will delete on a fresh snapshot,
// asks with the count, and deletes in one run of its own (runs::Run, committed once): a
// failure half way (a row locked by another user) rolls everything back and says so, so
// an action is all done or not at all. Only the chosen year's or range's rows go; every
// value is bound.

#include "platform/ui/UserInterface.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::runs {
class RunGuard;
}

namespace brivalo::acquisition {

/// Which SPEINFO rows go ("Tipo eliminazione").
enum class SpeInfoScope { Tutti, Gruppo, Cliente, Fornitore };

/// The tables ticked for emptying.
struct TablesToEmpty {
    bool clienti = false;
    bool fornitori = false;
    bool codiciIva = false;
};

/// The earliest and the latest registration date of the journal.
struct RegistrationDates {
    QDate first;
    QDate last;
};

class AnnullamentoDati {
public:
    AnnullamentoDati(firebird::Transaction& transaction, ui::UserInterface& ui,
                     const environment::TechnicalLog* technicalLog = nullptr,
                     runs::RunGuard* guard = nullptr);

    /// The dates the window proposes; nothing when the journal is empty or cannot be read.
    std::optional<RegistrationDates> registrationDates();

    /// Each action answers whether it deleted (false after a check, a "No" or a failure).
    bool AnnullaElenco(const QString& anno);
    bool AnnullaSpesometro(const QString& anno);
    bool AnnullaSpeInfo(SpeInfoScope scope, const QString& value = {});
    bool AnnullaRegistrazioni(const QString& dataIniziale, const QString& dataFinale);
    bool AzzeraTabelle(const TablesToEmpty& tables);

    /// One statement of an action and the user's text when it fails.
    struct Deletion {
        QString sql;
        QVariantList values;
        QString failure;
    };

private:
    bool yearChecked(const QString& anno);
    /// Runs a read on a fresh snapshot; a failure is shown and answers nothing.
    template <typename Read> std::optional<qint64> count(Read read);
    /// Asks `question` and runs the deletions in one run: all of them or none.
    bool deleteAll(const QString& run, const QString& question, const std::vector<Deletion>& deletions);

    firebird::Transaction& m_transaction;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_technicalLog;
    runs::RunGuard* m_guard;
};

} // namespace brivalo::acquisition
