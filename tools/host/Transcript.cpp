#include "Transcript.h"

namespace brivalo::host {

void Transcript::line(const QString& text) {
    QString single = text;
    single.replace('\r', ' ').replace('\n', ' ');
    std::lock_guard lock(m_mutex);
    write(single);
    std::fflush(m_stream);
}

void Transcript::block(const QString& header, const QString& prefix, const QStringList& lines) {
    std::lock_guard lock(m_mutex);
    write(header);
    for (QString text : lines) {
        text.replace('\r', ' ').replace('\n', ' ');
        write(prefix + "| " + text);
    }
    std::fflush(m_stream);
}

QString Transcript::quoted(const QString& text) {
    QString out = "\"";
    for (QChar c : text) {
        if (c == '\\' || c == '"')
            out += '\\' + QString(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            continue;
        else
            out += c;
    }
    return out + "\"";
}

void Transcript::write(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fputc('\n', m_stream);
}

} // namespace brivalo::host
