#include "acquisition/CounterpartAcquisition.h"

#include "acquisition/AcquisitionRun.h"
#include "acquisition/ArchiveLookups.h"
#include "archive/ArchiveInsert.h"
#include "archive/FiscalCodeChecks.h"
#include "archive/SourceFields.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "runs/Run.h"
#include "runs/RunError.h"

namespace brivalo::acquisition {

// The words and tables that differ between customers and suppliers.
struct CounterpartAcquisition::Kind {
    bool suppliers;
    QString panel;                                // LabelTab
    QString journalColumn;                        // PNOTA column naming the counterpart (our constant)
    const archive::TableDefinition& archiveTable; // archive table, and its Paradox source folder and file
    QString subject;                              // "Il cliente "
    QString foreignSubject;                       // "Il cliente estero "
    QString shortSubject;                         // "Cliente "
    QString summaryTitle;
    QString foreignTotal;
    QString recognition;
    QString sigla;
};

namespace {

using archive::ArchiveInsert;
using archive::ControllaCodiceFiscale;
using archive::ControllaPartitaIva;
using archive::FiscalCheck;
using archive::SourceFields;
using paradox::ParadoxTable;
using paradox::Record;
using text::valueToText;

// The fiscal-code checks of one value as the acquisition runs them: a partita IVA with
// ControllaPartitaIva; a codice fiscale of 11 characters as a partita IVA, otherwise in full.
FiscalCheck checkPartitaIva(const QString& pi) {
    return ControllaPartitaIva(pi);
}
FiscalCheck checkCodiceFiscale(const QString& cf) {
    return cf.size() == 11 ? ControllaPartitaIva(cf) : ControllaCodiceFiscale(cf, true);
}

class CounterpartRun {
public:
    CounterpartRun(runs::Run& run, const AcquisitionParameters& parameters,
                   const CounterpartAcquisition::Kind& kind, const CounterpartOptions& options,
                   CounterpartResult& result, const ParadoxTable& table)
        : m_run(run), m_context(run.context()), m_parameters(parameters), m_kind(kind), m_options(options),
          m_result(result), m_table(table), m_fields(table, kind.archiveTable),
          m_code(m_fields.fieldOf("CODICE")), m_countryCode(m_fields.fieldOf("CODICEPAESE")),
          m_pi(m_fields.fieldOf("PI")), m_cf(m_fields.fieldOf("CF")),
          m_piEstera(m_fields.fieldOf("PIESTERA")), m_existing(m_context.transaction, kind.archiveTable.name),
          m_insert(m_context.transaction, kind.archiveTable) {
        if (m_table.schema().keyFieldCount() < 1 || m_code != 0)
            throw runs::RunError("La tabella " + kind.archiveTable.sourceFile +
                                     " non ha il campo Codice come chiave primaria",
                                 "chiave primaria diversa da Codice: " + m_table.filePath());
    }

    void process(const QString& code) {
        ++m_result.processed;
        const std::optional<Record> record = find(code);
        if (!record) {
            ++m_result.notExisting;
            log(m_kind.subject + code + " non esiste");
            return;
        }
        bool valid = true;
        const QString countryCode = valueToText(record->value(m_countryCode));
        const QString pi = valueToText(record->value(m_pi));
        const QString cf = valueToText(record->value(m_cf));
        const QString piEstera = valueToText(record->value(m_piEstera));
        const AcquisitionParameters& p = m_parameters;

        bool fuelCard = false;
        bool foreign = false;
        if (m_kind.suppliers && !p.siglaFor2.isEmpty() && countryCode == p.siglaFor2) {
            fuelCard = true;
            ++m_result.fuelCard;
        } else {
            foreign = isForeignCounterpart(m_kind.recognition, m_kind.sigla, p.foreignList, countryCode);
        }
        if (foreign) {
            ++m_result.foreign;
            if (m_options.checkEsteri)
                log(m_kind.subject + code + " risulta " + "essere estero");
        }

        if (pi.isEmpty() && cf.isEmpty() && !foreign && !fuelCard) {
            valid = false;
            ++m_result.invalid;
            log(m_kind.subject + code + " non ha " + "valori per Partita Iva e Codice Fiscale");
        }

        if (foreign && piEstera.isEmpty())
            log(m_kind.foreignSubject + code + " non ha la " +
                "Partita Iva estera valorizzata (viene comunque importato)");

        if (const std::optional<ArchivedIdentity> archived = m_existing.find(code)) {
            ++m_result.alreadyPresent;
            valid = false;
            if (archived->pi != pi && archived->cf != cf) {
                ++m_result.invalid;
                log(m_kind.subject + code + " già precedentemente acquisito ha il Codice Fiscale o " +
                    "la Partita Iva diversi da quelli attuali");
            } else if (foreign && p.foreignList.contains(countryCode) && archived->piEstera != piEstera) {
                ++m_result.invalid;
                log(m_kind.foreignSubject + code +
                    " già precedentemente acquisito ha la Partita Iva estera " + "diversa da quella attuale");
            }
        }

        if (valid && !m_options.forzaPICFNonValidi) {
            if (!pi.isEmpty())
                valid = fiscalCheck(code, checkPartitaIva(pi));
            if (valid && !cf.isEmpty())
                valid = fiscalCheck(code, checkCodiceFiscale(cf));
        }

        if (valid)
            write(code, *record, {pi, cf, piEstera});
    }

private:
    void log(const QString& line) { m_context.log.line(line); }

    std::optional<Record> find(const QString& code) const {
        const auto key = archive::paradoxKeyValue(m_table.fields().first(), code);
        if (!key)
            return std::nullopt;
        std::optional<Record> record = m_table.findByKey({*key});
        if (record && valueToText(record->value(m_code)) != code)
            return std::nullopt; // the key search matched a longer code or another value
        return record;
    }

    bool fiscalCheck(const QString& code, const FiscalCheck& check) {
        if (check.ok)
            return true;
        log(m_kind.shortSubject + code + " - " + check.message);
        ++m_result.invalid;
        return false;
    }

    void write(const QString& code, const Record& record, const ArchivedIdentity& identity) {
        // With CheckForzaPICFNonValidi the values are written anyway; an invalid one is still logged.
        if (!identity.pi.isEmpty())
            if (const FiscalCheck check = checkPartitaIva(identity.pi); !check.ok)
                log(m_kind.shortSubject + code + " - " + check.message);
        if (!identity.cf.isEmpty())
            if (const FiscalCheck check = checkCodiceFiscale(identity.cf); !check.ok)
                log(m_kind.shortSubject + code + " - " + check.message);

        const QVariantList stored = m_fields.storedValues(record);
        try {
            m_insert.execute(stored);
        } catch (const firebird::Error& e) {
            ++m_result.failed;
            log(m_kind.subject + code + " non " + "è possibile acquisirlo a causa di un errore");
            log(m_insert.statementText(stored));
            m_context.technical("acquisizione " + m_kind.archiveTable.name, e.technical());
            if (runs::isRunStopping(e))
                throw runs::StopRun(e.userMessage(), e.technical());
            return;
        }
        m_existing.add(code, identity);
        ++m_result.acquired;
        m_run.unitWritten();
    }

    runs::Run& m_run;
    const runs::RunContext& m_context;
    const AcquisitionParameters& m_parameters;
    const CounterpartAcquisition::Kind& m_kind;
    const CounterpartOptions& m_options;
    CounterpartResult& m_result;
    const ParadoxTable& m_table;
    SourceFields m_fields;
    int m_code, m_countryCode, m_pi, m_cf, m_piEstera;
    ExistingCounterparts m_existing;
    ArchiveInsert m_insert;
};

QStringList selectCodes(firebird::Transaction& transaction, const QString& column, const QDate& from,
                        const QDate& to) {
    // `column` is one of our two constants.
    firebird::Statement select(transaction,
                               "SELECT DISTINCT(" + column + ") FROM PNOTA WHERE\n(" + column +
                                   " IS NOT NULL)AND(DATAREGISTRAZIONE>=:DAL)AND(DATAREGISTRAZIONE<=:AL)"
                                   "\nORDER BY " +
                                   column);
    select.bind("DAL", from);
    select.bind("AL", to);
    select.execute();
    QStringList codes;
    while (select.next())
        codes << select.value(0).toString();
    select.closeCursor();
    return codes;
}

void writeSummary(ui::LogSink& log, const CounterpartAcquisition::Kind& kind, const CounterpartResult& r,
                  const CounterpartOptions& options) {
    log.line("");
    log.line(kind.summaryTitle);
    log.line("Totale record acquisiti: " + QString::number(r.acquired));
    log.line("Totale record non validi: " + QString::number(r.invalid));
    log.line("Totale record già presenti: " + QString::number(r.alreadyPresent));
    log.line("Totale record falliti: " + QString::number(r.failed));
    if (kind.suppliers)
        log.line("Totale fornitori riconosciuti per schede carburanti: " + QString::number(r.fuelCard));
    if (options.checkEsteri)
        log.line(kind.foreignTotal + QString::number(r.foreign));
    log.line(kind.suppliers ? " " : "");
}

} // namespace

bool isForeignCounterpart(const QString& recognition, const QString& sigla, const QStringList& foreignList,
                          const QString& countryCode) {
    if (recognition == "0")
        return countryCode != sigla;
    return countryCode == sigla || foreignList.contains(countryCode);
}

CounterpartResult CounterpartAcquisition::AcquisisciClienti(const QDate& from, const QDate& to,
                                                            const CounterpartOptions& options) {
    const AcquisitionParameters& p = m_parameters;
    const Kind kind{false,
                    "Acquisizione Clienti",
                    "CODICECLIENTE",
                    archive::clientiTable(),
                    "Il cliente ",
                    "Il cliente estero ",
                    "Cliente ",
                    "Riepilogo acquisizione Clienti:",
                    "Totale clienti esteri: ",
                    p.riconoscimentoCli,
                    p.siglaCli};
    return run(kind, from, to, options);
}

CounterpartResult CounterpartAcquisition::AcquisisciFornitori(const QDate& from, const QDate& to,
                                                              const CounterpartOptions& options) {
    const AcquisitionParameters& p = m_parameters;
    const Kind kind{true,
                    "Acquisizione Fornitori",
                    "CODICEFORNITORE",
                    archive::fornitoTable(),
                    "Il fornitore ",
                    "Il fornitore estero ",
                    "Fornitore ",
                    "Riepilogo acquisizione Fornitori:",
                    "Totale fornitori esteri: ",
                    p.riconoscimentoFor,
                    p.siglaFor};
    return run(kind, from, to, options);
}

CounterpartResult CounterpartAcquisition::run(const Kind& kind, const QDate& from, const QDate& to,
                                              const CounterpartOptions& options) {
    CounterpartResult result;
    runs::Run run(m_context, acquisitionRunPlan("acquisizione " + kind.archiveTable.name));
    run.showStep(kind.panel);

    const runs::RunOutcome outcome = run.execute([&](runs::Run&) {
        const ParadoxTable table = ParadoxTable::open(
            m_parameters.workingFolder() + kind.archiveTable.sourceFolder, kind.archiveTable.sourceFile);
        const QStringList codes = selectCodes(m_context.transaction, kind.journalColumn, from, to);
        result.selected = codes.size();
        CounterpartRun counterparts(run, m_parameters, kind, options, result, table);
        run.forEachUnit(codes, [&](const QString& code) { counterparts.process(code); });
    });
    if (outcome.stopped) {
        result.stopped = true;
        result.stopMessage = outcome.stopMessage;
        result.acquired -= outcome.lostUnits;
        if (outcome.lostUnits > 0)
            m_context.log.line("Gli ultimi " + QString::number(outcome.lostUnits) +
                               " record acquisiti non sono stati salvati: saranno acquisiti ripetendo "
                               "l'acquisizione");
    }
    writeSummary(m_context.log, kind, result, options);
    return result;
}

} // namespace brivalo::acquisition
