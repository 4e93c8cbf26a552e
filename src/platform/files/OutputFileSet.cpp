#include "platform/files/OutputFileSet.h"

#include "platform/files/FileError.h"
#include "platform/text/HostPath.h"

#include <QList>

namespace brivalo::files {

OutputFileSet::~OutputFileSet() {
    discard();
}

OutputFile& OutputFileSet::add(const QString& folder, const QString& fileName) {
    auto file = std::make_unique<OutputFile>(folder, fileName);
    for (const auto& other : m_files)
        if (other->path() == file->path())
            throw FileError::cannotCreate(text::hostPath(file->path()),
                                          "file già presente nell'esportazione");
    m_files.push_back(std::move(file));
    return *m_files.back();
}

void OutputFileSet::commit() {
    QList<OutputFile*> files;
    for (const auto& file : m_files)
        files.append(file.get());
    OutputFile::install(files);
}

void OutputFileSet::discard() {
    for (const auto& file : m_files)
        file->discard();
}

} // namespace brivalo::files
