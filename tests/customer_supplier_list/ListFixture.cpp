/*
 * Sets up a throwaway company for the customer and supplier list engine tests, plus the helpers
 * that fill it. The constructor copies a once-built empty archive into the temporary folder and
 * connects to it. It then starts the long transaction the engines share and fills the
 * consolidation and export parameters and the two logs. Archive helpers insert rows through their
 * own transactions, each committed before it returns. consolidation() and exporter() build a fresh
 * engine over the shared transaction on every call. The destructor takes things down in reverse
 * order: engines, then the transaction, then the connection.
 */
#include "ListFixture.h"

#include "archive/CompanyArchiveBuilder.h"
#include "customer_supplier_list/EcfLayouts.h"
#include "platform/firebird/Statement.h"
#include "platform/text/Cp1252.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "support/DatabaseRows.h"

#include <QDir>
#include <QFile>

namespace brivalo::customer_supplier_list::testing {

// The literal must parse, because the parse result is dereferenced without a check.
text::Decimal amount(const char* value) {
    return *text::Decimal::parse(QString::fromLatin1(value));
}

Registration sale(const QString& id, const QString& customer, std::vector<Line> lines) {
    Registration r;
    r.id = id;
    r.customer = customer;
    r.lines = std::move(lines);
    return r;
}

Registration purchase(const QString& id, const QString& supplier, std::vector<Line> lines) {
    // Built from sale so that the defaults and lines are shared. The customer is then set to an
    // invalid QVariant, so CODICECLIENTE is written as NULL instead of the empty string that sale
    // stored.
    Registration r = sale(id, QString(), std::move(lines));
    r.customer = QVariant();
    r.supplier = supplier;
    return r;
}

ListFixture::ListFixture() {
    text::applyHostFormat();
    QDir root(m_dir.path());
    root.mkpath("host/Log");
    root.mkpath("export");
    // Every fixture starts from a copy of one empty archive built once per process.
    static const brivalo::testing::TempDir templateDir;
    // The lambda runs once, on the first construction, and the language makes that initialization
    // thread-safe. The template folder is static too, so the archive file outlives every fixture.
    static const QString emptyArchive = [] {
        const QString path = templateDir.file("vuoto.fdb");
        archive::CompanyArchiveBuilder().create(path);
        return path;
    }();
    // Each fixture works on its own copy, so writes in one test reach neither the template nor
    // another test.
    QFile::copy(emptyArchive, archivePath());
    database.connect(archivePath(), {});
    transaction = std::make_unique<firebird::Transaction>(
        database, firebird::TransactionParameters::concurrencyNoWait());
    transaction->start();

    parameters.archivio = text::hostPath(archivePath());
    parameters.binDir = text::hostPath(hostFolder()) + "\\";
    parameters.logConsolidamenti = parameters.binDir + "Log\\Consolidamenti.txt";
    parameters.riconoscimentoCli = "0";
    parameters.siglaCli = "IT";
    parameters.riconoscimentoFor = "0";
    parameters.siglaFor = "IT";
    parameters.causale1 = "GC";

    exportParameters.archivio = parameters.archivio;
    exportParameters.declarant = declarant();

    // The technical log is given the host folder with its trailing backslash.
    m_technicalLog = std::make_unique<environment::TechnicalLog>(parameters.binDir);
    // The acquisition log writes to the consolidation log file and uses memo as its sink. The
    // callback it receives empties the memo's collected lines.
    m_log = std::make_unique<acquisition::AcquisitionLog>(parameters.logConsolidamenti, &memo,
                                                          [this] { memo.lines.clear(); });
}

files::FieldValues ListFixture::declarant() {
    files::FieldValues values;
    // Every declarant key starts as an empty string so each layout field exists. The pairs below
    // then set a few of them.
    for (const QString& key : ecf::declarantKeys())
        values.insert(key, QString());
    const QStringList settings = {"SOGGDITTACF",
                                  "01234560017",
                                  "SOGGDITTAPI",
                                  "01234560017",
                                  "SOGGDITTADENOMINAZIONE",
                                  "Rossi costruzioni srl",
                                  "SOGGDITTACOMUNESEDE",
                                  "Bologna",
                                  "SOGGDITTAPROVINCIASEDE",
                                  "BO",
                                  "INTERMEDIARIOCF",
                                  "RSSMRA70A01A944U",
                                  "INTERMEDIARIOISCRCAF",
                                  "123",
                                  "INTERMEDIARIODATAIMPEGNO",
                                  "15/02/2025"};
    // settings is a flattened list: even indexes are keys and the following odd index is the
    // value.
    for (qsizetype i = 0; i < settings.size(); i += 2)
        values.insert(settings[i], settings[i + 1]);
    return values;
}

ListFixture::~ListFixture() {
    // The engines work on the transaction and the logs, so they are destroyed first. The
    // transaction must end before the connection closes.
    m_consolidation.reset();
    m_exporter.reset();
    transaction.reset();
    database.disconnect();
}

QString ListFixture::exportFolderHost() const {
    return text::hostPath(exportFolder()) + "\\";
}

void ListFixture::add(const Registration& r) {
    // This is a separate, short transaction committed at the end, not the engines' shared one.
    firebird::Transaction tr(database);
    firebird::Statement header(tr,
                               "INSERT INTO PNOTA (CODICEINTERNO, NREGISTRAZIONE, DATAREGISTRAZIONE, "
                               "DATADOCUMENTO, NPROTOCOLLO, CODICECLIENTE, CODICEFORNITORE, CAUSALE, "
                               "DESCRIZIONESUPPLEMENTARE, FLAGCLIFOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // id fills both CODICEINTERNO and NREGISTRAZIONE. Binding is positional, so this order must
    // match the column list above.
    const QVariantList values{r.id,       r.id,       r.registered, r.document,    r.protocol,
                              r.customer, r.supplier, r.causale,    r.description, r.flag};
    for (int i = 0; i < values.size(); ++i)
        header.bind(i, values[i]);
    header.execute();
    firebird::Statement line(tr, "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, DAREAVERE, CODICEIVA, "
                                 "IMPONIBILE, IMPOSTA) VALUES (?, ?, ?, ?, ?, ?)");
    // Line numbers are 1-based strings in vector order: the first line gets "1", the second "2".
    int number = 0;
    for (const Line& l : r.lines) {
        const QVariantList lineValues{
            r.id,      QString::number(++number),         l.side,
            l.vatCode, QVariant::fromValue(l.imponibile), QVariant::fromValue(l.imposta)};
        for (int i = 0; i < lineValues.size(); ++i)
            line.bind(i, lineValues[i]);
        line.execute();
    }
    tr.commit();
}

void ListFixture::addCounterpart(const QString& table, const Counterpart& c) {
    firebird::Transaction tr(database);
    // table is concatenated into the SQL; the only callers pass the fixed names CLIENTI and
    // FORNITO.
    firebird::Statement insert(tr, "INSERT INTO " + table +
                                       " (CODICE, RAGSOC, CF, PI, CODICEPAESE) "
                                       "VALUES (?, ?, ?, ?, ?)");
    // RAGSOC is derived from the code: code C1 gives "Ditta C1".
    const QVariantList values{c.code, "Ditta " + c.code, c.cf, c.pi, c.country};
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i, values[i]);
    insert.execute();
    tr.commit();
}

void ListFixture::addCustomer(const Counterpart& c) {
    addCounterpart("CLIENTI", c);
}

void ListFixture::addSupplier(const Counterpart& c) {
    addCounterpart("FORNITO", c);
}

void ListFixture::addVatCode(const QString& code, const QVariant& classification) {
    firebird::Transaction tr(database);
    firebird::Statement insert(tr, "INSERT INTO CODIVA (CODICE, CLASSIFICAZIONE) VALUES (?, ?)");
    insert.bind(0, code);
    // An invalid classification is bound as is, leaving the code unclassified.
    insert.bind(1, classification);
    insert.execute();
    tr.commit();
}

void ListFixture::addUsualVatCodes() {
    addVatCode("22", "IVA NORMALE");
    addVatCode("NI", "NON IMPONIB");
    addVatCode("ES", "ESENTE");
    addVatCode("NE", "IVA NON ESP");
    addVatCode("EX", "ESCLUSO");
}

void ListFixture::execute(const QString& sql) {
    brivalo::testing::executeCommitted(database, sql);
}

QStringList ListFixture::rows(const QString& sql) {
    return brivalo::testing::queryRows(database, sql);
}

QString ListFixture::scalar(const QString& sql) {
    const QStringList r = rows(sql);
    // Returns the first row only, or an empty string when the query returns nothing. A
    // multi-column row comes back as its "|"-joined text.
    return r.isEmpty() ? QString() : r.first();
}

ConsolidamentoElenchi& ListFixture::consolidation(runs::RunGuard* guard) {
    // Each call replaces and destroys the previous engine, so a reference returned earlier is no
    // longer valid. A null progressSink falls back to the fixture's NoProgress.
    m_consolidation = std::make_unique<ConsolidamentoElenchi>(*transaction, parameters, ui, *m_log,
                                                              progressSink ? *progressSink : progress,
                                                              m_technicalLog.get(), guard);
    // A fixed clock makes the timestamps the engine writes the same on every run.
    m_consolidation->setClock([] { return QDateTime(QDate(2025, 2, 10), QTime(9, 30, 15)); });
    return *m_consolidation;
}

ConsolidationResult ListFixture::consolidate(const QString& year, ConsolidationScope scope) {
    // The end date is built from the year: "2024" gives "31/12/2024".
    return consolidation().Elabora(year, "31/12/" + year, scope);
}

EsportazioneElenchi& ListFixture::exporter() {
    // Like consolidation(), each call replaces the previous exporter.
    m_exporter =
        std::make_unique<EsportazioneElenchi>(*transaction, exportParameters, ui, m_technicalLog.get());
    return *m_exporter;
}

ExportResult ListFixture::exportYear(const QString& year) {
    return exporter().Esporta(year, exportFolderHost());
}

QString ListFixture::ecfPath() const {
    // The file name comes from the declarant's SOGGDITTACF. With the fixture declarant that gives
    // 01234560017_ECF00.ecf in the export folder.
    return exportFolder() + "/" + exportParameters.declarant.value("SOGGDITTACF").toString() + "_ECF00.ecf";
}

QByteArray ListFixture::logBytes() const {
    QFile file(logPath());
    // A missing or unreadable log gives empty bytes instead of failing the test here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString ListFixture::logText() const {
    // The log file is decoded as Windows-1252.
    return text::fromCp1252(logBytes());
}

} // namespace brivalo::customer_supplier_list::testing
