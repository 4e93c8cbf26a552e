#include "customer_supplier_list/ListParameters.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

namespace brivalo::customer_supplier_list {

ListParameters ListParameters::fromEnvironment(const environment::TTabXForm& env) {
    ListParameters p;
    p.archivio = env.GetV("Archivio");
    p.binDir = env.GetV("BinDir");
    p.logConsolidamenti = env.GetV("LogConsolidamenti");
    p.riconoscimentoCli = env.GetV("RiconoscimentoCli");
    p.siglaCli = env.GetV("SiglaCli");
    p.riconoscimentoFor = env.GetV("RiconoscimentoFor");
    p.siglaFor = env.GetV("SiglaFor");
    p.causale1 = env.GetV("CAUSALE1");
    p.causale2 = env.GetV("CAUSALE2");
    return p;
}

ListParameters ListParameters::fromCompanySettings(firebird::Transaction& archive, const QString& archivio,
                                                   const QString& binDir) {
    firebird::Statement query(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name) {
        query.bind("NOME", name);
        return text::valueToText(query.scalar());
    };
    ListParameters p;
    p.archivio = archivio;
    p.binDir = binDir;
    p.logConsolidamenti = binDir + "Log\\Consolidamenti.txt";
    p.riconoscimentoCli = setting("RiconoscimentoCli");
    p.siglaCli = setting("SiglaCli");
    p.riconoscimentoFor = setting("RiconoscimentoFor");
    p.siglaFor = setting("SiglaFor");
    p.causale1 = setting("CAUSALE1");
    p.causale2 = setting("CAUSALE2");
    return p;
}

} // namespace brivalo::customer_supplier_list
