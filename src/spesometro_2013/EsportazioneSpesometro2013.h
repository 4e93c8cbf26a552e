#pragma once
// The polyvalent communication of a consolidated year (the work of the window
// TExpSpesometro2013Form without the window): the file "<SOGGDITTACF>_NSP00.nsp" in the
// folder PercorsoFileECF with the records A, B, the detail records C of quadro FA (three
// counterparts each) and of quadro BL (one each), E and Z, for the quadri the company's
// settings choose.
//
// Every check comes before the question and the file: the year, the archive, the folder,
// a quadro chosen, the year consolidated for each chosen quadro with counterparts, the
// activity code, the obligated subject, the intermediary and its date, and the dates of
// the frontispiece. A company that files for itself leaves OBBLIGATOCF empty: the obligated
// subject is then the declarant (SOGGDITTACF). The file is written to a temporary name and
// renamed when complete, so a failure leaves no file and never half a file; the archive is
// only read.

#include "platform/files/RecordLayout.h"
#include "platform/ui/UserInterface.h"

#include <QHash>
#include <QString>
#include <QStringList>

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

namespace brivalo::spesometro_2013 {

/// The company settings of the communication: the declarant, the obligated subject, the
/// intermediary, the quadri, the signing person, the kind of communication and the folder.
struct Spesometro2013Settings {
    QString archivio;
    QString percorsoFileECF;
    QHash<QString, QString> values; // by key

    /// Every key but PercorsoFileECF, in the order of the company settings.
    static const QStringList& keys();
    static Spesometro2013Settings fromEnvironment(environment::TTabXForm& environment);
    /// From the archive's TABX; throws firebird::Error.
    static Spesometro2013Settings fromCompanySettings(firebird::Transaction& archive,
                                                      const QString& archivio);
    QString value(const QString& key) const { return values.value(key).trimmed(); }
    bool isSet(const QString& key) const { return value(key) == "1"; }
    /// OBBLIGATOCF, or the declarant's fiscal code when it is empty.
    QString obligatedSubject() const;
};

struct PolyvalentOutcome {
    bool written = false;
    QString path; // native path of the file written
    qint64 faCounterparts = 0;
    qint64 blCounterparts = 0;
    qint64 detailRecords = 0;
};

class EsportazioneSpesometro2013 {
public:
    EsportazioneSpesometro2013(firebird::Transaction& transaction, Spesometro2013Settings settings,
                               ui::UserInterface& ui, const environment::TechnicalLog* technicalLog = nullptr,
                               runs::RunGuard* guard = nullptr);

    Spesometro2013Settings& settings() { return m_settings; }
    /// SOGGDITTACF + "_NSP00.nsp".
    QString fileName() const;

    /// ButtonEsportaClick: checks, "Procedere con l'esportazione?", the file, "Esportazione
    /// terminata". `soloClientiConPartitaIva` is the window's CheckSoloCliConPI.
    PolyvalentOutcome Esporta(const QString& anno, bool soloClientiConPartitaIva = false);

private:
    bool checks(const QString& anno);
    bool consolidated(const QString& table, const QString& year);
    /// The values of records A and B (the quadri's flags from the counterparts' counts).
    files::FieldValues frontispieceValues(const QString& year, qint64 faCounterparts,
                                          qint64 blCounterparts) const;

    firebird::Transaction& m_transaction;
    Spesometro2013Settings m_settings;
    ui::UserInterface& m_ui;
    const environment::TechnicalLog* m_technicalLog;
    runs::RunGuard* m_guard;
};

} // namespace brivalo::spesometro_2013
