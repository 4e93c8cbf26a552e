#pragma once
// The Italian fiscal code of a person computed from the personal data the agenda archive
// keeps, to make sure an agenda record belongs to a customer before its names are taken.
// Surname and first name count with their letters only, accented letters as their base
// letter, so an apostrophe or an accent never changes the code.

#include <QDate>
#include <QString>

namespace brivalo::spesometro2017 {

struct PersonalData {
    QString cognome;
    QString nome;
    QString sesso; // "M" (any case) or anything else for female
    QDate nascita;
};

class FiscalCodeCalculator {
public:
    /// The 16 characters: surname part, name part, year, month letter, day (plus 40 unless
    /// male), the cadastral code of the place of birth and the check character. "" when
    /// the cadastral code is empty or the birth date invalid.
    static QString compute(const PersonalData& person, const QString& cadastralCode);
    /// Three letters from the surname: its consonants, then its vowels, then "X".
    static QString surnamePart(const QString& cognome);
    /// The same from the first name, whose second consonant is dropped when it has more than three.
    static QString namePart(const QString& nome);
};

} // namespace brivalo::spesometro2017
