/*
 * Builds a small company archive for the query tool's tests. The archive builder creates only
 * PNOTA, CLIENTI and FORNITO, with primary keys but no host tables or indexes. Raw DDL then adds
 * ARTICOLI, the generator GEN_PROVA and the procedure SVUOTA, whose body empties ARTICOLI. A
 * direct attachment fills every table with a few rows and is closed before the constructor
 * returns. The remaining methods all work from the fixture's native archive path: request() fills
 * the tool's request, session() opens a session on it, and scalar() and execute() pass the path
 * and the SQL to HostFixture's static helpers.
 */
#include "QueryArchive.h"

#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "support/DatabaseRows.h"

#include <QDate>

namespace brivalo::testing {
namespace {

void insert(firebird::Attachment& db, const QString& table, const QStringList& columns,
            const QList<QVariantList>& rows) {
    // Each inner list gives its values in the order of columns.
    insertRows(db, table, columns, rows);
}

QVariant amount(qint64 cents) {
    // Scale 2 turns cents into an amount: 122000 becomes 1220.00, and -12200 becomes -122.00.
    return QVariant::fromValue(text::Decimal(cents, 2));
}

} // namespace

QueryArchive::QueryArchive() {
    archive::CompanyArchiveOptions options;
    options.hostTables = false;
    options.tables = QStringList{"PNOTA", "CLIENTI", "FORNITO"};
    options.indexes = false;
    options.primaryKeys = true;
    // The schema has to exist before the extra DDL and before the inserts below, which write into
    // these tables.
    execute(archive::CompanyArchiveBuilder(options).statements());
    execute(
        {"CREATE TABLE ARTICOLI (CODICE VARCHAR(10), DESCRIZIONE VARCHAR(40), NOTE BLOB SUB_TYPE TEXT, "
         "CONSUMO DECIMAL(15,2), DATA DATE)",
         "CREATE GENERATOR GEN_PROVA",
         "CREATE PROCEDURE SVUOTA RETURNS (X INTEGER) AS BEGIN DELETE FROM ARTICOLI; X = 1; SUSPEND; END"});

    // Opened only after all DDL has run, and closed at the end of the constructor.
    firebird::Attachment db;
    db.connect(m_fixture.nativeArchivePath(), {});
    insert(db, "CLIENTI", {"CODICE", "RAGSOC", "CITTA", "PI"},
           {{"C001", "ROSSI SRL", "CITTA DI CASTELLO", "01234567890"},
            {"C002", "BIANCHI SPA", "ROMA", "09876543210"},
            {"C003", QString::fromUtf8("L´ANGOLO DEL CAFFÈ SNC"), "PERUGIA", "11111111111"}});
    insert(db, "FORNITO", {"CODICE", "RAGSOC", "CITTA"},
           {{"F001", "VERDI SRL", "MILANO"}, {"F002", "NERI SAS", "TORINO"}});
    // The values of each journal row below follow this order; an empty QVariant fills the customer
    // or supplier column that the row does not use.
    const QStringList journal = {
        "CODICEINTERNO", "DATAREGISTRAZIONE", "NREGISTRAZIONE", "CAUSALE",   "DESCRIZIONESUPPLEMENTARE",
        "CODICECLIENTE", "CODICEFORNITORE",   "IMPORTO",        "IMPONIBILE"};
    // Three rows have causale FV (1220.00, 610.00 and 1234567.89), one has FA, and the NC row has
    // negative amounts. The descriptions carry a semicolon, quotes and a CR-LF for the exports to
    // handle.
    insert(db, "PNOTA", journal,
           {{"R1", QDate(2020, 1, 15), "1", "FV", "VENDITA MERCI", "C001", QVariant(), amount(122000),
             amount(100000)},
            {"R2", QDate(2020, 2, 1), "2", "FV", "VENDITA; SERVIZI", "C002", QVariant(), amount(61000),
             amount(50000)},
            {"R3", QDate(2020, 2, 20), "3", "FA", "ACQUISTO \"SPECIALE\"", QVariant(), "F001", amount(24400),
             amount(20000)},
            {"R4", QDate(2020, 3, 5), "4", "FV", "VENDITA\r\nA RATE", "C001", QVariant(), amount(123456789),
             amount(101194090)},
            {"R5", QDate(2020, 3, 31), "5", "NC", "NOTA CREDITO", "C003", QVariant(), amount(-12200),
             amount(-10000)}});
    // CONSUMO values 1.50, 2.50 and 0 let tests see a zero shown empty; the third row has no NOTE.
    insert(db, "ARTICOLI", {"CODICE", "DESCRIZIONE", "NOTE", "CONSUMO", "DATA"},
           {{"A1", "VITE", "Vite in acciaio\r\nper legno", amount(150), QDate(2021, 5, 1)},
            {"A2", "DADO", "Dado esagonale", amount(250), QDate(2021, 6, 1)},
            {"A3", "CHIODO", QVariant(), amount(0), QDate(2022, 1, 10)}});
    db.disconnect();
}

query_tool::QueryToolRequest QueryArchive::request(const QString& table) const {
    query_tool::QueryToolRequest r;
    r.connectionString = m_fixture.nativeArchivePath();
    r.tableName = table;
    // Shows up in the window title as "Query - Ditta: DITTA PROVA".
    r.company = "DITTA PROVA";
    r.hostFolder = m_fixture.hostFolder();
    r.archivePath = m_fixture.archivePath();
    return r;
}

std::unique_ptr<query_tool::QuerySession> QueryArchive::session(const QString& table) const {
    return std::make_unique<query_tool::QuerySession>(request(table));
}

QString QueryArchive::scalar(const QString& sql) const {
    return HostFixture::queryText(m_fixture.nativeArchivePath(), sql);
}

void QueryArchive::execute(const QStringList& statements) const {
    HostFixture::execute(m_fixture.nativeArchivePath(), statements);
}

} // namespace brivalo::testing
