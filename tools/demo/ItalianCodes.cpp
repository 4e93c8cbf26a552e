#include "ItalianCodes.h"

#include "archive/FiscalCodeChecks.h"

namespace brivalo::demo {
namespace {

bool isVowel(QChar c) {
    return QString("AEIOU").contains(c);
}

QString letters(const QString& text) {
    QString out;
    for (QChar c : text.toUpper())
        if (c >= 'A' && c <= 'Z')
            out += c;
    return out;
}

QString consonants(const QString& s) {
    QString out;
    for (QChar c : s)
        if (!isVowel(c))
            out += c;
    return out;
}

QString vowels(const QString& s) {
    QString out;
    for (QChar c : s)
        if (isVowel(c))
            out += c;
    return out;
}

QString threeLetters(const QString& s) {
    return (s + "XXX").left(3);
}

} // namespace

QString partitaIva(const QString& sevenDigits, const QString& office) {
    const QString ten = sevenDigits + office;
    return ten + QString::number(archive::partitaIvaCheckDigit(ten));
}

QString codiceFiscale(const QString& surname, const QString& name, bool female, const QDate& birth,
                      const QString& cadastralCode) {
    const QString s = letters(surname), n = letters(name);
    QString code = threeLetters(consonants(s) + vowels(s));
    const QString nc = consonants(n);
    code += nc.size() >= 4 ? QString(nc[0]) + nc[2] + nc[3] : threeLetters(nc + vowels(n));
    code += QString("%1").arg(birth.year() % 100, 2, 10, QChar('0'));
    code += QString("ABCDEHLMPRST")[birth.month() - 1];
    code += QString("%1").arg(birth.day() + (female ? 40 : 0), 2, 10, QChar('0'));
    code += cadastralCode;
    return code + archive::codiceFiscaleCheckCharacter(code);
}

} // namespace brivalo::demo
