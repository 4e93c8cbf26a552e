#include "platform/ini/IniFile.h"

#include "platform/text/Cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace brivalo::ini {
namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString nativePath) : m_path(std::move(nativePath)) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_existed = true;
    QString section;
    for (QByteArray raw : file.readAll().split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line;
        line.text = text::fromCp1252(raw);
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith('[') && trimmed.contains(']')) {
            section = trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
            line.header = true;
        } else if (!trimmed.startsWith(';') && trimmed.contains('=')) {
            line.key = trimmed.left(trimmed.indexOf('=')).trimmed();
        }
        line.section = section;
        m_lines.push_back(line);
    }
    // A final line end leaves one empty line behind; drop it so saving adds none.
    if (!m_lines.empty() && m_lines.back().text.isEmpty())
        m_lines.pop_back();
}

int IniFile::findKey(const QString& section, const QString& key) const {
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        if (!l.header && !l.key.isEmpty() && sameName(l.section, section) && sameName(l.key, key))
            return int(i);
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    const QString& t = m_lines[size_t(i)].text;
    return t.mid(t.indexOf('=') + 1).trimmed();
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Line& l : m_lines)
        if (l.header)
            out << l.section;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    for (const Line& l : m_lines)
        if (!l.header && !l.key.isEmpty() && sameName(l.section, section))
            out << l.key;
    return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    Line line;
    line.text = key + "=" + value;
    line.key = key;
    int i = findKey(section, key);
    if (i >= 0) {
        line.section = m_lines[size_t(i)].section;
        m_lines[size_t(i)] = line;
        return;
    }
    // Insert after the last line of the section, or add the section at the end.
    int last = -1;
    for (size_t j = 0; j < m_lines.size(); ++j)
        if (sameName(m_lines[j].section, section) &&
            (m_lines[j].header || !m_lines[j].text.trimmed().isEmpty()))
            last = int(j);
    if (last < 0) {
        Line header;
        header.text = "[" + section + "]";
        header.section = section;
        header.header = true;
        m_lines.push_back(header);
        line.section = section;
        m_lines.push_back(line);
        return;
    }
    line.section = m_lines[size_t(last)].section;
    m_lines.insert(m_lines.begin() + last + 1, line);
}

bool IniFile::save() const {
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const Line& l : m_lines)
        out += text::toCp1252(l.text) + "\r\n";
    file.write(out);
    return file.commit();
}

} // namespace brivalo::ini
