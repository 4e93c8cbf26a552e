#pragma once
// The customer and supplier acquisition: copies into CLIENTI or FORNITO every customer or
// supplier that the archive's journal names within a range of dates, reading them from
// the host's "CLIENTI.DB" or "FORNITO.DB". On the way it recognises foreign counterparts
// and the suppliers of fuel cards, checks the partita IVA and the codice fiscale, and logs
// what the annual lists will lack. A row already in the archive is never changed.
//
// Each counterpart is one INSERT (atomic by itself); the run commits in batches and at its
// end. A failed INSERT is counted and logged with its statement and the run goes on; a lock
// held by another user or a lost connection stops the run and keeps what was written.

#include "acquisition/AcquisitionParameters.h"
#include "runs/RunContext.h"

#include <QDate>
#include <QString>

namespace brivalo::acquisition {

struct CounterpartOptions {
    bool checkEsteri = false;        ///< CheckEsteri: log foreign counterparts and their total
    bool forzaPICFNonValidi = false; ///< CheckForzaPICFNonValidi: write despite an invalid PI or CF
};

struct CounterpartResult {
    qint64 selected = 0; ///< distinct codes named by the journal of the range
    qint64 processed = 0;
    qint64 acquired = 0;
    qint64 invalid = 0;
    qint64 alreadyPresent = 0;
    qint64 failed = 0;      ///< INSERTs that failed
    qint64 notExisting = 0; ///< codes missing from the host table
    qint64 foreign = 0;
    qint64 fuelCard = 0; ///< suppliers only
    bool stopped = false;
    QString stopMessage;

    bool hasFailures() const { return failed > 0 || stopped; }
};

/// Whether a counterpart is foreign: with recognition "0" when its country code differs from
/// the sigla (the national code); otherwise when it equals the sigla or is in the foreign list.
bool isForeignCounterpart(const QString& recognition, const QString& sigla, const QStringList& foreignList,
                          const QString& countryCode);

class CounterpartAcquisition {
public:
    CounterpartAcquisition(const runs::RunContext& context, const AcquisitionParameters& parameters)
        : m_context(context), m_parameters(parameters) {}

    CounterpartResult AcquisisciClienti(const QDate& from, const QDate& to,
                                        const CounterpartOptions& options);
    CounterpartResult AcquisisciFornitori(const QDate& from, const QDate& to,
                                          const CounterpartOptions& options);

    /// The words and tables that differ between customers and suppliers.
    struct Kind;

private:
    CounterpartResult run(const Kind& kind, const QDate& from, const QDate& to,
                          const CounterpartOptions& options);

    const runs::RunContext& m_context;
    const AcquisitionParameters& m_parameters;
};

} // namespace brivalo::acquisition
