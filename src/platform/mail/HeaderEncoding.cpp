#include "platform/mail/HeaderEncoding.h"

namespace brivalo::mail {
namespace {

// RFC 2047: a line holding encoded words is at most 76 characters. 39 bytes of text
// make 52 base64 characters, a word of 64 with "=?UTF-8?B?" and "?=", which leaves room
// for the header's name on the first line.
constexpr qsizetype kBytesPerWord = 39;
// RFC 5322 recommends lines of at most 78 characters.
constexpr qsizetype kLineLength = 78;

QString withoutControls(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = ' ';
    return out;
}

bool printableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Encoded words of at most kBytesPerWord bytes each, cut between whole characters, one per folded line.
QByteArray encodedWords(const QString& text) {
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        // One character: a surrogate pair stays together.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > kBytesPerWord) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& word : words) {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

QByteArray quotedString(const QString& text) {
    QByteArray out = "\"";
    for (QChar c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += char(c.unicode());
    }
    return out + "\"";
}

} // namespace

QByteArray encodeHeaderText(const QString& headerName, const QString& text) {
    const QString clean = withoutControls(text);
    if (printableAscii(clean) && !clean.contains("=?") && headerName.size() + 2 + clean.size() <= kLineLength)
        return clean.toLatin1();
    return encodedWords(clean);
}

QByteArray encodeMailbox(const MailAddress& mailbox) {
    const QByteArray address = "<" + mailbox.address.toUtf8() + ">";
    const QString name = withoutControls(mailbox.displayName).trimmed();
    if (name.isEmpty())
        return mailbox.address.toUtf8();
    if (printableAscii(name) && !name.contains("=?"))
        return quotedString(name) + " " + address;
    return encodedWords(name) + " " + address;
}

QByteArray encodeMailboxList(const QList<MailAddress>& mailboxes) {
    QByteArray out;
    for (const MailAddress& mailbox : mailboxes) {
        if (!out.isEmpty())
            out += ",\r\n ";
        out += encodeMailbox(mailbox);
    }
    return out;
}

QByteArray attachmentDisposition(const QString& fileName) {
    const QString name = withoutControls(fileName);
    if (printableAscii(name))
        return "Content-Disposition: attachment; filename=" + quotedString(name);
    const QByteArray extended = name.toUtf8().toPercentEncoding();
    return "Content-Disposition: attachment; filename*=UTF-8''" + extended + ";\r\n filename=\"" +
           encodedWords(name).replace("\r\n ", " ") + "\"";
}

} // namespace brivalo::mail
