#include "acquisition/OtherTablesAcquisition.h"

#include "archive/ArchiveInsert.h"
#include "archive/SourceFields.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostPath.h"
#include "runs/Run.h"
#include "runs/RunError.h"
#include "runs/UnitOfWork.h"

namespace brivalo::acquisition {
namespace {

// One of the two tables: its definition (and Paradox source) and the window's words for it.
struct AcquiredTable {
    const archive::TableDefinition& table;
    QString panel;
};

std::vector<AcquiredTable> selected(const TablesSelection& selection) {
    std::vector<AcquiredTable> tables;
    if (selection.pconti)
        tables.push_back({archive::pcontiTable(), "Acquisizione Piano dei conti"});
    if (selection.causali)
        tables.push_back({archive::causaliTable(), "Acquisizione Causali"});
    return tables;
}

/// A table whose acquisition failed; its memo lines are written.
struct TableFailed {};

const char* kFailed = "Elaborazione fallita";

} // namespace

void OtherTablesAcquisition::finish(const TablesResult& result, const QString& stopMessage) {
    m_context.progress.setStatus(QString());
    if (!result.completed && !stopMessage.isEmpty() && stopMessage != kFailed)
        m_context.log.line(stopMessage); // why the run had to stop (a lock, a lost connection)
    if (result.completed)
        m_ui.information("Elaborazione completata");
    else
        m_ui.error(kFailed);
}

bool OtherTablesAcquisition::begin(const TablesSelection& selection, const QString& nothingSelected,
                                   const QString& question) {
    if (!selection.pconti && !selection.causali) {
        m_ui.information(nothingSelected);
        return false;
    }
    if (!m_ui.confirm(question))
        return false;
    // The window's transaction carries nothing of its own: a run starts from what others committed.
    try {
        if (m_context.transaction.isActive())
            m_context.transaction.commit();
    } catch (const firebird::Error& e) {
        m_context.technical("altre acquisizioni", e.technical());
        try {
            m_context.transaction.rollback();
        } catch (const firebird::Error&) {
        }
    }
    return true;
}

TablesResult OtherTablesAcquisition::Acquisisci(const TablesSelection& selection) {
    TablesResult result;
    result.ran = begin(selection, "Si prega di selezionare almeno una tabella da acquisire",
                       "Procedere con l'acquisizione delle tabelle selezionate?");
    if (!result.ran)
        return result;
    ui::LogSink& memo = m_context.log;
    firebird::Transaction& transaction = m_context.transaction;
    qint64 written[2] = {0, 0};
    // A statement the archive refused: the memo shows it, the table stops; a lock held by
    // another user or a lost connection stops the whole run.
    auto failedStatement = [&](const firebird::Error& e, const QString& statement) {
        m_context.technical("altre acquisizioni", e.technical());
        if (runs::isRunStopping(e))
            throw runs::StopRun(e.userMessage(), e.technical(), true);
        memo.line("Errore interno: ");
        memo.line(statement);
        throw TableFailed{};
    };

    runs::Run run(m_context, {"altre acquisizioni", runs::CommitMode::OnceAtEnd, {}, kFailed});
    const runs::RunOutcome outcome = run.execute([&](runs::Run& r) {
        bool failed = false;
        for (const AcquiredTable& t : selected(selection)) {
            const archive::TableDefinition& table = t.table;
            qint64& count = written[&table == &archive::pcontiTable() ? 0 : 1];
            r.showStep(t.panel);
            try {
                const QString clear = "DELETE FROM " + table.name; // our constant
                try {
                    firebird::Statement(transaction, clear).execute();
                } catch (const firebird::Error& e) {
                    failedStatement(e, clear);
                }
                std::optional<paradox::ParadoxTable> source;
                try {
                    source.emplace(paradox::ParadoxTable::open(
                        text::withTrailingBackslash(m_workingFolder) + table.sourceFolder, table.sourceFile));
                } catch (const paradox::ParadoxError& e) {
                    m_context.technical("apertura " + table.sourceFile, e.detail());
                    memo.line(e.kind() == paradox::ParadoxError::Kind::Missing
                                  ? "La tabella " + table.name + " non è stata trovata"
                                  : e.userMessage());
                    throw TableFailed{};
                }
                const archive::SourceFields fields(*source, table);
                archive::ArchiveInsert insert(transaction, table);
                r.forEachUnit<paradox::RecordView>(
                    source->recordCount(), [&](const auto& each) { source->scan(each); },
                    [&](const paradox::RecordView& record) {
                        const QVariantList values = fields.storedValues(record);
                        try {
                            insert.execute(values);
                        } catch (const firebird::Error& e) {
                            failedStatement(e, insert.statementText(values));
                        }
                        ++count;
                    });
            } catch (const TableFailed&) {
                failed = true;
            } catch (const paradox::ParadoxError& e) { // a field missing, a record damaged
                m_context.technical("acquisizione " + table.name, e.detail());
                memo.line(e.userMessage());
                failed = true;
            } catch (const firebird::Error& e) { // the archive's table cannot take the rows
                m_context.technical("acquisizione " + table.name, e.technical());
                if (runs::isRunStopping(e))
                    throw runs::StopRun(e.userMessage(), e.technical(), true);
                memo.line("Errore interno: " + e.userMessage());
                failed = true;
            }
        }
        if (failed)
            throw runs::RunError(kFailed, "una tabella selezionata non è stata acquisita");
    });
    result.completed = !outcome.stopped;
    if (result.completed) {
        result.pconti = written[0];
        result.causali = written[1];
    }
    finish(result, outcome.stopMessage);
    return result;
}

TablesResult OtherTablesAcquisition::Azzera(const TablesSelection& selection) {
    TablesResult result;
    result.ran = begin(selection, "Si prega di selezionare almeno una tabella per effettuare l'azzeramento",
                       "Procedere con l'azzeramento delle tabelle selezionate?");
    if (!result.ran)
        return result;
    runs::Run run(m_context, {"azzeramento altre tabelle", runs::CommitMode::OnceAtEnd, {}, kFailed});
    const runs::RunOutcome outcome = run.execute([&](runs::Run&) {
        bool failed = false;
        for (const AcquiredTable& t : selected(selection)) {
            const QString statement = "DELETE FROM " + t.table.name; // our constant
            try {
                firebird::Statement(m_context.transaction, statement).execute();
            } catch (const firebird::Error& e) {
                m_context.technical("azzeramento " + t.table.name, e.technical());
                m_context.log.line("Errore interno: ");
                m_context.log.line(statement);
                failed = true;
            }
        }
        if (failed)
            throw runs::RunError(kFailed, "una tabella selezionata non è stata azzerata");
    });
    result.completed = !outcome.stopped;
    finish(result, outcome.stopMessage);
    return result;
}

} // namespace brivalo::acquisition
