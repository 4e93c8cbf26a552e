#pragma once
// One file the office receives, written under a temporary name in its target folder
// ("<name>.XXXXXX.tmp") and renamed onto its final name only when complete, so a failure
// never leaves a partial or empty file under that name: an existing file of the same name
// stays as it was until commit() replaces it. Without commit() (an exception, an early
// return) the destructor removes the temporary file. Several files that belong together
// are committed all or none by OutputFileSet.
//
// Errors are FileError: CannotCreate from the constructor, WriteFailed from write() and
// commit(). The file name is a plain name: outside input in it never leads outside the folder.

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace brivalo::files {

class OutputFile {
public:
    /// `folder` in host form ("C:\ECF\") or native form; `fileName` a plain name without
    /// separators ("RSSMRA85T10A562S_ECF00.ecf"). Creates the temporary file at once, so a
    /// missing or read-only folder is reported before any work is done.
    OutputFile(const QString& folder, const QString& fileName);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Appends bytes to the temporary file (they reach it at the latest on commit()).
    void write(QByteArrayView bytes);
    /// Room for `size` more bytes at the end of the file, which the caller fills before any
    /// other call: writers that build their records in place copy nothing. The bytes count as
    /// written; takeBack() gives back those of a record that turned out wrong.
    char* appendRoom(qsizetype size);
    /// Gives back the last `size` bytes of the last appendRoom().
    void takeBack(qsizetype size);
    /// Closes the temporary file and renames it onto the final name, replacing a file there.
    void commit();
    /// Removes the temporary file; the final name is left as it was.
    void discard();

    const QString& fileName() const { return m_fileName; }
    /// The final path, native form.
    const QString& path() const { return m_path; }
    /// The temporary path, native form (empty once committed or discarded).
    QString temporaryPath() const;
    qint64 size() const { return m_size; }
    bool isCommitted() const { return m_committed; }

private:
    friend class OutputFileSet;
    /// Flushes and closes the temporary file; throws WriteFailed.
    void close();
    /// Installs closed files onto their final names, all or none.
    static void install(const QList<OutputFile*>& files);

    /// Throws WriteFailed when the file was already closed.
    void checkOpen() const;
    /// Writes the gathered bytes to the temporary file; throws WriteFailed.
    void writePending();
    void writeThrough(QByteArrayView bytes);

    /// Bytes gathered before a write to the system: most files go in one call, and the sync
    /// on commit finishes a file written in a few large writes sooner than in many small ones.
    static constexpr qsizetype kChunkSize = 1024 * 1024;

    QString m_fileName;
    QString m_path;
    QFile m_temporary;
    QByteArray m_pending;
    qint64 m_size = 0;
    bool m_committed = false;
};

} // namespace brivalo::files
