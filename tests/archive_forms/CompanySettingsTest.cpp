// The company settings without their window: the dictionary of keys, the store that writes
// them all in one transaction and reads them back, the checks before a save and when a
// field is left, and "Check Tracciati".
#include "acquisition/AcquisitionParameters.h"
#include "archive/FiscalCodeChecks.h"
#include "archive_forms/CompanySettingKeys.h"
#include "archive_forms/CompanySettingsChecks.h"
#include "archive_forms/CompanySettingsStore.h"
#include "archive_forms/SpeinfoLayoutCheck.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/HostFixture.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive_forms;
using brivalo::testing::HostFixture;

namespace {

// Test harness around the fixture's archive. The store under test runs on one long-lived
// concurrency, no-wait transaction, while rows() looks at TABX through a short transaction of its
// own.
class SettingsArchive {
public:
    // The store transaction is no-wait, so a row another attachment has locked makes a write fail
    // at once instead of blocking the test. The row-lock case in OneSaveIsWhollyWrittenOrNotAtAll
    // depends on this.
    SettingsArchive() {
        database.connect(fixture.nativeArchivePath(), {});
        transaction = std::make_unique<firebird::Transaction>(
            database, firebird::TransactionParameters::concurrencyNoWait());
    }
    // The transaction is released before the attachment it runs on is disconnected.
    ~SettingsArchive() {
        transaction.reset();
        database.disconnect();
    }
    /// Each TABX row of a name: "TESTO|MEMO|UTENTE" with NULL as <null>.
    QStringList rows(const QString& name) {
        // This is a separate transaction from the store's, so it shows what a save left in the
        // archive rather than the store's own pending work.
        firebird::Transaction tr(database);
        firebird::Statement st(tr, "SELECT TESTO, MEMO, UTENTE FROM TABX WHERE NOME = ?");
        st.bind(0, name);
        st.execute();
        QStringList result;
        while (st.next()) {
            QStringList columns;
            // The three columns come in SELECT order. NULL is spelled "<null>" so that it can be
            // told apart from an empty text, which prints as nothing; the check of
            // ImportoSpesometro after a second write relies on the difference.
            for (int i = 0; i < 3; ++i)
                columns << (st.isNull(i) ? QString("<null>") : st.value(i).toString());
            result << columns.join('|');
        }
        return result;
    }

    // Members are built in declaration order, so the fixture's archive exists before the
    // attachment connects to it.
    HostFixture fixture;
    firebird::Attachment database;
    std::unique_ptr<firebird::Transaction> transaction;
};

} // namespace

// Checks the key dictionary against the two lists built from it: the settings window's launch list
// and the list the acquisition copies at its launch.
TEST(CompanySettingKeys, EveryKeyOnceAndEveryKeyTheConsumersReadIsEdited) {
    QSet<QString> keys;
    for (const CompanySettingKey& k : companySettingKeys()) {
        // A duplicate key fails here before insert() would silently merge it into the set.
        EXPECT_FALSE(keys.contains(k.key)) << k.key.toStdString();
        keys.insert(k.key);
        EXPECT_FALSE(k.failureLabel.isEmpty()) << k.key.toStdString();
    }
    EXPECT_EQ(keys.size(), 60);                    // the keys of the five tables of settings
    EXPECT_FALSE(keys.contains(kPercorsoFileECF)); // the folder chooser's
    // The launch of the settings window copies them all, the two lists into the memo.
    const std::vector<environment::CompanySetting> launch = companySettingsOfTheWindow();
    // The launch list has one entry per dictionary key, so nothing the window edits is left out of
    // its environment.
    EXPECT_EQ(launch.size(), companySettingKeys().size());
    for (const environment::CompanySetting& s : launch) {
        EXPECT_EQ(s.section, "TBX");
        // The memo flag is true exactly for the two list keys and false for every other key.
        EXPECT_EQ(s.memo, s.key == "RifCliForBL" || s.key == "RegIvaEsclusi") << s.key.toStdString();
    }
    // What the acquisition copies at its launch is what this window stores.
    for (const environment::CompanySetting& s :
         acquisition::AcquisitionParameters::bindings().companySettings())
        EXPECT_TRUE(keys.contains(s.key)) << s.key.toStdString();
    // The foreign-list setting is checked on its own, apart from the bindings' list.
    EXPECT_TRUE(keys.contains(acquisition::AcquisitionParameters::kForeignListSetting));
}

TEST(CompanySettingsStore, EveryKindOfValueIsWrittenAndReadBack) {
    SettingsArchive a;
    CompanySettingsStore store(*a.transaction);
    // One value of each kind the window produces: text with an apostrophe, a date, an amount with
    // a decimal comma, the 0/1 flags, a one-letter choice, the two semicolon lists, and a name
    // that is not a dictionary key.
    const QMap<QString, QString> values = {{"SOGGDITTACOMUNESEDE", "L'AQUILA"},
                                           {"SOGGDITTADATANASCITA", "15/02/1970"},
                                           {"ImportoSpesometro", "3000,50"},
                                           {"QuadroFA", "1"},
                                           {"QuadroBL", "0"},
                                           {"RiconoscimentoCli", "1"},
                                           {"TipoComunicazione", "S"},
                                           {"RifCliForBL", "SM;CH;MC"},
                                           {"RegIvaEsclusi", "3;7"},
                                           {"NonUnaChiave", "ignorata"}};
    const CompanySettingsStore::SaveResult result = store.write(values);
    // The technical text is printed with the failure, so a broken save shows the database error.
    ASSERT_TRUE(result.saved) << result.technical.toStdString();

    const QMap<QString, QString> read = store.read();
    // read() returns one entry for every dictionary key, including keys with no row. The unknown
    // key NonUnaChiave is neither stored nor read back.
    EXPECT_EQ(read.size(), int(companySettingKeys().size()));
    // The apostrophe is stored as an acute accent, so reading gives back the converted text, not
    // what was written.
    EXPECT_EQ(read.value("SOGGDITTACOMUNESEDE"), "L´AQUILA"); // the archive's convention
    EXPECT_EQ(read.value("SOGGDITTADATANASCITA"), "15/02/1970");
    EXPECT_EQ(read.value("ImportoSpesometro"), "3000,50");
    EXPECT_EQ(read.value("QuadroFA"), "1");
    EXPECT_EQ(read.value("QuadroBL"), "0");
    EXPECT_EQ(read.value("RiconoscimentoCli"), "1");
    EXPECT_EQ(read.value("TipoComunicazione"), "S");
    EXPECT_EQ(read.value("RifCliForBL"), "SM;CH;MC");
    EXPECT_EQ(read.value("RegIvaEsclusi"), "3;7");
    EXPECT_EQ(read.value("SOGGDITTACF"), ""); // no row
    // One general row per name: text in TESTO, the lists in MEMO.
    EXPECT_EQ(a.rows("SOGGDITTACOMUNESEDE"), QStringList{"L´AQUILA|<null>|<null>"});
    EXPECT_EQ(a.rows("RifCliForBL"), QStringList{"<null>|SM;CH;MC|<null>"});
    EXPECT_TRUE(a.rows("NonUnaChiave").isEmpty());

    // Written again: the rows are updated, an emptied value stays as an empty text, and a
    // first empty value is no value at all.
    ASSERT_TRUE(store
                    .write({{"SOGGDITTACOMUNESEDE", "BOLOGNA"},
                            {"ImportoSpesometro", ""},
                            {"AnnoSpesometroDefault", ""}})
                    .saved);
    EXPECT_EQ(a.rows("SOGGDITTACOMUNESEDE"), QStringList{"BOLOGNA|<null>|<null>"});
    EXPECT_EQ(a.rows("ImportoSpesometro"), QStringList{"|<null>|<null>"});
    EXPECT_EQ(a.rows("AnnoSpesometroDefault"), QStringList{"<null>|<null>|<null>"});
    // Both an empty TESTO and a NULL TESTO read back as "".
    EXPECT_EQ(store.read().value("ImportoSpesometro"), "");
}

TEST(CompanySettingsStore, OneSaveIsWhollyWrittenOrNotAtAll) {
    SettingsArchive a;
    CompanySettingsStore store(*a.transaction);
    // The first save gives the two rows that the failed saves below must leave untouched.
    ASSERT_TRUE(store.write({{"SOGGDITTACF", "RSSMRA85T10A562S"}, {"SiglaCli", "IT"}}).saved);

    // A value the column cannot hold, written after others.
    CompanySettingsStore::SaveResult result = store.write(
        {{"SOGGDITTACF", "01234560017"}, {"SiglaCli", "XX"}, {"ImportoSpesometro", QString(300, '9')}});
    EXPECT_FALSE(result.saved);
    // failedKey names the setting whose write failed. The other two keys keep the values of the
    // first save, and no row for the failing key remains.
    EXPECT_EQ(result.failedKey, "ImportoSpesometro");
    EXPECT_FALSE(result.technical.isEmpty());
    EXPECT_EQ(a.rows("SOGGDITTACF"), QStringList{"RSSMRA85T10A562S|<null>|<null>"});
    EXPECT_EQ(a.rows("SiglaCli"), QStringList{"IT|<null>|<null>"});
    EXPECT_TRUE(a.rows("ImportoSpesometro").isEmpty());

    // Another user holds a row: nothing of the save is kept.
    firebird::Attachment other;
    other.connect(a.fixture.nativeArchivePath(), {});
    {
        firebird::Transaction holding(other, firebird::TransactionParameters::concurrencyNoWait());
        // The update is not committed, so the SiglaCli row stays locked until the rollback. The
        // store's no-wait transaction then hits the conflict at once.
        firebird::Statement(holding, "UPDATE TABX SET TESTO = 'ES' WHERE NOME = 'SiglaCli'").execute();
        result = store.write({{"SOGGDITTACF", "01234560017"}, {"SiglaCli", "XX"}});
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.failedKey, "SiglaCli");
        holding.rollback();
    }
    // The SOGGDITTACF change made in the same save is undone together with the failing SiglaCli
    // write.
    EXPECT_EQ(a.rows("SOGGDITTACF"), QStringList{"RSSMRA85T10A562S|<null>|<null>"});
    // Once the rollback frees the row, the same save succeeds. "XX" is read rather than 'ES'
    // because the other attachment's update was never committed.
    EXPECT_TRUE(store.write({{"SOGGDITTACF", "01234560017"}, {"SiglaCli", "XX"}}).saved);
    EXPECT_EQ(store.read().value("SiglaCli"), "XX");
}

TEST(CompanySettingsChecks, TheChecksBeforeASaveInTheirOrder) {
    // Each case gives the values, the notice expected from checkSettingsBeforeSave, and its kind.
    // The kind defaults to Warning because only the telephone and fax notices are Information.
    struct Case {
        const char* name;
        QMap<QString, QString> values;
        QString message; // "" when the save may go on
        ui::MessageKind kind = ui::MessageKind::Warning;
    };
    const QString phone =
        "Attenzione: il numero di Telefono deve essere espresso solamente in forma numerica";
    const QString fax = "Attenzione: il numero di Fax deve essere espresso solamente in forma numerica";
    const QString siglas =
        "Attenzione: la sigla di riferimento per CODICEPAESE usata come criterio riconoscimento "
        "fornitori esteri/esclusi da presentazione non può essere la stessa usata per il "
        "criterio riconoscimento fornitori senza PI/CF (es: schede carb.)";
    const QString noProtocol =
        "Attenzione: per effettuare una comunicazione sostitutiva è necessario indicare il "
        "protocollo della comunicazione da sostituire";
    const QString protocol = "Attenzione: per la comunicazione ordinaria non va indicato il protocollo della "
                             "comunicazione da sostituire";
    // Only the first failing check is reported, in this order: telephone, fax, the two supplier
    // siglas, then the protocol rule. With both a bad telephone and a bad fax, only the telephone
    // notice comes back. The siglas clash only when they are equal and not empty. A missing
    // TipoComunicazione is treated like "O".
    const std::vector<Case> cases = {
        {"nothing typed", {}, ""},
        {"twelve digits are a telephone number", {{"SOGGDITTATELEFONO", "051123456789"}}, ""},
        {"a telephone with a blank", {{"SOGGDITTATELEFONO", "051 123"}}, phone, ui::MessageKind::Information},
        {"the telephone comes first",
         {{"SOGGDITTATELEFONO", "x"}, {"SOGGDITTAFAX", "y"}},
         phone,
         ui::MessageKind::Information},
        {"a fax with a sign", {{"SOGGDITTAFAX", "+39051"}}, fax, ui::MessageKind::Information},
        {"the same supplier siglas", {{"SiglaFor", "SC"}, {"SiglaFor2", "SC"}}, siglas},
        {"two empty siglas", {{"SiglaFor", ""}, {"SiglaFor2", ""}}, ""},
        {"replacing without a protocol", {{"TipoComunicazione", "S"}}, noProtocol},
        {"replacing with a protocol", {{"TipoComunicazione", "S"}, {"ProtComunicazDaSost", "12345"}}, ""},
        {"ordinary with a protocol",
         {{"TipoComunicazione", "O"}, {"ProtComunicazDaSost", "12345"}},
         protocol},
        {"no kind counts as ordinary", {{"ProtComunicazDaSost", "12345"}}, protocol},
    };
    for (const Case& c : cases) {
        const std::optional<SettingsNotice> notice = checkSettingsBeforeSave(c.values);
        // No notice compares as an empty text, and the kind is checked only when a notice came
        // back.
        EXPECT_EQ(notice ? notice->text : QString(), c.message) << c.name;
        if (notice) {
            EXPECT_EQ(notice->kind, c.kind) << c.name;
        }
    }
}

// checkSettingField picks the check from the key and the value's length.
TEST(CompanySettingsChecks, FiscalFieldsAreCheckedWhenLeft) {
    struct Case {
        const char* key;
        QString value;
        bool passes;
    };
    // An empty code fiscale passes. Eleven characters are checked as a partita IVA and sixteen as
    // a codice fiscale, so a fifteen-character value fails. SOGGDITTAPI takes only the partita IVA
    // form. Keys without a check accept anything.
    const std::vector<Case> cases = {
        {"SOGGDITTACF", "", true},
        {"SOGGDITTACF", "01234560017", true},
        {"SOGGDITTACF", "01234560018", false}, // eleven characters: a partita IVA, wrong check digit
        {"SOGGDITTACF", "RSSMRA85T10A562S", true},
        {"OBBLIGATOCF", "RSSMRA85T10A562X", false},
        {"INTERMEDIARIOCF", "RSSMRA85T10A562", false},
        {"CFSoggCom", "RSSMRA85T10A562S", true},
        {"SOGGDITTAPI", "RSSMRA85T10A562S", false}, // always a partita IVA
        {"SOGGDITTAPI", "01234560017", true},
        {"SOGGDITTANOME", "qualsiasi", true}, // no check
        {"CodiceCaricaSoggCom", "99", true},
    };
    for (const Case& c : cases) {
        const std::optional<QString> problem = checkSettingField(c.key, c.value);
        EXPECT_EQ(!problem.has_value(), c.passes) << c.key << " " << c.value.toStdString();
        if (problem) {
            EXPECT_FALSE(problem->isEmpty());
        }
    }
    // The text of a failure is exactly the message of the partita IVA check, not a wording of the
    // settings' own.
    EXPECT_EQ(checkSettingField("SOGGDITTACF", "01234560018"),
              archive::ControllaPartitaIva("01234560018").message);
}

TEST(SpeinfoLayoutCheck, AddsTheMissingColumnsOnceAndReportsAFailure) {
    SettingsArchive a;
    // A SPEINFO table with only ID lacks the two columns the check adds, FTONC and IMPOSTA.
    HostFixture::execute(a.fixture.nativeArchivePath(), {"CREATE TABLE SPEINFO (ID INTEGER)"});
    ui::ScriptedUserInterface ui;
    SpeinfoLayoutCheck check(a.database, ui);
    SpeinfoLayoutCheck::Outcome outcome = check.run();
    EXPECT_EQ(outcome.added, 2);
    // Each addition is announced before it is made, and a single closing message follows when all
    // of them succeed.
    EXPECT_EQ(ui.texts(),
              (QStringList{"Verrà aggiunto il campo FTONC alla tabella SPEINFO",
                           "Verrà aggiunto il campo IMPOSTA alla tabella SPEINFO", "Aggiunte effettuate"}));
    // Three fields: ID plus the two added.
    EXPECT_EQ(HostFixture::queryText(
                  a.fixture.nativeArchivePath(),
                  "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'SPEINFO'"),
              "3");
    ui.clear();
    // A second run finds both columns present, adds none, and shows only the "nothing to add"
    // message.
    EXPECT_EQ(check.run().added, 0);
    EXPECT_EQ(ui.texts(), QStringList{"Nessun campo da aggiungere"});

    // An archive without the table: each addition fails, and nothing claims success.
    HostFixture::execute(a.fixture.nativeArchivePath(), {"DROP TABLE SPEINFO"});
    ui.clear();
    outcome = check.run();
    // Each failed field is announced and then reported as an error, and the "Aggiunte effettuate"
    // closing message is not shown.
    EXPECT_EQ(outcome.failed, 2);
    EXPECT_EQ(ui.texts(), (QStringList{"Verrà aggiunto il campo FTONC alla tabella SPEINFO",
                                       "Errore interno durante l'aggiunta del campo FTONC",
                                       "Verrà aggiunto il campo IMPOSTA alla tabella SPEINFO",
                                       "Errore interno durante l'aggiunta del campo IMPOSTA"}));
}
