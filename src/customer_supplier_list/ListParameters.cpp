/*
 * Builds ListParameters from one binding table in two ways. The first fills it from the window's
 * parameter store. The second serves runs without a window: it answers each binding by its kind,
 * taking host paths from the arguments, derived entries from the program folder and company
 * settings from TABX. CompanySettingsReader prepares its single TABX query once and rebinds NOME
 * for each key it is asked for.
 */
#include "customer_supplier_list/ListParameters.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::customer_supplier_list {

struct CompanySettingsReader::Query {
    firebird::Statement statement;
};

// The query is prepared once here and reused by every text() call; only the NOME parameter changes
// between keys.
CompanySettingsReader::CompanySettingsReader(firebird::Transaction& archive)
    : m_query(new Query{{archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)"}}) {}

CompanySettingsReader::~CompanySettingsReader() = default;

QString CompanySettingsReader::text(const QString& key) {
    m_query->statement.bind("NOME", key);
    return text::valueToText(m_query->statement.scalar());
}

const environment::ParameterBindings<ListParameters>& ListParameters::bindings() {
    using P = ListParameters;
    using environment::CompanySetting;
    // A function-local static, built on the first call and then shared by both factories and by
    // the window's description.
    static const environment::ParameterBindings<P> table = {
        {&P::archivio, environment::archivioParameter()},
        {&P::binDir, environment::binDirParameter()},
        {&P::logConsolidamenti,
         environment::DerivedEntry{"QND", "LogConsolidamenti", "Log\\Consolidamenti.txt"}},
        {&P::riconoscimentoCli, CompanySetting{"QND", "RiconoscimentoCli"}},
        {&P::siglaCli, CompanySetting{"QND", "SiglaCli"}},
        {&P::causale1, CompanySetting{"QND", "CAUSALE1"}},
        {&P::causale2, CompanySetting{"QND", "CAUSALE2"}},
        {&P::riconoscimentoFor, CompanySetting{"QND", "RiconoscimentoFor"}},
        {&P::siglaFor, CompanySetting{"QND", "SiglaFor"}},
    };
    return table;
}

ListParameters ListParameters::fromEnvironment(const environment::TTabXForm& env) {
    ListParameters p;
    bindings().fillFromStore(p, env);
    return p;
}

ListParameters ListParameters::fromCompanySettings(firebird::Transaction& archive, const QString& archivio,
                                                   const QString& binDir) {
    CompanySettingsReader settings(archive);
    ListParameters p;
    // fill hands the visitor each binding's source, and the Overloaded lambdas answer by kind. A
    // derived entry is computed from binDir, so the log becomes binDir plus
    // Log\Consolidamenti.txt. A company setting costs one TABX query per key.
    bindings().fill(p, environment::Overloaded{
                           [&](const environment::HostParameter& h) {
                               // Only the archive's parameter is told apart, so any other host
                               // parameter in the table receives binDir.
                               return h.storedAs == environment::archivioParameter().storedAs ? archivio
                                                                                              : binDir;
                           },
                           [&](const environment::DerivedEntry& d) { return d.valueFor(binDir); },
                           [&](const environment::CompanySetting& s) { return settings.text(s.key); },
                       });
    return p;
}

} // namespace brivalo::customer_supplier_list
