/*
 * Holds the fixed table from which both activity-type lists are built, and reads and writes the
 * export window's header settings through the TABX form. load reads each Spe17_ key and turns the
 * export type and the two flags into a number and booleans; save writes every key back, choosing
 * per key whether its text is kept as typed or stored with the archive's convention.
 */
#include "spesometro_2017/HeaderSettings.h"

#include "environment/TTabXForm.h"

namespace brivalo::spesometro2017 {
namespace {

// Every activity type with the lists it belongs to.
struct ActivityRow {
    const char* code;
    const char* text;
    // Whether the type also appears in the taxpayer's list; every row appears in the declarant's
    // list.
    bool taxpayer;
};

// The row order is the list order, so an entry's index depends on it and on which rows are
// taxpayer rows; codes 0 and 1 appear only in the declarant's list.
const ActivityRow kActivities[] = {
    {"0", "Non conosciuta", false},
    {"1", "Non imprenditore", false},
    {"2", "Impresa individuale", true},
    {"3", "Impresa familiare", true},
    {"3A", "Impresa familiare agricola", true},
    {"4", "Azienda coniugale", true},
    {"5", "Professionista", true},
    {"6", "Imprenditore e professionista", true},
    {"7", "Società di persone ed equiparate", true},
    {"8", "Associazione fra professionisti", true},
    {"9", "Società di capitali", true},
    {"10", "Ente non commerciale", true},
    {"11", "Condominio", true},
};

std::vector<ActivityType> activityList(bool taxpayerOnly) {
    std::vector<ActivityType> list;
    for (const ActivityRow& row : kActivities)
        if (row.taxpayer || !taxpayerOnly)
            list.push_back({row.code, QString::fromUtf8(row.text)});
    return list;
}

} // namespace

const std::vector<ActivityType>& ActivityTypes::taxpayer() {
    // Built once, on the first call; the returned reference stays valid for the rest of the
    // program, so callers may keep it.
    static const std::vector<ActivityType> list = activityList(true);
    return list;
}

const std::vector<ActivityType>& ActivityTypes::declarant() {
    static const std::vector<ActivityType> list = activityList(false);
    return list;
}

std::optional<int> ActivityTypes::indexOf(const std::vector<ActivityType>& list, const QString& code) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].code == code)
            return int(i);
    return std::nullopt;
}

QString ActivityTypes::codeAt(const std::vector<ActivityType>& list, int index) {
    // An index below zero or past the end, such as -1 for no selection, gives an empty code.
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].code : QString();
}

QStringList ActivityTypes::texts(const std::vector<ActivityType>& list) {
    QStringList texts;
    for (const ActivityType& type : list)
        texts << type.text;
    return texts;
}

HeaderSettings HeaderSettingsStore::load() {
    auto value = [&](const char* key) { return m_environment.ValoreTabX(key); };
    HeaderSettings s;
    bool whole = false;
    const int tipo = value(HeaderSettings::kTipoExport).toInt(&whole);
    // A value that is not a whole number, including an absent key read as empty, gives 0.
    s.tipoExport = whole ? tipo : 0;
    s.percorsoFiles = value(HeaderSettings::kPercorsoFiles);
    s.tipoAttivitaContribuente = value(HeaderSettings::kTipoAttivitaContribuente);
    s.dichiaranteDiverso = value(HeaderSettings::kDichiaranteDiverso) == "1";
    s.cfDichiarante = value(HeaderSettings::kCFDichiarante);
    s.codiceCarica = value(HeaderSettings::kCodiceCarica);
    s.cfSocDichiarante = value(HeaderSettings::kCFSocDichiarante);
    s.tipoAttivitaDichiarante = value(HeaderSettings::kTipoAttivitaDichiarante);
    s.cfIncaricato = value(HeaderSettings::kCFIncaricato);
    s.mailDestinazione = value(HeaderSettings::kMailDestinazione);
    s.correzioneVantrel = value(HeaderSettings::kCorrezioneVantrel) == "1";
    s.archivioVantrel = value(HeaderSettings::kArchivioVantrel);
    return s;
}

bool HeaderSettingsStore::save(const HeaderSettings& s) {
    // Paths and the recipient are kept as typed: a folder with an apostrophe in its name must
    // still be found.
    struct Value {
        const char* key;
        QString text;
        // Defaults to false, so every key listed with two values is stored with the archive's
        // convention.
        bool asTyped = false;
    };
    const Value values[] = {
        {HeaderSettings::kTipoExport, QString::number(s.tipoExport)},
        {HeaderSettings::kPercorsoFiles, s.percorsoFiles, true},
        {HeaderSettings::kTipoAttivitaContribuente, s.tipoAttivitaContribuente},
        {HeaderSettings::kDichiaranteDiverso, s.dichiaranteDiverso ? "1" : "0"},
        {HeaderSettings::kCFDichiarante, s.cfDichiarante},
        {HeaderSettings::kCodiceCarica, s.codiceCarica},
        {HeaderSettings::kCFSocDichiarante, s.cfSocDichiarante},
        {HeaderSettings::kTipoAttivitaDichiarante, s.tipoAttivitaDichiarante},
        {HeaderSettings::kCFIncaricato, s.cfIncaricato},
        {HeaderSettings::kMailDestinazione, s.mailDestinazione, true},
        {HeaderSettings::kCorrezioneVantrel, s.correzioneVantrel ? "1" : "0"},
        {HeaderSettings::kArchivioVantrel, s.archivioVantrel, true},
    };
    bool written = true;
    using Form = environment::TTabXForm::TabXText;
    for (const Value& v : values)
        written = m_environment.SettaValoreTabX(v.key, v.text, false,
                                                v.asTyped ? Form::AsTyped : Form::Convention) &&
                  written;
    return written;
}

} // namespace brivalo::spesometro2017
