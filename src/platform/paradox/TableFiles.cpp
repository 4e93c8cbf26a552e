#include "platform/paradox/TableFiles.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/text/HostPath.h"

#include <QDir>

namespace brivalo::paradox {

TableFiles::TableFiles(const QString& folder, const QString& fileName)
    : m_folder(QDir::cleanPath(text::nativePath(folder))), m_fileName(fileName) {
    if (fileName.isEmpty() || fileName.contains('/') || fileName.contains('\\') || fileName.contains(':') ||
        fileName.startsWith('.'))
        throw ParadoxError::invalidRequest(fileName, QString("Nome di tabella non valido: %1").arg(fileName));
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        m_fileName += ".DB";
    else if (fileName.mid(dot).compare(".DB", Qt::CaseInsensitive) != 0)
        throw ParadoxError::invalidRequest(fileName, QString("Nome di tabella non valido: %1").arg(fileName));
    m_baseName = m_fileName.left(m_fileName.lastIndexOf('.'));
    refresh();
}

void TableFiles::refresh() {
    m_entries = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QString TableFiles::find(const QString& extension) const {
    const QString wanted = m_baseName + extension;
    for (const QString& entry : m_entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return m_folder + '/' + entry;
    return {};
}

QString TableFiles::pathFor(const QString& extension) const {
    const QString existing = find(extension);
    return existing.isEmpty() ? m_folder + '/' + m_baseName + extension : existing;
}

QStringList TableFiles::extensionsStartingWith(const QString& prefix) const {
    QStringList result;
    const QString start = m_baseName + prefix;
    for (const QString& entry : m_entries)
        if (entry.size() > m_baseName.size() && entry.startsWith(start, Qt::CaseInsensitive) &&
            entry.lastIndexOf('.') == m_baseName.size())
            result.append(entry.mid(m_baseName.size()).toUpper());
    return result;
}

} // namespace brivalo::paradox
