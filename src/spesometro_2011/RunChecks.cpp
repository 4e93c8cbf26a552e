/*
 * Each check returns success silently, or shows its own message through the given UserInterface
 * and returns false or no date.
 */
#include "spesometro_2011/RunChecks.h"

#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2011/SpesometroSettings.h"

#include <QFileInfo>

namespace brivalo::spesometro_2011::checks {

bool yearGiven(const QString& anno, ui::UserInterface& ui) {
    if (!anno.trimmed().isEmpty())
        return true;
    ui.information("Si prega di impostare un anno");
    return false;
}

bool thresholdSet(const Threshold& threshold, ui::UserInterface& ui) {
    if (!threshold.missing())
        return true;
    ui.warning("Attenzione: impostare un valore di soglia nelle Impostazioni Ditta");
    return false;
}

bool archiveFound(const QString& archivio, ui::UserInterface& ui) {
    // An empty setting fails without touching the file system; otherwise the host-form path is
    // converted to a native path before the existence test.
    if (!archivio.isEmpty() && QFileInfo::exists(text::nativePath(archivio)))
        return true;
    ui.warning("Posizione archivio impostata non valida");
    return false;
}

std::optional<QDate> firstDayOfYear(const QString& anno, ui::UserInterface& ui) {
    const QDate first = text::textToDate("01/01/" + anno.trimmed());
    // The trimmed year must also be exactly four characters long, so "12" or "20111" fails
    // whatever the date parse returns.
    if (first.isValid() && anno.trimmed().size() == 4)
        return first;
    ui.information("Si prega di impostare un anno valido");
    return std::nullopt;
}

} // namespace brivalo::spesometro_2011::checks
