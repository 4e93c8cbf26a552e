#include "acquisition/AcquisitionParameters.h"

#include "environment/TTabXForm.h"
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
