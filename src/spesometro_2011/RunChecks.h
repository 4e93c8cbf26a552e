#pragma once
// The checks the spesometro windows make before a run, each showing its own message when it
// fails: a year typed, a threshold set (unless there is none), an archive that exists, a
// year that is a date. Each engine calls them in the order of its window.

#include <QDate>
#include <QString>
#include <optional>

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::spesometro_2011 {

class Threshold;

namespace checks {

/// "Si prega di impostare un anno" when the year is empty.
bool yearGiven(const QString& anno, ui::UserInterface& ui);
/// "Attenzione: impostare un valore di soglia nelle Impostazioni Ditta" when it is missing.
bool thresholdSet(const Threshold& threshold, ui::UserInterface& ui);
/// "Posizione archivio impostata non valida" when the archive (host form) is not a file.
bool archiveFound(const QString& archivio, ui::UserInterface& ui);
/// The first day of a four-digit year, or "Si prega di impostare un anno valido".
std::optional<QDate> firstDayOfYear(const QString& anno, ui::UserInterface& ui);

} // namespace checks
} // namespace brivalo::spesometro_2011
