#pragma once
// The figures of one document for the CF_FAT and CF_FATRIEP files, by one rule, so that a
// document's detail rows always add up to its amount:
// 1. A line counts when its VAT code exists in CODIVA, except a line with a split-payment
//    VAT code whose taxable amount is 0.001 or less (the tax that the public body pays
//    straight to the treasury). A counted line adds its taxable amount and its tax, with
//    their signs, to the side of the line (credit when DAREAVERE is "A", else debit).
// 2. Orientation: an issued document whose credit taxable is smaller than its debit
//    taxable, and a received document whose credit taxable is greater than its debit
//    taxable, are reversed (credit notes); any other, equal totals included, is ordinary.
// 3. The amount (CF_FAT) of an issued document is credit taxable + credit tax - debit
//    taxable - debit tax; of a received one, debit - credit. A reversed document thus has
//    a negative amount.
// 4. The groups (CF_FATRIEP): a line joins the first group whose rate differs from its
//    own by less than 0.001 and whose nature is the same, else opens one. A group's
//    taxable and tax are credit - debit (issued) or debit - credit (received), with the
//    sign turned for a reversed document, so they are positive in an ordinary document
//    and in a credit note alike.
// Hence the groups' taxable and tax add up to the amount, or to minus the amount for a
// reversed document.
//
// The document type (CF_FAT): "TD05" for a debit-note causale, else "TD04" for a reversed
// document, else "TD01"; unless it is "TD04", a VAT code of the intra-EU purchase list
// among the registration's codes (each compared whole) gives the prevalent intra-EU type,
// and a "<CEBN>" or "<CESR>" tag in the supplementary description gives "TD10" or "TD11".

#include "platform/text/Decimal.h"
#include "spesometro_2017/CommunicationDocuments.h"
#include "spesometro_2017/ExportSettings.h"

#include <vector>

namespace brivalo::spesometro2017 {

struct RateGroup {
    text::Decimal rate;
    QString nature;
    text::Decimal creditTaxable;
    text::Decimal debitTaxable;
    text::Decimal creditTax;
    text::Decimal debitTax;
    /// As written: oriented by the document (see above).
    text::Decimal taxable;
    text::Decimal tax;
};

class DocumentFigures {
public:
    DocumentFigures(const Document& document, const ExportSettings& settings);

    bool reversed() const { return m_reversed; }
    /// CF_FAT field 16.
    const text::Decimal& amount() const { return m_amount; }
    /// CF_FAT field 11.
    const QString& documentType() const { return m_type; }
    /// The CF_FATRIEP records, in the order of each group's first line; none when no line counts.
    const std::vector<RateGroup>& groups() const { return m_groups; }

    /// Whether a line counts in the amounts (rule 1).
    static bool counts(const VatLine& line, const ExportSettings& settings);

private:
    QString typeOf(const Document& document, const ExportSettings& settings) const;

    bool m_reversed = false;
    text::Decimal m_amount;
    QString m_type;
    std::vector<RateGroup> m_groups;
};

} // namespace brivalo::spesometro2017
