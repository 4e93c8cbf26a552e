#pragma once
// The export rules of the 2017 communication as the settings dialog edits them: the
// Spe17_ keys of the archive's TABX, stored company-wide (no user number), each always in
// the same column (text or memo) so that a reader finds what the writer wrote. An absent
// key reads as empty; a written apostrophe comes back as "´" (the archive's convention).

#include <QString>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::spesometro2017 {

struct ExportRules {
    // Keys, with the column each is stored in.
    static constexpr const char* kCauNoteAddebito = "Spe17_CauNoteAddebito";                 // memo
    static constexpr const char* kTipoGestCau = "Spe17_TipoGestCau";                         // text
    static constexpr const char* kCausaliEscluse = "Spe17_CausaliEscluse";                   // memo
    static constexpr const char* kCausaliIncluse = "Spe17_CausaliIncluse";                   // memo
    static constexpr const char* kRegIVAEsclusi = "Spe17_RegIVAEsclusi";                     // memo
    static constexpr const char* kCodIVARevCharge = "Spe17_CodIVARevCharge";                 // memo
    static constexpr const char* kCodiciIVASplitPayment = "Spe17_CodiciIVASplitPayment";     // memo
    static constexpr const char* kCodiciIVAAcquistiIntra = "Spe17_CodiciIVAAcquistiIntra";   // memo
    static constexpr const char* kTipoAcquistiIntra = "Spe17_TipoAcquistiIntra";             // memo
    static constexpr const char* kEsportaCap = "Spe17_EsportaCap";                           // text
    static constexpr const char* kEsportaDitteIndividuali = "Spe17_EsportaDitteIndividuali"; // text

    static constexpr const char* kIncluse = "INCLUSE";
    static constexpr const char* kEscluse = "ESCLUSE";

    QString cauNoteAddebito;
    /// "INCLUSE" or "ESCLUSE"; anything but exactly "INCLUSE" means exclusion.
    QString tipoGestCau;
    QString causaliEscluse;
    QString causaliIncluse;
    QString regIvaEsclusi;
    QString codIvaRevCharge;
    QString codiciIvaSplitPayment;
    QString codiciIvaAcquistiIntra;
    /// "TD10", "TD11" or empty.
    QString tipoAcquistiIntra;
    /// "1" or "0".
    QString esportaCap;
    QString esportaDitteIndividuali;

    bool inclusionMode() const { return tipoGestCau == kIncluse; }
};

class ExportRulesStore {
public:
    explicit ExportRulesStore(environment::TTabXForm& environment) : m_environment(environment) {}

    static constexpr const char* kNotWritten = "Impossibile salvare le impostazioni nell'archivio.";

    ExportRules load();
    /// Writes every key; false when one could not be written (the others are still tried).
    bool save(const ExportRules& rules);

private:
    environment::TTabXForm& m_environment;
};

} // namespace brivalo::spesometro2017
