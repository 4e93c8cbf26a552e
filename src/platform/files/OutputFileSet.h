#pragma once
// Files written together and put in place together: commit() renames all of them onto
// their final names or none (a failure half way puts back the files that were there
// before), so a reader never finds a mix of a new and an old export. Files not committed
// are removed with the set.

#include "platform/files/OutputFile.h"

#include <memory>
#include <vector>

namespace brivalo::files {

class OutputFileSet {
public:
    OutputFileSet() = default;
    ~OutputFileSet();
    OutputFileSet(const OutputFileSet&) = delete;
    OutputFileSet& operator=(const OutputFileSet&) = delete;

    /// A new file of the set (see OutputFile); the reference lives as long as the set.
    /// Throws FileError (CannotCreate) also when the set already has a file of that path.
    OutputFile& add(const QString& folder, const QString& fileName);
    /// Closes every file and renames them all onto their final names, or none; throws
    /// FileError (WriteFailed) naming the file that failed.
    void commit();
    /// Removes every temporary file.
    void discard();

    int size() const { return int(m_files.size()); }
    OutputFile& at(int index) { return *m_files[size_t(index)]; }

private:
    std::vector<std::unique_ptr<OutputFile>> m_files;
};

} // namespace brivalo::files
