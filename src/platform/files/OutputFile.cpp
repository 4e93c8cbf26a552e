#include "platform/files/OutputFile.h"

#include "platform/files/FileError.h"
#include "platform/text/HostPath.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace brivalo::files {
namespace {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (QChar c : name)
        if (c == '/' || c == '\\' || c == ':' || c.unicode() < 0x20)
            return false;
    return true;
}

/// "<path>.<six letters or digits><suffix>", a name beside the file that nothing uses yet.
QString freeSibling(const QString& path, const QString& suffix) {
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (;;) {
        QString candidate = path + '.';
        for (int i = 0; i < 6; ++i)
            candidate.append(QChar(kAlphabet[QRandomGenerator::global()->bounded(36)]));
        candidate += suffix;
        if (!QFileInfo(candidate).exists() && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

/// Renames `from` onto `to` (which must not exist); the system's text when it fails.
QString renameFile(const QString& from, const QString& to) {
    QFile file(from);
    return file.rename(to) ? QString() : QString("%1 -> %2: %3").arg(from, to, file.errorString());
}

/// Pushes the file's bytes to the disk, so a crash after the rename cannot leave an empty file.
bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

OutputFile::OutputFile(const QString& folder, const QString& fileName) : m_fileName(fileName) {
    const QString nativeFolder = QDir::cleanPath(text::nativePath(folder));
    m_path = nativeFolder + '/' + fileName;
    if (!isPlainFileName(fileName))
        throw FileError::cannotCreate(text::hostPath(m_path), "nome di file non valido");
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary.setFileName(freeSibling(m_path, ".tmp"));
        // The file keeps its own buffer (see write()): the device's would copy every byte once more.
        if (m_temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return;
        if (!QFileInfo(m_temporary.fileName()).exists()) // not a race for the name: a real failure
            break;
    }
    const QString why = m_temporary.errorString();
    m_temporary.setFileName(QString());
    throw FileError::cannotCreate(text::hostPath(m_path), why);
}

OutputFile::~OutputFile() {
    discard();
}

QString OutputFile::temporaryPath() const {
    return m_committed ? QString() : m_temporary.fileName();
}

void OutputFile::write(QByteArrayView bytes) {
    // Small writes (a record) gather in the buffer and reach the system a chunk at a time.
    if (bytes.size() < kChunkSize) {
        char* const room = appendRoom(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(room, bytes.data(), size_t(bytes.size()));
        return;
    }
    // A write as large as a chunk goes straight to the system after what was gathered.
    checkOpen();
    if (!m_pending.isEmpty())
        writePending();
    writeThrough(bytes);
    m_size += bytes.size();
}

void OutputFile::checkOpen() const {
    if (!m_temporary.isOpen())
        throw FileError::writeFailed(m_fileName, "scrittura su un file già chiuso: " + m_path);
}

char* OutputFile::appendRoom(qsizetype size) {
    checkOpen();
    if (!m_pending.isEmpty() && m_pending.size() + size > kChunkSize)
        writePending();
    if (m_pending.capacity() < std::max(kChunkSize, size))
        m_pending.reserve(std::max(kChunkSize, size));
    const qsizetype at = m_pending.size();
    m_pending.resize(at + size);
    m_size += size;
    return m_pending.data() + at;
}

void OutputFile::takeBack(qsizetype size) {
    m_pending.chop(size);
    m_size -= size;
}

void OutputFile::writePending() {
    writeThrough(m_pending);
    m_pending.resize(0); // keeps the buffer for the next chunk
}

void OutputFile::writeThrough(QByteArrayView bytes) {
    if (m_temporary.write(bytes.data(), bytes.size()) != bytes.size())
        throw FileError::writeFailed(m_fileName, m_temporary.fileName() + ": " + m_temporary.errorString());
}

void OutputFile::close() {
    if (!m_temporary.isOpen())
        throw FileError::writeFailed(m_fileName, "file già chiuso: " + m_path);
    if (!m_pending.isEmpty())
        writePending();
    const bool written = m_temporary.flush() && syncToDisk(m_temporary);
    const QString why = m_temporary.errorString();
    m_temporary.close();
    if (!written || m_temporary.error() != QFileDevice::NoError)
        throw FileError::writeFailed(m_fileName, m_temporary.fileName() + ": " + why);
}

void OutputFile::commit() {
    install({this});
}

void OutputFile::discard() {
    if (m_committed)
        return;
    m_pending.clear();
    if (m_temporary.isOpen())
        m_temporary.close();
    if (!m_temporary.fileName().isEmpty())
        QFile::remove(m_temporary.fileName());
    m_temporary.setFileName(QString());
}

void OutputFile::install(const QList<OutputFile*>& files) {
    try {
        for (OutputFile* file : files)
            file->close();
    } catch (...) {
        for (OutputFile* file : files)
            file->discard();
        throw;
    }
    struct Step {
        OutputFile* file;
        QString backup; ///< where the file that had the final name went, empty when none
        bool placed = false;
    };
    QList<Step> steps;
    auto undo = [&](const OutputFile* failed, const QString& why) {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            if (it->placed)
                QFile::remove(it->file->m_path);
            if (!it->backup.isEmpty())
                renameFile(it->backup, it->file->m_path);
        }
        for (OutputFile* file : files)
            file->discard();
        throw FileError::writeFailed(failed->m_fileName, why);
    };
    for (OutputFile* file : files) {
        steps.append({file, QString()});
        const QFileInfo target(file->m_path);
        if (target.isDir())
            undo(file, file->m_path + ": esiste una cartella con questo nome");
        if (target.exists() || target.isSymLink()) {
            steps.back().backup = freeSibling(file->m_path, ".bak");
            if (const QString why = renameFile(file->m_path, steps.back().backup); !why.isEmpty()) {
                steps.back().backup.clear();
                undo(file, why);
            }
        }
        if (const QString why = renameFile(file->m_temporary.fileName(), file->m_path); !why.isEmpty())
            undo(file, why);
        steps.back().placed = true;
    }
    for (const Step& step : steps) {
        if (!step.backup.isEmpty())
            QFile::remove(step.backup);
        step.file->m_committed = true;
    }
}

} // namespace brivalo::files
