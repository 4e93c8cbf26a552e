#include "ItalianCodes.h"

namespace brivalo::demo {
namespace {

// Values of the characters at odd positions (1st, 3rd, ...) in the check of the codice
// fiscale, for 0-9 and then A-Z.
constexpr int kOddValues[36] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, // 0-9
                                1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23}; // A-Z

int oddValue(QChar c) {
    return c.isDigit() ? kOddValues[c.unicode() - '0'] : kOddValues[10 + c.unicode() - 'A'];
}
int evenValue(QChar c) {
    return c.isDigit() ? c.unicode() - '0' : c.unicode() - 'A';
}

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

int partitaIvaCheckDigit(const QString& tenDigits) {
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        int d = tenDigits[i].unicode() - '0';
        if (i % 2 == 0) {
            sum += d;
        } else {
            d *= 2;
            sum += d > 9 ? d - 9 : d;
        }
    }
    return (10 - sum % 10) % 10;
}

QString partitaIva(const QString& sevenDigits, const QString& office) {
    const QString ten = sevenDigits + office;
    return ten + QString::number(partitaIvaCheckDigit(ten));
}

QChar codiceFiscaleCheckCharacter(const QString& fifteen) {
    int sum = 0;
    for (int i = 0; i < 15; ++i)
        sum += (i % 2 == 0) ? oddValue(fifteen[i]) : evenValue(fifteen[i]);
    return QChar('A' + sum % 26);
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
    return code + codiceFiscaleCheckCharacter(code);
}

} // namespace brivalo::demo
