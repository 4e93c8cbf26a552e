// The three name tools of the export window on a real archive (and a real agenda
// archive): the sole-proprietorship list, the natural persons' names split or taken from
// the agenda and written, and the names copied across the records of one subject.

#include "spesometro_2017/AgendaArchive.h"
#include "spesometro_2017/MultipleInstanceCheck.h"
#include "spesometro_2017/NaturalPersonCheck.h"
#include "spesometro_2017/SoleProprietorshipCheck.h"

#include "Spe2017Archive.h"
#include "archive/HostSchema.h"
#include "platform/firebird/Statement.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2017;
using brivalo::firebird::Attachment;
using brivalo::firebird::Statement;
using brivalo::firebird::Transaction;
using brivalo::testing::RecordingViews;
using brivalo::testing::Spe2017Archive;
using brivalo::testing::TempDir;
using brivalo::testing::Values;
using brivalo::ui::ScriptedUserInterface;

namespace {

// A whole year that contains kDay, so every registration dated kDay falls inside the selection
// period.
const PeriodDays kYear{{2024, 1, 1}, {2024, 12, 31}};
const QDate kDay(2024, 6, 1);

// Each run gets a fresh selection with default settings over kYear.
RegistrationSelection period() {
    return RegistrationSelection(ExportSettings{}, kYear);
}

// A person record with a null VAT number, so it counts as a subject without partita IVA. `more`
// adds the name columns that a case needs.
Values person(const char* ragSoc, const char* cf, const Values& more = {}) {
    return brivalo::testing::merged({{"RAGSOC", ragSoc}, {"PI", QVariant()}, {"CF", cf}}, more);
}

// An agenda archive of the contact product with its persons and two towns; `dateType`
// is the column type of the birth date (another product may keep it as text).
class Agenda {
public:
    // Builds the agenda file from the host schema, committing each DDL statement in its own
    // transaction so the tables exist before the town inserts use them. Only after everything is
    // committed does the AgendaArchive connect to the file.
    explicit Agenda(const QString& dateType = "DATE") {
        Attachment db;
        db.create(m_dir.file("agenda.fdb"), {});
        QStringList ddl = brivalo::archive::HostSchema::agendaArchive();
        // Only the first DDL statement is edited. If its text does not hold "DATANASCITA DATE",
        // the replace changes nothing and the column keeps its declared type.
        ddl[0].replace("DATANASCITA DATE", "DATANASCITA " + dateType);
        for (const QString& sql : ddl) {
            Transaction tr(db);
            db.executeImmediate(tr, sql);
            tr.commit();
        }
        Transaction tr(db);
        // Two towns with their cadastral codes, which the persons added later name as birthplaces.
        // C7's "Forli'" against the stored "FORLI'" still leads to a question in the agenda test,
        // so this spelling difference does not block the lookup.
        Statement town(tr, "INSERT INTO CFCODICICATASTALI VALUES (?, ?, ?)");
        for (const auto& [code, name, province] :
             {std::tuple{"F205", "Milano", "MI"}, std::tuple{"D704", "FORLI'", "FC"}}) {
            town.bind(0, code);
            town.bind(1, name);
            town.bind(2, province);
            town.execute();
        }
        tr.commit();
        m_archive.DatabaseVantrel().connect(m_dir.file("agenda.fdb"), {});
    }

    // Each call opens its own connection and commits one CLIENTI row. The eight values follow the
    // table's column order. `birth` is a QVariant, so a text date can be stored when the column
    // was created as VARCHAR.
    void add(int code, const char* cf, const char* cognome, const char* nome, const char* sesso,
             const QVariant& birth, const char* place, const char* province) {
        Attachment db;
        db.connect(m_dir.file("agenda.fdb"), {});
        Transaction tr(db);
        Statement insert(tr, "INSERT INTO CLIENTI VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        const QVariantList values{code, cf, cognome, nome, sesso, birth, place, province};
        for (int i = 0; i < values.size(); ++i)
            insert.bind(i, values[i]);
        insert.execute();
        tr.commit();
    }

    AgendaArchive& archive() { return m_archive; }

private:
    // m_dir is declared before m_archive, so it is built first and destroyed last. The archive's
    // connection therefore goes away before the temporary directory holding the file.
    TempDir m_dir;
    AgendaArchive m_archive;
};

// Adds an exception and a BEFORE UPDATE trigger that raises it only for the record whose CODICE
// equals `code`. Updating that record fails, while other rows of the table still update.
void refuseUpdates(Spe2017Archive& a, const QString& table, const QString& code) {
    a.execute("CREATE EXCEPTION E_RIFIUTO_" + table + " 'aggiornamento rifiutato'");
    a.execute("CREATE TRIGGER T_RIFIUTO_" + table + " FOR " + table +
              " BEFORE UPDATE AS BEGIN IF (NEW.CODICE='" + code + "') THEN EXCEPTION E_RIFIUTO_" + table +
              "; END");
}

} // namespace

// C2 and F2 each have a registration in the year, a VAT number and an alphanumeric fiscal code,
// but lack a full name; F2's empty PFNOME counts as missing. C5 and C6 share C2's fiscal code and
// appear as its other instances although they have no registration. C3 has both names and C4 a
// numeric code, so neither is listed.
TEST(SoleProprietorshipCheckTest, ListsThoseWithoutNamesAndTheirOtherInstances) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C2", {{"PI", "10000000008"}, {"CF", "RSSMRA80A01H501U"}});
    a.customer("C5", {{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}, {"PFCOGNOME", "ROSSI"}});
    a.customer("C6", {{"PI", QVariant()}, {"CF", "RSSMRA80A01H501U"}});
    a.customer("C3",
               person("VERDI LUIGIA", "VRDLGU70B41F205U", {{"PFCOGNOME", "VERDI"}, {"PFNOME", "LUIGIA"}}));
    a.customer("C4", {{"PI", QVariant()}, {"CF", "98765432109"}});
    a.supplier("F2",
               {{"PI", "20000000007"}, {"CF", "VRDLGU70B41F205U"}, {"PFCOGNOME", "VERDI"}, {"PFNOME", ""}});
    for (const char* c : {"C2", "C3", "C4"})
        a.registration(QString("R") + c, kDay, {{"CODICECLIENTE", c}});
    a.registration("RF2", kDay, {{"CODICECLIENTE", QVariant()}, {"CODICEFORNITORE", "F2"}});

    ExportSettings settings;
    ScriptedUserInterface ui;
    RecordingViews views;
    SoleProprietorshipCheck check(a.transaction(), settings, ui, views);
    // With the proprietorship setting off, the check first asks whether to run anyway. The queued
    // refusal makes run return false before any summary is shown.
    ui.queueConfirmation(false);
    EXPECT_FALSE(check.run(period()));
    EXPECT_EQ(ui.texts(),
              QStringList({QString::fromUtf8(
                  "Non è stata abilitata la distinzione delle ditte individuali dagli altri soggetti in "
                  "fase di esportazione.\rAvviare lo stesso il check delle ditte individuali?")}));
    EXPECT_TRUE(views.summaries.empty());

    // The check sees this change made after its construction, so the next run asks the plain start
    // question instead. With no answer queued, that question is accepted.
    settings.ditteIndividuali = true;
    ui.clear();
    EXPECT_TRUE(check.run(period()));
    EXPECT_EQ(ui.texts(), QStringList({"Avviare il check delle ditte individuali?"}));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_EQ(views.summaries[0],
              QStringList(
                  {"Clienti identificati come ditta individuale ma senza cognome e/o nome:",
                   "- C2 (altre istanze: C5,C6)", "",
                   "Fornitori identificati come ditta individuale ma senza cognome e/o nome:", "- F2", "",
                   ">Individuati 1 clienti identificati come ditta individuale ma privi di cognome e/o nome",
                   ">Individuati 1 fornitori identificati come ditta individuale ma privi di cognome e/o "
                   "nome"}));
    // The progress view is shown and hidden before the summary appears.
    EXPECT_EQ(views.events, QStringList({"progress Check ditte individuali", "hide", "summary"}));
}

// C2's doubled blank counts as one separator, and the names are written to every record with the
// same fiscal code. That includes C6, whose own three words would not split, and C5, whose
// existing PFNOME is overwritten. C5 is not itself a candidate because it has a name. The counts
// are therefore three without names (C2, C3, C4), two of them alphanumeric since C4's code is
// numeric, one split and one refused.
TEST(NaturalPersonCheckTest, SplitsWritesAndCopiesToOtherInstances) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C2", person("ROSSI  MARIO", "RSSMRA80A01H501U"));
    a.customer("C6", person("ROSSI MARIO CASA", "RSSMRA80A01H501U"));
    a.customer("C3", person("VERDI", "VRDLGU70B41F205U"));
    a.customer("C4", person("ACME", "98765432109"));
    a.customer("C5",
               person("BIANCHI ANNA", "RSSMRA80A01H501U", {{"PFNOME", "ANNA"}})); // has a name: not taken
    for (const char* c : {"C2", "C3", "C4", "C5"})
        a.registration(QString("R") + c, kDay, {{"CODICECLIENTE", c}});

    ScriptedUserInterface ui;
    RecordingViews views;
    NaturalPersonCheck check(a.transaction(), ui, views);
    // A null agenda pointer runs the check without any agenda lookup.
    const NaturalPersonCheck::Outcome outcome = check.run(period(), nullptr);
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(ui.texts(), QStringList({"Avviare il check delle persone fisiche?"}));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_EQ(
        views.summaries[0],
        QStringList({"- Scomposto cliente \"ROSSI  MARIO\" (RSSMRA80A01H501U) in Cognome \"ROSSI\", Nome "
                     "\"MARIO\"",
                     "Aggiornate tutte le istanze del cliente: C2,C5,C6",
                     "- Il cliente \"VERDI\" ha meno di due parole nella ragione sociale per la separazione "
                     "cognome nome automatica",
                     "",
                     ">Individuati 3 clienti privi di cognome, nome, partita IVA ma con codice fiscale "
                     "valorizzato",
                     ">Individuati 2 clienti con codice fiscale alfanumerico",
                     ">Scomposti i nominativi di 1 clienti",
                     QString::fromUtf8(">Individuati 1 clienti per i quali non è stato possibile scomporre i "
                                       "nominativi"),
                     ">Fallite 0 scomposizioni (errore di aggiornamento nominativi in anagrafica)"}));
    // Every record written also gets SOGGETTOPERSONAFISICA set to 1; records that were not split
    // keep nulls.
    EXPECT_EQ(a.rows("SELECT CODICE, PFCOGNOME, PFNOME, SOGGETTOPERSONAFISICA FROM CLIENTI ORDER BY CODICE"),
              QStringList({"C2|ROSSI|MARIO|1", "C3|<null>|<null>|<null>", "C4|<null>|<null>|<null>",
                           "C5|ROSSI|MARIO|1", "C6|ROSSI|MARIO|1"}));
}

// Three answers are queued in order: the start, yes for C3 and no for C7. Only those two customers
// get a question. C8's agenda row has no sex, which the calculator treats as female, so its day
// becomes 41 against the stored 01. C9's birth on the 2nd gives 42 against the stored 41. One name
// comes from the agenda and three customers stay unsplit, as all company names are single words.
// The lower-case "f" and "mi" for C3 do not stop the match.
TEST(NaturalPersonCheckTest, TheAgendaGivesNamesWhenItsFiscalCodeMatchesAndTheUserAgrees) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C3", person("VERDI", "VRDLGU70B41F205U"));
    a.customer("C7", person("NERI", "NRELSN60A01D704X"));
    a.customer("C8", person("GIALLI", "GLLMRA80A01F205X"));
    a.customer("C9", person("BLU", "BLUNNA90A41F205X"));
    for (const char* c : {"C3", "C7", "C8", "C9"})
        a.registration(QString("R") + c, kDay, {{"CODICECLIENTE", c}});
    Agenda agenda;
    agenda.add(1, "VRDLGU70B41F205U", "VERDI", "LUIGIA", "f", QDate(1970, 2, 1), "MILANO", "mi");
    agenda.add(2, "NRELSN60A01D704X", "NERI", "ALESSANDRO", "M", QDate(1960, 1, 1), "Forli'",
               "FC");                                                                            // declined
    agenda.add(3, "GLLMRA80A01F205X", "GIALLI", "MARIO", "", QDate(1980, 1, 1), "MILANO", "MI"); // no sex
    agenda.add(4, "BLUNNA90A41F205X", "BLU", "ANNA", "F", QDate(1990, 1, 2), "MILANO", "MI"); // another code

    ScriptedUserInterface ui;
    ui.queueConfirmation(true);  // start
    ui.queueConfirmation(true);  // VERDI
    ui.queueConfirmation(false); // NERI
    RecordingViews views;
    NaturalPersonCheck check(a.transaction(), ui, views);
    const NaturalPersonCheck::Outcome outcome = check.run(period(), &agenda.archive());
    EXPECT_EQ(outcome.counts.fromAgenda, 1);
    EXPECT_EQ(outcome.counts.notSplit, 3);
    // Three texts: the start question and the two agenda questions.
    ASSERT_EQ(ui.texts().size(), 3);
    EXPECT_EQ(ui.texts()[1],
              QString::fromUtf8("I nominativi del cliente \"VERDI\" (\"VRDLGU70B41F205U\") sono stati "
                                "trovati in agenda:\rCognome \"VERDI\"\rNome \"LUIGIA\"\rProcedere con "
                                "l'aggiornamento in contabilità?"));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_TRUE(views.summaries[0].contains(
        "- Recuperati nominativi cliente \"VERDI\" (VRDLGU70B41F205U) da Vantrel: "
        "Cognome \"VERDI\", Nome \"LUIGIA\""));
    EXPECT_TRUE(views.summaries[0].contains(">Recuperati da Vantrel i nominativi di 1 clienti"));
    EXPECT_EQ(a.rows("SELECT CODICE, PFCOGNOME, PFNOME FROM CLIENTI WHERE PFCOGNOME IS NOT NULL"),
              QStringList({"C3|VERDI|LUIGIA"}));
}

// C7 and C8 share one fiscal code; only C7 has a registration, and the trigger makes its update
// fail. The failure is counted and reported with a generic database message and the list of
// instances. C8 does not receive the names, because copying follows only a successful update.
TEST(NaturalPersonCheckTest, NamesAreCopiedOnlyFromARecordWhoseUpdateSucceeded) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C7", person("ROSSI MARIO", "RSSMRA80A01H501U"));
    a.customer("C8", person("ROSSI MARIO", "RSSMRA80A01H501U"));
    a.registration("R7", kDay, {{"CODICECLIENTE", "C7"}});
    refuseUpdates(a, "CLIENTI", "C7");

    ScriptedUserInterface ui;
    RecordingViews views;
    const NaturalPersonCheck::Outcome outcome =
        NaturalPersonCheck(a.transaction(), ui, views).run(period(), nullptr);
    EXPECT_EQ(outcome.counts.failed, 1);
    ASSERT_EQ(views.summaries.size(), 1u);
    const QStringList& lines = views.summaries[0];
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "- Errore interno durante l'aggiornamento del cliente C7:");
    EXPECT_EQ(lines[1], "Errore del database."); // the server's own text goes to the technical log
    EXPECT_EQ(lines[2], QString::fromUtf8("(Cliente presente con più istanze: C7,C8)"));
    EXPECT_EQ(lines.last(), ">Fallite 1 scomposizioni (errore di aggiornamento nominativi in anagrafica)");
    EXPECT_EQ(a.rows("SELECT COUNT(*) FROM CLIENTI WHERE PFCOGNOME IS NOT NULL"), QStringList({"0"}));
}

// The agenda's birth date is stored as text, and "31/02/1970" is no real date. The check stops
// with an error ending in the rollback notice and shows no summary. It leaves the transaction
// inactive and no customer with a surname, not even C1, whose name alone would split.
TEST(NaturalPersonCheckTest, ARunStoppedHalfWayIsRolledBackAndSaysSo) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C1", person("ROSSI MARIO", "RSSMRA80A01H501U"));
    a.customer("C2", person("VERDI", "VRDLGU70B41F205U"));
    a.registration("R1", kDay, {{"CODICECLIENTE", "C1"}});
    a.registration("R2", kDay, {{"CODICECLIENTE", "C2"}});
    Agenda agenda("VARCHAR(20)");
    agenda.add(1, "VRDLGU70B41F205U", "VERDI", "LUIGIA", "F", "31/02/1970", "MILANO", "MI");

    ScriptedUserInterface ui;
    RecordingViews views;
    Transaction& transaction = a.transaction();
    const NaturalPersonCheck::Outcome outcome =
        NaturalPersonCheck(transaction, ui, views).run(period(), &agenda.archive());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_TRUE(views.summaries.empty());
    // Two messages: the start question and the error.
    ASSERT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.shown()[1].kind, brivalo::ui::MessageKind::Error);
    EXPECT_EQ(ui.shown()[1].text,
              QString::fromUtf8("La data di nascita \"31/02/1970\" dell'agenda Vantrel per il codice fiscale "
                                "\"VRDLGU70B41F205U\" non è una data valida\r") +
                  QString::fromUtf8(NaturalPersonCheck::kRolledBack));
    EXPECT_FALSE(transaction.isActive());
    EXPECT_EQ(a.rows("SELECT COUNT(*) FROM CLIENTI WHERE PFCOGNOME IS NOT NULL"), QStringList({"0"}));
}

// The only registration has no customer to process. The check therefore shows kNothingToDo instead
// of the start question and reports that it did not start.
TEST(NaturalPersonCheckTest, NoCustomerToProcessIsAWarning) {
    Spe2017Archive a;
    a.basics();
    a.registration("R1", kDay);
    ScriptedUserInterface ui;
    RecordingViews views;
    EXPECT_FALSE(NaturalPersonCheck(a.transaction(), ui, views).run(period(), nullptr).started);
    EXPECT_EQ(ui.texts(), QStringList({QString::fromUtf8(NaturalPersonCheck::kNothingToDo)}));
}

// C2 is complete, and C6, F5 and F9 share its fiscal code with names missing, so together they
// form one correctable customer; F5 keeps its surname and gets the name. The trigger refuses F9's
// update: the error is shown and the run continues, so C6 and F5 stay corrected while F9 keeps
// nulls. The supplier section finds nothing because no supplier record has both names.
TEST(MultipleInstanceCheckTest, FindsAndCopiesNamesOntoTheOtherInstances) {
    Spe2017Archive a;
    a.vatCode("22", 22);
    a.customer("C2",
               person("ROSSI MARIO", "RSSMRA80A01H501U", {{"PFCOGNOME", "ROSSI"}, {"PFNOME", "MARIO"}}));
    a.customer("C6", person("ROSSI M.", "RSSMRA80A01H501U"));
    a.supplier("F5", person("MARIO ROSSI", "RSSMRA80A01H501U", {{"PFCOGNOME", "ROSSI"}}));
    a.supplier("F9", person("MARIO ROSSI", "RSSMRA80A01H501U"));
    a.customer("C3",
               person("VERDI LUIGIA", "VRDLGU70B41F205U", {{"PFCOGNOME", "VERDI"}, {"PFNOME", "LUIGIA"}}));
    a.registration("R2", kDay, {{"CODICECLIENTE", "C2"}});
    a.registration("R3", kDay, {{"CODICECLIENTE", "C3"}});
    refuseUpdates(a, "FORNITO", "F9");

    ScriptedUserInterface ui;
    RecordingViews views;
    // views.correct makes the view answer that the correction should be applied once findings
    // exist.
    views.correct = true;
    MultipleInstanceCheck check(a.transaction(), ui, views);
    EXPECT_TRUE(check.run(period()));
    ASSERT_EQ(views.summaries.size(), 1u);
    EXPECT_EQ(
        views.summaries[0],
        QStringList({"Clienti riconosciuti come ditta individuale o persona fisica (con nominativi) le cui "
                     "istanze multiple hanno nominativi incompleti o assenti:",
                     "",
                     "Cliente con CF \"RSSMRA80A01H501U\", Cognome \"ROSSI\" e Nome \"MARIO\" con istanze "
                     "multiple da correggere:",
                     "Istanze in anagrafica clienti: C6", "Istanze in anagrafica fornitori: F5,F9", "", "",
                     "Rilevati 1 clienti con istanze multiple correggibili in automatico", "", "",
                     "Fornitori riconosciuti come ditta individuale o persona fisica (con nominativi) le cui "
                     "istanze multiple hanno nominativi incompleti o assenti:",
                     "Non sono stati rilevati fornitori con istanze multiple da correggere", "", ""}));
    EXPECT_TRUE(views.events.contains("multiple correctable"));
    EXPECT_TRUE(
        views.events.contains("step Correzione nominativi clienti nelle istanze multiple\r(fase 1 di 2)"));
    // Three texts: the start question, F9's error and the completion notice.
    ASSERT_EQ(ui.texts().size(), 3);
    EXPECT_TRUE(ui.texts()[1].startsWith("Errore interno durante la correzione del fornitore F9:\r"));
    EXPECT_EQ(ui.texts()[2], "Correzione completata");
    EXPECT_EQ(a.rows("SELECT CODICE, PFCOGNOME, PFNOME FROM CLIENTI WHERE CODICE='C6' UNION ALL "
                     "SELECT CODICE, PFCOGNOME, PFNOME FROM FORNITO ORDER BY 1"),
              QStringList({"C6|ROSSI|MARIO", "F5|ROSSI|MARIO", "F9|<null>|<null>"}));
}

// With nothing found, the view is told the correction is not available. views.correct then has no
// effect, and only the start question is asked.
TEST(MultipleInstanceCheckTest, WithoutFindingsTheCorrectionCannotBeChosen) {
    Spe2017Archive a;
    a.basics();
    a.registration("R1", kDay);
    ScriptedUserInterface ui;
    RecordingViews views;
    views.correct = true;
    EXPECT_TRUE(MultipleInstanceCheck(a.transaction(), ui, views).run(period()));
    EXPECT_TRUE(views.events.contains("multiple not correctable"));
    EXPECT_EQ(ui.texts(), QStringList({"Avviare il check dei soggetti con istanze multiple?"}));
}
