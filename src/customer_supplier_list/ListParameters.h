#pragma once
// The values the consolidation of the customer and supplier list works with, as the launch
// puts them into the environment's parameter store: where the archive and the host's
// programs are, the log file, how national customers and suppliers are told apart by their
// country code, and the two causali the lists leave out. One table binds each value to its
// store entry; the window's description takes its entries from it.

#include "environment/ParameterBindings.h"

#include <QString>
#include <memory>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

struct ListParameters {
    QString archivio;          // path of the archive file (host form)
    QString binDir;            // the host's program folder
    QString logConsolidamenti; // BinDir + "Log\Consolidamenti.txt"
    QString riconoscimentoCli;
    QString siglaCli;
    QString causale1;
    QString causale2;
    QString riconoscimentoFor;
    QString siglaFor;

    /// Where each value comes from.
    static const environment::ParameterBindings<ListParameters>& bindings();

    static ListParameters fromEnvironment(const environment::TTabXForm& environment);
    /// The same values for a run without a window (benchmarks, tools): the company settings
    /// read from the archive's TABX, the paths given in host form. Throws firebird::Error.
    static ListParameters fromCompanySettings(firebird::Transaction& archive, const QString& archivio,
                                              const QString& binDir);
};

/// The company settings of TABX, one query per key (for runs without a window); throws firebird::Error.
class CompanySettingsReader {
public:
    explicit CompanySettingsReader(firebird::Transaction& archive);
    ~CompanySettingsReader();
    QString text(const QString& key);

private:
    struct Query;
    std::unique_ptr<Query> m_query;
};

} // namespace brivalo::customer_supplier_list
