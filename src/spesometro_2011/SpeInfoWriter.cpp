/*
 * Writes SPEINFO rows through one INSERT that is prepared once on the given transaction. The
 * INSERT takes its ID from GEN_ID on the SPEINFO generator, and the other values are bound in the
 * table definition's column order, leaving out ID. statementText builds the same INSERT with SQL
 * literals in place of markers, for logging. Both forms take their values from values(), so the
 * row-to-column mapping lives in one place.
 */
#include "spesometro_2011/SpeInfoWriter.h"

#include "archive/ArchiveInsert.h"
#include "archive/tables/SpesometroTables.h"
#include "platform/firebird/Statement.h"
#include "spesometro_2011/BoundSql.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro_2011 {

namespace {

// The columns of the group creation's INSERT after ID, in order.
QStringList writtenColumns() {
    // The position of each item in values() must match this order. A column added to
    // speinfoTable() without a matching value would shift every later value onto the wrong column.
    QStringList names;
    for (const archive::ColumnDefinition& c : archive::speinfoTable().columns)
        if (c.name != "ID")
            names << c.name;
    return names;
}

// `values` is either the marker list or the literal list. GEN_ID(generator,1) advances the
// generator and yields the new value as the row's ID.
QString insertText(const QString& values) {
    return "INSERT INTO SPEINFO (ID," + writtenColumns().join(",") + ")\nVALUES(GEN_ID(" +
           archive::kSpeinfoGenerator + ",1)," + values + ")";
}

// A default-constructed (invalid) QDate is written as NULL rather than as a date.
QVariant dateOrNull(const QDate& date) {
    return date.isValid() ? QVariant(date) : QVariant();
}

} // namespace

SpeInfoWriter::SpeInfoWriter(firebird::Transaction& transaction)
    : m_insert(std::make_unique<firebird::Statement>(
          transaction, insertText(BoundSql::markers(writtenColumns().size())))) {}

SpeInfoWriter::~SpeInfoWriter() = default;

// The first written column always receives "F". Decimals are wrapped with fromValue so that
// binding and sqlLiteral see the Decimal type. nonResidenteBL is stored as the text "1" or "0".
// The customer, supplier and document codes, the identifiers and the BL country code become NULL
// when empty, while the group name and register fields are bound as given.
QVariantList SpeInfoWriter::values(const SpeInfoRow& r) {
    return {QString("F"),
            r.nrGruppo,
            r.nomeGruppo,
            QVariant::fromValue(r.importoTotaleGruppo),
            r.codRegRifGruppo,
            r.codiceRegistrazione,
            r.tipoRegistroIva,
            r.nRegistroIva,
            r.nProtocollo,
            textOrNull(r.codiceCliente),
            textOrNull(r.codiceFornitore),
            textOrNull(r.nDocumento),
            dateOrNull(r.dataDocumento),
            QVariant::fromValue(r.imponibileDocumento),
            r.modalitaPagamento,
            textOrNull(r.piCliente),
            textOrNull(r.cfCliente),
            textOrNull(r.piFornitore),
            textOrNull(r.cfFornitore),
            dateOrNull(r.dataRegistrazione),
            r.ftonc,
            QVariant::fromValue(r.imposta),
            QString(r.nonResidenteBL ? "1" : "0"),
            textOrNull(r.codicePaeseBL),
            textOrNull(r.piEstera)};
}

// Binds by position 0..n-1. The constructor prepared exactly writtenColumns().size() markers,
// which is the length values() must have.
void SpeInfoWriter::InserisciRecordSpeInfo(const SpeInfoRow& row) {
    const QVariantList bound = values(row);
    for (qsizetype i = 0; i < bound.size(); ++i)
        m_insert->bind(int(i), bound[i]);
    m_insert->execute();
}

// Static, so the log text can be built even when no prepared statement exists.
QString SpeInfoWriter::statementText(const SpeInfoRow& row) {
    QStringList literals;
    for (const QVariant& v : values(row))
        literals << archive::sqlLiteral(v);
    return insertText(literals.join(","));
}

} // namespace brivalo::spesometro_2011
