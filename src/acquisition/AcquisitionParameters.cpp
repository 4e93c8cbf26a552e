#include "acquisition/AcquisitionParameters.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QRegularExpression>
#include <map>

namespace brivalo::acquisition {

const environment::ParameterBindings<AcquisitionParameters>& AcquisitionParameters::bindings() {
    using P = AcquisitionParameters;
    static const environment::ParameterBindings<P> table = {
        {&P::archivio, environment::archivioParameter()},
        {&P::directoryDiLavoro, environment::lavoroParameter()},
        {&P::binDir, environment::binDirParameter()},
        {&P::logAcquisizioni, environment::DerivedEntry{"AUX", "LogAcquisizioni", "Log\\Acquisizioni.txt"}},
        {&P::abilitaAcqNoCliFor, environment::CompanySetting{"TBX", "ABILITAACQNOCLIFOR"}},
        {&P::causale1, environment::CompanySetting{"TBX", "CAUSALE1"}},
        {&P::causale2, environment::CompanySetting{"TBX", "CAUSALE2"}},
        {&P::convNull, environment::CompanySetting{"TBX", "ConvNull"}},
        {&P::riconoscimentoCli, environment::CompanySetting{"TBX", "RiconoscimentoCli"}},
        {&P::siglaCli, environment::CompanySetting{"TBX", "SiglaCli"}},
        {&P::riconoscimentoFor, environment::CompanySetting{"TBX", "RiconoscimentoFor"}},
        {&P::siglaFor, environment::CompanySetting{"TBX", "SiglaFor"}},
        {&P::siglaFor2, environment::CompanySetting{"TBX", "SiglaFor2"}},
    };
    return table;
}

AcquisitionParameters AcquisitionParameters::fromEnvironment(environment::TTabXForm& env) {
    AcquisitionParameters p;
    bindings().fillFromStore(p, env);
    p.foreignList = splitForeignList(env.ValoreMTabX(kForeignListSetting));
    return p;
}

AcquisitionParameters AcquisitionParameters::fromCompanySettings(firebird::Transaction& archive,
                                                                 const QString& archivio,
                                                                 const QString& directoryDiLavoro,
                                                                 const QString& binDir) {
    firebird::Statement textQuery(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    firebird::Statement memoQuery(archive, "SELECT MEMO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name, bool memo) {
        firebird::Statement& query = memo ? memoQuery : textQuery;
        query.bind("NOME", name);
        return text::valueToText(query.scalar());
    };
    const std::map<QString, QString> hostValues = {
        {environment::archivioParameter().storedAs, archivio},
        {environment::lavoroParameter().storedAs, directoryDiLavoro},
        {environment::binDirParameter().storedAs, binDir}};
    AcquisitionParameters p;
    bindings().fill(p, environment::Overloaded{
                           [&](const environment::HostParameter& h) { return hostValues.at(h.storedAs); },
                           [&](const environment::DerivedEntry& d) { return d.valueFor(binDir); },
                           [&](const environment::CompanySetting& s) { return setting(s.key, s.memo); },
                       });
    p.foreignList = splitForeignList(setting(kForeignListSetting, true));
    return p;
}

QStringList AcquisitionParameters::splitForeignList(const QString& rifCliForBL) {
    QString list = rifCliForBL;
    list.replace(';', ',');
    static const QRegularExpression separators("[,\\s]+");
    return list.split(separators, Qt::SkipEmptyParts);
}

QString AcquisitionParameters::workingFolder() const {
    return directoryDiLavoro.isEmpty() ? QString() : text::withTrailingBackslash(directoryDiLavoro);
}

} // namespace brivalo::acquisition
