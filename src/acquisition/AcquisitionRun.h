#pragma once
// The plan of the journal, customer and supplier runs: they commit in batches, and a stop
// is logged as "Acquisizione interrotta: " with its reason.

#include "runs/RunPlan.h"

namespace brivalo::acquisition {

inline runs::RunPlan acquisitionRunPlan(const QString& name) {
    return {name, runs::CommitMode::InBatches,
            "Acquisizione interrotta: ", "Errore interno durante l'acquisizione"};
}

} // namespace brivalo::acquisition
