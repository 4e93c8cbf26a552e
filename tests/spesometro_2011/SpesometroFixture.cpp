/*
 * Gives each test its own copy of a company archive and the means to fill it and run the
 * spesometro engines on it. A fixed schema archive is built once per build tree and copied into
 * the fixture's folder. The copy is opened with one no-wait concurrency transaction, and the
 * default company settings are written into TABX. Every insert helper commits with
 * commitRetaining, so other attachments on the same file see the rows while the fixture keeps its
 * transaction open; these include the driver processes, OtherUser and archiveRows. The engines are
 * created on demand from settings read back through that transaction, and they are destroyed
 * before the transaction is rolled back.
 */
#include "SpesometroFixture.h"
#include "support/DatabaseRows.h"

#include "archive/CompanyArchiveBuilder.h"
#include "platform/firebird/Statement.h"
#include "platform/text/Cp1252.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace brivalo::spesometro_2011::testing {

using text::Decimal;

// Only for literals known to parse, such as "12.50", since the parse result is dereferenced at
// once.
Decimal dec(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// Keeps every anomaly listing for later checks and answers with whatever the test set in
// anomalyAnswer.
bool ScriptedGroupDialogs::continueAfterAnomaly(const QString&, const QString& listing) {
    anomalies << listing;
    return anomalyAnswer;
}

// Counts every preview. A test's onPreview hook, when set, decides alone; otherwise the group is
// created, and any outcome other than Created is recorded as its message and refuses the group.
bool ScriptedGroupDialogs::previewGroup(GroupPreview& preview) {
    ++previews;
    if (onPreview)
        return onPreview(preview);
    const GroupPreview::Outcome outcome = preview.creaGruppo();
    if (outcome != GroupPreview::Outcome::Created) {
        refusals << GroupPreview::message(outcome);
        return false;
    }
    return true;
}

namespace {

// Building an archive takes seconds (every table's DDL committed in turn), and each test
// runs in a process of its own: the first builds the archive once into the build tree,
// named after its DDL, and every fixture starts from a copy of it.
QString templateArchive() {
    // The lambda runs once per process. Its file name carries the first 12 hex digits of the SHA-1
    // of the whole DDL, so a changed schema gets a new file instead of an old archive.
    static const QString path = [] {
        const QStringList ddl = archive::CompanyArchiveBuilder().statements();
        const QString hash =
            QCryptographicHash::hash(ddl.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
        const QString file = brivalo::testing::buildPath("tests/spesometro_2011/archivio-" + hash + ".fdb");
        if (!QFile::exists(file)) {
            // Builds under a name suffixed with this process id and then renames it. A concurrent
            // process therefore never copies a half-built file, and when the rename fails because
            // the target already exists, only this process's copy is dropped.
            const QString building = file + "." + QString::number(QCoreApplication::applicationPid());
            QFile::remove(building);
            archive::CompanyArchiveBuilder().create(building);
            if (!QFile::rename(building, file)) // another test built it meanwhile
                QFile::remove(building);
        }
        return file;
    }();
    return path;
}

} // namespace

// Creates the host log and export folders before anything can write there. The transaction must be
// started before setting() runs, since every setting goes through execute().
SpesometroFixture::SpesometroFixture() {
    QDir(m_dir.path()).mkpath("host/Log");
    QDir(m_dir.path()).mkpath("ecf");
    QFile::copy(templateArchive(), archivePath());
    database.connect(archivePath(), {});
    transaction = std::make_unique<firebird::Transaction>(
        database, firebird::TransactionParameters::concurrencyNoWait());
    transaction->start();
    m_technical = std::make_unique<environment::TechnicalLog>(text::hostPath(hostFolder()) + "\\");
    const QStringList values = {"ImportoSpesometro",
                                "3000",
                                "NessunaSoglia",
                                "0",
                                "AggregaGruppi",
                                "1",
                                "SiglaFor2",
                                "SC",
                                "RiconoscimentoCli",
                                "0",
                                "SiglaCli",
                                "IT",
                                "AnnoSpesometroDefault",
                                "2024",
                                "PercorsoFileECF",
                                text::hostPath(exportFolder()) + "\\",
                                "SOGGDITTACF",
                                "01234560017",
                                "SOGGDITTAPI",
                                "01234560017",
                                "SOGGDITTADENOMINAZIONE",
                                "Rossi Costruzioni srl",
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
    // The list alternates name and value: i=0 writes ImportoSpesometro=3000, i=2 writes
    // NessunaSoglia=0, and so on.
    for (int i = 0; i < values.size(); i += 2)
        setting(values[i], values[i + 1]);
    // This setting goes into the MEMO column rather than TESTO; tests may overwrite it, as the
    // killed-run test does with "SM;CH;MC".
    setting("RifCliForBL", "SM;CH", true);
}

// The engines and the log are built on *transaction, *m_log and memo, so they are released first.
// The rollback discards only what was done since the last commitRetaining.
SpesometroFixture::~SpesometroFixture() {
    m_consolidation.reset();
    m_groups.reset();
    m_art21.reset();
    m_log.reset();
    if (transaction)
        transaction->rollback();
}

// Deleting first leaves one row per name, so calling it again replaces the value. An empty value
// is stored as NULL, and CODICE comes from the generator.
void SpesometroFixture::setting(const QString& name, const QString& value, bool inMemo) {
    execute("DELETE FROM TABX WHERE NOME=?", {name});
    execute(QString("INSERT INTO TABX (CODICE, NOME, %1) VALUES (GEN_ID(CODICETABXCOUNTER, 1), ?, ?)")
                .arg(inMemo ? "MEMO" : "TESTO"),
            {name, value.isEmpty() ? QVariant() : QVariant(value)});
}

// ensureStarted covers tests that committed the transaction themselves. commitRetaining makes each
// statement visible to other attachments at once without ending the transaction context.
void SpesometroFixture::execute(const QString& sql, const QVariantList& values) {
    transaction->ensureStarted();
    firebird::Statement statement(*transaction, sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.bind(int(i), values[i]);
    statement.execute();
    transaction->commitRetaining();
}

QStringList SpesometroFixture::rows(const QString& sql) {
    return brivalo::testing::queryRows(database, sql);
}

// Static, and opens a separate attachment on any file, so it can read the clean copy or an archive
// another process has just written.
QStringList SpesometroFixture::archiveRows(const QString& archivePath, const QString& sql) {
    firebird::Attachment other;
    other.connect(archivePath, {});
    return brivalo::testing::queryRows(other, sql);
}

// Gives the first row of the result, or an empty string when the query returns no rows.
QString SpesometroFixture::scalar(const QString& sql) {
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.first();
}

// With no technical log path the file name is empty, the open fails and the text is empty; the
// path is stored in host form and converted back to native form here.
QString SpesometroFixture::technicalText() const {
    QFile file(m_technical->path().isEmpty() ? QString() : text::nativePath(m_technical->path()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The acquisition log is read as Windows-1252 text, unlike the technical log, which is read as
// UTF-8.
QString SpesometroFixture::logText() const {
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? text::fromCp1252(file.readAll()) : QString();
}

namespace {

// Empty strings become NULL, so optional subject and registration fields are left NULL rather than
// stored as ''.
QVariant orNull(const QString& value) {
    return value.isEmpty() ? QVariant() : QVariant(value);
}

} // namespace

// Engines are released before the tables they read are emptied. Consolidated output and SPEINFO go
// before the registrations, and the movement lines go before their PNOTA headers.
void SpesometroFixture::clearYear() {
    m_consolidation.reset();
    m_groups.reset();
    m_art21.reset();
    for (const char* table : {"ELRESFATT", "ELESTFATT_BL", "SPEINFO", "PNOTAMOV", "PNOTA"})
        execute(QString("DELETE FROM %1").arg(table));
}

void SpesometroFixture::customer(const Subject& s) {
    execute("INSERT INTO CLIENTI (CODICE, RAGSOC, NAZIONE, CODICEPAESE, PI, CF, PIESTERA, INFO13) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {s.code, "Cliente " + s.code, orNull(s.nazione), orNull(s.codicePaese), orNull(s.pi),
             orNull(s.cf), orNull(s.piEstera), orNull(s.info)});
}

void SpesometroFixture::supplier(const Subject& s) {
    execute("INSERT INTO FORNITO (CODICE, RAGSOC, NAZIONE, CODICEPAESE, PI, CF, PIESTERA, INFO11) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {s.code, "Fornitore " + s.code, orNull(s.nazione), orNull(s.codicePaese), orNull(s.pi),
             orNull(s.cf), orNull(s.piEstera), orNull(s.info)});
}

// A missing number falls back to the internal code, and a missing document to "FT" plus that
// number. IMPORTO is taxable plus VAT.
void SpesometroFixture::add(const Registration& r) {
    const QString number = r.number.isEmpty() ? r.code : r.number;
    execute(
        "INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CAUSALE, DESCRIZIONESUPPLEMENTARE, "
        "NDOCUMENTO, "
        "DATADOCUMENTO, TIPOREGISTROIVA, NREGISTROIVA, NPROTOCOLLO, CODICECLIENTE, CODICEFORNITORE, IMPORTO, "
        "IMPONIBILE, CODICEINTERNO, FLAGCLIFOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {r.date, number, r.causale, orNull(r.description), r.document.isEmpty() ? "FT" + number : r.document,
         r.noDocumentDate ? QVariant() : QVariant(r.date), orNull(r.registerType), orNull(r.registerNumber),
         orNull(r.protocol), orNull(r.customer), orNull(r.supplier), QVariant::fromValue(r.taxable + r.vat),
         QVariant::fromValue(r.taxable), r.code, orNull(r.flagCliFor)});
    // The VAT line and the counterpart's line (no VAT code, so it never counts).
    const bool sale = !r.customer.isEmpty();
    const QString vatSide = (sale != r.creditNote) ? "A" : "D";
    execute(
        "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, CODICEIVA, IMPOSTA, "
        "IMPORTOTOTALE) VALUES (?, '1', '0201000', ?, NULL, NULL, NULL, ?)",
        {r.code, vatSide == "A" ? "D" : "A", QVariant::fromValue(r.taxable + r.vat)});
    execute(
        "INSERT INTO PNOTAMOV (CODICEREGISTRAZIONE, NRIGA, CONTO, DAREAVERE, IMPONIBILE, CODICEIVA, IMPOSTA, "
        "IMPORTOTOTALE) VALUES (?, '2', '0501001', ?, ?, ?, ?, ?)",
        {r.code, vatSide, QVariant::fromValue(r.taxable), orNull(r.vatCode), QVariant::fromValue(r.vat),
         QVariant::fromValue(r.taxable + r.vat)});
}

// ID is always taken from the generator. The other columns follow the map's key order, which is
// sorted, and the values are bound in that same order, so each marker matches its column.
void SpesometroFixture::speinfo(const QVariantMap& values) {
    QStringList columns{"ID"}, markers{"GEN_ID(IDSPEINFOCOUNTER, 1)"};
    QVariantList bound;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        columns << it.key();
        markers << "?";
        bound << it.value();
    }
    execute("INSERT INTO SPEINFO (" + columns.join(",") + ") VALUES (" + markers.join(",") + ")", bound);
}

// Reads the settings through the fixture's own transaction, so values just written by setting()
// are seen. The host folder gets a trailing backslash in host form.
SpesometroSettings SpesometroFixture::settings() {
    transaction->ensureStarted();
    return SpesometroSettings::fromCompanySettings(*transaction, text::hostPath(archivePath()),
                                                   text::hostPath(hostFolder()) + "\\");
}

// The engine refers to *m_log, so it is dropped before the log is replaced. The new log gets a
// callback that empties memo.lines, and the fixed clock makes time stamps written by the run the
// same on every run.
ConsolidamentoSpesometro& SpesometroFixture::consolidation() {
    m_consolidation.reset();
    m_log.reset();
    const SpesometroSettings s = settings();
    m_log = std::make_unique<acquisition::AcquisitionLog>(s.logPath, &memo, [this] { memo.lines.clear(); });
    m_consolidation = std::make_unique<ConsolidamentoSpesometro>(*transaction, s, ui, *m_log, memo, progress,
                                                                 m_technical.get());
    m_consolidation->setClock([] { return QDateTime(QDate(2025, 2, 10), QTime(9, 30, 0)); });
    return *m_consolidation;
}

// Each call builds a new engine from fresh settings, replacing the previous one.
ElaborazioneGruppi& SpesometroFixture::groups() {
    m_groups = std::make_unique<ElaborazioneGruppi>(*transaction, settings(), ui, memo, progress, dialogs,
                                                    m_technical.get());
    return *m_groups;
}

// ensureStarted comes first because the Art21 settings are read through the transaction before the
// engine exists.
EsportazioneArt21& SpesometroFixture::art21() {
    transaction->ensureStarted();
    m_art21 = std::make_unique<EsportazioneArt21>(
        *transaction, Art21Settings::fromCompanySettings(*transaction, text::hostPath(archivePath())), ui,
        m_technical.get());
    return *m_art21;
}

// Groups every kind of registration for the year with the given options.
GroupOutcome SpesometroFixture::groupYear(const QString& year, const GroupOptions& options) {
    return groups().ElabGruppi(year, ElaborazioneGruppi::kTutti, {}, options);
}

// An empty limit means the default end date for that year.
ConsolidationOutcome SpesometroFixture::consolidate(const QString& year, const QString& limit) {
    return consolidation().Elabora(year, limit.isEmpty() ? ConsolidamentoSpesometro::dataFinoAlDefault(year)
                                                         : limit);
}

// Settings are copied from the fixture but used on a second attachment of the same file. Dropping
// the last four characters and appending "Altro.txt" turns a path ending X.txt into XAltro.txt, so
// the two users never share a log file.
OtherUser::OtherUser(SpesometroFixture& f) : m_settings(f.settings()) {
    database.connect(f.archivePath(), {});
    transaction = std::make_unique<firebird::Transaction>(
        database, firebird::TransactionParameters::concurrencyNoWait());
    m_settings.logPath = m_settings.logPath.chopped(4) + "Altro.txt";
    m_log = std::make_unique<acquisition::AcquisitionLog>(m_settings.logPath, &memo);
}

// A new engine for each call on this user's own transaction, with no technical log.
GroupOutcome OtherUser::groupYear(const QString& year) {
    return ElaborazioneGruppi(*transaction, m_settings, ui, memo, progress, dialogs)
        .ElabGruppi(year, ElaborazioneGruppi::kTutti, {}, {});
}

// Like groupYear, a new engine per call; it always consolidates up to the default end date.
ConsolidationOutcome OtherUser::consolidate(const QString& year) {
    return ConsolidamentoSpesometro(*transaction, m_settings, ui, *m_log, memo, progress)
        .Elabora(year, ConsolidamentoSpesometro::dataFinoAlDefault(year));
}

} // namespace brivalo::spesometro_2011::testing
