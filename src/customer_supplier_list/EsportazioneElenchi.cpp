/*
 * Gathers the declarant's settings and writes the year's ECF file. The settings come either from
 * the host environment or from the archive's company settings, under one shared set of keys.
 * Esporta refreshes the transaction, runs every check in ControlliPreliminari, asks for
 * confirmation, then reads EcfContent and writes it through an OutputFile that is committed only
 * once writing has finished. The same declarant map supplies the checks, the file name and the
 * records. File and database errors are shown to the user, logged when a technical log was given,
 * and give a result whose written flag is false.
 */
#include "customer_supplier_list/EsportazioneElenchi.h"

#include "customer_supplier_list/EcfFile.h"
#include "customer_supplier_list/EcfLayouts.h"
#include "customer_supplier_list/ListParameters.h"
#include "customer_supplier_list/ListYear.h"
#include "environment/TTabXForm.h"
#include "environment/TechnicalLog.h"
#include "platform/files/FileError.h"
#include "platform/files/OutputFile.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QFileInfo>

namespace brivalo::customer_supplier_list {

namespace {

/// The date settings of the header, with what the message calls them.
struct DateSetting {
    const char* key;
    const char* name;
    bool onlyWithIntermediary;
};
// The birth date is checked whenever it is set. The commitment date is checked only when an
// intermediary fiscal code is present.
const DateSetting kDateSettings[] = {
    {"SOGGDITTADATANASCITA", "La data di nascita della ditta", false},
    {"INTERMEDIARIODATAIMPEGNO", "La data dell'impegno dell'intermediario", true},
};

/// The settings of the header and of the printout's first page.
QStringList declarantSettingKeys() {
    // Both factory functions read this list, so the parameters hold the same keys whichever source
    // fills them.
    return ecf::declarantKeys() + QStringList{"INTERMEDIARIOIMPEGNOPRES"};
}

} // namespace

ExportParameters ExportParameters::fromEnvironment(const environment::TTabXForm& environment) {
    ExportParameters p;
    p.archivio = environment.GetV("Archivio");
    for (const QString& key : declarantSettingKeys())
        p.declarant.insert(key, environment.GetV(key));
    return p;
}

ExportParameters ExportParameters::fromCompanySettings(firebird::Transaction& archive,
                                                       const QString& archivio) {
    CompanySettingsReader settings(archive);
    ExportParameters p;
    p.archivio = archivio;
    for (const QString& key : declarantSettingKeys())
        p.declarant.insert(key, settings.text(key));
    return p;
}

EsportazioneElenchi::EsportazioneElenchi(firebird::Transaction& transaction, ExportParameters parameters,
                                         ui::UserInterface& ui, const environment::TechnicalLog* technicalLog)
    : m_transaction(transaction), m_parameters(std::move(parameters)), m_ui(ui),
      m_technicalLog(technicalLog) {}

void EsportazioneElenchi::technical(const QString& context, const QString& cause) const {
    // The technical log is optional: with a null pointer the cause is dropped and only the user
    // message remains.
    if (m_technicalLog)
        m_technicalLog->write(context, cause);
}

bool EsportazioneElenchi::ControlliPreliminari(const QString& anno, const QString& percorso) {
    // The ui and the log are passed in, so a false result here returns without adding a message of
    // its own.
    if (!checkConsolidatedYear(m_transaction, m_parameters.archivio, anno, m_ui, m_technicalLog,
                               "controlli dell'esportazione elenchi"))
        return false;
    if (percorso.isEmpty() || !QFileInfo(text::nativePath(percorso)).isDir()) {
        m_ui.warning("Il percorso impostato per il file non è valido");
        return false;
    }
    const files::FieldValues& declarant = m_parameters.declarant;
    // A code made only of blanks counts as unset, because the value is trimmed first.
    if (declarant.value("SOGGDITTACF").toString().trimmed().isEmpty()) {
        m_ui.warning("Il codice fiscale della ditta non è impostato: il nome del file e i record di testa "
                     "e di coda lo richiedono");
        return false;
    }
    const bool withIntermediary = !declarant.value("INTERMEDIARIOCF").toString().trimmed().isEmpty();
    for (const DateSetting& setting : kDateSettings) {
        const QString value = declarant.value(setting.key).toString().trimmed();
        // Empty dates are skipped. The intermediary's date is also skipped without an
        // intermediary, so an unparsable INTERMEDIARIODATAIMPEGNO passes when INTERMEDIARIOCF is
        // blank.
        if (value.isEmpty() || (setting.onlyWithIntermediary && !withIntermediary))
            continue;
        if (!text::textToDate(value).isValid()) {
            m_ui.warning(QString(setting.name) + " impostata non è una data valida: \"" + value + "\"");
            return false;
        }
    }
    return true;
}

ExportResult EsportazioneElenchi::Esporta(const QString& anno, const QString& percorso) {
    ExportResult result;
    try {
        // A failed restart is only logged, and the export goes on with the current transaction.
        m_transaction.restart(); // reads what was consolidated since the window opened
    } catch (const firebird::Error& e) {
        technical("inizio esportazione elenchi", e.technical());
    }
    if (!ControlliPreliminari(anno, percorso))
        return result;
    if (!m_ui.confirm("Procedere con l'esportazione?"))
        return result;
    try {
        const EcfContent content = EcfContent::read(m_transaction, anno, m_parameters.declarant);
        files::OutputFile file(percorso, ecfFileName(m_parameters.declarant.value("SOGGDITTACF").toString()));
        writeEcfFile(file, content);
        // Commit runs only after writeEcfFile returns. A throw from reading or writing skips it,
        // and the catch returns with written still false.
        file.commit();
        result.written = true;
        result.path = file.path();
    } catch (const files::FileError& e) {
        technical("esportazione elenchi", e.detail());
        m_ui.error(e.userMessage());
        return result;
    } catch (const firebird::Error& e) {
        technical("esportazione elenchi", e.technical());
        m_ui.error(e.userMessage());
        return result;
    }
    // The completion message is shown only on the success path; every earlier return ends silently
    // or after its own message.
    m_ui.information("Esportazione terminata");
    return result;
}

} // namespace brivalo::customer_supplier_list
