#include "environment/TTabXForm.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::environment;
using brivalo::testing::HostFixture;
using brivalo::ui::ScriptedUserInterface;

namespace {

class TTabXFormTest : public ::testing::Test {
protected:
    std::unique_ptr<TTabXForm> environmentFor(int user) {
        HostSettings host;
        host.hostFolder = fixture.hostFolder();
        auto env = std::make_unique<TTabXForm>(host, ui);
        env->SetUserPerNum(user);
        return env;
    }
    std::unique_ptr<TTabXForm> connectedEnvironment() {
        auto env = environmentFor(HostFixture::kUser);
        env->InserisciTesto("QND", "Archivio", env->CaricaParametro("Archivio"));
        EXPECT_TRUE(env->ConnettiDatabase1("Archivio"));
        return env;
    }

    HostFixture fixture;
    ScriptedUserInterface ui;
};

} // namespace

TEST_F(TTabXFormTest, SelectsTheUserAndReadsTheHostParameters) {
    auto env = environmentFor(HostFixture::kUser);
    EXPECT_EQ(env->GetNomeUser(), "MARIO");
    EXPECT_EQ(env->GetPasswordUser(), "segreta");
    EXPECT_EQ(env->GetDitta(), "DITTA PROVA");
    EXPECT_EQ(env->CaricaParametro("Archivio"), fixture.archivePath());
    EXPECT_EQ(env->CaricaParametro("Sconosciuto"), "");
    EXPECT_EQ(env->ProfiloSicurezzaUtente(), 3);
    EXPECT_EQ(env->CaricaUser(), QStringList({"MARIO", "LUCIA"}));
    EXPECT_TRUE(env->VerificaPasswordUser("MARIO", "segreta"));
    EXPECT_FALSE(env->VerificaPasswordUser("MARIO", "Segreta"));
    EXPECT_TRUE(env->VerificaPasswordUser("LUCIA", "qualunque")); // no stored password
    EXPECT_FALSE(env->VerificaPasswordUser("NESSUNO", ""));
    EXPECT_TRUE(ui.shown().empty()) << ui.texts().join("|").toStdString();
    // The environment creates the script table once.
    EXPECT_EQ(
        HostFixture::queryText(fixture.userDatabasePath(),
                               "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='TABSCRIPT'"),
        "1");
}

TEST_F(TTabXFormTest, UnknownUserGivesEmptyValuesAndLooksForTheDefaultArchive) {
    auto env = environmentFor(99);
    EXPECT_EQ(env->GetNomeUser(), "");
    EXPECT_EQ(env->GetPasswordUser(), "");
    EXPECT_EQ(env->GetDitta(), "");
    EXPECT_EQ(env->CaricaParametro("Archivio"), "");
    EXPECT_EQ(env->ProfiloSicurezzaUtente(), 0);
}

TEST_F(TTabXFormTest, ParameterStoreFollowsItsLookupRules) {
    auto env = environmentFor(HostFixture::kUser);
    EXPECT_FALSE(env->SetV("Mai", "x"));
    EXPECT_EQ(env->GetV("Mai"), "");

    env->Inserisci("QND", "Anno", "", "2024", "", "", "", "", "1");
    env->Inserisci("AUX", "Anno", "", "2025", "", "", "", "", "1");
    EXPECT_EQ(env->GetV("Anno"), "2024"); // the first entry in the store's order
    EXPECT_TRUE(env->SetV("Anno", "2023"));
    EXPECT_EQ(env->store().entries()[0].testo, "2023");
    EXPECT_EQ(env->store().entries()[1].testo, "2025");
    // Same section, name and user: Inserisci updates the entry instead of adding one.
    env->Inserisci("QND", "Anno", "7", "2022", "05/03/2024", "memo", "1", "2", "1");
    EXPECT_EQ(env->store().entries().size(), 2u);
    EXPECT_EQ(env->store().entries()[0].numero, 7);
    EXPECT_EQ(env->store().entries()[0].data, QDate(2024, 3, 5));

    const QString longText(300, 'x');
    env->InserisciTesto("AUX", "Lungo", longText);
    EXPECT_EQ(env->GetV("Lungo").size(), 128);
    EXPECT_TRUE(env->SetV("Lungo", longText));
    EXPECT_EQ(env->GetV("Lungo").size(), 128);
    EXPECT_TRUE(env->SetM("Lungo", longText));
    EXPECT_EQ(env->GetM("Lungo"), longText);
}

TEST_F(TTabXFormTest, CompanySettingsKeepTheStoredConventions) {
    auto env = connectedEnvironment();
    EXPECT_EQ(env->ValoreTabX("PercorsoFileECF"), "");
    EXPECT_TRUE(env->SettaValoreTabX("SOGGDITTADENOMINAZIONE", "L'ARTIGIANA SRL"));
    EXPECT_EQ(env->ValoreTabX("SOGGDITTADENOMINAZIONE"), QString::fromUtf8("L´ARTIGIANA SRL"));
    EXPECT_TRUE(env->SettaValoreMTabX("RegIvaEsclusi", "1\n2"));
    EXPECT_EQ(env->ValoreMTabX("RegIvaEsclusi"), "1\n2");
    EXPECT_TRUE(env->SettaValoreTabX("Vuoto", ""));
    // Committed (retaining) at once, the empty value stored as NULL.
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(),
                                     "SELECT COUNT(*) FROM TABX WHERE NOME='Vuoto' AND TESTO IS NULL"),
              "1");

    // A general and a per-user row: the per-user write changes only its row, the general one both.
    EXPECT_TRUE(env->SettaValoreTabX("Chiave", "generale"));
    EXPECT_TRUE(env->SettaValoreTabX("Chiave", "utente", true));
    EXPECT_TRUE(env->SettaValoreTabX("Chiave", "utente2", true));
    EXPECT_EQ(env->ValoreTabX("Chiave", true), "utente2");
    EXPECT_TRUE(env->SettaValoreTabX("Chiave", "tutti"));
    env->IBTransaction1().commit();
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(),
                                     "SELECT LIST(TESTO) FROM TABX WHERE NOME='Chiave'"),
              "tutti,tutti");
}

TEST_F(TTabXFormTest, PerUserValueFallsBackToTheGeneralOneAndMaterialisesIt) {
    auto env = connectedEnvironment();
    EXPECT_TRUE(env->SettaValoreTabX("AnnoSpesometroDefault", "2012"));
    EXPECT_EQ(env->ValoreTabXUserCheckGen("AnnoSpesometroDefault"), "2012");
    EXPECT_TRUE(env->SettaValoreTabX("AnnoSpesometroDefault", "2013")); // changes both rows
    EXPECT_TRUE(env->SettaValoreTabX("AnnoSpesometroDefault", "2011", true));
    EXPECT_EQ(env->ValoreTabXUserCheckGen("AnnoSpesometroDefault"), "2011");
    env->IBTransaction1().commit();
    EXPECT_EQ(
        HostFixture::queryText(fixture.nativeArchivePath(),
                               "SELECT COUNT(*) FROM TABX WHERE NOME='AnnoSpesometroDefault' AND UTENTE=1"),
        "1");
}

TEST_F(TTabXFormTest, PerWindowParametersAreKeyedByProjectSituationNameAndUser) {
    auto env = connectedEnvironment();
    EXPECT_FALSE(env->VerificaEsistenzaInTabX("105", "", "Anno"));
    EXPECT_FALSE(env->ScriviParametroInTabX("105", "4", "Anno", "", "2020", {}, ""));
    EXPECT_TRUE(
        env->AggiungiParametroInTabX("105", "4", "Anno", "1,5", "l'anno", QDate(2024, 3, 5), "", "", ""));
    EXPECT_TRUE(env->VerificaEsistenzaInTabX("105", "4", "Anno"));
    EXPECT_TRUE(
        env->AggiungiParametroInTabX("105", "4", "Anno", "", "altro", {}, "", "", "")); // exists: no write
    EXPECT_FALSE(env->CaricaParametroDaTabX("105", "4", "Anno")); // the store has no entry yet
    env->InserisciTesto("AUX", "Anno", "");
    EXPECT_TRUE(env->CaricaParametroDaTabX("105", "4", "Anno"));
    EXPECT_EQ(env->GetV("Anno"), QString::fromUtf8("l´anno"));
    EXPECT_TRUE(env->ScriviParametroInTabX("105", "4", "Anno", "", "2021", {}, "nota"));
    EXPECT_TRUE(env->CaricaParametroDaTabX("105", "4", "Anno"));
    EXPECT_EQ(env->GetV("Anno"), "2021");
    EXPECT_EQ(env->GetM("Anno"), "nota");
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(),
                                     "SELECT NUMERO FROM TABX WHERE NOME='Anno' AND CODSITUAZIONE='4'"),
              ""); // the update wrote the empty number as NULL
}

TEST_F(TTabXFormTest, WritingAHostParameterNumbersItAndRebuildsTheUserText) {
    auto env = environmentFor(HostFixture::kUser);
    env->SettaParametro("Directory tabelle temporanee", "C:\\TEMP\\");
    EXPECT_EQ(HostFixture::queryText(
                  fixture.userDatabasePath(),
                  "SELECT PROGRESSIVO FROM TABQUANDOR WHERE PARAMETRO='Directory tabelle temporanee'"),
              "4");
    env->SettaParametro("Archivio", fixture.archivePath()); // an update keeps its number
    const QString text =
        HostFixture::queryText(fixture.userDatabasePath(), "SELECT QUANDOR FROM UTENTI WHERE CODICE=1");
    EXPECT_EQ(text, "[DITTA PROVA]\nArchivio=" + fixture.archivePath() +
                        "\nDirectory bin=" + fixture.hostFolder() +
                        "\nDirectory di lavoro=" + env->CaricaParametro("Directory di lavoro") +
                        "\nDirectory tabelle temporanee=C:\\TEMP\\\n");
}

TEST_F(TTabXFormTest, ScriptsAreWrittenOnceUnlessForced) {
    auto env = environmentFor(HostFixture::kUser);
    env->IniScriptForm("105", "KIVINX", 1, "1", "InputEdit_Inizio=Edit1,BOk,BCancel;", "0");
    env->IniScriptForm("105", "KIVINX", 1, "1", "altro", "0");
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(), "SELECT SCRIPT FROM TABSCRIPT"),
              "InputEdit_Inizio=Edit1,BOk,BCancel;");
    env->IniScriptForm("105", "KIVINX", 1, "1", "forzato", "1");
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(), "SELECT SCRIPT FROM TABSCRIPT"), "forzato");
}

TEST_F(TTabXFormTest, RegistrationWritesTheHandleIntoTheSlotRow) {
    auto env = environmentFor(HostFixture::kUser);
    EXPECT_TRUE(env->ScritturaHandleDiApertura(HostFixture::kSlot, -123456));
    env->TransazioneUser().commit();
    EXPECT_EQ(HostFixture::queryText(fixture.userDatabasePath(),
                                     "SELECT HANDLEFINESTRA FROM TOLVELOGFUNZ WHERE IDFINESTRA=7"),
              "-123456");
}

TEST_F(TTabXFormTest, MissingUserDatabaseIsCreatedAndMissingArchiveReported) {
    QFile::remove(fixture.userDatabasePath());
    HostSettings host;
    host.hostFolder = fixture.hostFolder();
    TTabXForm env(host, ui);
    EXPECT_TRUE(ui.wasShown("Effettuata creazione data base"));
    EXPECT_TRUE(env.IBDatabaseUser().isConnected());
    env.SetUserPerNum(1);
    EXPECT_EQ(env.GetNomeUser(), ""); // the new database has no users
    ui.clear();
    env.InserisciTesto("QND", "Archivio", fixture.dir().file("manca") + "/sotto/archivio.fdb");
    ui.queueTwoFieldsCancel();
    EXPECT_FALSE(env.ConnettiDatabase1("Archivio"));
    EXPECT_EQ(ui.texts(),
              QStringList({"Non trovato dati.ini", "DIALOG Non trovato dati.ini",
                           "Apertura / creazione del database non riuscita!", "Errore apertura archivio"}));
}
