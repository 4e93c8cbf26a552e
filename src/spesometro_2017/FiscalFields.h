#pragma once
// The two tests the 2017 communication makes on a subject's fiscal fields, and what counts
// as an empty value. A value read from the archive is empty when it is NULL, "" or only
// blanks: every check treats them alike, so that a VAT number stored as "" is no VAT number
// anywhere (a NULL-only test in one place and an empty-only test in another would let a
// subject pass one check and be exported as something else).

#include <QString>

namespace brivalo::spesometro2017 {

/// NULL (read as ""), "" or blanks only.
bool isEmptyValue(const QString& value);

/// The letter test: the text, in upper case, holds one of the letters A to Z. A person's
/// fiscal code passes it; a company's (11 digits) does not.
bool StringaContieneLettere(const QString& text);

/// A foreign VAT number split into its country code and its number.
struct ForeignVatNumber {
    /// The first two characters are both letters A to Z (compared in upper case).
    bool countryValid = false;
    /// The first two characters in upper case.
    QString country;
    /// From the third character on, without blanks, ".", "-" and "_".
    QString number;

    /// The longest number the files take.
    static constexpr int kExportedLength = 12;
};

/// ScomponiPIEstera.
ForeignVatNumber ScomponiPIEstera(const QString& piEstera);

} // namespace brivalo::spesometro2017
