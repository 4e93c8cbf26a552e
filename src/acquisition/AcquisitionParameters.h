#pragma once
// The values the acquisition window works with, as the launch put them into the
// environment's parameter store, plus the foreign list read from the company settings.

#include "environment/ParameterBindings.h"

#include <QString>
#include <QStringList>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::acquisition {

struct AcquisitionParameters {
    QString archivio;          // path of the archive file (host form)
    QString directoryDiLavoro; // the host's working folder, ending with a backslash (host form)
    QString binDir;            // the host's program folder
    QString logAcquisizioni;   // BinDir + "Log\Acquisizioni.txt"
    QString abilitaAcqNoCliFor;
    QString causale1;
    QString causale2;
    QString convNull;
    QString riconoscimentoCli;
    QString siglaCli;
    QString riconoscimentoFor;
    QString siglaFor;
    QString siglaFor2;
    /// The country codes of RifCliForBL (see splitForeignList).
    QStringList foreignList;

    /// Where each value comes from: the window's launch fills these store entries, and both
    /// readers below take the values through them.
    static const environment::ParameterBindings<AcquisitionParameters>& bindings();
    /// The memo company setting that holds the foreign list.
    static constexpr const char* kForeignListSetting = "RifCliForBL";

    /// Reads the store entries of the window and the memo setting RifCliForBL of the archive.
    static AcquisitionParameters fromEnvironment(environment::TTabXForm& environment);

    /// The same values for a run without a window (benchmarks, tools): the company settings
    /// read from the archive's TABX, the paths given in host form. Throws firebird::Error.
    static AcquisitionParameters fromCompanySettings(firebird::Transaction& archive, const QString& archivio,
                                                     const QString& directoryDiLavoro, const QString& binDir);

    /// "US;CH, SM" -> {"US", "CH", "SM"}: ";" counts as ",", blanks also separate, empty items go.
    static QStringList splitForeignList(const QString& rifCliForBL);

    /// The working folder with a trailing backslash.
    QString workingFolder() const;
};

} // namespace brivalo::acquisition
