#pragma once
// The export rules as the export window works with them (CaricaImpostazioni): seven lists
// of codes, the inclusion or exclusion of causali, the prevalent kind of intra-EU
// purchases and the sole-proprietorship switch. Built when the window opens and after the
// settings dialog closes; the selection, the checks and the files read them.

#include "spesometro_2017/ExportRules.h"

#include <QStringList>

namespace brivalo::spesometro2017 {

/// A list-valued setting as a list of codes: the value without one trailing ";", every
/// ";" a separator; blanks and control characters around an entry are skipped, an unquoted
/// entry ends at a separator or a blank (so "A B" is two entries), an entry that begins
/// with a double quote runs to the closing one and may hold blanks and separators, and two
/// separators in a row give an empty entry.
QStringList parseSettingList(const QString& value);

struct ExportSettings {
    QStringList causaliNoteAddebito;
    QStringList causaliEscluse;
    QStringList causaliIncluse;
    QStringList registriEsclusi;
    QStringList codiciIvaRevCharge;
    QStringList codiciIvaSplitPayment;
    QStringList codiciIvaAcquistiIntra;
    /// Only the included causali are selected (Spe17_TipoGestCau exactly "INCLUSE").
    bool inclusionMode = false;
    QString tipoAcquistiIntra;
    /// Sole proprietorships exported with names (Spe17_EsportaDitteIndividuali exactly "1").
    bool ditteIndividuali = false;

    /// CaricaImpostazioni.
    static ExportSettings fromRules(const ExportRules& rules);
};

} // namespace brivalo::spesometro2017
