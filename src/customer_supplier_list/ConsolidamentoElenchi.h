#pragma once
// The consolidation window's work without the window ("&Elabora Anno Sel."): it starts the
// log afresh, checks the year, the limit date, the archive, that the year is not
// consolidated yet and that every VAT code is classified, refuses registrations without a
// document date, asks "Procedere con l'elaborazione?", tells how many registrations have
// documents of the year before, of the year and of the year after, runs the nine phases
// (ListConsolidation) and reports the end. The window passes the year, the limit date and
// the choice "Tutto" / "Solo Fornitori", and shows the log and the progress through the
// sinks it gives. Before the question only the registrations' own rows are read, once for
// both kinds, for a document date missing; the run reads the journal with its lines.
//
// Every statement runs in the window's transaction, which the consolidation restarts
// first so that it reads what others committed; the run commits once at its end. After the
// question the archive's run lock is held until the end message, and the year is checked
// again on a fresh read: another user may have consolidated it meanwhile.

#include "acquisition/AcquisitionLog.h"
#include "customer_supplier_list/ListConsolidation.h"
#include "customer_supplier_list/ListParameters.h"
#include "platform/ui/UserInterface.h"
#include "runs/ActionLock.h"
#include "runs/RunContext.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::customer_supplier_list {

struct ConsolidationResult {
    /// False when a check, the document dates or the answer No stopped it before the run.
    bool ran = false;
    ConsolidationOutcome run;

    bool completed() const { return ran && !run.stopped; }
};

class ConsolidamentoElenchi {
public:
    using Clock = std::function<QDateTime()>;

    ConsolidamentoElenchi(firebird::Transaction& transaction, ListParameters parameters,
                          ui::UserInterface& ui, acquisition::AcquisitionLog& log, ui::ProgressSink& progress,
                          const environment::TechnicalLog* technicalLog = nullptr,
                          runs::RunGuard* guard = nullptr);

    const ListParameters& parameters() const { return m_parameters; }
    /// The host user named to another user whom the run lock refuses.
    void setUserName(const QString& userName);
    /// The time the log lines show (tests fix it).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    /// ButtonElabora: the year as typed, the limit date "dd/mm/yyyy", the choice of "Consolida".
    ConsolidationResult Elabora(const QString& anno, const QString& dataFinoAl, ConsolidationScope scope);

    /// The checks of the values and of the archive, in order; the first that fails shows its
    /// message and answers false.
    bool ControlliPreliminari(const QString& anno, const QString& dataFinoAl);

private:
    /// Whether a registration of the window with a national counterpart of the scope has no
    /// document date; throws firebird::Error.
    bool anyWithoutDocumentDate(const RegistrationWindow& window, ConsolidationScope scope);
    /// The registrations of the window without a document date: logged, with the message.
    void ControlloDateDocumento(const RegistrationWindow& window, ConsolidationScope scope);
    QString timestamp() const;
    void restartTransaction();
    /// A failure of a read before the run: the technical log, the user's message.
    void readFailed(const QString& context, const std::exception& e);

    firebird::Transaction& m_transaction;
    ListParameters m_parameters;
    ui::UserInterface& m_ui;
    acquisition::AcquisitionLog& m_log;
    runs::ActionLock m_lock;
    runs::RunContext m_context;
    Clock m_clock;
};

} // namespace brivalo::customer_supplier_list
