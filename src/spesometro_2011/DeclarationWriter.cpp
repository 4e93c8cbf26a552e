#include "spesometro_2011/DeclarationWriter.h"

#include "archive/ArchiveInsert.h"
#include "archive/tables/SpesometroTables.h"
#include "platform/firebird/Statement.h"
#include "runs/RunError.h"
#include "runs/UnitOfWork.h"
#include "spesometro_2011/StoredValues.h"

#include <algorithm>
#include <vector>

namespace brivalo::spesometro_2011 {

namespace {

// Rows inserted by one statement: one round trip to the archive for as many rows as fit
// the 255 parameters a statement may have.
int rowsPerBlock(const archive::TableDefinition& table) {
    return std::max(1, 255 / int(table.columns.size()));
}

// EXECUTE BLOCK (A0 VARCHAR(4) = ?, ...) AS BEGIN INSERT INTO T(...) VALUES(: A0,...); ... END
// The block's variables are written with a blank after the colon, so that the statement layer
// does not take them for named parameters (a colon followed directly by a name).
QString blockInsertSql(const archive::TableDefinition& table, int rows) {
    QStringList parameters, inserts, names;
    for (const archive::ColumnDefinition& c : table.columns)
        names << c.name;
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        for (size_t column = 0; column < table.columns.size(); ++column) {
            const QString name = QString("A%1").arg(row * int(table.columns.size()) + int(column));
            parameters << name + " " + QString(table.columns[column].sqlType).remove(" NOT NULL") + " = ?";
            values << ": " + name;
        }
        inserts << "INSERT INTO " + table.name + "(" + names.join(",") + ") VALUES(" + values.join(",") +
                       ");";
    }
    return "EXECUTE BLOCK (" + parameters.join(",") + ") AS BEGIN\n" + inserts.join("\n") + "\nEND";
}

} // namespace

// The rows of one table waiting for their block, and the statements that write them.
class DeclarationWriter::Table {
public:
    Table(firebird::Transaction& transaction, const archive::TableDefinition& table, ui::LogSink& log)
        : m_single(transaction, table), m_rows(rowsPerBlock(table)),
          m_block(transaction, blockInsertSql(table, m_rows)), m_columns(int(table.columns.size())),
          m_log(log) {}

    void add(QVariantList values, const Declaration& row) {
        m_pending.push_back({std::move(values), row});
        if (int(m_pending.size()) == m_rows)
            writeBlock();
    }

    void flush() {
        // The last rows, fewer than a block, one at a time.
        for (const Pending& p : m_pending)
            writeOne(p);
        m_pending.clear();
    }

private:
    struct Pending {
        QVariantList values;
        Declaration row;
    };

    void writeBlock() {
        int marker = 0;
        for (const Pending& p : m_pending)
            for (int i = 0; i < m_columns; ++i)
                m_block.bind(marker++, p.values.value(i));
        try {
            m_block.execute();
        } catch (const firebird::Error& e) {
            if (runs::isRunStopping(e))
                throw;
            flush(); // row by row, to name the one the archive refuses
        }
        m_pending.clear();
    }

    void writeOne(const Pending& p) {
        try {
            m_single.execute(p.values);
        } catch (const firebird::Error& e) {
            const QString message = (p.row.tipo == "1" ? "Errore nell'elaborazione del cliente "
                                                       : "Errore nell'elaborazione del fornitore ") +
                                    p.row.counterpartCode;
            m_log.line(message);
            m_log.line(m_single.statementText(p.values));
            m_log.line(" ");
            throw runs::StopRun(message, e.technical(), true);
        }
    }

    archive::ArchiveInsert m_single;
    int m_rows;
    firebird::Statement m_block;
    int m_columns;
    ui::LogSink& m_log;
    std::vector<Pending> m_pending;
};

DeclarationWriter::DeclarationWriter(firebird::Transaction& transaction, const QString& year,
                                     ui::LogSink& log)
    : m_year(year), m_resident(std::make_unique<Table>(transaction, archive::elresfattTable(), log)),
      m_nonResident(std::make_unique<Table>(transaction, archive::elestfattBlTable(), log)) {}

DeclarationWriter::~DeclarationWriter() = default;

void DeclarationWriter::InserimentoElResFatt(const Declaration& row) {
    m_resident->add({m_year, row.tipo, row.progressivo, row.data.isValid() ? QVariant(row.data) : QVariant(),
                     textOrNull(row.codiceFiscale), textOrNull(row.partitaIva),
                     QVariant::fromValue(row.importo), QVariant::fromValue(row.imposta), row.pagamento,
                     row.nFattura},
                    row);
    ++m_residentRows;
}

void DeclarationWriter::InserimentoElEstFatt_BL(const Declaration& row) {
    m_nonResident->add({m_year, row.tipo, row.progressivo,
                        row.data.isValid() ? QVariant(row.data) : QVariant(), textOrNull(row.piEstera),
                        QVariant::fromValue(row.importo), QVariant::fromValue(row.imposta), row.pagamento,
                        row.nFattura},
                       row);
    ++m_nonResidentRows;
}

void DeclarationWriter::flush() {
    m_resident->flush();
    m_nonResident->flush();
}

} // namespace brivalo::spesometro_2011
