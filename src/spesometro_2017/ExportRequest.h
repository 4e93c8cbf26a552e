#pragma once
// What the export window holds when "Esporta" (or a name tool) is pressed: its header
// settings, the four files, the year and the chosen period; and the checks made on them
// before anything runs, each answering the warning to show and the box to focus.

#include "spesometro_2017/ExportFileSet.h"
#include "spesometro_2017/HeaderSettings.h"
#include "spesometro_2017/Period.h"

#include <optional>

namespace brivalo::spesometro2017 {

struct ExportRequest {
    HeaderSettings header;
    ExportFileSet files;
    QString year;
    ExportMode mode = ExportMode::Spesometro;
    /// The entry of the period list (0-based); -1 without a selection.
    int periodIndex = -1;

    /// "E' necessario impostare l'anno", or "... una anno valido" when it is not a whole
    /// number from 1 to 9999.
    std::optional<CheckFailure> checkYear() const;
    /// "E' necessario impostare il periodo".
    std::optional<CheckFailure> checkPeriod() const;
    /// The checks of "Esporta", in order: folder, its existence, the four names, year,
    /// period, activity types, declarant, intermediary.
    std::optional<CheckFailure> checkForExport() const;

    /// The chosen period, or null.
    const PeriodEntry* period() const;
    /// Its days in the year; nothing when year or period is missing.
    std::optional<PeriodDays> days() const;
};

} // namespace brivalo::spesometro2017
