#pragma once
// The surname and first name of a natural person taken from the company name of its
// record (ScomponiCognomeNome), guided by its fiscal code: characters 1 to 3 of the code
// come from the surname, 4 to 6 from the first name, and a word "covers" a three-letter
// code when each of the code's letters occurs in it (anywhere, any number of times;
// accented letters count as their base letter).
//
//   two words:   the first must cover the surname code, the second the name code;
//   three words: the first covers the surname code and the second (or the second and the
//                third together) the name code, giving a first name of two words; or else
//                the first two together cover the surname code, giving a surname of two
//                words and the third as first name;
//   otherwise the split fails with the reason, a message for the user.
// Words are separated by runs of blanks, so repeated or leading blanks never give empty
// words. A company name of fewer than two words, a fiscal code whose first six characters
// are not all letters and a name of more than three words cannot be split.

#include <QString>

namespace brivalo::spesometro2017 {

struct NameSplit {
    bool ok = false;
    QString cognome;
    QString nome;
    /// Why it failed, for the summary.
    QString failure;
};

class NameSplitter {
public:
    /// Company name and fiscal code in upper case.
    static NameSplit ScomponiCognomeNome(const QString& ragSoc, const QString& cf);
    /// Whether each letter of `code` occurs in `word` (accents folded).
    static bool covers(const QString& word, const QString& code);
};

/// Letters A to Z of a text, accented letters as their base letter, everything else
/// (blanks, apostrophes, the acute accent the archive stores for them) left out.
QString foldedLetters(const QString& text);

} // namespace brivalo::spesometro2017
