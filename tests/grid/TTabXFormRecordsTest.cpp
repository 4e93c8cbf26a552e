// The record editing helpers and generators of the environment, on an archive query with
// a window transaction of its own, against a second connection playing another user.

#include "environment/RecordMessages.h"
#include "environment/TTabXForm.h"
#include "grid/ArchiveQuery.h"
#include "grid/GridReportDefinition.h"
#include "platform/firebird/Statement.h"
#include "platform/print/PrintLibrary.h"
#include "platform/print/PrintTexts.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::environment;
using brivalo::testing::HostFixture;

namespace {

class RecordHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostFixture::execute(
            fixture.nativeArchivePath(),
            {"CREATE TABLE ARTICOLI (CODICE INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(40))",
             "CREATE GENERATOR GEN_ARTICOLI"});
        HostSettings host;
        host.hostFolder = fixture.hostFolder();
        env = std::make_unique<TTabXForm>(host, ui);
        env->SetUserPerNum(HostFixture::kUser);
        env->InserisciTesto("QND", "Archivio", env->CaricaParametro("Archivio"));
        ASSERT_TRUE(env->ConnettiDatabase1("Archivio"));
        transaction = std::make_unique<firebird::Transaction>(
            env->IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
        query = std::make_unique<grid::ArchiveQuery>(*transaction);
        query->setSql({"SELECT * FROM ARTICOLI"});
        query->setOrderBy("ORDER BY CODICE");
    }

    void fill(int count) {
        QStringList rows;
        for (int i = 1; i <= count; ++i)
            rows << QString("INSERT INTO ARTICOLI VALUES (%1, 'ARTICOLO %1')").arg(i);
        HostFixture::execute(fixture.nativeArchivePath(), rows);
    }

    QString committed(const QString& sql) { return HostFixture::queryText(fixture.nativeArchivePath(), sql); }
    int currentKey() const { return query->currentValue("CODICE").toInt(); }

    HostFixture fixture;
    ui::ScriptedUserInterface ui;
    std::unique_ptr<TTabXForm> env;
    std::unique_ptr<firebird::Transaction> transaction;
    std::unique_ptr<grid::ArchiveQuery> query;
    BookmarkSlot slot;
    SaveButtonState button;
};

} // namespace

TEST_F(RecordHelpersTest, CommitAndRefreshKeepTheCurrentRecordAndShowTheGreenGlyph) {
    fill(5);
    query->open();
    ASSERT_TRUE(query->locate("CODICE", 3));
    ASSERT_TRUE(env->EventoBeforeEditDataSet(*query, button, "ARTICOLI"));
    EXPECT_EQ(button.tag(), 1);
    EXPECT_EQ(button.glyph(), env->glyphRosso());
    query->setFieldValue("DESCRIZIONE", "MODIFICATO");
    env->ChiudiTransEAggiorna(*query, slot, button);
    EXPECT_EQ(button.tag(), 0);
    EXPECT_EQ(button.glyph(), env->glyphVerde());
    EXPECT_TRUE(slot.valid);
    EXPECT_TRUE(query->isOpen());
    EXPECT_EQ(currentKey(), 3);
    EXPECT_EQ(committed("SELECT DESCRIZIONE FROM ARTICOLI WHERE CODICE=3"), "MODIFICATO");
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(RecordHelpersTest, UndoAsksOnlyWhenThereAreChangesAndDiscardsThem) {
    fill(2);
    query->open();
    env->Annulla(*query, slot, button); // Tag 0: nothing asked, nothing changed
    EXPECT_TRUE(ui.shown().empty());
    ASSERT_TRUE(query->locate("CODICE", 2));
    ASSERT_TRUE(env->EventoBeforeEditDataSet(*query, button, "ARTICOLI"));
    query->setFieldValue("DESCRIZIONE", "DA ANNULLARE");
    query->post(); // written in the window's transaction, not committed
    EXPECT_EQ(query->currentValue("DESCRIZIONE").toString(), "DA ANNULLARE");
    ui.queueConfirmation(true);
    env->Annulla(*query, slot, button);
    EXPECT_EQ(ui.texts(), QStringList({records::kConfirmUndo}));
    EXPECT_EQ(button.tag(), 0);
    EXPECT_EQ(currentKey(), 2);
    EXPECT_EQ(query->currentValue("DESCRIZIONE").toString(), "ARTICOLO 2");
}

TEST_F(RecordHelpersTest, DeleteAsksRemovesAndReportsEmptyAndAlreadyDeletedRecords) {
    fill(1);
    query->open();
    ui.queueConfirmation(false);
    EXPECT_FALSE(env->Elimina(*query, slot, button));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI"), "1");
    ui.queueConfirmation(true);
    EXPECT_TRUE(env->Elimina(*query, slot, button));
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI"), "0");
    EXPECT_EQ(query->rowCount(), 0);
    EXPECT_FALSE(env->Elimina(*query, slot, button));
    EXPECT_EQ(ui.texts(),
              QStringList({records::kConfirmDelete, records::kConfirmDelete, records::kTableEmpty}));

    // Another user deletes the record between the refresh and the search for it.
    ui.clear();
    fill(2);
    env->AggiornaTabella(*query, {}, false);
    ASSERT_TRUE(query->locate("CODICE", 2));
    ui.queueConfirmation(true);
    HostFixture::execute(fixture.nativeArchivePath(), {"DELETE FROM ARTICOLI WHERE CODICE=2"});
    // The refresh inside Elimina sees the deletion; the record's key is no longer there.
    EXPECT_FALSE(env->Elimina(*query, slot, button));
    EXPECT_EQ(ui.texts(), QStringList({records::kConfirmDelete, records::kAlreadyDeleted}));
}

TEST_F(RecordHelpersTest, EmptyingTheTableAsksFirst) {
    fill(3);
    query->open();
    ui.queueConfirmation(false);
    env->Azzera(*query, slot, "ARTICOLI", button);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI"), "3");
    ui.queueConfirmation(true);
    env->Azzera(*query, slot, "ARTICOLI", button);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI"), "0");
    EXPECT_TRUE(query->isOpen());
    ui.queueConfirmation(true);
    env->Azzera(*query, slot, "NON_ESISTE; DROP TABLE ARTICOLI", button);
    EXPECT_EQ(ui.texts().last(), records::kCannotEmpty);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='ARTICOLI'"), "1");
}

TEST_F(RecordHelpersTest, ASecondUserEditingALockedRowIsRefused) {
    fill(2);
    query->open();
    ASSERT_TRUE(query->locate("CODICE", 1));
    ASSERT_TRUE(env->EventoBeforeEditDataSet(*query, button, "ARTICOLI"));

    firebird::Attachment other;
    other.connect(fixture.nativeArchivePath(), {});
    firebird::Transaction otherTransaction(other, firebird::TransactionParameters::concurrencyNoWait());
    grid::ArchiveQuery otherQuery(otherTransaction);
    otherQuery.setSql({"SELECT * FROM ARTICOLI ORDER BY CODICE"});
    otherQuery.open();
    SaveButtonState otherButton;
    EXPECT_FALSE(env->EventoBeforeEditDataSet(otherQuery, otherButton, "ARTICOLI"));
    EXPECT_EQ(ui.texts(), QStringList({records::kRecordLocked}));
    EXPECT_EQ(otherButton.tag(), 0);
    otherQuery.setCurrentRow(1); // another row is free
    EXPECT_TRUE(env->EventoBeforeEditDataSet(otherQuery, otherButton, "ARTICOLI"));
    otherQuery.close();
    otherTransaction.rollback();
}

TEST_F(RecordHelpersTest, NewKeysFromMaximumLastRowAndGenerators) {
    query->open();
    env->NuovoIntSuMax(*query, slot, "ARTICOLI", button);
    EXPECT_EQ(committed("SELECT MAX(CODICE) FROM ARTICOLI"), "1"); // empty table: key 1
    EXPECT_EQ(currentKey(), 1);
    env->NuovoIntSuLast(*query, slot, button);
    EXPECT_EQ(committed("SELECT MAX(CODICE) FROM ARTICOLI"), "2");
    EXPECT_EQ(currentKey(), 2);

    BookmarkSlot genSlot;
    ASSERT_TRUE(env->SetGeneratore(*query, genSlot, 99, "GEN_ARTICOLI", button));
    env->NuovoIntSuGeneratore(*query, slot, "GEN_ARTICOLI", button);
    EXPECT_EQ(currentKey(), 100);
    EXPECT_EQ(button.tag(), 1); // left for the user to complete
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI WHERE CODICE=100"), "0");
    env->ChiudiTransEAggiorna(*query, slot, button);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI WHERE CODICE=100"), "1");

    env->NuovoIntSuGenSQL(*query, slot, "GEN_ARTICOLI", "INTO ARTICOLI", button);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ARTICOLI WHERE CODICE=101"), "1");
    EXPECT_EQ(currentKey(), 1); // on the first record
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
}

TEST_F(RecordHelpersTest, GeneratorsAreCreatedSetCheckedAndRead) {
    query->open();
    EXPECT_FALSE(env->CheckGeneratore(*query, "GEN_NUOVO"));
    EXPECT_TRUE(env->CreaGeneratore(*query, slot, "GEN_NUOVO", button));
    EXPECT_TRUE(env->CheckGeneratore(*query, "GEN_NUOVO"));
    EXPECT_TRUE(query->isOpen());
    EXPECT_TRUE(env->SetGeneratore(*query, slot, 41, "GEN_NUOVO", button));
    EXPECT_EQ(env->ValoreGeneratore("GEN_NUOVO"), "42");
    EXPECT_EQ(env->ValoreGeneratore("GEN_NUOVO"), "43"); // every call takes a value
    EXPECT_FALSE(env->CreaGeneratore(*query, slot, "X; DROP TABLE ARTICOLI", button));
    EXPECT_FALSE(env->SetGeneratore(*query, slot, 1, "NESSUNO", button));
    EXPECT_EQ(env->ValoreGeneratore("NESSUNO"), "");
    EXPECT_TRUE(query->isOpen());
}

TEST_F(RecordHelpersTest, LeavingAnEditAsksWhetherToSaveAndRefreshOnRequestToo) {
    fill(2);
    query->open();
    ASSERT_TRUE(query->locate("CODICE", 2));
    ASSERT_TRUE(env->EventoBeforeEditDataSet(*query, button, "ARTICOLI"));
    query->setFieldValue("DESCRIZIONE", "NON SALVATO");
    query->post();
    ui.queueConfirmation(false); // "Salvare le modifiche apportate?" No: discarded
    env->Chiudi(*query, button);
    EXPECT_FALSE(transaction->isActive() &&
                 committed("SELECT DESCRIZIONE FROM ARTICOLI WHERE CODICE=2") != "ARTICOLO 2");
    env->AggiornaTabella(*query, {}, false);
    EXPECT_EQ(committed("SELECT DESCRIZIONE FROM ARTICOLI WHERE CODICE=2"), "ARTICOLO 2");

    ASSERT_TRUE(query->locate("CODICE", 2));
    ASSERT_TRUE(env->EventoBeforeEditDataSet(*query, button, "ARTICOLI"));
    query->setFieldValue("DESCRIZIONE", "SALVATO");
    ui.queueConfirmation(true); // save before refreshing
    env->AggiornamentoDaPulsante(*query, slot, button);
    EXPECT_EQ(committed("SELECT DESCRIZIONE FROM ARTICOLI WHERE CODICE=2"), "SALVATO");
    EXPECT_EQ(button.tag(), 0);
    EXPECT_EQ(currentKey(), 2);
    EXPECT_EQ(ui.texts(), QStringList({records::kConfirmSave, records::kSaveBeforeRefresh}));
}

TEST_F(RecordHelpersTest, PrintingGoesThroughThePrintLibraryAndTellsWhyItCannot) {
    fill(3);
    query->open();
    // The entries do not exist before the first print: they are created, then set.
    ASSERT_EQ(env->store().find("TitoloStampa"), nullptr);

    const QString report = fixture.dir().file("Articoli.LST");
    QFile definition(report);
    ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
    grid::GridPrintOptions options;
    options.heading1 = "Elenco degli articoli";
    definition.write(
        grid::gridReportDefinition(
            grid::chooseColumns({{"CODICE", "Codice", 100}, {"DESCRIZIONE", "Descrizione", 300}}, options),
            options)
            .serialize());
    definition.close();
    brivalo::testing::TempDir pdfs;
    qApp->setProperty("brivalo.printFolder", pdfs.path());
    env->setPrintLibrary(std::make_shared<print::ModulePrintLibrary>(QStringList{BRIVALO_VRCB_MODULE}));
    env->LanciaStampaConDll("Elenco articoli", report, *query);
    qApp->setProperty("brivalo.printFolder", QVariant());
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
    EXPECT_EQ(env->GetV("TitoloStampa"), "Elenco articoli");
    EXPECT_EQ(env->GetV("NomeReport"), report);
    const QString text = brivalo::testing::pdfText(pdfs.file("Elenco articoli.pdf"));
    EXPECT_TRUE(text.contains("Elenco degli articoli"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(text.contains(QString("ARTICOLO %1").arg(i))) << text.toStdString();

    const struct {
        const char* module;
        ui::MessageKind kind;
        QString text;
    } failures[] = {
        {"/nessuna/cartella/VrCb", ui::MessageKind::Warning, print::texts::kModuleMissing},
        {FAKE_FAILING_MODULE, ui::MessageKind::Error, records::kPrintLibraryError},
    };
    for (const auto& f : failures) {
        ui.clear();
        env->setPrintLibrary(std::make_shared<print::ModulePrintLibrary>(QStringList{f.module}));
        env->LanciaStampaConDll("Elenco articoli", "Articoli.LST", *query);
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].kind, f.kind);
        EXPECT_EQ(ui.shown()[0].text, f.text);
    }
}

TEST_F(RecordHelpersTest, FunctionsOfOtherLibrariesAreCalledAndFailuresAreSilent) {
    env->AvviaFunzXDll(BRIVALO_RECORDS_TEST_PLUGIN, "Segnala", 42);
    QLibrary plugin(BRIVALO_RECORDS_TEST_PLUGIN);
    auto last = reinterpret_cast<int32_t (*)()>(plugin.resolve("UltimoArgomento"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last(), 42);
    env->AvviaFunzXDll(BRIVALO_RECORDS_TEST_PLUGIN, "NonEsiste", 1);
    env->AvviaFunzXDll(fixture.dir().file("nessuna.so"), "Segnala", 1);
    EXPECT_EQ(last(), 42);
    EXPECT_TRUE(ui.shown().empty());
}
