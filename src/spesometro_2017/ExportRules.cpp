/*
 * Loads and saves the export rules through a single table. Each row pairs an environment key with
 * its ExportRules field and says whether it is a memo value, so load and save always cover the
 * same keys in the same order.
 */
#include "spesometro_2017/ExportRules.h"

#include "environment/TTabXForm.h"

namespace brivalo::spesometro2017 {
namespace {

struct Key {
    const char* name;
    QString ExportRules::*value;
    bool memo;
};

// Adding a rule takes one row here; the memo flag chooses the MTabX calls over the TabX ones, both
// for reading and for writing.
const Key kKeys[] = {
    {ExportRules::kCauNoteAddebito, &ExportRules::cauNoteAddebito, true},
    {ExportRules::kTipoGestCau, &ExportRules::tipoGestCau, false},
    {ExportRules::kCausaliEscluse, &ExportRules::causaliEscluse, true},
    {ExportRules::kCausaliIncluse, &ExportRules::causaliIncluse, true},
    {ExportRules::kRegIVAEsclusi, &ExportRules::regIvaEsclusi, true},
    {ExportRules::kCodIVARevCharge, &ExportRules::codIvaRevCharge, true},
    {ExportRules::kCodiciIVASplitPayment, &ExportRules::codiciIvaSplitPayment, true},
    {ExportRules::kCodiciIVAAcquistiIntra, &ExportRules::codiciIvaAcquistiIntra, true},
    {ExportRules::kTipoAcquistiIntra, &ExportRules::tipoAcquistiIntra, true},
    {ExportRules::kEsportaCap, &ExportRules::esportaCap, false},
    {ExportRules::kEsportaDitteIndividuali, &ExportRules::esportaDitteIndividuali, false},
};

} // namespace

ExportRules ExportRulesStore::load() {
    ExportRules rules;
    for (const Key& key : kKeys)
        rules.*key.value =
            key.memo ? m_environment.ValoreMTabX(key.name) : m_environment.ValoreTabX(key.name);
    return rules;
}

bool ExportRulesStore::save(const ExportRules& rules) {
    bool written = true;
    // The call stands before "&& written" so that a failed key does not skip the remaining ones;
    // the result is false if any write fails.
    for (const Key& key : kKeys)
        written = (key.memo ? m_environment.SettaValoreMTabX(key.name, rules.*key.value)
                            : m_environment.SettaValoreTabX(key.name, rules.*key.value)) &&
                  written;
    return written;
}

} // namespace brivalo::spesometro2017
