#pragma once
// Writes the rows of a consolidated year: one ELRESFATT row per declared resident
// registration or group (InserimentoElResFatt), one ELESTFATT_BL row per declared
// non-resident one (InserimentoElEstFatt_BL), with their values bound. Rows go to the
// archive a block at a time (one statement inserts a few dozen), and flush() writes what
// is left. A row the archive refuses writes to the log "Errore nell'elaborazione del
// cliente " (or "del fornitore ") + the counterpart's code, the statement with its values
// and a blank line, and stops the run (StopRun): the run is rolled back whole.

#include "platform/text/Decimal.h"
#include "platform/ui/UserInterface.h"

#include <QDate>
#include <QString>
#include <memory>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2011 {

/// One declared row: a registration, or a group through its reference registration.
struct Declaration {
    QString tipo;          // "1" customer, "2" supplier
    QString progressivo;   // NREGISTRAZIONE
    QDate data;            // DATAREGISTRAZIONE
    QString codiceFiscale; // resident rows
    QString partitaIva;    // resident rows
    QString piEstera;      // quadro BL rows
    text::Decimal importo;
    text::Decimal imposta;
    int pagamento = 1;       // 1 single registration; the group's payment mode
    QString nFattura;        // NDOCUMENTO
    QString counterpartCode; // the customer's (TIPO 1) or supplier's code, for the messages
};

class DeclarationWriter {
public:
    /// Prepares the statements; throws firebird::Error.
    DeclarationWriter(firebird::Transaction& transaction, const QString& year, ui::LogSink& log);
    ~DeclarationWriter();

    void InserimentoElResFatt(const Declaration& row);
    void InserimentoElEstFatt_BL(const Declaration& row);
    /// Writes the rows still waiting for their block (before the run commits).
    void flush();

    /// The rows written so far to each table.
    qint64 residentRows() const { return m_residentRows; }
    qint64 nonResidentRows() const { return m_nonResidentRows; }

private:
    class Table;

    QString m_year;
    std::unique_ptr<Table> m_resident;
    std::unique_ptr<Table> m_nonResident;
    qint64 m_residentRows = 0;
    qint64 m_nonResidentRows = 0;
};

} // namespace brivalo::spesometro_2011
