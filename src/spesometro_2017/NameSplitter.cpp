/*
 * Splits a natural person's company name into surname and first name by testing its words against
 * the letters of the fiscal code. covers checks one word against a three-letter code through
 * foldedLetters. ScomponiCognomeNome tries the allowed word groupings in a fixed order and returns
 * the first that fits, or a failure message.
 */
#include "spesometro_2017/NameSplitter.h"

#include <QRegularExpression>
#include <QStringList>

namespace brivalo::spesometro2017 {

// NFD decomposition turns an accented letter into its base letter plus a combining mark, which the
// A to Z filter then drops: "D'ÀVILA" gives "DAVILA".
QString foldedLetters(const QString& text) {
    QString letters;
    for (QChar c : text.normalized(QString::NormalizationForm_D).toUpper())
        if (c >= 'A' && c <= 'Z')
            letters += c;
    return letters;
}

// Only presence is tested, not order or count, so covers("ROSSI", "RSS") is true; an empty code is
// always covered.
bool NameSplitter::covers(const QString& word, const QString& code) {
    const QString letters = foldedLetters(word);
    for (QChar c : code)
        if (!letters.contains(c))
            return false;
    return true;
}

NameSplit NameSplitter::ScomponiCognomeNome(const QString& ragSoc, const QString& cf) {
    NameSplit split;
    const QString quotedName = "\"" + ragSoc + "\"";
    const QString surnameCode = cf.left(3), nameCode = cf.mid(3, 3);
    const QString head = cf.left(6);
    // A code shorter than six characters, or with a digit among its first six, cannot guide the
    // split.
    bool usable = head.size() == 6;
    for (QChar c : head)
        usable = usable && !c.isDigit();
    if (!usable) {
        split.failure = "Il codice fiscale \"" + cf + "\" " +
                        QString::fromUtf8("non è utilizzabile per la separazione di cognome e nome");
        return split;
    }
    const QString surnameFailure =
        QString::fromUtf8("Non è possibile individuare il cognome per il cliente ") + quotedName +
        " utilizzando il codice fiscale \"" + cf + "\"";
    const QString nameFailure = QString::fromUtf8("Non è possibile individuare il nome per il cliente ") +
                                quotedName + " utilizzando il codice fiscale \"" + cf + "\"";

    static const QRegularExpression blanks("\\s+");
    const QStringList words = ragSoc.split(blanks, Qt::SkipEmptyParts);
    if (words.size() > 3) {
        split.failure = "Il cliente " + quotedName +
                        " contiene troppe parole nella ragione sociale per la separazione cognome nome "
                        "automatica. Unire parole del nome o del cognome con trattino";
        return split;
    }
    if (words.size() < 2) {
        split.failure = "Il cliente " + quotedName +
                        " ha meno di due parole nella ragione sociale per la separazione cognome nome "
                        "automatica";
        return split;
    }
    // Two words: "ROSSI MARIO" with a code starting RSSMRA passes, since ROSSI covers RSS and
    // MARIO covers MRA.
    if (words.size() == 2) {
        if (!covers(words[0], surnameCode)) {
            split.failure = surnameFailure;
            return split;
        }
        if (!covers(words[1], nameCode)) {
            split.failure = nameFailure;
            return split;
        }
        return {true, words[0], words[1], {}};
    }
    // "ROSSI MARIA LUISA" with a code starting RSSMLS keeps ROSSI as the surname; MARIA lacks L
    // and S but MARIALUISA covers MLS. In this branch the first name is always both remaining
    // words.
    if (covers(words[0], surnameCode)) {
        if (!covers(words[1], nameCode) && !covers(words[1] + words[2], nameCode)) {
            split.failure = nameFailure;
            return split;
        }
        return {true, words[0], words[1] + " " + words[2], {}};
    }
    // "DE LUCA MARIO" with a code starting DLC: DE lacks L, but DELUCA covers DLC, giving the
    // surname "DE LUCA" and the first name MARIO.
    if (covers(words[0] + words[1], surnameCode))
        return {true, words[0] + " " + words[1], words[2], {}};
    split.failure = surnameFailure;
    return split;
}

} // namespace brivalo::spesometro2017
