#pragma once
// The export window's work without the window ("&Esporta File"): it checks the year, the
// archive, that the year is consolidated (with its one totals row), the folder of the file,
// the declarant's fiscal code that names the file and the dates of the settings, asks
// "Procedere con l'esportazione?", and writes "<fiscal code>_ECF00.ecf" into the folder.
//
// Every check comes before anything is written. The file is written under a temporary name
// and renamed onto its final name only when complete: a failure (a full disk, a folder that
// cannot be written) leaves the previous file, or none, under that name and says why.

#include "platform/files/RecordLayout.h"
#include "platform/ui/UserInterface.h"

#include <QString>

namespace brivalo::environment {
class TTabXForm;
class TechnicalLog;
} // namespace brivalo::environment
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

struct ExportParameters {
    QString archivio;
    /// The declarant's settings by key (ecf::declarantKeys()), empty when not set.
    files::FieldValues declarant;

    static ExportParameters fromEnvironment(const environment::TTabXForm& environment);
    /// The settings read from the archive's TABX (benchmarks, tools); throws firebird::Error.
    static ExportParameters fromCompanySettings(firebird::Transaction& archive, const QString& archivio);
};

struct ExportResult {
    bool written = false;
    QString path; ///< native path of the file, when written
};

class EsportazioneElenchi {
public:
    EsportazioneElenchi(firebird::Transaction& transaction, ExportParameters parameters,
                        ui::UserInterface& ui, const environment::TechnicalLog* technicalLog = nullptr);

    const ExportParameters& parameters() const { return m_parameters; }

    /// ButtonEsporta: the year as typed and the folder shown in EditPercorsoECF (host form).
    ExportResult Esporta(const QString& anno, const QString& percorso);

private:
    bool ControlliPreliminari(const QString& anno, const QString& percorso);
    void technical(const QString& context, const QString& cause) const;

    firebird::Transaction& m_transaction;
    ExportParameters m_parameters;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_technicalLog;
};

} // namespace brivalo::customer_supplier_list
