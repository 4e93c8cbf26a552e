#include "acquisition/VatCodeAcquisition.h"

#include "archive/ArchiveInsert.h"
#include "archive/SourceFields.h"
#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostPath.h"
#include "runs/Run.h"
#include "runs/RunError.h"

#include <QFileInfo>

namespace brivalo::acquisition {

bool VatCodeAcquisition::ControlliPreliminari() {
    bool failed = false;
    const QString folder = m_parameters.directoryDiLavoro;
    if (folder.isEmpty() || !QFileInfo(text::nativePath(folder)).isDir()) {
        m_ui.warning("Directory di lavoro impostata non valida");
        failed = true;
    }
    const QString archive = m_parameters.archivio;
    if (archive.isEmpty() || (!failed && !QFileInfo(text::nativePath(archive)).isFile())) {
        m_ui.warning("Posizione archivio impostata non valida");
        failed = true;
    }
    return !failed && m_ui.confirm("Procedere con l'acquisizione?");
}

bool VatCodeAcquisition::naturesCopied() {
    const archive::SourceTableLayout& source = archive::codivaSource();
    try {
        const paradox::ParadoxTable table =
            paradox::ParadoxTable::open(m_parameters.workingFolder() + source.folder, source.file);
        if (table.fieldIndex(archive::hostNatureField().name) < 0)
            return false;
    } catch (const paradox::ParadoxError&) {
        return false; // the run says why the table cannot be read
    }
    firebird::Transaction transaction(m_context.transaction.attachment());
    try {
        if (archive::codivaHasNatureColumn(transaction))
            return true;
    } catch (const firebird::Error& e) {
        m_context.technical("controllo tracciato CODIVA", e.technical());
        return false;
    }
    m_ui.warning("Tracciato CODIVA da aggiornare. Verrà aggiornato ora");
    try {
        archive::addCodivaNatureColumn(transaction);
        return true;
    } catch (const firebird::Error& e) {
        m_context.technical("aggiunta campo CLASSSP2017 a CODIVA", e.technical());
        m_ui.error("Errore interno durante l'aggiunta del campo CLASSSP2017");
        return false;
    }
}

VatCodeResult VatCodeAcquisition::AcquisisciCodiciIva() {
    VatCodeResult result;
    if (!ControlliPreliminari())
        return result;
    result.ran = true;
    const archive::TableDefinition& codiva =
        naturesCopied() ? archive::codivaWithNatureTable() : archive::codivaTable();
    firebird::Transaction& transaction = m_context.transaction;
    try {
        if (transaction.isActive())
            transaction.commit(); // the run reads the archive as it is now
    } catch (const firebird::Error& e) {
        m_context.technical("inizio acquisizione codici IVA", e.technical());
        try {
            transaction.rollback();
        } catch (const firebird::Error&) {
        }
    }

    runs::Run run(m_context, {"acquisizione codici IVA",
                              runs::CommitMode::OnceAtEnd,
                              {},
                              "Errore interno durante l'acquisizione"});
    run.showStep("Acquisizione Codici IVA");
    const runs::RunOutcome outcome = run.execute([&](runs::Run& r) {
        const paradox::ParadoxTable table = paradox::ParadoxTable::open(
            m_parameters.workingFolder() + codiva.sourceFolder, codiva.sourceFile);
        result.rows = table.recordCount();
        const archive::SourceFields fields(table, codiva);
        archive::ArchiveInsert insert(transaction, codiva);
        firebird::Statement existing(transaction, "SELECT CODICE FROM CODIVA WHERE\nCODICE=:CODICE");
        r.forEachUnit<paradox::RecordView>(
            result.rows, [&](const auto& each) { table.scan(each); },
            [&](const paradox::RecordView& record) {
                const QVariantList values = fields.storedValues(record);
                const QString code = values.value(0).toString();
                try {
                    existing.bind("CODICE", code);
                    if (existing.scalar().isValid())
                        return; // an existing code is not touched
                    insert.execute(values);
                } catch (const firebird::Error& e) {
                    m_context.log.line(insert.statementText(values));
                    throw runs::StopRun("Errore durante l'importazione del record " + code, e.technical(),
                                        true);
                }
                ++result.imported;
                r.unitWritten();
            });
    });
    m_context.progress.setStatus(QString());
    if (outcome.stopped) {
        result.stopped = true;
        result.stopMessage = outcome.stopMessage;
        result.imported = 0;
        m_ui.error(outcome.stopMessage);
        return result;
    }
    m_ui.information("Elaborazione completata: " + QString::number(result.imported) + " record " +
                     "importati su " + QString::number(result.rows));
    return result;
}

} // namespace brivalo::acquisition
