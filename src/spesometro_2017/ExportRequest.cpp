/*
 * Checks the export window's values in a fixed order and turns the year and period into days. Each
 * check returns the first failure it meets, together with the box to focus, so the user fixes one
 * box at a time. period() and days() resolve the selection and return nothing while it is unset.
 */
#include "spesometro_2017/ExportRequest.h"

namespace brivalo::spesometro2017 {
namespace {

std::optional<CheckFailure> required(const QString& value, const QString& message, ExportField field) {
    // The value is trimmed first, so one made only of blanks counts as missing.
    if (value.trimmed().isEmpty())
        return CheckFailure{message, field};
    return std::nullopt;
}

} // namespace

std::optional<CheckFailure> ExportRequest::checkYear() const {
    if (year.trimmed().isEmpty())
        return CheckFailure{"E' necessario impostare l'anno", ExportField::Anno};
    // A blank year has already been answered above, so this message means text that parseYear
    // rejects.
    if (!parseYear(year))
        return CheckFailure{"E' necessario impostare una anno valido", ExportField::Anno};
    return std::nullopt;
}

std::optional<CheckFailure> ExportRequest::checkPeriod() const {
    if (!period())
        return CheckFailure{"E' necessario impostare il periodo", ExportField::Periodo};
    return std::nullopt;
}

std::optional<CheckFailure> ExportRequest::checkForExport() const {
    if (auto failure = files.checkFolder())
        return failure;
    for (int kind = 0; kind < ExportFileSet::kCount; ++kind)
        if (auto failure = files.checkName(kind))
            return failure;
    if (auto failure = checkYear())
        return failure;
    if (auto failure = checkPeriod())
        return failure;
    if (auto failure = required(header.tipoAttivitaContribuente,
                                QString::fromUtf8("E' necessario impostare tipo attività contribuente"),
                                ExportField::TipoAttivitaContribuente))
        return failure;
    // The three declarant boxes are required only with dichiaranteDiverso; otherwise they may stay
    // empty.
    if (header.dichiaranteDiverso) {
        if (auto failure = required(header.cfDichiarante, "E' necessario impostare il C.F. Dichiarante",
                                    ExportField::CFDichiarante))
            return failure;
        if (auto failure =
                required(header.codiceCarica, "E' necessario impostare il Codice carica dichiarante",
                         ExportField::CodiceCarica))
            return failure;
        if (auto failure = required(header.tipoAttivitaDichiarante,
                                    QString::fromUtf8("E' necessario impostare tipo attività dichiarante"),
                                    ExportField::TipoAttivitaDichiarante))
            return failure;
    }
    return required(header.cfIncaricato, "E' necessario impostare il C.F. Incaricato",
                    ExportField::CFIncaricato);
}

const PeriodEntry* ExportRequest::period() const {
    const std::vector<PeriodEntry>& entries = Periods::entries(mode);
    // The entries depend on mode, so the same index can name a different period after the mode
    // changes; -1, or an index past the end of the list, gives null.
    return periodIndex >= 0 && periodIndex < int(entries.size()) ? &entries[size_t(periodIndex)] : nullptr;
}

std::optional<PeriodDays> ExportRequest::days() const {
    const std::optional<int> y = parseYear(year);
    const PeriodEntry* p = period();
    if (!y || !p)
        return std::nullopt;
    return Periods::DeterminaPeriodo(p->code, *y);
}

} // namespace brivalo::spesometro2017
