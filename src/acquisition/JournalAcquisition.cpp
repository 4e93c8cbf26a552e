#include "acquisition/JournalAcquisition.h"

#include "acquisition/AcquisitionRun.h"
#include "acquisition/ArchiveLookups.h"
#include "acquisition/JournalRange.h"
#include "archive/ArchiveInsert.h"
#include "archive/SourceFields.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "runs/Run.h"
#include "runs/RunError.h"

#include <QDateTime>
#include <algorithm>
#include <vector>

namespace brivalo::acquisition {
namespace {

using archive::ArchiveInsert;
using archive::SourceFields;
using archive::ValueKind;
using paradox::ParadoxTable;
using paradox::RecordView;
using text::valueToText;

struct JournalLine {
    QVariantList stored;
    QString number;    // NRiga as the table gives it
    QString codiceIva; // as text
};

// The work of one run over the registrations of a range: the source tables, the prepared
// statements and the counters.
class JournalRun {
public:
    JournalRun(runs::Run& run, const AcquisitionParameters& parameters, JournalMode mode,
               JournalResult& result, const ParadoxTable& headers, const ParadoxTable& lines,
               const QDate& from, const QDate& to)
        : m_run(run), m_context(run.context()), m_parameters(parameters), m_mode(mode), m_result(result),
          m_lines(lines), m_headerFields(headers, archive::pnotaTable()),
          m_lineFields(lines, archive::pnotamovTable(), {"CODICEREGISTRAZIONE"}),
          m_date(m_headerFields.fieldOf("DATAREGISTRAZIONE")),
          m_number(m_headerFields.fieldOf("NREGISTRAZIONE")), m_causale(m_headerFields.fieldOf("CAUSALE")),
          m_registerType(m_headerFields.fieldOf("TIPOREGISTROIVA")),
          m_registerNumber(m_headerFields.fieldOf("NREGISTROIVA")),
          m_protocol(m_headerFields.fieldOf("NPROTOCOLLO")),
          m_customer(m_headerFields.fieldOf("CODICECLIENTE")),
          m_supplier(m_headerFields.fieldOf("CODICEFORNITORE")),
          m_internalCode(m_headerFields.fieldOf("CODICEINTERNO")),
          m_lineNumber(m_lineFields.fieldOf("NRIGA")), m_lineVatCode(m_lineFields.fieldOf("CODICEIVA")),
          m_protocolColumn(archive::pnotaTable().columnIndex("NPROTOCOLLO")),
          m_flagColumn(archive::pnotaTable().columnIndex("FLAGCLIFOR")),
          m_existing(m_context.transaction, from, to),
          m_headerInsert(m_context.transaction, archive::pnotaTable()),
          m_lineInsert(m_context.transaction, archive::pnotamovTable()), m_unit(run.unit()) {
        if (m_lines.schema().keyFieldCount() < 1)
            throw runs::RunError("La tabella PNOTAMOV.DB non ha un indice primario",
                                 "tabella senza chiave: " + m_lines.filePath());
    }

    void process(const RecordView& header) {
        const QVariant dateValue = header.value(m_date);
        const QString dateText = valueToText(dateValue);
        const QString number = valueToText(header.value(m_number));
        const QString protocol = valueToText(header.value(m_protocol));
        const std::vector<JournalLine> lines = readLines(header.value(m_internalCode));

        bool valid = true;
        if (m_mode == JournalMode::WithChecks)
            valid = passesChecks(header, number, dateText, protocol, lines);

        if (valid) {
            const QString internalCode = text(header, m_internalCode);
            if (m_existing.contains(dateValue.toDate(), number, internalCode))
                ++m_result.alreadyPresent;
            else
                write(header, dateValue.toDate(), number, internalCode, dateText, protocol, lines);
        }
        ++m_result.processed;
    }

private:
    QString text(const RecordView& record, int field) const { return valueToText(record.value(field)); }

    std::vector<JournalLine> readLines(const QVariant& internalCode) const {
        std::vector<JournalLine> lines;
        const auto key = archive::paradoxKeyValue(m_lines.fields().first(), internalCode);
        if (!key)
            return lines;
        const QVariantList bound{*key};
        m_lines.primaryRange(bound, bound, [&](const RecordView& line) {
            JournalLine l;
            l.stored = m_lineFields.storedValues(line);
            l.stored[0] = archive::storedValue(ValueKind::Text, internalCode);
            l.number = text(line, m_lineNumber);
            l.codiceIva = text(line, m_lineVatCode);
            lines.push_back(std::move(l));
            return true;
        });
        return lines;
    }

    bool passesChecks(const RecordView& header, const QString& number, const QString& dateText,
                      const QString& protocol, const std::vector<JournalLine>& lines) {
        const QString causale = text(header, m_causale);
        const AcquisitionParameters& p = m_parameters;
        const bool excluded = (!p.causale1.isEmpty() && causale == p.causale1) ||
                              (!p.causale2.isEmpty() && causale == p.causale2);
        if (excluded) {
            ++m_result.excludedCausale;
            return true;
        }
        const QString registerType = text(header, m_registerType);
        const QString registerNumber = text(header, m_registerNumber);
        if (registerType.isEmpty() && registerNumber.isEmpty() && (protocol.isEmpty() || protocol == "0"))
            return true; // not a VAT registration

        bool valid = true;
        auto fail = [&](const QString& reason) {
            valid = false;
            ++m_result.invalid;
            m_context.log.line("La registrazione n° " + number + " del " + dateText + " non " + reason);
        };
        if (registerType.isEmpty())
            fail("presenta un Tipo Registro Iva");
        if (registerNumber.isEmpty())
            fail("presenta un Numero Registro Iva");
        if (protocol.isEmpty() || protocol == "0")
            fail("presenta un Numero Protocollo");
        if (text(header, m_customer).isEmpty() && text(header, m_supplier).isEmpty())
            fail("è riferita a nessun cliente o fornitore");
        const bool anyVatCode = std::any_of(lines.begin(), lines.end(), [](const JournalLine& l) {
            return !l.codiceIva.isEmpty() && l.codiceIva != "0";
        });
        if (!anyVatCode)
            fail("riporta nessun Codice Iva tra i movimenti");
        return valid;
    }

    void write(const RecordView& header, const QDate& date, const QString& number,
               const QString& internalCode, const QString& dateText, const QString& protocol,
               const std::vector<JournalLine>& lines) {
        QVariantList stored = m_headerFields.storedValues(header);
        if (protocol.isEmpty() || (protocol == "0" && m_parameters.convNull == "1"))
            stored[m_protocolColumn] = QVariant();
        else
            stored[m_protocolColumn] = protocol;
        stored[m_flagColumn] = m_mode == JournalMode::WithChecks ? "0" : "1";

        const QString prefix = "La registrazione n° " + number + " del " + dateText + " non ";
        m_unit.begin();
        try {
            m_headerInsert.execute(stored);
        } catch (const firebird::Error& e) {
            failUnit(e, prefix + "è possibile acquisirla a causa di un errore",
                     m_headerInsert.statementText(stored));
            return;
        }
        for (const JournalLine& line : lines) {
            try {
                m_lineInsert.execute(line.stored);
            } catch (const firebird::Error& e) {
                failUnit(e,
                         prefix + "è possibile acquisirla a causa di un errore nei movimenti" + " (riga n° " +
                             line.number + ")",
                         m_lineInsert.statementText(line.stored));
                return;
            }
        }
        m_unit.commit();
        m_existing.add(date, number, internalCode);
        ++m_result.acquired;
        m_run.unitWritten();
    }

    // A write of the registration failed: undo the registration, count and log it; a
    // lock or a lost connection stops the run.
    void failUnit(const firebird::Error& e, const QString& message, const QString& statement) {
        m_unit.rollback(e);
        ++m_result.failed;
        m_context.log.line(message);
        m_context.log.line(statement);
        m_context.technical("acquisizione prima nota", e.technical());
        if (runs::isRunStopping(e))
            throw runs::StopRun(e.userMessage(), e.technical());
    }

    runs::Run& m_run;
    const runs::RunContext& m_context;
    const AcquisitionParameters& m_parameters;
    JournalMode m_mode;
    JournalResult& m_result;
    const ParadoxTable& m_lines;
    SourceFields m_headerFields;
    SourceFields m_lineFields;
    int m_date, m_number, m_causale, m_registerType, m_registerNumber, m_protocol, m_customer, m_supplier,
        m_internalCode, m_lineNumber, m_lineVatCode;
    int m_protocolColumn, m_flagColumn;
    ExistingRegistrations m_existing;
    ArchiveInsert m_headerInsert;
    ArchiveInsert m_lineInsert;
    runs::UnitOfWork& m_unit;
};

void writeSummary(ui::LogSink& log, const JournalResult& r, JournalMode mode) {
    log.line("");
    log.line("Riepilogo acquisizione Prima Nota:");
    log.line("Totale record acquisiti: " + QString::number(r.acquired));
    if (mode == JournalMode::WithChecks)
        log.line("Totale record non validi: " + QString::number(r.invalid));
    log.line("Totale record già presenti: " + QString::number(r.alreadyPresent));
    if (mode == JournalMode::WithChecks)
        log.line("Totale record con causale esclusa: " + QString::number(r.excludedCausale));
    log.line("Totale record falliti: " + QString::number(r.failed));
    log.line("");
}

} // namespace

JournalResult JournalAcquisition::AcquisisciPrimaNota(const QDate& from, const QDate& to, JournalMode mode) {
    JournalResult result;
    runs::Run run(m_context, acquisitionRunPlan("acquisizione prima nota"));
    run.showStep("Acquisizione Prima Nota");
    m_context.log.line("Acquisizione " + QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss"));
    m_context.log.line("Acquisizione Prima Nota");
    m_context.log.line("");

    const runs::RunOutcome outcome = run.execute([&](runs::Run&) {
        const QString folder = m_parameters.workingFolder();
        const archive::TableDefinition& pnota = archive::pnotaTable();
        const archive::TableDefinition& pnotamov = archive::pnotamovTable();
        const ParadoxTable lines = ParadoxTable::open(folder + pnotamov.sourceFolder, pnotamov.sourceFile);
        const ParadoxTable headers = ParadoxTable::open(folder + pnota.sourceFolder, pnota.sourceFile);
        const JournalRange range(headers, from, to);
        result.selected = range.count();
        JournalRun journal(run, m_parameters, mode, result, headers, lines, from, to);
        run.forEachUnit<RecordView>(
            result.selected, [&](const ParadoxTable::Visitor& each) { range.visit(each); },
            [&](const RecordView& header) { journal.process(header); });
    });
    if (outcome.stopped) {
        result.stopped = true;
        result.stopMessage = outcome.stopMessage;
        result.acquired -= outcome.lostUnits;
        if (outcome.lostUnits > 0)
            m_context.log.line("Le ultime " + QString::number(outcome.lostUnits) +
                               " registrazioni acquisite non sono state salvate: saranno acquisite ripetendo "
                               "l'acquisizione");
    }
    writeSummary(m_context.log, result, mode);
    return result;
}

} // namespace brivalo::acquisition
