#pragma once
// The consolidation of a year for the communication of operations above the threshold
// (the work of the window TElResNoResForm without the window): resident counterparts give
// rows of ELRESFATT, counterparts of the quadro BL (a foreign VAT number and a country code
// of RifCliForBL) rows of ELESTFATT_BL, one per registration that passes the selection, or
// one per registration group when groups are aggregated (AggregaGruppi).
//
// A run: the checks (year, threshold, date limit, archive, a year not yet consolidated in
// either table), the registrations without a document date (which stop it), the
// confirmation, then six phases in one transaction: residents one by one, non-residents
// one by one, the check of the resident and of the non-resident groups (a group with more
// than one reference registration turns off the aggregation of its class), the resident
// groups and the non-resident groups. The transaction is committed once at the end; any
// stop (a failed INSERT, an unusable group, a lock, a lost connection) rolls all of it
// back and says why, so a year is either consolidated whole or not at all.
//
// Amounts and the threshold are exact decimals. Before the end the run lists in the log the
// registrations declared more than once or left out by an irregular group or an
// unclassifiable counterpart (DeclarationAudit). The log goes to the window's memo and to
// "Log\ConsolidamentiSpesometro.txt" (deleted when a run starts); some notices go to the
// memo alone.

#include "acquisition/AcquisitionLog.h"
#include "platform/ui/UserInterface.h"
#include "runs/ActionLock.h"
#include "spesometro_2011/SpesometroSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace brivalo::spesometro_2011 {

struct ConsolidationOutcome {
    bool ran = false;       ///< false when a check, the missing document dates or the "No" stopped it
    bool committed = false; ///< the year is consolidated
    qint64 residentRows = 0;
    qint64 nonResidentRows = 0;
    qint64 toVerify = 0; ///< registrations the log names for the user to look at
    QString stopMessage; ///< why a run that started was rolled back
};

class ConsolidamentoSpesometro {
public:
    ConsolidamentoSpesometro(firebird::Transaction& transaction, SpesometroSettings settings,
                             ui::UserInterface& ui, acquisition::AcquisitionLog& log, ui::LogSink& memo,
                             ui::ProgressSink& progress,
                             const environment::TechnicalLog* technicalLog = nullptr,
                             runs::RunGuard* guard = nullptr);
    ~ConsolidamentoSpesometro();

    const SpesometroSettings& settings() const { return m_settings; }
    /// The host user named to another user whom the run lock refuses.
    void setUserName(const QString& userName);
    /// The time the log writes (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // ---- opening the window ---------------------------------------------------------
    /// Creates ELRESFATT when it is missing, adds NFATTURA when it lacks it, with their
    /// messages; false only when the creation failed.
    bool CheckTabElResFatt();
    /// Creates the index CODICEREGISTRAZIONE on SPEINFO (CODICEREGISTRAZIONE) when no index
    /// of SPEINFO starts with that column.
    void CheckIndiceSpeInfo();

    /// "31/12/" + year: the proposed last registration date.
    static QString dataFinoAlDefault(const QString& year) { return "31/12/" + year; }

    // ---- the run (ButtonElaboraClick) --------------------------------------------------
    /// `anno` as typed; `dataFinoAl` the last registration date searched ("dd/MM/yyyy").
    ConsolidationOutcome Elabora(const QString& anno, const QString& dataFinoAl);

private:
    class Phases;
    bool checks(const QString& anno, const QString& dataFinoAl, QDate& from, QDate& to);
    /// Whether ELRESFATT or ELESTFATT_BL holds the year (then says so).
    bool consolidated(const QString& anno);
    /// Lists the registrations without document date and says so; gives the number of VAT
    /// registrations of the period.
    bool missingDocumentDates(const QDate& from, const QDate& to, qint64& registrations);
    QString now() const;

    firebird::Transaction& m_transaction;
    SpesometroSettings m_settings;
    ui::UserInterface& m_ui;
    acquisition::AcquisitionLog& m_log;
    ui::LogSink& m_memo;
    ui::ProgressSink& m_progress;
    const environment::TechnicalLog* m_technicalLog;
    runs::ActionLock m_lock;
    QString m_userName;
    std::function<QDateTime()> m_clock;
};

} // namespace brivalo::spesometro_2011
