/*
 * Writes the art. 21 file of a year from ELRESFATT. Esporta restarts the transaction, runs the
 * checks and amountsFit, and asks for confirmation; only then does it write. The writing runs
 * inside a read-only Run in this order: the header, the fiscal-code records, the VAT-number
 * records and the tail, all through one FixedWidthWriter into an OutputFile that is committed
 * last. The two selections below are shared by the amount scan and the writing, so both see the
 * same rows in the same order. The settings come either from the window environment or from the
 * archive's TABX.
 */
#include "spesometro_2011/EsportazioneArt21.h"

#include "environment/TTabXForm.h"
#include "environment/TechnicalLog.h"
#include "platform/files/FileError.h"
#include "platform/files/FixedWidthWriter.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "runs/Run.h"
#include "spesometro_2011/Art21Records.h"
#include "spesometro_2011/RunChecks.h"
#include "spesometro_2011/StoredValues.h"

#include <QDir>
#include <QFileInfo>

namespace brivalo::spesometro_2011 {

using text::Decimal;

namespace {

// Rows whose PARTITAIVA is null. A SQL NULL in CODICEFISCALE fails the <> comparison, so rows with
// neither identifier appear in neither selection.
const char* const kFiscalCodeRows = "SELECT * FROM ELRESFATT WHERE (ANNO=?)\n"
                                    "AND(CODICEFISCALE<>'NULL')AND(PARTITAIVA IS NULL)\n"
                                    "ORDER BY PROGRESSIVO,TIPO,DATA";
// Every row with a VAT number, whether or not it also has a fiscal code, so a row with both is
// written only as a record "2".
const char* const kVatNumberRows = "SELECT * FROM ELRESFATT WHERE (ANNO=?)\n"
                                   "AND(PARTITAIVA<>'NULL')\n"
                                   "ORDER BY PROGRESSIVO,TIPO,DATA";

// Whole euros towards zero: does the amount fit the file's amount fields (sign included)?
bool fits(const Decimal& amount) {
    // Drops the decimals by integer division, which truncates towards zero. Example: 12345678.90
    // stored as mantissa 1234567890 with scale 2 becomes 12345678, which is 8 characters. A minus
    // sign counts towards the width.
    int64_t euros = amount.mantissa();
    for (int i = 0; i < amount.scale(); ++i)
        euros /= 10;
    return QString::number(euros).size() <= kArt21AmountWidth;
}

// Runs a selection of the year and hands each row's values by column name.
template <typename Each>
void forEachRow(firebird::Transaction& transaction, const char* sql, const QString& year, Each each) {
    // The year is bound to the first placeholder, so every sql passed here needs exactly that one
    // parameter.
    firebird::Statement query(transaction, sql);
    query.bind(0, year);
    query.execute();
    while (query.next()) {
        files::FieldValues values;
        // Values are keyed by column name, which is how the record layouts and the checks look
        // fields up.
        for (int i = 0; i < query.columnCount(); ++i)
            values.insert(query.column(i).name, query.value(i));
        each(values);
    }
    // The cursor is closed after the last row so the same transaction can open the next selection.
    query.closeCursor();
}

} // namespace

// The 14 keys copied into the header fields; the list is built once on first use.
const QStringList& Art21Settings::keys() {
    static const QStringList list = {"SOGGDITTACF",
                                     "SOGGDITTAPI",
                                     "SOGGDITTADENOMINAZIONE",
                                     "SOGGDITTACOMUNESEDE",
                                     "SOGGDITTAPROVINCIASEDE",
                                     "SOGGDITTACOGNOME",
                                     "SOGGDITTANOME",
                                     "SOGGDITTASESSO",
                                     "SOGGDITTADATANASCITA",
                                     "SOGGDITTACOMUNESTATONASCITA",
                                     "SOGGDITTAPROVINCIANASCITA",
                                     "INTERMEDIARIOCF",
                                     "INTERMEDIARIOISCRCAF",
                                     "INTERMEDIARIODATAIMPEGNO"};
    return list;
}

Art21Settings Art21Settings::fromEnvironment(environment::TTabXForm& env) {
    Art21Settings s;
    s.archivio = env.GetV("Archivio");
    s.percorsoFileECF = env.GetV("PercorsoFileECF");
    // Each key becomes an environment variable of the same name.
    for (const QString& key : keys())
        s.values.insert(key, env.GetV(key));
    return s;
}

// One statement is prepared once and rebound with NOME for each key. A throw from any lookup
// abandons the whole result.
Art21Settings Art21Settings::fromCompanySettings(firebird::Transaction& archive, const QString& archivio) {
    firebird::Statement query(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name) {
        query.bind("NOME", name);
        // The scalar goes through valueToText, so a missing TABX row does not throw here.
        return text::valueToText(query.scalar());
    };
    Art21Settings s;
    s.archivio = archivio;
    s.percorsoFileECF = setting("PercorsoFileECF");
    for (const QString& key : keys())
        s.values.insert(key, setting(key));
    return s;
}

EsportazioneArt21::EsportazioneArt21(firebird::Transaction& transaction, Art21Settings settings,
                                     ui::UserInterface& ui, const environment::TechnicalLog* technicalLog,
                                     runs::RunGuard* guard)
    : m_transaction(transaction), m_settings(std::move(settings)), m_ui(ui), m_technicalLog(technicalLog),
      m_guard(guard) {}

QString EsportazioneArt21::fileName() const {
    return m_settings.value("SOGGDITTACF") + "_ART21.ecf";
}

// Cheap checks come first and each reports its own message. The consolidated test binds the
// trimmed year, although the other checks receive anno as typed.
bool EsportazioneArt21::checks(const QString& anno) {
    if (!checks::yearGiven(anno, m_ui) || !checks::archiveFound(m_settings.archivio, m_ui) ||
        !checks::firstDayOfYear(anno, m_ui))
        return false;
    firebird::Statement consolidated(m_transaction, "SELECT FIRST 1 ANNO FROM ELRESFATT WHERE (ANNO=?)");
    consolidated.bind(0, anno.trimmed());
    // An invalid scalar means no ELRESFATT row exists for the year, which is how an unconsolidated
    // year is recognised.
    if (!consolidated.scalar().isValid()) {
        m_ui.information("L'anno impostato non è ancora stato consolidato");
        return false;
    }
    const QString folder = text::nativePath(m_settings.percorsoFileECF);
    // The folder is tested after conversion to a native path, while emptiness is tested on the raw
    // setting.
    if (m_settings.percorsoFileECF.isEmpty() || !QFileInfo(folder).isDir()) {
        m_ui.warning("Il percorso impostato per il file non è valido");
        return false;
    }
    return true;
}

// Scans every row before anything is written and keeps only the first offending amount in the
// message. Later rows return early but are still read.
bool EsportazioneArt21::amountsFit(const QString& anno) {
    QString refused;
    auto check = [&](const files::FieldValues& row, const QString& identifier, const Decimal& amount) {
        if (!refused.isEmpty() || fits(amount))
            return;
        refused =
            "Impossibile esportare: l'importo " + text::formatAmount(amount) + " del soggetto " + identifier +
            " (registrazione n° " + textOf(row.value("PROGRESSIVO")) + " del " +
            text::dateToText(row.value("DATA").toDate()) + ") non entra nei " +
            QString::number(kArt21AmountWidth) +
            " caratteri del campo importo del file.\r\nCorreggere i dati e consolidare di nuovo l'anno.";
    };
    // A record "1" carries IMPORTO + IMPOSTA as IMPORTOTOTALE, so it is the sum that must fit. For
    // example, 99999999 + 1 would give nine digits even if each part fits.
    forEachRow(m_transaction, kFiscalCodeRows, anno, [&](const files::FieldValues& row) {
        check(row, "con Codice Fiscale " + textOf(row.value("CODICEFISCALE")),
              amountOf(row.value("IMPORTO")) + amountOf(row.value("IMPOSTA")));
    });
    // A record "2" carries the two amounts in separate fields, so each is checked on its own.
    forEachRow(m_transaction, kVatNumberRows, anno, [&](const files::FieldValues& row) {
        const QString identifier = "con Partita IVA " + textOf(row.value("PARTITAIVA"));
        check(row, identifier, amountOf(row.value("IMPORTO")));
        check(row, identifier, amountOf(row.value("IMPOSTA")));
    });
    if (refused.isEmpty())
        return true;
    m_ui.error(refused);
    return false;
}

Art21Outcome EsportazioneArt21::Esporta(const QString& anno) {
    Art21Outcome outcome;
    const QString year = anno.trimmed();
    try {
        // The transaction is restarted so the checks read current data rather than an earlier
        // snapshot.
        m_transaction.restart();
        if (!checks(anno) || !amountsFit(year))
            return outcome;
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("esportazione art. 21", e.technical());
        m_ui.error(e.userMessage());
        return outcome;
    }
    if (!m_ui.confirm("Procedere con l'esportazione?"))
        return outcome;

    // The run's log and progress are discarded; the user sees only the final message.
    ui::CollectingLog lines;
    ui::NoProgress progress;
    runs::RunContext context{m_transaction, lines, progress, m_technicalLog, {}, m_guard};
    runs::Run run(
        context,
        {"esportazione art. 21", runs::CommitMode::ReadOnly, {}, "Errore interno durante l'esportazione"});
    QString fileError;
    const runs::RunOutcome result = run.execute([&](runs::Run&) {
        try {
            // Whether an intermediary is declared, decided by a non-empty INTERMEDIARIOCF, chooses
            // which header and tail layouts are used.
            const bool intermediary = !m_settings.value("INTERMEDIARIOCF").isEmpty();
            files::FieldValues header;
            for (auto it = m_settings.values.cbegin(); it != m_settings.values.cend(); ++it)
                header.insert(it.key(), it.value());
            // ANNO is added after the settings, so it overrides any setting with the same key.
            header.insert("ANNO", year);

            // Nothing exists under the final name until file.commit() succeeds.
            files::OutputFile file(m_settings.percorsoFileECF, fileName());
            files::FixedWidthWriter writer(file, files::RecordFormat::telematic(1800));
            writer.write(art21Header(intermediary), header);
            const files::RecordLayout byFiscalCode = art21FiscalCodeDetail();
            forEachRow(m_transaction, kFiscalCodeRows, year, [&](files::FieldValues row) {
                row.insert("IMPORTOTOTALE", QVariant::fromValue(amountOf(row.value("IMPORTO")) +
                                                                amountOf(row.value("IMPOSTA"))));
                writer.write(byFiscalCode, row);
                ++outcome.fiscalCodeRecords;
            });
            const files::RecordLayout byVatNumber = art21VatNumberDetail();
            forEachRow(m_transaction, kVatNumberRows, year, [&](files::FieldValues row) {
                writer.write(byVatNumber, row);
                ++outcome.vatNumberRecords;
            });
            writer.write(art21Tail(intermediary), header);
            // The file is committed only after the tail, so a throw anywhere above leaves no file.
            file.commit();
            outcome.path = file.path();
        } catch (const files::FileError& e) {
            fileError = e.userMessage();
            // The file's own message is kept because the run's stop message might not be it. The
            // rethrow as RunError is what stops the run.
            throw runs::RunError(e.userMessage(), e.detail());
        }
    });
    if (result.stopped) {
        // The file error is shown when there is one; any other stop shows the run's message. The
        // returned counts then reflect the records written before the stop, with written still
        // false.
        m_ui.error(fileError.isEmpty() ? result.stopMessage : fileError);
        return outcome;
    }
    outcome.written = true;
    m_ui.information("Esportazione terminata");
    return outcome;
}

} // namespace brivalo::spesometro_2011
