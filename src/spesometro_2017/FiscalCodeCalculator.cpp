/*
 * Builds a fiscal code in fixed order: three letters each from surname and first name, taken from
 * their folded letters split into consonants and vowels, then the two-digit year, the month
 * letter, the day and the cadastral code, then the check character; anything but 15 letters and
 * digits before the check gives an empty string.
 */
#include "spesometro_2017/FiscalCodeCalculator.h"

#include "archive/FiscalCodeChecks.h"
#include "spesometro_2017/NameSplitter.h"

namespace brivalo::spesometro2017 {
namespace {

bool isVowel(QChar c) {
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

struct Letters {
    QString consonants;
    QString vowels;
};

Letters lettersOf(const QString& text) {
    Letters letters;
    for (QChar c : foldedLetters(text))
        (isVowel(c) ? letters.vowels : letters.consonants) += c;
    return letters;
}

QString threeLetters(const Letters& letters) {
    // Short names are padded: surname "Fo" has consonant F and vowel O, so "FOXXX" cut to three
    // gives "FOX".
    return (letters.consonants.left(3) + letters.vowels + "XXX").left(3);
}

} // namespace

QString FiscalCodeCalculator::surnamePart(const QString& cognome) {
    return threeLetters(lettersOf(cognome));
}

QString FiscalCodeCalculator::namePart(const QString& nome) {
    Letters letters = lettersOf(nome);
    if (letters.consonants.size() > 3)
        letters.consonants.remove(1, 1);
    return threeLetters(letters);
}

QString FiscalCodeCalculator::compute(const PersonalData& person, const QString& cadastralCode) {
    if (cadastralCode.isEmpty() || !person.nascita.isValid())
        return {};
    static const char kMonths[] = "ABCDEHLMPRST";
    // Anything but "M" adds 40, so a woman born on the 5th gets 45.
    const int day = person.nascita.day() + (person.sesso.trimmed().toUpper() == "M" ? 0 : 40);
    const QString fifteen = surnamePart(person.cognome) + namePart(person.nome) +
                            QString("%1").arg(person.nascita.year() % 100, 2, 10, QChar('0')) +
                            QChar(kMonths[person.nascita.month() - 1]) +
                            QString("%1").arg(day, 2, 10, QChar('0')) + cadastralCode.toUpper();
    // A cadastral code of another length or with other characters makes no fiscal code.
    if (fifteen.size() != 15)
        return {};
    for (QChar c : fifteen)
        if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z'))
            return {};
    return fifteen + archive::codiceFiscaleCheckCharacter(fifteen);
}

} // namespace brivalo::spesometro2017
