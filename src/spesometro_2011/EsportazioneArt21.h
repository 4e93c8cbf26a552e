#pragma once
// The art. 21 file of a consolidated year (the work of the window TExpSpesometroForm
// without the window): the resident operations of ELRESFATT written as the telematic file
// "<SOGGDITTACF>_ART21.ecf" in the folder PercorsoFileECF: the header, one record "1" per
// row known by fiscal code only, one record "2" per row with a VAT number, the tail.
//
// Every check comes before the file: the year, the archive, a consolidated year, the
// folder, and every amount within its 9 characters (a row whose amount would not fit is
// named with its counterpart and amount, and nothing is written). The file is written to
// a temporary name and renamed when complete, so a failure leaves no file and never half a
// file; the archive is only read.

#include "platform/ui/UserInterface.h"

#include <QHash>
#include <QString>

namespace brivalo::environment {
class TTabXForm;
class TechnicalLog;
} // namespace brivalo::environment
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::runs {
class RunGuard;
}

namespace brivalo::spesometro_2011 {

/// The company settings of the file: the declarant, the intermediary, the folder.
struct Art21Settings {
    QString archivio;
    QString percorsoFileECF;
    QHash<QString, QString> values; // by key (SOGGDITTACF, ..., INTERMEDIARIODATAIMPEGNO)

    static const QStringList& keys();
    static Art21Settings fromEnvironment(environment::TTabXForm& environment);
    /// From the archive's TABX; throws firebird::Error.
    static Art21Settings fromCompanySettings(firebird::Transaction& archive, const QString& archivio);
    QString value(const QString& key) const { return values.value(key); }
};

struct Art21Outcome {
    bool written = false;
    QString path; // native path of the file written
    qint64 fiscalCodeRecords = 0;
    qint64 vatNumberRecords = 0;
};

class EsportazioneArt21 {
public:
    EsportazioneArt21(firebird::Transaction& transaction, Art21Settings settings, ui::UserInterface& ui,
                      const environment::TechnicalLog* technicalLog = nullptr,
                      runs::RunGuard* guard = nullptr);

    Art21Settings& settings() { return m_settings; }
    /// The file's name: SOGGDITTACF + "_ART21.ecf".
    QString fileName() const;

    /// ButtonEsportaClick: checks, "Procedere con l'esportazione?", the file, "Esportazione terminata".
    Art21Outcome Esporta(const QString& anno);

private:
    bool checks(const QString& anno);
    bool amountsFit(const QString& anno);

    firebird::Transaction& m_transaction;
    Art21Settings m_settings;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_technicalLog;
    runs::RunGuard* m_guard;
};

} // namespace brivalo::spesometro_2011
