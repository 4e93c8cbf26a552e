#pragma once
// The company settings the spesometro windows work with: the threshold of a relevant
// operation, whether groups are aggregated, the country code of the fuel-card suppliers,
// the black-list country codes of the quadro BL, the excluded VAT registers, the host's
// rule for Italian customers, and the paths of the archive and of the log. The windows
// take them from their environment (what the launch loaded, and the two lists from the
// archive's TABX at each run); runs without a window read them from TABX.

#include "platform/text/Decimal.h"

#include <QString>
#include <QStringList>

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2011 {

/// The threshold T of a relevant operation, in exact decimals. An amount passes when it
/// exceeds T by at least one cent; with "NessunaSoglia" T is 0. The same rule serves the
/// consolidation, the automatic groups and the preview.
class Threshold {
public:
    Threshold() = default;
    /// `importoSpesometro` as typed in the host's format; text that is not a number counts as 0.
    Threshold(const QString& importoSpesometro, bool nessunaSoglia);

    const text::Decimal& value() const { return m_value; }
    bool none() const { return m_none; }
    /// True when a threshold is required and none is set (T below one cent).
    bool missing() const;
    /// amount - T >= 0.01.
    bool passes(const text::Decimal& amount) const;
    /// The text the group window shows beside "Soglia spesometro:".
    QString label(const QString& importoSpesometro) const;

private:
    text::Decimal m_value;
    bool m_none = false;
};

struct SpesometroSettings {
    QString archivio;          // the archive file (host form)
    QString binDir;            // the host's program folder
    QString logPath;           // BinDir + "Log\ConsolidamentiSpesometro.txt"
    QString importoSpesometro; // as stored
    bool nessunaSoglia = false;
    bool aggregaGruppi = false;
    QString siglaFor2;
    QString annoSpesometroDefault;
    QString riconoscimentoCli;
    QString siglaCli;
    QStringList rifCliForBL;   // country codes of the quadro BL
    QStringList regIvaEsclusi; // register type followed by register number

    Threshold threshold() const { return Threshold(importoSpesometro, nessunaSoglia); }

    /// From a window's environment: the values the launch put into its store, the two lists
    /// from the archive's company settings.
    static SpesometroSettings fromEnvironment(environment::TTabXForm& environment);
    /// From the archive's TABX (runs without a window). Throws firebird::Error.
    static SpesometroSettings fromCompanySettings(firebird::Transaction& archive, const QString& archivio,
                                                  const QString& binDir);
    /// Reads the two lists again (each run starts with the stored ones). Throws firebird::Error.
    void readLists(firebird::Transaction& archive);

    /// A list setting split as comma-separated text: ";" counts as ",", blanks and control
    /// characters around an entry are skipped, an unquoted entry ends at a comma or a blank,
    /// an entry in double quotes may hold blanks and commas. Empty entries are dropped: an
    /// empty country code or register would match registrations that have none.
    static QStringList splitList(const QString& stored);
};

} // namespace brivalo::spesometro_2011
