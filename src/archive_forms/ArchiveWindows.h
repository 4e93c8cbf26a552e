#pragma once
// The windows of this folder as the host opens them: the five browse windows of the
// archive tables, the VAT codes and the company settings.

#include "forms_common/WindowDescription.h"

namespace brivalo::archive_forms {

const forms::WindowDescription& clientiWindow();           // ShowCliFormX
const forms::WindowDescription& primaNotaWindow();         // ShowPNotaFormX
const forms::WindowDescription& fornitoriWindow();         // ShowFornFormX
const forms::WindowDescription& codiciIvaWindow();         // ShowCodIvaFormX
const forms::WindowDescription& impostazioniDittaWindow(); // ShowImpDittaFormX
const forms::WindowDescription& pianoDeiContiWindow();     // ShowPContiFormX
const forms::WindowDescription& causaliWindow();           // ShowCauFormX

} // namespace brivalo::archive_forms
