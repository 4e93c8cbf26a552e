#include "platform/mail/MailAddress.h"

namespace brivalo::mail {
namespace {

bool forbiddenInAddress(QChar c) {
    return c.unicode() <= 0x20 || c.unicode() == 0x7f || QStringLiteral("<>()[]\\,;:\"").contains(c) ||
           c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

QString unquoted(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
        QString inner;
        const QString body = name.mid(1, name.size() - 2);
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] == '\\' && i + 1 < body.size())
                ++i;
            inner += body[i];
        }
        return inner;
    }
    return name;
}

} // namespace

bool isValidAddress(const QString& address) {
    const qsizetype at = address.lastIndexOf('@');
    if (at <= 0 || at == address.size() - 1)
        return false;
    for (QChar c : address)
        if (forbiddenInAddress(c))
            return false;
    const QString local = address.left(at);
    if (local.contains('@'))
        return false;
    const QStringList labels = address.mid(at + 1).split('.');
    for (const QString& label : labels)
        if (label.isEmpty())
            return false;
    return true;
}

std::optional<MailAddress> parseMailbox(const QString& text) {
    const QString entry = text.trimmed();
    for (QChar c : entry)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    const qsizetype open = entry.lastIndexOf('<');
    if (open >= 0) {
        if (!entry.endsWith('>'))
            return std::nullopt;
        const QString address = entry.mid(open + 1, entry.size() - open - 2).trimmed();
        if (!isValidAddress(address))
            return std::nullopt;
        return MailAddress{unquoted(entry.left(open)), address};
    }
    if (!isValidAddress(entry))
        return std::nullopt;
    return MailAddress{QString(), entry};
}

AddressList parseAddressList(const QString& text) {
    QStringList entries;
    QString current;
    bool inQuotes = false;
    bool inBrackets = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes && c == '\\' && i + 1 < text.size()) {
            current += c;
            current += text[++i];
            continue;
        }
        if (c == '"' && !inBrackets)
            inQuotes = !inQuotes;
        else if (c == '<' && !inQuotes)
            inBrackets = true;
        else if (c == '>' && !inQuotes)
            inBrackets = false;
        if ((c == ',' || c == ';') && !inQuotes && !inBrackets) {
            entries << current;
            current.clear();
        } else {
            current += c;
        }
    }
    entries << current;

    AddressList list;
    for (const QString& entry : entries) {
        if (entry.trimmed().isEmpty())
            continue;
        if (const auto mailbox = parseMailbox(entry))
            list.addresses << *mailbox;
        else
            list.invalid << entry.trimmed();
    }
    return list;
}

} // namespace brivalo::mail
