/*
 * Validates partita IVA and codice fiscale strings and returns a FiscalCheck whose message is "OK"
 * or the Italian reason of the first failed step. The two check-value functions compute the
 * expected last digit or letter, and the Controlla functions compare it with the value's own last
 * character. ControllaCodiceFiscale falls back on ControllaPartitaIva when fullCheck is false.
 */
#include "archive/FiscalCodeChecks.h"

#include <array>

namespace brivalo::archive {
namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isUpperLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// Value of a character at an odd position (1st, 3rd, ...) of a codice fiscale: digits
// and letters share the table, "0" like "A", "1" like "B", and so on.
constexpr std::array<int, 26> kOddValues = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                            20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

int oddValue(QChar c) {
    // The index is the digit's or letter's offset. Callers pass only digits and upper-case
    // letters, which keeps it within 0 to 25.
    const int index = isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
    return kOddValues[size_t(index)];
}

// Value at an even position: digits 0 to 9, letters 0 to 25.
int evenValue(QChar c) {
    return isDigit(c) ? c.unicode() - '0' : c.unicode() - 'A';
}

} // namespace

int partitaIvaCheckDigit(const QString& tenDigits) {
    int sum = 0;
    for (int position = 1; position <= 10; ++position) {
        // Odd positions add the digit; even positions add its double, less 9 when that exceeds 9.
        // For 1234567890 the odd digits give 25 and the even ones give 4, 8, 3, 7 and 0, which is
        // 22, so the sum is 47.
        const int digit = tenDigits[position - 1].unicode() - '0';
        if (position % 2 == 1)
            sum += digit;
        else
            sum += digit > 4 ? 2 * digit - 9 : 2 * digit;
    }
    // The outer modulo maps a sum ending in 0 to check digit 0 rather than 10; a sum of 47 gives
    // 3.
    return (10 - sum % 10) % 10;
}

QChar codiceFiscaleCheckCharacter(const QString& fifteen) {
    int sum = 0;
    for (int position = 1; position <= 15; ++position) {
        const QChar c = fifteen[position - 1];
        sum += position % 2 == 1 ? oddValue(c) : evenValue(c);
    }
    // The sum modulo 26 picks a letter counting from A: a sum of 27 gives B.
    return QChar('A' + sum % 26);
}

FiscalCheck ControllaPartitaIva(const QString& value) {
    if (value.size() != 11)
        return {false, "Errore: la partita iva ha lunghezza diversa da 11 caratteri"};

    QString wrongCharacter;
    // The loop does not stop at the first bad character, so the message names the last one.
    for (QChar c : value)
        if (!isDigit(c))
            wrongCharacter = QString("Errore: il carattere '") + c + "' non è corretto nella partita iva.";
    if (!wrongCharacter.isEmpty())
        return {false, wrongCharacter};

    if (partitaIvaCheckDigit(value) != value[10].unicode() - '0')
        return {false, "Errore: c'è una cifra errata nella partita iva"};

    const QString office = value.mid(7, 3);
    // Both sides are three-digit strings, so the text comparison orders them as numbers.
    const bool officeValid = office == "999" || office == "888" || (office >= "001" && office <= "100") ||
                             office == "120" || office == "121";
    if (!officeValid)
        return {false, "C'è un errore nelle ultime quattro cifre della partita iva"};

    // Seven digits compare below "0000001" only when all of them are zero.
    if (value.left(7) < "0000001")
        return {false, "Errore: verificare le cifre della partita iva"};

    return {true, "OK"};
}

FiscalCheck ControllaCodiceFiscale(const QString& value, bool fullCheck) {
    if (!fullCheck) {
        FiscalCheck asVatNumber = ControllaPartitaIva(value);
        if (!asVatNumber.ok)
            asVatNumber.message = "Errore: il codice fiscale interpretato come partita iva è errato";
        return asVatNumber;
    }

    if (value.size() != 16)
        return {false, "Errore: il codice fiscale ha lunghezza diversa da 16 caratteri"};

    QString wrongCharacter;
    for (int i = 0; i < 15; ++i)
        if (!isDigit(value[i]) && !isUpperLetter(value[i]))
            wrongCharacter = QString("Errore: nel codice fiscale il carattere '") + value[i] + "' è errato";
    if (!wrongCharacter.isEmpty())
        return {false, wrongCharacter};

    if (value[15] != codiceFiscaleCheckCharacter(value))
        return {false, "Errore: c'è un carattere errato nel codice fiscale"};

    return {true, "OK"};
}

} // namespace brivalo::archive
