#include "spesometro_2011/DeclarationWriter.h"

#include "archive/tables/SpesometroTables.h"
#include "runs/RunError.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro2011 {

DeclarationWriter::DeclarationWriter(firebird::Transaction& transaction, const QString& year,
                                     ui::LogSink& log)
    : m_year(year), m_log(log), m_resident(transaction, archive::elresfattTable()),
      m_nonResident(transaction, archive::elestfattBlTable()) {}

void DeclarationWriter::InserimentoElResFatt(const Declaration& row) {
    write(m_resident,
          {m_year, row.tipo, row.progressivo, row.data.isValid() ? QVariant(row.data) : QVariant(),
           textOrNull(row.codiceFiscale), textOrNull(row.partitaIva), QVariant::fromValue(row.importo),
           QVariant::fromValue(row.imposta), row.pagamento, row.nFattura},
          row);
    ++m_residentRows;
}

void DeclarationWriter::InserimentoElEstFatt_BL(const Declaration& row) {
    write(m_nonResident,
          {m_year, row.tipo, row.progressivo, row.data.isValid() ? QVariant(row.data) : QVariant(),
           textOrNull(row.piEstera), QVariant::fromValue(row.importo), QVariant::fromValue(row.imposta),
           row.pagamento, row.nFattura},
          row);
    ++m_nonResidentRows;
}

void DeclarationWriter::write(archive::ArchiveInsert& insert, const QVariantList& values,
                              const Declaration& row) {
    try {
        insert.execute(values);
    } catch (const firebird::Error& e) {
        const QString message = (row.tipo == "1" ? "Errore nell'elaborazione del cliente "
                                                 : "Errore nell'elaborazione del fornitore ") +
                                row.counterpartCode;
        m_log.line(message);
        m_log.line(insert.statementText(values));
        m_log.line(" ");
        throw runs::StopRun(message, e.technical(), true);
    }
}

} // namespace brivalo::spesometro2011
