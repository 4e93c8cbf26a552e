// The tables acquisitions on a demo company after its journal: the VAT codes with the
// natures the host keeps, the chart of accounts and the causali, the agenda's names; each
// run a second time (nothing doubled, nothing lost), and a damaged source table that leaves
// the archive as it was.
#include "DemoInstallation.h"
#include "acquisition/AcquisitionEngine.h"
#include "acquisition/AcquisitionLog.h"
#include "acquisition/NaturalPersonsIntegration.h"
#include "acquisition/OtherTablesAcquisition.h"
#include "acquisition/VatCodeAcquisition.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;

namespace {

// DemoCompany builds a one-company demo installation with 400 registrations in a temporary folder
// and connects to its first archive. It wires the parameters, log and engine to one long-lived
// concurrency/no-wait transaction. Members are constructed in declaration order, and the engine is
// built last because it keeps the transaction, ui, log and progress it is given.
class DemoCompany {
public:
    DemoCompany() {
        demo::DemoOptions options;
        options.output = dir.file("demo");
        options.registrations = 400;
        options.companies = 1;
        summary = demo::DemoInstallation::create(options);
        database.connect(summary.archives.first(), {});
        transaction = std::make_unique<firebird::Transaction>(
            database, firebird::TransactionParameters::concurrencyNoWait());
        // The parameters are read from the company settings through the engine's transaction. The
        // working and host folders are passed in host path form, each with a backslash appended.
        parameters = AcquisitionParameters::fromCompanySettings(
            *transaction, text::hostPath(summary.archives.first()),
            text::hostPath(summary.workingFolders.first()) + "\\", text::hostPath(summary.hostFolder) + "\\");
        // The acquisition log writes to the file named by parameters.logAcquisizioni and also
        // collects its lines in memo, which the checks read.
        log = std::make_unique<AcquisitionLog>(parameters.logAcquisizioni, &memo);
        engine = std::make_unique<AcquisitionEngine>(*transaction, parameters, ui, *log, progress);
    }
    // The engine is released before the transaction, and the transaction before the disconnect.
    // This order ends the work on the attachment before it is closed, ahead of the remaining
    // members' own destruction.
    ~DemoCompany() {
        engine.reset();
        transaction.reset();
        database.disconnect();
    }
    // Runs a scalar query in a transaction of its own, separate from the engine's, and returns the
    // value as text. For example, a COUNT(*) comes back as "10".
    QString text(const QString& sql) {
        firebird::Transaction tr(database);
        return text::valueToText(firebird::Statement(tr, sql).scalar());
    }
    // Counts the records of a Paradox source table under the first working folder. These counts
    // are the expected row counts of the archive tables after acquisition.
    qint64 sourceRows(const QString& folder, const QString& file) {
        return paradox::ParadoxTable::open(summary.workingFolders.first() + "/" + folder, file).recordCount();
    }

    brivalo::testing::TempDir dir;
    demo::DemoSummary summary;
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;
    AcquisitionParameters parameters;
    ui::ScriptedUserInterface ui;
    ui::CollectingLog memo;
    ui::NoProgress progress;
    std::unique_ptr<AcquisitionLog> log;
    std::unique_ptr<AcquisitionEngine> engine;
};

} // namespace

TEST(DemoTables, EveryTableAcquiredTwiceFromTheDemoAndADamagedOneChangesNothing) {
    DemoCompany d;
    // Acquires everything for 2024 first, so the archive holds the journal before the single
    // tables are acquired. ASSERT stops the test if that run did not happen.
    ASSERT_TRUE(d.engine->AcquisisciTutto("01/01/2024", "31/12/2024", {}).ran);

    // VAT codes: those the archive lacks, with the host's natures, then none again.
    const int present = d.text("SELECT COUNT(*) FROM CODIVA").toInt();
    // Built on the engine's context, so the VAT acquisition works in the same transaction as the
    // engine.
    VatCodeAcquisition vat(d.engine->context(), d.parameters, d.ui);
    const VatCodeResult first = vat.AcquisisciCodiciIva();
    EXPECT_EQ(first.rows, 10);
    // imported counts only the codes the archive lacked: with 3 codes already present, 7 of the 10
    // source rows are imported.
    EXPECT_EQ(first.imported, 10 - present);
    // Only four codes carry a nature after the import. LIST joins them in code order, separated by
    // spaces.
    EXPECT_EQ(d.text("SELECT LIST(CODICE || '=' || CLASSSP2017, ' ') FROM (SELECT CODICE, CLASSSP2017 FROM "
                     "CODIVA WHERE CLASSSP2017 IS NOT NULL ORDER BY CODICE)"),
              "E10=N4 FC15=N1 N41=N3 N8=N3");
    // A second run over the same source imports nothing and leaves exactly the 10 codes.
    const VatCodeResult second = vat.AcquisisciCodiciIva();
    EXPECT_EQ(second.imported, 0);
    EXPECT_EQ(d.ui.texts().last(), "Elaborazione completata: 0 record importati su 10");
    EXPECT_EQ(d.text("SELECT COUNT(*) FROM CODIVA"), "10");

    // Chart of accounts and causali, twice: the same rows, not doubled.
    ui::CollectingLog memo;
    // A fresh memo for this context, so the damaged-table check below sees only the lines of these
    // runs.
    runs::RunContext context{*d.transaction, memo, d.progress};
    OtherTablesAcquisition tables(context, d.parameters.directoryDiLavoro, d.ui);
    const qint64 accounts = d.sourceRows("PCONTI", "PCONTI.DB");
    const qint64 causali = d.sourceRows("INITAB/CAUSALI", "CAUSALI.DB");
    // A positive account count keeps the equal-count checks from passing on two empty tables.
    ASSERT_GT(accounts, 0);
    // Both runs must leave the archive counts equal to the source counts, so the second run
    // neither doubles nor drops rows.
    for (int run = 1; run <= 2; ++run) {
        const TablesResult result = tables.Acquisisci({true, true});
        EXPECT_TRUE(result.completed) << memo.lines.join("|").toStdString();
        EXPECT_EQ(d.text("SELECT COUNT(*) FROM PCONTI"), QString::number(accounts)) << "run " << run;
        EXPECT_EQ(d.text("SELECT COUNT(*) FROM CAUSALI"), QString::number(causali)) << "run " << run;
    }
    // A damaged causali table: the run fails and both tables keep their rows.
    const QString causaliFile = d.summary.workingFolders.first() + "/INITAB/CAUSALI/CAUSALI.DB";
    {
        // The file is closed at the end of the block, so the corrupted bytes are on disk before
        // the next run opens the table.
        QFile file(causaliFile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(0x78); // inside the header's description of the fields
        file.write(QByteArray(64, '\xff'));
    }
    // The failed run writes a single memo line naming the damaged table. PCONTI, acquired in the
    // same call, keeps its count just like CAUSALI.
    EXPECT_FALSE(tables.Acquisisci({true, true}).completed);
    EXPECT_EQ(memo.lines, QStringList{"La tabella CAUSALI.DB è danneggiata o non leggibile"});
    EXPECT_EQ(d.ui.texts().last(), "Elaborazione fallita");
    EXPECT_EQ(d.text("SELECT COUNT(*) FROM PCONTI"), QString::number(accounts));
    EXPECT_EQ(d.text("SELECT COUNT(*) FROM CAUSALI"), QString::number(causali));

    // The agenda's names for the natural persons, twice: the second run finds them equal.
    const QString agenda = d.text("SELECT TESTO FROM TABX WHERE NOME = 'ArchivioVantrel'");
    // Builds a new NaturalPersonsIntegration for each call. Its opener connects the given
    // attachment to folder plus file in native form and always reports success.
    auto integrate = [&] {
        return NaturalPersonsIntegration(
                   d.engine->context(), d.ui,
                   [](firebird::Attachment& db, const QString& folder, const QString& file) {
                       db.connect(text::nativePath(folder + file), {});
                       return true;
                   })
            .Integra(agenda);
    };
    const IntegrationResult names = integrate();
    EXPECT_TRUE(names.ran);
    EXPECT_GT(names.integrated, 0);
    EXPECT_EQ(names.failed, 0);
    // Every customer flagged as a natural person is one that was integrated. The following query
    // finds none with a VAT number and none without a surname.
    EXPECT_EQ(d.text("SELECT COUNT(*) FROM CLIENTI WHERE SOGGETTOPERSONAFISICA = 1"),
              QString::number(names.integrated));
    EXPECT_EQ(d.text("SELECT COUNT(*) FROM CLIENTI WHERE SOGGETTOPERSONAFISICA = 1 AND (PI IS NOT NULL OR "
                     "PFCOGNOME IS NULL)"),
              "0");
    // A second run reports the same integrated and not-integrable counts as the first.
    const IntegrationResult again = integrate();
    EXPECT_EQ(again.integrated, names.integrated);
    EXPECT_EQ(again.notIntegrable, names.notIntegrable);
}
