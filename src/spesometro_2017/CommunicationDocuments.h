#pragma once
// The documents of the period as the CF_FAT and CF_FATRIEP files write them: one document
// for each selected registration made out to a customer (issued, "E") and one for each
// made out to a supplier (received, "R"), in ascending internal code (whole numbers by
// value), each with its counterparty's own fiscal fields and its journal lines (PNOTAMOV)
// in line order, each line with what CODIVA says of its VAT code. Both files are written
// from the same documents, so they cannot disagree on which lines a document has.

#include "platform/text/Decimal.h"
#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/RegistrationSelection.h"

#include <QDate>
#include <QString>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro2017 {

struct VatLine {
    /// CODICEIVA as stored, "" when NULL.
    QString vatCode;
    /// The VAT code exists in CODIVA: only such lines count in the amounts.
    bool knownCode = false;
    /// DAREAVERE exactly "A" (avere); any other value is the debit side (dare).
    bool credit = false;
    text::Decimal taxable; // IMPONIBILE, 0 when NULL
    text::Decimal tax;     // IMPOSTA, 0 when NULL
    text::Decimal rate;    // CODIVA.ALIQUOTA, 0 when NULL
    QString nature;        // CODIVA.CLASSSP2017 unchanged, "" when NULL
};

struct Document {
    /// Made out to a customer ("E"), else to a supplier ("R").
    bool issued = true;
    QString codiceInterno;
    QString causale;
    /// The counterparty's own record (not the subject list's representative).
    FiscalIdentity counterpart;
    QDate dataDocumento;
    QString nDocumento;
    QDate dataRegistrazione;
    QString descrizioneSupplementare;
    std::vector<VatLine> lines;
};

class CommunicationDocuments {
public:
    /// Reads the documents of the selection. Throws firebird::Error.
    static std::vector<Document> read(firebird::Transaction& transaction, const RegistrationSelection& selection);
};

} // namespace brivalo::spesometro2017
