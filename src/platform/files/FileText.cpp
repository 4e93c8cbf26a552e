#include "platform/files/FileText.h"

#include "platform/text/Cp1252.h"

namespace brivalo::files {

QChar foldToCp1252(QChar c) {
    if (c.isSurrogate())
        return QChar('?');
    if (text::fitsCp1252(QString(c)))
        return c;
    QString base;
    for (QChar part : QString(c).normalized(QString::NormalizationForm_KD))
        if (!part.isMark())
            base.append(part);
    if (base.size() == 1 && text::fitsCp1252(base))
        return base.front();
    return QChar('?');
}

QString foldToCp1252(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane is one character for the reader: one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append(foldToCp1252(text[i]));
    }
    return out;
}

QByteArray toFileBytes(const QString& text) {
    return text::toCp1252(foldToCp1252(text));
}

QString upperCaseAscii(QString text) {
    for (QChar& c : text)
        if (c >= QChar('a') && c <= QChar('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return text;
}

} // namespace brivalo::files
