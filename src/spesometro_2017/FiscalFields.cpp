/*
 * Holds the emptiness test, the letter test and the split of a foreign VAT number that the
 * export's checks share.
 */
#include "spesometro_2017/FiscalFields.h"

namespace brivalo::spesometro2017 {
namespace {

bool isLetterAtoZ(QChar c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

bool isEmptyValue(const QString& value) {
    // Only the space counts as blank: a tab makes a value non-empty.
    for (QChar c : value)
        if (c != ' ')
            return false;
    return true;
}

bool StringaContieneLettere(const QString& text) {
    for (QChar c : text.toUpper())
        if (isLetterAtoZ(c))
            return true;
    return false;
}

ForeignVatNumber ScomponiPIEstera(const QString& piEstera) {
    ForeignVatNumber split;
    // "it 12.3" gives country "IT" and number "123"; fewer than two characters leave countryValid
    // false.
    split.country = piEstera.left(2).toUpper();
    split.countryValid =
        split.country.size() == 2 && isLetterAtoZ(split.country[0]) && isLetterAtoZ(split.country[1]);
    for (QChar c : piEstera.mid(2))
        if (c != ' ' && c != '.' && c != '-' && c != '_')
            split.number += c;
    return split;
}

} // namespace brivalo::spesometro2017
