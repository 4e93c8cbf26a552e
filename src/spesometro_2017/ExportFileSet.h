#pragma once
// The four files of the 2017 communication as the export window shows them: the output
// folder and one file name for each of CF_CON, CF_CLIFOR, CF_FAT and CF_FATRIEP, in
// that order; and the checks the export and the mail make on them, each answering the
// warning to show and the box to put the focus on. Paths stay in host form; a file name
// is a name inside the folder, never a path of its own.

#include <QString>
#include <array>
#include <optional>

namespace brivalo::spesometro2017 {

/// The boxes of the export window a check can point at.
enum class ExportField {
    PercorsoFiles,
    NomeFileCfCon,
    NomeFileCfCliFor,
    NomeFileCfFat,
    NomeFileCfFatRiep,
    MailDestinazione,
    Anno,
    Periodo,
    TipoAttivitaContribuente,
    CFDichiarante,
    CodiceCarica,
    TipoAttivitaDichiarante,
    CFIncaricato
};

struct CheckFailure {
    QString message;
    ExportField field;
};

struct ExportFileSet {
    enum Kind { CfCon, CfCliFor, CfFat, CfFatRiep };
    static constexpr int kCount = 4;

    /// The output folder in host form, with or without a trailing backslash.
    QString folder;
    std::array<QString, kCount> names;

    /// "CF-CON", "CF-CLIFOR", "CF-FAT", "CF-FATRIEP".
    static QString label(int kind);
    static ExportField field(int kind) { return ExportField(int(ExportField::NomeFileCfCon) + kind); }
    /// The folder with a trailing backslash followed by the file name, as the user sees it.
    QString fullPath(int kind) const;
    QString nativePath(int kind) const;

    /// "Impostare un percorso files"; "Il percorso", the folder between double quotes and
    /// "non esiste" on three lines.
    std::optional<CheckFailure> checkFolder() const;
    /// "Attenzione: è necessario impostare un Nome file CF-..." when the name is empty;
    /// a warning as well when it is not a plain name (a separator, ":", "." or "..").
    std::optional<CheckFailure> checkName(int kind) const;
    /// "Attenzione: il file " + the full path between double quotes + " non esiste".
    std::optional<CheckFailure> checkExists(int kind) const;
};

} // namespace brivalo::spesometro2017
