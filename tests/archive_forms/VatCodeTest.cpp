// The VAT codes' work without the window: the host table kept aligned (write-back, added
// fields, refusal of a table the host holds) and the archive side (the column upgrade, the
// host table check, the row lock against a second connection, save, new code, delete).
#include "VatCodeFixture.h"
#include "archive/tables/VatCodeTables.h"
#include "archive_forms/HostVatCodes.h"
#include "archive_forms/VatCodeMaintenance.h"
#include "environment/TTabXForm.h"
#include "grid/ArchiveQuery.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostPath.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive_forms;
using namespace brivalo::archive_forms::testing;
using paradox::ParadoxError;

namespace {

// The fields most host-row checks compare, in this order, so each expected row reads code,
// description, nature and exclusion flag joined by "|", e.g. "E10|Esente l'art. 10|N4|".
const QStringList kHostFields = {"Codice", "DescrizioneRidotta", "ClassSp2017", "EsclComunicazIva"};

// The working folder in host form with a trailing backslash, which is what HostVatCodes takes; it
// appends INITAB\CODIVA\CODIVA.DB to it, as the first test checks.
QString hostWorkingFolder(const VatCodeFixture& f) {
    return text::hostPath(f.workingFolder()) + "\\";
}

// Another user's update of a row, held until the object goes.
class OtherUser {
public:
    // A connection of its own, apart from the engine's, with a no-wait transaction, so an update
    // on a row someone else holds fails at once with a lock conflict instead of waiting.
    explicit OtherUser(const QString& archive) {
        database.connect(archive, {});
        transaction = std::make_unique<firebird::Transaction>(
            database, firebird::TransactionParameters::concurrencyNoWait());
    }
    /// Whether the other user could take the row (false: someone else holds it).
    bool lockRow(const QString& code) {
        try {
            // Setting the code to itself changes nothing but takes the row's write lock, which
            // this transaction keeps until release() or a failure.
            firebird::Statement update(*transaction, "UPDATE CODIVA SET CODICE = CODICE WHERE CODICE = ?");
            update.bind(0, code);
            update.execute();
            return true;
        } catch (const firebird::Error& e) {
            // Only a lock conflict means "held by someone else"; any other error fails the test.
            // The rollback drops every row this user had taken, so after false it holds none.
            EXPECT_TRUE(e.isLockConflict()) << e.technical().toStdString();
            transaction->rollback();
            return false;
        }
    }
    // A failed lockRow may already have closed the transaction, hence the check before rolling
    // back.
    void release() {
        if (transaction->isActive())
            transaction->rollback();
    }

    // Declared before transaction, so it exists and is connected in the constructor body before
    // the transaction is made on it.
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;
};

// Builds what the maintenance window works on: the environment on the fixture's installation, the
// archive connection, a no-wait transaction, the CODIVA query ordered by code and updating CODIVA,
// and the engine over them with the host table opened.
class VatCodeEngine : public ::testing::Test {
protected:
    explicit VatCodeEngine(bool hostFields = true) : fixture(hostFields) {}

    void SetUp() override {
        environment::HostSettings host;
        host.hostFolder = fixture.host.hostFolder();
        env = std::make_unique<environment::TTabXForm>(host, ui);
        env->SetUserPerNum(brivalo::testing::HostFixture::kUser);
        env->InserisciTesto("QND", "Archivio", env->CaricaParametro("Archivio"));
        env->InserisciTesto("QND", "DirectoryDiLavoro", env->CaricaParametro("Directory di lavoro"));
        ASSERT_TRUE(env->ConnettiDatabase1("Archivio"));
        transaction = std::make_unique<firebird::Transaction>(
            env->IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait());
        // Each object needs the one made before it: the query needs the transaction, and the
        // engine needs both env and the query.
        query = std::make_unique<grid::ArchiveQuery>(*transaction);
        query->setSql({"SELECT * FROM CODIVA ORDER BY CODICE"});
        query->setUpdateTable("CODIVA");
        query->open();
        engine = std::make_unique<VatCodeMaintenance>(*env, *query);
        // The host table is opened at once; a test that changes the host files calls this again to
        // see the change.
        engine->ApriTabellaHost();
    }
    void TearDown() override {
        // Torn down in reverse order, so nothing outlives what it refers to: the engine works on
        // the query, and the query on the transaction.
        engine.reset();
        query.reset();
        transaction.reset();
    }
    // Moves the query's current row to that code; false when the code is absent, so tests assert
    // it before acting on the row.
    bool at(const QString& code) { return query->locate("CODICE", code); }
    // Form values for E10 with a chosen classification and nature; the description keeps the
    // archive's acute accent, which the host table reads back as an apostrophe.
    QVariantMap classified(const QString& classification, const QString& nature) {
        return {{"TIPOIVA", "ES"},
                {"DESCRIZIONERIDOTTA", "Esente l´art. 10"},
                {"CLASSIFICAZIONE", classification},
                {archive::kCodivaNatureColumn, nature}};
    }

    VatCodeFixture fixture;
    // Declared before env, which takes it in SetUp, so it is destroyed after env.
    ui::ScriptedUserInterface ui;
    std::unique_ptr<environment::TTabXForm> env;
    std::unique_ptr<firebird::Transaction> transaction;
    std::unique_ptr<grid::ArchiveQuery> query;
    std::unique_ptr<VatCodeMaintenance> engine;
};

// The same setup on a host CODIVA.DB without EsclComunicazIva and ClassSp2017.
class VatCodeEngineOldHost : public VatCodeEngine {
protected:
    VatCodeEngineOldHost() : VatCodeEngine(false) {}
};

} // namespace

TEST(HostVatCodes, ASaveIsCopiedIntoTheHostRowWhileWeHaveTheTableOpen) {
    VatCodeFixture f;
    HostVatCodes host(hostWorkingFolder(f));
    EXPECT_EQ(host.folderAndTable(), hostWorkingFolder(f) + "INITAB\\CODIVA\\CODIVA.DB");
    // We keep the table open ourselves, yet the write-back below goes through: only another
    // process's lock stops it.
    const paradox::ParadoxTable openByUs = paradox::ParadoxTable::open(f.codivaFolder(), "CODIVA.DB");
    host.writeBack("E10", {{"CODICE", "E10"},
                           {"TIPOIVA", "ES"},
                           {"ALIQUOTA", QVariant::fromValue(text::Decimal::fromInt(4))},
                           {"DESCRIZIONERIDOTTA", "Esente l´art. 10 bis"},
                           {"CLASSIFICAZIONE", "ESENTE"}, // not a field of the host
                           {"CLASSSP2017", "N4"}});
    // CLASSIFICAZIONE, not a host field, is left out; the decimal 4 reads back as "4"; the
    // untouched EsclComunicazIva stays empty.
    EXPECT_EQ(f.hostRows({"Codice", "Aliquota", "DescrizioneRidotta", "ClassSp2017", "EsclComunicazIva"}),
              (QStringList{"22|22|IVA 22%||", "E10|4|Esente l'art. 10 bis|N4|", "N8||N.I. art.8||"}));
    // A code the host lacks is appended in its place.
    host.writeBack("4", {{"CODICE", "4"}, {"DESCRIZIONERIDOTTA", "IVA 4%"}, {"CLASSSP2017", QVariant()}});
    // The new code 4 reads back between 22 and E10; its null nature is an empty field.
    EXPECT_EQ(f.hostRows({"Codice", "DescrizioneRidotta"}),
              (QStringList{"22|IVA 22%", "4|IVA 4%", "E10|Esente l'art. 10 bis", "N8|N.I. art.8"}));
    // After both writes the table still opens and passes check().
    EXPECT_NO_THROW(paradox::ParadoxTable::open(f.codivaFolder(), "CODIVA.DB").check());
}

TEST(HostVatCodes, ATableHeldByAnotherProcessIsNeverWritten) {
    // The host table lacks the two fields, so addFields has real work to refuse while the lock is
    // held.
    VatCodeFixture f(false);
    HostVatCodes host(hostWorkingFolder(f));
    const auto before = f.hostFiles();
    {
        const ForeignLock lock(f.codivaFolder() + "/CODIVA.DB");
        ASSERT_TRUE(lock.held());
        for (const auto& change :
             std::vector<std::function<void()>>{[&] {
                                                    host.writeBack("E10", {{"DESCRIZIONERIDOTTA", "altro"}});
                                                },
                                                [&] {
                                                    host.addFields({{"E10", "N4"}});
                                                }}) {
            // Each change must throw Locked with the message for the user; returning normally is a
            // failure.
            try {
                change();
                ADD_FAILURE() << "written while locked";
            } catch (const ParadoxError& e) {
                EXPECT_EQ(e.kind(), ParadoxError::Kind::Locked);
                EXPECT_EQ(e.userMessage(), "La tabella CODIVA.DB è in uso da un'altra applicazione: chiudere "
                                           "tutte le applicazioni Tolvena e riprovare");
            }
        }
        // Every file in the folder compared byte for byte: the refused writes left no partial
        // change.
        EXPECT_TRUE(f.hostFiles() == before);
    }
    // Once the lock goes at the end of the block, addFields with no natures adds the fields and
    // names no missing code.
    EXPECT_EQ(host.addFields({}), QStringList{});
    EXPECT_TRUE(host.missingFields().isEmpty());
}

TEST(HostVatCodes, TheAddedFieldsComeWithTheNaturesAndTheMissingCodesAreNamed) {
    VatCodeFixture f(false);
    HostVatCodes host(hostWorkingFolder(f));
    EXPECT_EQ(host.missingFields(), (QStringList{"EsclComunicazIva", "ClassSp2017"}));
    // E10 and N8 get their natures; X99 and Y1 are not host codes and come back in the order
    // given. 22 has no entry and keeps an empty nature.
    EXPECT_EQ(host.addFields({{"E10", "N4"}, {"X99", "N1"}, {"N8", "N3"}, {"Y1", "N2"}}),
              (QStringList{"X99", "Y1"}));
    EXPECT_TRUE(host.missingFields().isEmpty());
    EXPECT_EQ(f.hostRows(kHostFields),
              (QStringList{"22|IVA 22%||", "E10|Esente l'art. 10|N4|", "N8|N.I. art.8|N3|"}));
}

TEST_F(VatCodeEngine, TheArchiveGetsTheNatureColumnOnceWithItsWarning) {
    // With the column dropped, the first call warns once and adds it back; the second finds it and
    // shows nothing.
    fixture.archiveExecute({"ALTER TABLE CODIVA DROP CLASSSP2017"});
    EXPECT_TRUE(engine->AggiornaTracciatoArchivio());
    EXPECT_EQ(ui.texts(), QStringList{"Tracciato CODIVA da aggiornare. Verrà aggiornato ora"});
    EXPECT_EQ(ui.shown().front().kind, ui::MessageKind::Warning);
    ui.clear();
    EXPECT_TRUE(engine->AggiornaTracciatoArchivio());
    EXPECT_TRUE(ui.texts().isEmpty());
    // All three rows have a null nature: the upgrade brings back no old values.
    EXPECT_EQ(fixture.archiveText("SELECT COUNT(*) FROM CODIVA WHERE CLASSSP2017 IS NULL"), "3");
}

TEST_F(VatCodeEngineOldHost, TheHostTableGetsItsFieldsOnlyWhenTheUserAgrees) {
    const QString table = hostWorkingFolder(fixture) + "INITAB\\CODIVA\\CODIVA.DB";
    const QString question = "Tabella\n" + table +
                             "\nda aggiornare.\nL'operazione verrà eseguita in automatico ma "
                             "è necessario chiudere tutte le applicazioni Tolvena.\nContinuare?";
    // X99 is absent from the host; E10 gets N4 in the archive, and N8 keeps the archive's N3.
    fixture.archiveExecute({"INSERT INTO CODIVA (CODICE, CLASSSP2017) VALUES ('X99', 'N1')",
                            "UPDATE CODIVA SET CLASSSP2017 = 'N4' WHERE CODICE = 'E10'"});
    const auto before = fixture.hostFiles();
    // The first answer is no: false, and the host files byte for byte as before.
    ui.queueConfirmation(false);
    EXPECT_FALSE(engine->ControlloParadox());
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_TRUE(fixture.hostFiles() == before);

    ui.clear();
    // This time the question is not refused: the fields are added, the archive's natures are
    // copied to the host's codes, and X99, which the host lacks, is named after kMisaligned.
    EXPECT_TRUE(engine->ControlloParadox());
    EXPECT_EQ(ui.texts(), (QStringList{question, QString(VatCodeMaintenance::kMisaligned) +
                                                     "\nCodici assenti nella tabella " + table + ": X99"}));
    EXPECT_EQ(fixture.hostRows(kHostFields),
              (QStringList{"22|IVA 22%||", "E10|Esente l'art. 10|N4|", "N8|N.I. art.8|N3|"}));
    ui.clear();
    EXPECT_TRUE(engine->ControlloParadox()); // nothing more to add
    // The fields now exist, so there is no question and no message.
    EXPECT_TRUE(ui.texts().isEmpty());
}

TEST_F(VatCodeEngine, AHostTableThatCannotBeReadKeepsTheWindowClosed) {
    // The host table is removed after SetUp opened it, and ApriTabellaHost runs again to meet the
    // missing file.
    QFile::remove(fixture.codivaFolder() + "/CODIVA.DB");
    ui.clear();
    engine->ApriTabellaHost();
    EXPECT_FALSE(engine->ControlloParadox());
    const QString table = hostWorkingFolder(fixture) + "INITAB\\CODIVA\\CODIVA.DB";
    // Two messages: the opening error (startsWith, since more text may follow the reason), then
    // the table reported as not connected.
    ASSERT_EQ(ui.texts().size(), 2);
    EXPECT_TRUE(ui.texts()[0].startsWith("Errore apertura tabella\n" + table +
                                         "\nLa tabella CODIVA.DB non è "
                                         "stata trovata"));
    EXPECT_EQ(ui.texts()[1], "Tabella\n" + table + "\nnon connessa");
}

TEST_F(VatCodeEngine, ARowAnotherUserHoldsCannotBeEditedAndOursCannotBeTakenFromUs) {
    OtherUser other(fixture.host.nativeArchivePath());
    // A second connection takes E10 before the engine tries.
    ASSERT_TRUE(other.lockRow("E10"));
    ASSERT_TRUE(at("E10"));
    // The edit fails with kLocked as its only message, and currentCode shows the grid stayed on
    // E10.
    EXPECT_FALSE(engine->ModificaRecord());
    EXPECT_EQ(ui.texts(), QStringList{VatCodeMaintenance::kLocked});
    EXPECT_EQ(engine->currentCode(), "E10"); // the grid read again on the same row

    other.release();
    ui.clear();
    ASSERT_TRUE(at("E10"));
    // With the row free, editing takes its lock.
    EXPECT_TRUE(engine->ModificaRecord());
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_FALSE(other.lockRow("E10")); // ours now
    EXPECT_TRUE(other.lockRow("22"));   // only that row
    // Drops the other user's lock on 22 before the save.
    other.release();

    // The save lets it go.
    EXPECT_TRUE(engine->Memorizza("E10", classified("ESENTE", "N4"), false));
    // After Memorizza the other user can lock E10 again, so the save ended the engine's hold on
    // the row.
    EXPECT_TRUE(other.lockRow("E10"));
    other.release();
}

TEST_F(VatCodeEngine, ASaveWritesTheArchiveRowThenTheHostRowAndNeverRenamesTheCode) {
    ASSERT_TRUE(at("E10"));
    ASSERT_TRUE(engine->ModificaRecord());
    QVariantMap values = classified("ESENTE", "N4");
    values.insert("CODICE", "E11"); // a code typed over is not a new key
    // The row is saved under the first argument, E10, whatever CODICE the values carry.
    EXPECT_TRUE(engine->Memorizza("E10", values, false));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join("|").toStdString();
    // Only E10 changes in the archive; 22 keeps a null nature.
    EXPECT_EQ(fixture.archiveRows("SELECT CODICE, CLASSIFICAZIONE, CLASSSP2017 FROM CODIVA ORDER BY CODICE"),
              (QStringList{"22|IVA NORMALE|<null>", "E10|ESENTE|N4", "N8|NON IMPONIB|N3"}));
    // The host's E10 gets N4, but N8 stays empty although the archive has N3: a save writes back
    // only its own code.
    EXPECT_EQ(fixture.hostRows(kHostFields),
              (QStringList{"22|IVA 22%||", "E10|Esente l'art. 10|N4|", "N8|N.I. art.8||"}));
    EXPECT_EQ(engine->currentCode(), "E10");
}

TEST_F(VatCodeEngine, ANewCodeIsANewRowInTheArchiveAndInTheHostTable) {
    EXPECT_TRUE(engine->CodiceEsistente("22"));
    EXPECT_FALSE(engine->CodiceEsistente("4"));
    // The true argument makes it a new code.
    EXPECT_TRUE(engine->Memorizza("4",
                                  {{"TIPOIVA", "NI"},
                                   {"ALIQUOTA", QVariant::fromValue(text::Decimal::fromInt(4))},
                                   {"DESCRIZIONERIDOTTA", "IVA 4%"},
                                   {"CLASSIFICAZIONE", "IVA NORMALE"},
                                   {"GESTIONEPLAFOND", "0"}},
                                  true));
    EXPECT_EQ(
        fixture.archiveRows("SELECT CODICE, TIPOIVA, ALIQUOTA, CLASSIFICAZIONE FROM CODIVA WHERE CODICE='4'"),
        QStringList{"4|NI|4,0000|IVA NORMALE"});
    // Code 4 gets type, rate and GestionePlafond from the values; the other codes keep an empty
    // GestionePlafond.
    EXPECT_EQ(fixture.hostRows({"Codice", "TipoIva", "Aliquota", "GestionePlafond"}),
              (QStringList{"22|NI|22|", "4|NI|4|0", "E10|ES||", "N8|NS||"}));
    // The current row moves to the new code.
    EXPECT_EQ(engine->currentCode(), "4");
    EXPECT_TRUE(engine->CodiceEsistente("4"));
}

TEST_F(VatCodeEngine, AHostTableHeldAtSaveTimeKeepsTheArchiveRowAndSaysSo) {
    ASSERT_TRUE(at("E10"));
    ASSERT_TRUE(engine->ModificaRecord());
    const auto before = fixture.hostFiles();
    {
        // A lock on the index file CODIVA.PX alone keeps the host table from being written.
        const ForeignLock lock(fixture.codivaFolder() + "/CODIVA.PX");
        ASSERT_TRUE(lock.held());
        // The save still returns true: the archive row is kept, the host files are untouched, and
        // one message says so, ending with kMisaligned.
        EXPECT_TRUE(engine->Memorizza("E10", classified("ESENTE", "N4"), false));
    }
    EXPECT_EQ(fixture.archiveText("SELECT CLASSSP2017 FROM CODIVA WHERE CODICE='E10'"), "N4");
    EXPECT_TRUE(fixture.hostFiles() == before);
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.texts()[0].startsWith(
        "Il codice IVA E10 è stato memorizzato nell'archivio ma non nella tabella\n"))
        << ui.texts()[0].toStdString();
    EXPECT_TRUE(ui.texts()[0].endsWith(VatCodeMaintenance::kMisaligned));
}

TEST_F(VatCodeEngine, ARowTheArchiveRefusesKeepsTheEditAndItsLock) {
    ASSERT_TRUE(at("E10"));
    ASSERT_TRUE(engine->ModificaRecord());
    QVariantMap values = classified("ESENTE", "N4");
    values.insert("DESCRIZIONERIDOTTA", QString(200, 'x')); // longer than the column
    // The archive refuses the row: false and one Error message.
    EXPECT_FALSE(engine->Memorizza("E10", values, false));
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].kind, ui::MessageKind::Error);
    // Neither table changed: the host is written only after the archive accepts the row.
    EXPECT_EQ(fixture.archiveText("SELECT DESCRIZIONERIDOTTA FROM CODIVA WHERE CODICE='E10'"),
              "Esente l´art. 10");
    // value(1) is E10, since rows come as 22, E10, N8.
    EXPECT_EQ(fixture.hostRows(kHostFields).value(1), "E10|Esente l'art. 10||");
    // A refused save keeps the edit and the row lock.
    OtherUser other(fixture.host.nativeArchivePath());
    EXPECT_FALSE(other.lockRow("E10")); // still ours
}

TEST_F(VatCodeEngine, ADeletedCodeStaysInTheHostTable) {
    ASSERT_TRUE(at("N8"));
    // Elimina asks for confirmation, and the scripted answer goes ahead.
    engine->Elimina();
    EXPECT_EQ(ui.texts(), QStringList{"Confermare la cancellazione del record?"});
    EXPECT_EQ(fixture.archiveRows("SELECT CODICE FROM CODIVA ORDER BY CODICE"), (QStringList{"22", "E10"}));
    // The host keeps N8: deleting touches only the archive.
    EXPECT_EQ(fixture.hostRows({"Codice"}), (QStringList{"22", "E10", "N8"}));

    // Deleted meanwhile by another user.
    ui.clear();
    ASSERT_TRUE(at("E10"));
    // Another connection deletes E10 while it is the current row.
    fixture.archiveExecute({"DELETE FROM CODIVA WHERE CODICE = 'E10'"});
    engine->Elimina();
    // The confirmation still comes first, then the message that the row is already gone.
    EXPECT_EQ(ui.texts(), (QStringList{"Confermare la cancellazione del record?",
                                       "Questo record è già stato cancellato da un altro utente in un'altra "
                                       "sessione di lavoro"}));
}
