/*
 * Computes one document's figures in the constructor, in one pass over its lines: each counted
 * line goes to its side's totals and to a rate-and-nature group. The totals then set the
 * orientation, the amount and each group's signed figures, and typeOf derives the type from them;
 * the getters only return the results.
 */
#include "spesometro_2017/DocumentFigures.h"

#include "spesometro_2017/CounterpartDirectory.h"

namespace brivalo::spesometro2017 {
namespace {

using text::Decimal;

const Decimal kNegligible(1, 3); // 0.001

// A code that comparedText turns empty matches no entry, not even an empty one.
bool inList(const QStringList& list, const QString& code, Qt::CaseSensitivity sensitivity) {
    const QString compared = comparedText(code);
    if (compared.isEmpty())
        return false;
    for (const QString& entry : list)
        if (comparedText(entry).compare(compared, sensitivity) == 0)
            return true;
    return false;
}

Decimal absolute(const Decimal& value) {
    return value < Decimal() ? -value : value;
}

} // namespace

bool DocumentFigures::counts(const VatLine& line, const ExportSettings& settings) {
    if (!line.knownCode)
        return false;
    // A line is dropped only when both hold: its taxable is at most 0.001 and its code is in the
    // split-payment list, compared case-insensitively.
    return !(line.taxable <= kNegligible &&
             inList(settings.codiciIvaSplitPayment, line.vatCode, Qt::CaseInsensitive));
}

DocumentFigures::DocumentFigures(const Document& document, const ExportSettings& settings) {
    Decimal creditTaxable, debitTaxable, creditTax, debitTax;
    for (const VatLine& line : document.lines) {
        if (!counts(line, settings))
            continue;
        RateGroup* group = nullptr;
        for (RateGroup& g : m_groups)
            if (absolute(g.rate - line.rate) < kNegligible && g.nature == line.nature) {
                group = &g;
                break;
            }
        if (!group)
            group = &m_groups.emplace_back(RateGroup{line.rate, line.nature, {}, {}, {}, {}, {}, {}});
        if (line.credit) {
            group->creditTaxable += line.taxable;
            group->creditTax += line.tax;
            creditTaxable += line.taxable;
            creditTax += line.tax;
        } else {
            group->debitTaxable += line.taxable;
            group->debitTax += line.tax;
            debitTaxable += line.taxable;
            debitTax += line.tax;
        }
    }
    m_reversed = document.issued ? creditTaxable < debitTaxable : creditTaxable > debitTaxable;
    const Decimal credit = creditTaxable + creditTax, debit = debitTaxable + debitTax;
    m_amount = document.issued ? credit - debit : debit - credit;
    for (RateGroup& g : m_groups) {
        // Example: an issued document with only a debit line, taxable 50 and tax 11, is reversed
        // (0 < 50), so its amount is 0 - 61 = -61. Here issued != reversed is false, so the group
        // takes debit - credit: taxable 50 and tax 11, which add up to minus the amount.
        const bool creditMinusDebit = document.issued != m_reversed;
        g.taxable = creditMinusDebit ? g.creditTaxable - g.debitTaxable : g.debitTaxable - g.creditTaxable;
        g.tax = creditMinusDebit ? g.creditTax - g.debitTax : g.debitTax - g.creditTax;
    }
    m_type = typeOf(document, settings);
}

QString DocumentFigures::typeOf(const Document& document, const ExportSettings& settings) const {
    QString type = "TD01";
    if (inList(settings.causaliNoteAddebito, document.causale, Qt::CaseInsensitive))
        type = "TD05";
    else if (m_reversed)
        type = "TD04";
    // A reversed document keeps TD04; neither the intra-EU list nor the tags below can override
    // it.
    if (type == "TD04")
        return type;
    if (!settings.tipoAcquistiIntra.isEmpty()) {
        for (const VatLine& line : document.lines)
            if (inList(settings.codiciIvaAcquistiIntra, line.vatCode, Qt::CaseSensitive)) {
                type = settings.tipoAcquistiIntra;
                break;
            }
    }
    // Checked last, so a tag overrides TD05 and the intra-EU type alike.
    if (document.descrizioneSupplementare.contains("<CEBN>"))
        type = "TD10";
    else if (document.descrizioneSupplementare.contains("<CESR>"))
        type = "TD11";
    return type;
}

} // namespace brivalo::spesometro2017
