/*
 * Turns the stored export rules into the lists and switches the export works with.
 * parseSettingList drops one trailing ";", makes every ";" a ",", then walks the text with one
 * index, reading an entry (quoted or bare) and then skipping blanks and one separator. fromRules
 * applies it to the seven list rules and copies or tests the rest.
 */
#include "spesometro_2017/ExportSettings.h"

namespace brivalo::spesometro2017 {
namespace {

// Code points 1 to 32 count as blanks; a NUL (0) does not, so it stays inside a bare entry.
bool isBlankOrControl(QChar c) {
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

// A quoted entry from its opening quote: a doubled quote stands for one; `i` ends after the
// closing quote.
QString quotedEntry(const QString& text, qsizetype& i) {
    QString entry;
    ++i;
    while (i < text.size()) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                entry += '"';
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        entry += text[i++];
    }
    return entry;
}

} // namespace

QStringList parseSettingList(const QString& value) {
    QStringList entries;
    if (value.isEmpty())
        return entries;
    QString text = value;
    if (text.endsWith(';'))
        text.chop(1);
    // The replace also reaches quoted entries, so a ";" written inside quotes comes back as ",".
    text.replace(';', ',');

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlankOrControl(text[i]))
        ++i;
    while (i < n) {
        if (text[i] == '"') {
            entries << quotedEntry(text, i);
        } else {
            const qsizetype start = i;
            while (i < n && !isBlankOrControl(text[i]) && text[i] != ',')
                ++i;
            entries << text.mid(start, i - start);
        }
        while (i < n && isBlankOrControl(text[i]))
            ++i;
        // Two commas in a row make the next pass read a bare entry of length zero: "A,,B" gives A,
        // "", B; "A;;" becomes "A," and gives A, "".
        if (i < n && text[i] == ',') {
            if (i + 1 == n)
                entries << QString(); // a separator at the very end gives an empty last entry
            do
                ++i;
            while (i < n && isBlankOrControl(text[i]));
        }
    }
    return entries;
}

ExportSettings ExportSettings::fromRules(const ExportRules& rules) {
    ExportSettings s;
    s.causaliNoteAddebito = parseSettingList(rules.cauNoteAddebito);
    s.causaliEscluse = parseSettingList(rules.causaliEscluse);
    s.causaliIncluse = parseSettingList(rules.causaliIncluse);
    s.registriEsclusi = parseSettingList(rules.regIvaEsclusi);
    s.codiciIvaRevCharge = parseSettingList(rules.codIvaRevCharge);
    s.codiciIvaSplitPayment = parseSettingList(rules.codiciIvaSplitPayment);
    s.codiciIvaAcquistiIntra = parseSettingList(rules.codiciIvaAcquistiIntra);
    s.inclusionMode = rules.inclusionMode();
    s.tipoAcquistiIntra = rules.tipoAcquistiIntra;
    s.ditteIndividuali = rules.esportaDitteIndividuali == "1";
    return s;
}

} // namespace brivalo::spesometro2017
