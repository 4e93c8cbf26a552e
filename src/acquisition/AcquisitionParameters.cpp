#include "acquisition/AcquisitionParameters.h"

#include "environment/TTabXForm.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QRegularExpression>

namespace brivalo::acquisition {

AcquisitionParameters AcquisitionParameters::fromEnvironment(environment::TTabXForm& env) {
    AcquisitionParameters p;
    p.archivio = env.GetV("Archivio");
    p.directoryDiLavoro = env.GetV("DirectoryDiLavoro");
    p.binDir = env.GetV("BinDir");
    p.logAcquisizioni = env.GetV("LogAcquisizioni");
    p.abilitaAcqNoCliFor = env.GetV("ABILITAACQNOCLIFOR");
    p.causale1 = env.GetV("CAUSALE1");
    p.causale2 = env.GetV("CAUSALE2");
    p.convNull = env.GetV("ConvNull");
    p.riconoscimentoCli = env.GetV("RiconoscimentoCli");
    p.siglaCli = env.GetV("SiglaCli");
    p.riconoscimentoFor = env.GetV("RiconoscimentoFor");
    p.siglaFor = env.GetV("SiglaFor");
    p.siglaFor2 = env.GetV("SiglaFor2");
    p.foreignList = splitForeignList(env.ValoreMTabX("RifCliForBL"));
    return p;
}

AcquisitionParameters AcquisitionParameters::fromCompanySettings(firebird::Transaction& archive,
                                                                 const QString& archivio,
                                                                 const QString& directoryDiLavoro,
                                                                 const QString& binDir) {
    firebird::Statement textQuery(archive, "SELECT TESTO FROM TABX\nWHERE (NOME=:NOME)");
    auto setting = [&](const QString& name) {
        textQuery.bind("NOME", name);
        return text::valueToText(textQuery.scalar());
    };
    AcquisitionParameters p;
    p.archivio = archivio;
    p.directoryDiLavoro = directoryDiLavoro;
    p.binDir = binDir;
    p.logAcquisizioni = binDir + "Log\\Acquisizioni.txt";
    p.abilitaAcqNoCliFor = setting("ABILITAACQNOCLIFOR");
    p.causale1 = setting("CAUSALE1");
    p.causale2 = setting("CAUSALE2");
    p.convNull = setting("ConvNull");
    p.riconoscimentoCli = setting("RiconoscimentoCli");
    p.siglaCli = setting("SiglaCli");
    p.riconoscimentoFor = setting("RiconoscimentoFor");
    p.siglaFor = setting("SiglaFor");
    p.siglaFor2 = setting("SiglaFor2");
    firebird::Statement memo(archive, "SELECT MEMO FROM TABX\nWHERE (NOME=:NOME)");
    memo.bind("NOME", "RifCliForBL");
    p.foreignList = splitForeignList(text::valueToText(memo.scalar()));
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
