/*
 * Builds a deterministic benchmark archive. It creates an empty Firebird database, switches it to
 * asynchronous page writes, and adds the journal table (plus the customer table when customers are
 * requested) with primary keys but no other indexes. It then fills the tables inside one
 * transaction and commits once. Every row value comes from a Mersenne Twister with a fixed seed,
 * so the same arguments produce the same rows.
 */
#include "JournalArchive.h"

#include "archive/CompanyArchiveBuilder.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"

#include <QDate>
#include <QProcess>

#include <random>

namespace brivalo::bench {

namespace {
// Sales and purchases name customers and suppliers among this many codes.
constexpr int kCounterpartCodes = 3000;
} // namespace

void createJournalArchive(const QString& path, qint64 rows, int customers) {
    {
        // The block ends the creating attachment before gfix and the working connection below open
        // the file.
        firebird::Attachment db;
        db.create(path, {});
    }
    // Page writes need not reach the disk one by one while the benchmark fills the tables.
    QProcess::execute("gfix", {"-write", "async", path});
    firebird::Attachment db;
    db.connect(path, {});
    archive::CompanyArchiveOptions options;
    // CLIENTI exists only when customers are requested, which is why its inserts below sit in the
    // same condition.
    options.tables = customers > 0 ? QStringList{"PNOTA", "CLIENTI"} : QStringList{"PNOTA"};
    options.indexes = false;
    options.primaryKeys = true;
    archive::CompanyArchiveBuilder(options).addTo(db);
    const archive::TableDefinition& pnota = archive::pnotaTable();

    firebird::Transaction tr(db);
    if (customers > 0) {
        firebird::Statement insert(tr, "INSERT INTO CLIENTI (CODICE, RAGSOC, CITTA) VALUES (?, ?, ?)");
        const QString cities[] = {"ROMA", "MILANO", "NAPOLI", "TORINO", "CITTA DI CASTELLO"};
        for (int i = 0; i < customers; ++i) {
            // Codes are five digits, zero padded; for example, customer 42 becomes "C00042".
            insert.bind(0, QString("C%1").arg(i, 5, 10, QChar('0')));
            insert.bind(1, QString("CLIENTE %1 SRL").arg(i));
            // Cities repeat every five customers.
            insert.bind(2, cities[i % 5]);
            insert.execute();
        }
    }
    firebird::Statement insert(tr, pnota.insertSql());
    // The fixed seed makes every run draw the same sequence, and therefore the same dates, amounts
    // and codes.
    std::mt19937 random(7);
    const QString descriptions[] = {"FATTURA DI VENDITA", "ACQUISTO MERCI", "NOTA DI CREDITO *VAR AP*",
                                    "PAGAMENTO FORNITORE", "SPESE BANCARIE L´ISTITUTO"};
    for (qint64 i = 0; i < rows; ++i) {
        // The offset runs from 0 to 2499 days after 1 January 2018.
        const QDate date = QDate(2018, 1, 1).addDays(int(random() % 2500));
        const bool sale = random() % 2;
        // For example, taxable 12345 gives a total of 12345 * 122 / 100 = 15060, with the integer
        // division dropping the remainder.
        const qint64 taxable = qint64(random() % 10000000);
        // Values are bound by position, so this order must match the placeholders of
        // pnota.insertSql().
        const QVariantList values = {
            date,
            QString::number(i % 9000 + 1),
            QString::number(date.year()),
            sale ? "FV" : "FA",
            descriptions[random() % 5],
            QString("%1/%2").arg(random() % 5000).arg(date.year()),
            date.addDays(-int(random() % 30)),
            sale ? "V" : "A",
            "1",
            QString::number(i % 7000 + 1),
            sale ? QString("C%1").arg(random() % kCounterpartCodes, 5, 10, QChar('0')) : QString(),
            sale ? QString() : QString("F%1").arg(random() % kCounterpartCodes, 5, 10, QChar('0')),
            QVariant::fromValue(text::Decimal(taxable * 122 / 100, 2)),
            QVariant::fromValue(text::Decimal(taxable, 2)),
            "EUR",
            QVariant::fromValue(text::Decimal(1000, 3)),
            "RB30",
            QString::number(i + 1),
            QString("R%1").arg(i + 1, 9, 10, QChar('0')),
            "0"};
        for (int p = 0; p < values.size(); ++p)
            insert.bind(p, values[p]);
        insert.execute();
    }
    // A single commit covers the customers and all the journal rows.
    tr.commit();
}

} // namespace brivalo::bench
