#pragma once
// Writes the SPEINFO rows of the groups (InserisciRecordSpeInfo): a prepared INSERT whose
// ID comes from the generator IDSPEINFOCOUNTER and whose other values are bound, and the
// statement with its values as SQL text for the log when the archive refuses a row.

#include "platform/text/Decimal.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird

namespace brivalo::spesometro_2011 {

/// One row of a group, in the columns the group creation writes.
struct SpeInfoRow {
    QVariant nrGruppo;
    QString nomeGruppo;
    text::Decimal importoTotaleGruppo;
    QString codRegRifGruppo;
    QString codiceRegistrazione;
    QString tipoRegistroIva, nRegistroIva, nProtocollo;
    QString codiceCliente, codiceFornitore; // empty: NULL
    QString nDocumento;
    QDate dataDocumento;
    text::Decimal imponibileDocumento; // without sign
    QString modalitaPagamento;         // "2" or "3"
    QString piCliente, cfCliente, piFornitore, cfFornitore;
    QDate dataRegistrazione;
    QString ftonc;         // "F" or "N"
    text::Decimal imposta; // without sign
    bool nonResidenteBL = false;
    QString codicePaeseBL, piEstera;
};

class SpeInfoWriter {
public:
    /// Prepares the INSERT; throws firebird::Error.
    explicit SpeInfoWriter(firebird::Transaction& transaction);
    ~SpeInfoWriter();

    /// Writes a row; throws firebird::Error.
    void InserisciRecordSpeInfo(const SpeInfoRow& row);
    /// The INSERT with the row's values as literals, for the log.
    static QString statementText(const SpeInfoRow& row);

private:
    static QVariantList values(const SpeInfoRow& row);
    std::unique_ptr<firebird::Statement> m_insert;
};

} // namespace brivalo::spesometro_2011
