#pragma once
// The export window's own settings, saved each time it closes and before every export or
// mail: the export type, the output folder, the taxpayer's and the declarant's data, the
// intermediary, the mail recipient and the agenda archive. Spe17_ keys of TABX, text
// column, company-wide. The year, the period and the file names are not stored.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::spesometro2017 {

/// The activity types of the taxpayer and of the declarant: shown as texts in two lists,
/// stored as codes.
struct ActivityType {
    QString code;
    QString text;
};

class ActivityTypes {
public:
    /// The 11 entries of the taxpayer's list ("2" Impresa individuale ... "11" Condominio).
    static const std::vector<ActivityType>& taxpayer();
    /// The 13 entries of the declarant's list ("0" Non conosciuta ... "11" Condominio).
    static const std::vector<ActivityType>& declarant();
    /// The entry (0-based) of a stored code, compared exactly; nothing for an empty or
    /// unknown code, which leaves the list without a selection.
    static std::optional<int> indexOf(const std::vector<ActivityType>& list, const QString& code);
    /// The code of an entry; "" without a selection.
    static QString codeAt(const std::vector<ActivityType>& list, int index);
    static QStringList texts(const std::vector<ActivityType>& list);
};

struct HeaderSettings {
    static constexpr const char* kTipoExport = "Spe17_TipoExport";
    static constexpr const char* kPercorsoFiles = "Spe17_PercorsoFiles";
    static constexpr const char* kTipoAttivitaContribuente = "Spe17_TipoAttivitaContribuente";
    static constexpr const char* kDichiaranteDiverso = "Spe17_DichiaranteDiverso";
    static constexpr const char* kCFDichiarante = "Spe17_CFDichiarante";
    static constexpr const char* kCodiceCarica = "Spe17_CodiceCarica";
    static constexpr const char* kCFSocDichiarante = "Spe17_CFSocDichiarante";
    static constexpr const char* kTipoAttivitaDichiarante = "Spe17_TipoAttivitaDichiarante";
    static constexpr const char* kCFIncaricato = "Spe17_CFIncaricato";
    static constexpr const char* kMailDestinazione = "Spe17_MailDestinazione";
    static constexpr const char* kCorrezioneVantrel = "Spe17_CorrezioneVantrel";
    static constexpr const char* kArchivioVantrel = "Spe17_ArchivioVantrel";

    /// 0 spesometro, 1 esterometro (the index of the export-type choice).
    int tipoExport = 0;
    QString percorsoFiles;
    QString tipoAttivitaContribuente; // a code; "" without a selection
    bool dichiaranteDiverso = false;
    QString cfDichiarante;
    QString codiceCarica;
    QString cfSocDichiarante;
    QString tipoAttivitaDichiarante;
    QString cfIncaricato;
    QString mailDestinazione;
    bool correzioneVantrel = false;
    QString archivioVantrel;
};

class HeaderSettingsStore {
public:
    explicit HeaderSettingsStore(environment::TTabXForm& environment) : m_environment(environment) {}

    static constexpr const char* kNotWritten =
        "Impossibile salvare le impostazioni della finestra nell'archivio.";

    /// CaricaParametri: an absent export type reads 0, flags are on only for exactly "1".
    HeaderSettings load();
    /// SalvaParametri: writes every key; false when one could not be written.
    bool save(const HeaderSettings& settings);

private:
    environment::TTabXForm& m_environment;
};

} // namespace brivalo::spesometro2017
