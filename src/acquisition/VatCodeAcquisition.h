#pragma once
// The VAT code acquisition of the acquisition window (group "Codici IVA"): copies into the
// archive's CODIVA every code of the host's "CODIVA.DB" that the archive does not have yet,
// with CLASSIFICAZIONE empty (the VAT code window classifies it) and the 2017 nature the
// host keeps (ClassSp2017), so that a code acquired again after a reset keeps it. A code
// already in the archive is left as it is.
//
// One run in the window's transaction, committed once at the end: the first INSERT that
// fails undoes the whole run, shows "Errore durante l'importazione del record " and the
// code, and writes the statement to the acquisition log.

#include "acquisition/AcquisitionParameters.h"
#include "runs/RunContext.h"

namespace brivalo::acquisition {

struct VatCodeResult {
    bool ran = false; ///< false when a check or the confirmation stopped it
    bool stopped = false;
    QString stopMessage;
    qint64 rows = 0;     ///< rows of the host's table
    qint64 imported = 0; ///< codes written (0 when the run was undone)
};

class VatCodeAcquisition {
public:
    VatCodeAcquisition(const runs::RunContext& context, const AcquisitionParameters& parameters,
                       ui::UserInterface& ui)
        : m_context(context), m_parameters(parameters), m_ui(ui) {}

    /// ButtonAcqCodIva: the checks of the working folder and the archive, the confirmation,
    /// the run and its message.
    VatCodeResult AcquisisciCodiciIva();

private:
    bool ControlliPreliminari();
    /// Whether the natures can be copied: the host keeps them and the archive has (or now
    /// gets) CLASSSP2017.
    bool naturesCopied();

    const runs::RunContext& m_context;
    const AcquisitionParameters& m_parameters;
    ui::UserInterface& m_ui;
};

} // namespace brivalo::acquisition
