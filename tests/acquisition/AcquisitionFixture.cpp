#include "AcquisitionFixture.h"

#include "platform/firebird/Statement.h"
#include "platform/text/Cp1252.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "support/DatabaseRows.h"

#include <QDir>
#include <QFile>

namespace brivalo::acquisition::testing {

namespace {

Row merged(Row base, const Row& overrides) {
    for (auto it = overrides.constBegin(); it != overrides.constEnd(); ++it)
        base[it.key()] = it.value();
    return base;
}

} // namespace

Row registration(const QString& internalCode, const QDate& date, const QString& number,
                 const Row& overrides) {
    return merged({{"CodiceInterno", internalCode},
                   {"DataRegistrazione", date},
                   {"NRegistrazione", number},
                   {"Esercizio", QString::number(date.year())},
                   {"Causale", "FV"},
                   {"DescrizioneSupplementare", "Fattura " + number},
                   {"NDocumento", number},
                   {"DataDocumento", date},
                   {"TipoRegistroIva", "V"},
                   {"NRegistroIva", "1"},
                   {"NProtocollo", number},
                   {"CodiceCliente", "C1"},
                   {"Importo", 122.0},
                   {"Imponibile", 100.0},
                   {"Divisa", "EUR"},
                   {"Cambio", 1.0},
                   {"Pagamento", "RD"},
                   {"NRigaBollato", number}},
                  overrides);
}

Row journalLine(const QString& internalCode, int number, const Row& overrides) {
    return merged({{"CodiceInterno", internalCode},
                   {"NRiga", number},
                   {"Conto", "4010" + QString::number(number)},
                   {"DareAvere", number % 2 ? "D" : "A"},
                   {"Imponibile", 100.0},
                   {"CodiceIva", "22"},
                   {"Imposta", 22.0},
                   {"ImportoTotale", 122.0},
                   {"DescrizioneSupplementare", "riga " + QString::number(number)}},
                  overrides);
}

Row counterpart(const QString& code, const Row& overrides) {
    return merged({{"Codice", code},
                   {"RagSoc", "Ditta " + code},
                   {"Indirizzo", "Via Roma 1"},
                   {"Citta", "Milano"},
                   {"CodicePaese", "IT"},
                   {"Pi", "01234560017"},
                   {"Cf", "RSSMRA85T10A562S"}},
                  overrides);
}

AcquisitionFixture::AcquisitionFixture(bool archiveIndexes) {
    QDir root(m_dir.path());
    root.mkpath("lavoro");
    root.mkpath("host");
    createArchive(archivePath(), archiveIndexes);
    database.connect(archivePath(), {});
    transaction = std::make_unique<firebird::Transaction>(
        database, firebird::TransactionParameters::concurrencyNoWait());
    transaction->start();

    parameters.archivio = text::hostPath(archivePath());
    parameters.directoryDiLavoro = text::hostPath(workingFolder()) + "\\";
    parameters.binDir = text::hostPath(hostFolder()) + "\\";
    parameters.logAcquisizioni = parameters.binDir + "Log\\Acquisizioni.txt";
    parameters.convNull = "0";
    parameters.riconoscimentoCli = "0";
    parameters.siglaCli = "IT";
    parameters.riconoscimentoFor = "0";
    parameters.siglaFor = "IT";
    m_technicalLog = std::make_unique<environment::TechnicalLog>(parameters.binDir);
    m_log =
        std::make_unique<AcquisitionLog>(parameters.logAcquisizioni, &memo, [this] { memo.lines.clear(); });
}

AcquisitionFixture::~AcquisitionFixture() {
    m_engine.reset();
    transaction.reset();
    database.disconnect();
}

AcquisitionEngine& AcquisitionFixture::engine(runs::CommitPolicy policy) {
    m_engine = std::make_unique<AcquisitionEngine>(*transaction, parameters, ui, *m_log,
                                                   progressSink ? *progressSink : progress,
                                                   m_technicalLog.get(), policy);
    return *m_engine;
}

QStringList AcquisitionFixture::rows(const QString& sql) {
    return brivalo::testing::queryRows(database, sql);
}

QString AcquisitionFixture::scalar(const QString& sql) {
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.first();
}

void AcquisitionFixture::execute(const QString& sql) {
    brivalo::testing::executeCommitted(database, sql);
}

QByteArray AcquisitionFixture::logBytes() const {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString AcquisitionFixture::technicalText() const {
    QFile file(hostFolder() + "/Log/Brivalo.log");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return text::fromCp1252(file.readAll());
}

QString AcquisitionFixture::logText() const {
    return text::fromCp1252(logBytes());
}

void AcquisitionFixture::disconnect() {
    m_engine.reset();
    transaction.reset();
    database.disconnect();
}

void AcquisitionFixture::reconnect() {
    database.connect(archivePath(), {});
    transaction = std::make_unique<firebird::Transaction>(
        database, firebird::TransactionParameters::concurrencyNoWait());
    transaction->start();
}

} // namespace brivalo::acquisition::testing
