/*
 * Writes the 2013 polyvalent communication as a fixed-width telematic file built from the
 * consolidated tables ELRESFATT and ELESTFATT_BL. Spesometro2013Settings loads the company values
 * under one shared list of keys, either from the environment or straight from TABX. Esporta
 * restarts the transaction, runs checks and builds the frontispiece once with zero counts to catch
 * bad values. Only then does it ask for confirmation. Inside a read-only Run it selects the FA and
 * BL counterparts and writes the header, frontispiece, detail, summary and tail records through
 * one FixedWidthWriter, then commits the file. Errors before the question are shown directly;
 * errors inside the run return as a stopped RunOutcome.
 */
#include "spesometro_2013/EsportazioneSpesometro2013.h"

#include "environment/TTabXForm.h"
#include "environment/TechnicalLog.h"
#include "platform/files/ElementRecords.h"
#include "platform/files/FileError.h"
#include "platform/files/FixedWidthWriter.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "runs/Run.h"
#include "spesometro_2011/RunChecks.h"
#include "spesometro_2013/PolyvalentRecords.h"
#include "spesometro_2013/PolyvalentSelection.h"

#include <QFileInfo>

namespace brivalo::spesometro_2013 {

namespace checks = spesometro_2011::checks;

namespace {

// The settings of the person who signs, written only when CFSoggCom is given.
const QStringList& signingPersonKeys() {
    // As a function-local static the list is built once; keys() uses it to load values and
    // frontispieceValues uses it to blank them.
    static const QStringList keys = {"CodiceCaricaSoggCom", "DataIniProcSoggCom",   "DataFineProcSoggCom",
                                     "CognomeSoggCom",      "NomeSoggCom",          "SessoSoggCom",
                                     "DataNascitaSoggCom",  "ComuneNascitaSoggCom", "ProvNascitaSoggCom",
                                     "RagSocSoggCom"};
    return keys;
}

QString flag(bool set) {
    // The file's yes/no fields are written as the characters "1" and "0".
    return set ? "1" : "0";
}

// One element of record E: its code and its value fitted to 16 characters.
QString summaryElement(const nsp::ElementLine& line, qint64 count) {
    // The result is a single string: the element code followed directly by the text that fit
    // produces for the count at width 16.
    return line.code + line.value.fit(count, 16).text;
}

} // namespace

const QStringList& Spesometro2013Settings::keys() {
    // The lambda runs only on the first call, and every load reads the keys in this order. A
    // repeated key would only overwrite its own map entry.
    static const QStringList list = [] {
        QStringList k = {"SOGGDITTACF",
                         "SOGGDITTAPI",
                         "SOGGDITTACOGNOME",
                         "SOGGDITTANOME",
                         "SOGGDITTADENOMINAZIONE",
                         "SOGGDITTACOMUNESTATONASCITA",
                         "SOGGDITTAPROVINCIANASCITA",
                         "SOGGDITTADATANASCITA",
                         "SOGGDITTASESSO",
                         "SOGGDITTACODICEATTIVITA",
                         "SOGGDITTATELEFONO",
                         "SOGGDITTAFAX",
                         "SOGGDITTAEMAIL",
                         "OBBLIGATOCF",
                         "INTERMEDIARIOCF",
                         "INTERMEDIARIOISCRCAF",
                         "INTERMEDIARIODATAIMPEGNO",
                         "AggregaGruppi"};
        // Each quadro contributes one key, placed between the fixed company keys and the signing
        // person's keys.
        for (const QString& quadro : nsp::quadri())
            k << nsp::quadroKey(quadro);
        // Streaming a QStringList appends all of its elements, so the signing keys follow
        // CFSoggCom in their own order.
        k << "CFSoggCom" << signingPersonKeys() << "TipoComunicazione"
          << "ProtComunicazDaSost"
          << "ProtDocDaSost";
        return k;
    }();
    return list;
}

Spesometro2013Settings Spesometro2013Settings::fromEnvironment(environment::TTabXForm& env) {
    Spesometro2013Settings s;
    s.archivio = env.GetV("Archivio");
    s.percorsoFileECF = env.GetV("PercorsoFileECF");
    for (const QString& key : keys())
        s.values.insert(key, env.GetV(key));
    return s;
}

Spesometro2013Settings Spesometro2013Settings::fromCompanySettings(firebird::Transaction& archive,
                                                                   const QString& archivio) {
    // One statement is rebound for each name, and each call runs it again and converts its scalar
    // to text.
    firebird::Statement query(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name) {
        query.bind("NOME", name);
        return text::valueToText(query.scalar());
    };
    Spesometro2013Settings s;
    s.archivio = archivio;
    // The folder comes from the same table as the other values, while archivio is taken from the
    // caller rather than read.
    s.percorsoFileECF = setting("PercorsoFileECF");
    for (const QString& key : keys())
        s.values.insert(key, setting(key));
    return s;
}

QString Spesometro2013Settings::obligatedSubject() const {
    const QString obligated = value("OBBLIGATOCF");
    // OBBLIGATOCF takes priority when it is filled; for example, an empty OBBLIGATOCF with
    // SOGGDITTACF "X" gives "X".
    return obligated.isEmpty() ? value("SOGGDITTACF") : obligated;
}

EsportazioneSpesometro2013::EsportazioneSpesometro2013(firebird::Transaction& transaction,
                                                       Spesometro2013Settings settings, ui::UserInterface& ui,
                                                       const environment::TechnicalLog* technicalLog,
                                                       runs::RunGuard* guard)
    : m_transaction(transaction), m_settings(std::move(settings)), m_ui(ui), m_technicalLog(technicalLog),
      m_guard(guard) {}

QString EsportazioneSpesometro2013::fileName() const {
    return m_settings.value("SOGGDITTACF") + nsp::kFileSuffix;
}

bool EsportazioneSpesometro2013::consolidated(const QString& table, const QString& year) {
    // `table` is ELRESFATT or ELESTFATT_BL, never outside input.
    firebird::Statement count(m_transaction, "SELECT COUNT(*) AS TOT FROM " + table + " WHERE ANNO=:ANNO");
    count.bind("ANNO", year);
    return count.scalar().toLongLong() > 0;
}

bool EsportazioneSpesometro2013::checks(const QString& anno) {
    // The trimmed year feeds the table counts, while the generic checks receive the text as typed.
    const QString year = anno.trimmed();
    if (!checks::yearGiven(anno, m_ui) || !checks::archiveFound(m_settings.archivio, m_ui) ||
        !checks::firstDayOfYear(anno, m_ui))
        return false;
    // The folder must be set and must exist as a directory in native form; a path naming a file
    // fails as well.
    const QString folder = text::nativePath(m_settings.percorsoFileECF);
    if (m_settings.percorsoFileECF.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        m_ui.warning("Il percorso impostato per il file non è valido");
        return false;
    }
    bool anyQuadro = false;
    for (const QString& quadro : nsp::quadri())
        anyQuadro = anyQuadro || m_settings.isSet(nsp::quadroKey(quadro));
    if (!anyQuadro) {
        m_ui.warning("Non è stato settato nessun quadro in esportazione: controllare le impostazioni");
        return false;
    }
    // Each enabled quadro needs consolidated rows for the year, so FA and BL are checked
    // independently. Either failure is shown as information but still stops the export.
    if (m_settings.isSet("QuadroFA") && !consolidated("ELRESFATT", year)) {
        m_ui.information(
            "L'anno impostato non è ancora stato consolidato nella tabella dei residenti (quadro FA)");
        return false;
    }
    if (m_settings.isSet("QuadroBL") && !consolidated("ELESTFATT_BL", year)) {
        m_ui.information(
            "L'anno impostato non è ancora stato consolidato nella tabella dei non residenti (quadro BL)");
        return false;
    }
    // The values are checked in this order and the first empty one stops with its message. The
    // null key means the obligated subject, which fails only when both OBBLIGATOCF and SOGGDITTACF
    // are empty.
    const std::pair<const char*, const char*> required[] = {
        {"SOGGDITTACODICEATTIVITA", "Per effettuare l'esportazione è necessario indicare il codice attività"},
        {nullptr,
         "Per effettuare l'esportazione è necessario indicare il codice fiscale del soggetto obbligato"},
        {"INTERMEDIARIOCF", "Per effettuare l'esportazione è necessario indicare il codice fiscale "
                            "dell'intermediario"},
        {"INTERMEDIARIODATAIMPEGNO", "Per effettuare l'esportazione è necessario indicare la data impegno"},
    };
    for (const auto& [key, message] : required) {
        const QString given = key ? m_settings.value(key) : m_settings.obligatedSubject();
        if (given.isEmpty()) {
            m_ui.warning(message);
            return false;
        }
    }
    return true;
}

files::FieldValues EsportazioneSpesometro2013::frontispieceValues(const QString& year, qint64 faCounterparts,
                                                                  qint64 blCounterparts) const {
    files::FieldValues values;
    // Every setting goes in trimmed, and the inserts that follow override particular fields.
    for (auto it = m_settings.values.cbegin(); it != m_settings.values.cend(); ++it)
        values.insert(it.key(), it.value().trimmed());
    values.insert(nsp::kYear, year);
    values.insert(nsp::kObligated, m_settings.obligatedSubject());

    // Only "S" makes the communication a substitute; any other value, including empty, is ordinary
    // and blanks the protocols of the communication being replaced.
    const bool substitute = m_settings.value("TipoComunicazione") == "S";
    values.insert(nsp::kOrdinary, flag(!substitute));
    values.insert(nsp::kSubstitute, flag(substitute));
    if (!substitute) {
        values.insert("ProtComunicazDaSost", QString());
        values.insert("ProtDocDaSost", QString());
    }
    const bool aggregated = m_settings.isSet("AggregaGruppi");
    // The aggregated and single flags are always opposite.
    values.insert(nsp::kAggregated, flag(aggregated));
    values.insert(nsp::kSingle, flag(!aggregated));

    // Every quadro first takes its setting. FA and BL are then overwritten to require counterparts
    // as well, so QuadroFA set with 0 counterparts writes "0".
    for (const QString& quadro : nsp::quadri())
        values.insert(nsp::quadroFlag(quadro), flag(m_settings.isSet(nsp::quadroKey(quadro))));
    values.insert(nsp::quadroFlag("FA"), flag(m_settings.isSet("QuadroFA") && faCounterparts > 0));
    values.insert(nsp::quadroFlag("BL"), flag(m_settings.isSet("QuadroBL") && blCounterparts > 0));

    // Without CFSoggCom, the signing person's fields are written empty even when they have stored
    // values.
    if (m_settings.value("CFSoggCom").isEmpty())
        for (const QString& key : signingPersonKeys())
            values.insert(key, QString());
    // The CAF registration number is written only when an intermediary fiscal code is given.
    values.insert(nsp::kCafNumber, m_settings.value("INTERMEDIARIOCF").isEmpty()
                                       ? QString()
                                       : m_settings.value("INTERMEDIARIOISCRCAF"));
    return values;
}

PolyvalentOutcome EsportazioneSpesometro2013::Esporta(const QString& anno, bool soloClientiConPartitaIva) {
    PolyvalentOutcome outcome;
    const QString year = anno.trimmed();
    try {
        // The transaction is restarted before the checks and the selection read anything.
        m_transaction.restart();
        if (!checks(anno))
            return outcome;
        // A date of the frontispiece that is not a date stops the export before the question.
        nsp::frontispiece().build(frontispieceValues(year, 0, 0), fileName());
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("esportazione spesometro 2013", e.technical());
        m_ui.error(e.userMessage());
        return outcome;
    } catch (const files::FileError& e) {
        if (m_technicalLog)
            m_technicalLog->write("esportazione spesometro 2013", e.detail());
        m_ui.error(e.userMessage());
        return outcome;
    }
    // Declining returns with written false, and no file is created.
    if (!m_ui.confirm("Procedere con l'esportazione?"))
        return outcome;

    ui::CollectingLog lines;
    ui::NoProgress progress;
    // The run's log lines are collected and its progress is discarded, so no window shows them.
    runs::RunContext context{m_transaction, lines, progress, m_technicalLog, {}, m_guard};
    // ReadOnly commit mode means the run commits no changes to the archive.
    runs::Run run(context, {"esportazione spesometro 2013",
                            runs::CommitMode::ReadOnly,
                            {},
                            "Errore interno durante l'esportazione"});
    const runs::RunOutcome result = run.execute([&](runs::Run&) {
        // A disabled quadro leaves its vector empty, so its count is 0 and it adds no details.
        PolyvalentCounterparts counterparts;
        const PolyvalentSelection selection(m_transaction, year, soloClientiConPartitaIva);
        if (m_settings.isSet("QuadroFA"))
            counterparts.fa = selection.quadroFA();
        if (m_settings.isSet("QuadroBL"))
            counterparts.bl = selection.quadroBL();
        // The counts are stored first because the frontispiece flags and summary totals below
        // depend on them.
        outcome.faCounterparts = qint64(counterparts.fa.size());
        outcome.blCounterparts = qint64(counterparts.bl.size());
        try {
            const files::FieldValues header =
                frontispieceValues(year, outcome.faCounterparts, outcome.blCounterparts);
            // The file becomes final only at file.commit(). A FileError before that leaves it
            // uncommitted and is turned into a RunError.
            files::OutputFile file(m_settings.percorsoFileECF, fileName());
            files::FixedWidthWriter writer(file, files::RecordFormat::telematic(nsp::kRecordLength));
            writer.write(nsp::header(), header);
            writer.write(nsp::frontispiece(), header);

            // The detail records: their module numbers run on from quadro FA into quadro BL.
            const QString obligated = m_settings.obligatedSubject();
            // For each record, the lambda supplies the fixed fields: the obligated subject and the
            // module number that ElementRecords passes in.
            files::ElementRecords details(writer, nsp::detail(), [&](int module) {
                return files::FieldValues{{nsp::kObligated, obligated}, {nsp::kModule, module}};
            });
            // Only elements whose source field appears in the counterpart's values are added; the
            // others are skipped.
            auto addElements = [&](const CounterpartValues& values,
                                   const std::vector<nsp::ElementLine>& table, auto code) {
                for (const nsp::ElementLine& line : table)
                    if (values.contains(line.value.source()))
                        details.add(code(line), line.value, values.value(line.value.source()));
            };
            for (size_t i = 0; i < counterparts.fa.size(); ++i) {
                // Position cycles from 1 to kFaCounterpartsPerRecord. With three per record, for
                // example, counterparts 0, 1 and 2 take positions 1 to 3, the record closes after
                // the third, and counterpart 3 starts the next record at 1.
                const int position = int(i % nsp::kFaCounterpartsPerRecord) + 1;
                addElements(counterparts.fa[i], nsp::faElements(),
                            [&](const nsp::ElementLine& line) { return nsp::faCode(position, line.code); });
                if (position == nsp::kFaCounterpartsPerRecord)
                    details.endRecord();
            }
            // This closes the last FA record that was not full, since every BL counterpart gets a
            // record of its own.
            details.endRecord();
            for (const CounterpartValues& counterpart : counterparts.bl) {
                addElements(counterpart, nsp::blElements(),
                            [](const nsp::ElementLine& line) { return line.code; });
                details.endRecord();
            }
            outcome.detailRecords = details.recordsWritten();

            QStringList summary;
            const std::vector<nsp::ElementLine>& totals = nsp::summaryElements();
            // totals[0] is the FA count and totals[1] the BL count, and each is written only when
            // its quadro is enabled and has counterparts.
            if (m_settings.isSet("QuadroFA") && outcome.faCounterparts > 0)
                summary << summaryElement(totals[0], outcome.faCounterparts);
            if (m_settings.isSet("QuadroBL") && outcome.blCounterparts > 0)
                summary << summaryElement(totals[1], outcome.blCounterparts);
            writer.write(nsp::summary(), {{nsp::kObligated, obligated}, {nsp::kElements, summary}});
            // The tail carries the number of detail records that ElementRecords reported.
            writer.write(nsp::tail(), {{nsp::kDetailRecords, outcome.detailRecords}});
            file.commit();
            outcome.path = file.path();
        } catch (const files::FileError& e) {
            // The FileError becomes a RunError, so the Run stops and reports the user message
            // along with the detail.
            throw runs::RunError(e.userMessage(), e.detail());
        }
    });
    // A stopped run shows its message; the outcome keeps the counts already set, but written stays
    // false.
    if (result.stopped) {
        m_ui.error(result.stopMessage);
        return outcome;
    }
    // written is true only when the whole run completed and the file was committed.
    outcome.written = true;
    m_ui.information("Esportazione terminata");
    return outcome;
}

} // namespace brivalo::spesometro_2013
