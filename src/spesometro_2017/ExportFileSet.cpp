/*
 * Validates the folder and the four file names and builds their paths. fullPath joins the folder,
 * given a trailing backslash, with the name; nativePath converts that path for file-system calls,
 * while the messages show the host form.
 */
#include "spesometro_2017/ExportFileSet.h"

#include "platform/text/HostPath.h"

#include <QFileInfo>

namespace brivalo::spesometro2017 {

QString ExportFileSet::label(int kind) {
    // kind must be between 0 and kCount - 1, in Kind order.
    static const char* const labels[kCount] = {"CF-CON", "CF-CLIFOR", "CF-FAT", "CF-FATRIEP"};
    return labels[kind];
}

QString ExportFileSet::fullPath(int kind) const {
    return text::withTrailingBackslash(folder) + names[size_t(kind)];
}

QString ExportFileSet::nativePath(int kind) const {
    return text::nativePath(fullPath(kind));
}

std::optional<CheckFailure> ExportFileSet::checkFolder() const {
    if (folder.isEmpty())
        return CheckFailure{"Impostare un percorso files", ExportField::PercorsoFiles};
    if (!QFileInfo(text::nativePath(folder)).isDir())
        return CheckFailure{"Il percorso\n\"" + folder + "\"\nnon esiste", ExportField::PercorsoFiles};
    return std::nullopt;
}

std::optional<CheckFailure> ExportFileSet::checkName(int kind) const {
    const QString& name = names[size_t(kind)];
    if (name.isEmpty())
        return CheckFailure{"Attenzione: è necessario impostare un Nome file " + label(kind), field(kind)};
    // A name that holds a separator or ":", or that equals "." or "..", would point outside the
    // folder, so it is refused.
    if (name.contains('\\') || name.contains('/') || name.contains(':') || name == "." || name == "..")
        return CheckFailure{"Attenzione: il Nome file " + label(kind) +
                                " deve essere un nome di file, senza cartelle",
                            field(kind)};
    return std::nullopt;
}

std::optional<CheckFailure> ExportFileSet::checkExists(int kind) const {
    // isFile is also false for a directory of that name, so such an entry counts as missing too.
    if (!QFileInfo(nativePath(kind)).isFile())
        return CheckFailure{"Attenzione: il file \"" + fullPath(kind) + "\" non esiste", field(kind)};
    return std::nullopt;
}

} // namespace brivalo::spesometro2017
