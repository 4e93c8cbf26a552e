#pragma once
// The folder of the telematic files, shared by the export windows: the folder chooser
// starts from the stored folder; the choice is kept with its closing backslash in the
// window's store and as the company setting PercorsoFileECF.

#include <QString>
#include <optional>

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::forms {

inline constexpr const char* kPercorsoFileEcf = "PercorsoFileECF";

/// Asks the folder ("Selezione Percorso") and stores it; a failed write of the company
/// setting shows "Impossibile settare il percorso del file ECF". The folder chosen (host
/// form, closing backslash), or nothing on Cancel.
std::optional<QString> choosePercorsoFileEcf(environment::TTabXForm& environment);

} // namespace brivalo::forms
