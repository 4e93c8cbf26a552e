// The tables acquisitions: the VAT codes of the acquisition window (new codes only, the
// host's 2017 nature with them, all or nothing), the chart of accounts and the causali of
// "Altre acquisizioni" (cleared and acquired in one transaction, a failure leaving them as
// they were, their reset) and the run guard in front of each.
#include "AcquisitionFixture.h"
#include "acquisition/OtherTablesAcquisition.h"
#include "acquisition/VatCodeAcquisition.h"
#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "platform/firebird/Transaction.h"
#include "runs/RunError.h"
#include "runs/RunGuard.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;

namespace {

// The host's CODIVA.DB, with the two fields of the VAT code window when `withNature`, and
// codes up to `codeLength` characters.
void writeCodiva(AcquisitionFixture& f, const QList<Row>& rows, bool withNature, int codeLength = 10) {
    // The layout starts from the host's CODIVA source with its Codice field resized to codeLength.
    // The two nature fields are appended only on request, so sources without them can be written
    // too.
    archive::SourceTableLayout layout =
        archive::codivaSource().withField(paradox::Field::alpha("Codice", codeLength));
    if (withNature)
        layout.fields << archive::hostExclusionField() << archive::hostNatureField();
    writeTable(f.workingFolder(), layout, rows);
}

// Builds a complete CODIVA source row for `code`. Entries in `more` replace or add fields by key,
// so each test states only what differs, and a null QVariant blanks a field.
Row vatCode(const QString& code, const Row& more = {}) {
    Row row{{"Codice", code},         {"TipoIva", "NI"},
            {"Aliquota", 22.0},       {"DescrizioneRidotta", "IVA " + code},
            {"GestionePlafond", "0"}, {"EsportazioneCee", "0"}};
    for (auto it = more.begin(); it != more.end(); ++it)
        row[it.key()] = it.value();
    return row;
}

// Asks the archive, in a short-lived transaction, whether CODIVA has the CLASSSP2017 column.
bool hasNatureColumn(AcquisitionFixture& f) {
    firebird::Transaction tr(f.database);
    return archive::codivaHasNatureColumn(tr);
}

// Drops the column only when present, so a test starts from the layout the acquisition must
// update; the first test then sees the "Tracciato CODIVA da aggiornare" notice.
void dropNatureColumn(AcquisitionFixture& f) {
    if (hasNatureColumn(f))
        f.execute("ALTER TABLE CODIVA DROP CLASSSP2017");
}

// A run guard that refuses every run. It records the run's name and throws the RunError that the
// engines report, and leave has nothing to undo.
class RefusingGuard : public runs::RunGuard {
public:
    void enter(const QString& run) override {
        entered << run;
        throw runs::RunError("È in corso un'altra elaborazione sull'archivio", "archivio occupato");
    }
    void leave() noexcept override {}
    QStringList entered;
};

// Runs the VAT code acquisition with a RunContext taken from the fixture's engine. `guard`
// replaces the context's guard, and null means no guard.
VatCodeResult acquireVatCodes(AcquisitionFixture& f, runs::RunGuard* guard = nullptr) {
    runs::RunContext context = f.engine().context();
    context.guard = guard;
    return VatCodeAcquisition(context, f.parameters, f.ui).AcquisisciCodiciIva();
}

} // namespace

TEST(VatCodeAcquisition, NewCodesComeWithTheHostsNatureAndExistingOnesAreLeftAlone) {
    AcquisitionFixture f;
    // Without the column the run finds an old layout, announces the update and adds it.
    dropNatureColumn(f);
    // Code 22 already exists with its own description and classification, so the acquisition must
    // leave that row unchanged.
    f.execute("INSERT INTO CODIVA (CODICE, DESCRIZIONERIDOTTA, CLASSIFICAZIONE) VALUES ('22', 'già qui', "
              "'IVA NORMALE')");
    // There are three source codes. Code 22 is already present, code 10 has rate 10.5, and E10 has
    // no rate but has an extended description, nature N4 and the exclusion flag.
    writeCodiva(f,
                {vatCode("22"), vatCode("10", {{"Aliquota", 10.5}}),
                 vatCode("E10", {{"Aliquota", QVariant()},
                                 {"DescrizioneEstesa", "Esente l'art. 10"},
                                 {"ClassSp2017", "N4"},
                                 {"EsclComunicazIva", 1}})},
                true);

    const VatCodeResult result = acquireVatCodes(f);
    EXPECT_TRUE(result.ran);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.rows, 3);
    // Three rows are read and two are written, because 22 is skipped.
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(f.ui.texts(), (QStringList{"Procedere con l'acquisizione?",
                                         "Tracciato CODIVA da aggiornare. Verrà aggiornato ora",
                                         "Elaborazione completata: 2 record importati su 3"}));
    // The expected rows show the archive's conventions. Rates appear with four decimals and a
    // comma, missing values are NULL, and the apostrophe of an extended description is stored as
    // an acute accent.
    EXPECT_EQ(
        f.rows("SELECT CODICE, ALIQUOTA, DESCRIZIONERIDOTTA, DESCRIZIONEESTESA, CLASSIFICAZIONE, "
               "CLASSSP2017 FROM CODIVA ORDER BY CODICE"),
        (QStringList{"10|10,5000|IVA 10|<null>|<null>|<null>", "22|<null>|già qui|<null>|IVA NORMALE|<null>",
                     "E10|<null>|IVA E10|Esente l´art. 10|<null>|N4"}));

    // Acquired again: every code is there, nothing is written.
    f.ui.clear();
    // A second run reads the same three rows and imports none. The layout notice is gone because
    // the column now exists.
    EXPECT_EQ(acquireVatCodes(f).imported, 0);
    EXPECT_EQ(f.ui.texts(), (QStringList{"Procedere con l'acquisizione?",
                                         "Elaborazione completata: 0 record importati su 3"}));
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CODIVA"), "3");
}

TEST(VatCodeAcquisition, AHostTableWithoutNaturesLeavesTheArchiveLayoutAlone) {
    AcquisitionFixture f;
    dropNatureColumn(f);
    // The source has no nature fields, so the run imports the code but never adds CLASSSP2017 to
    // the archive.
    writeCodiva(f, {vatCode("22")}, false);
    EXPECT_EQ(acquireVatCodes(f).imported, 1);
    EXPECT_FALSE(hasNatureColumn(f));
    EXPECT_EQ(f.ui.texts().last(), "Elaborazione completata: 1 record importati su 1");
}

TEST(VatCodeAcquisition, TheFirstRefusedRowUndoesTheWholeRunAndIsLogged) {
    AcquisitionFixture f;
    // The archive's codes are ten characters long: the third code does not fit.
    writeCodiva(f, {vatCode("A"), vatCode("B"), vatCode("CODICETROPPOLUNGO")}, false, 30);
    const VatCodeResult result = acquireVatCodes(f);
    EXPECT_TRUE(result.stopped);
    // Nothing is imported, and the count of 0 shows that A and B, inserted before the refused row,
    // are undone with it.
    EXPECT_EQ(result.imported, 0);
    EXPECT_EQ(f.ui.texts().last(), "Errore durante l'importazione del record CODICETROPPOLUNGO");
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CODIVA"), "0");
    // The log keeps the failing INSERT with its values, so the refused code can be traced.
    EXPECT_TRUE(f.logText().contains("INSERT INTO CODIVA(CODICE,TIPOIVA,ALIQUOTA") &&
                f.logText().contains("'CODICETROPPOLUNGO'"))
        << f.logText().toStdString();
}

TEST(VatCodeAcquisition, FoldersAreCheckedAndNoStopsIt) {
    struct Case {
        const char* name;
        QString folder;
        QString archive;
        QStringList messages;
    };
    AcquisitionFixture f;
    writeCodiva(f, {vatCode("22")}, false);
    // The valid folder and archive are kept so that each case can spoil them and the last step can
    // restore them.
    const QString folder = f.parameters.directoryDiLavoro;
    const QString archive = f.parameters.archivio;
    // In the third case both settings are empty and both messages appear, the working folder
    // first, so the archive is still checked after a bad folder.
    const std::vector<Case> cases = {
        {"no working folder", "", archive, {"Directory di lavoro impostata non valida"}},
        {"a missing working folder",
         folder + "manca\\",
         archive,
         {"Directory di lavoro impostata non valida"}},
        {"no archive after a bad folder",
         "",
         "",
         {"Directory di lavoro impostata non valida", "Posizione archivio impostata non valida"}},
        {"a missing archive", folder, archive + ".manca", {"Posizione archivio impostata non valida"}},
    };
    for (const Case& c : cases) {
        f.ui.clear();
        f.parameters.directoryDiLavoro = c.folder;
        f.parameters.archivio = c.archive;
        EXPECT_FALSE(acquireVatCodes(f).ran) << c.name;
        EXPECT_EQ(f.ui.texts(), c.messages) << c.name;
    }
    f.parameters.directoryDiLavoro = folder;
    f.parameters.archivio = archive;
    f.ui.clear();
    // With valid settings, answering no to the confirmation stops the run before anything is
    // written.
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(acquireVatCodes(f).ran);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CODIVA"), "0");
}

TEST(VatCodeAcquisition, ARunRefusedByTheGuardWritesNothing) {
    AcquisitionFixture f;
    writeCodiva(f, {vatCode("22")}, false);
    RefusingGuard guard;
    const VatCodeResult result = acquireVatCodes(f, &guard);
    // The guard is entered under the run's name; its refusal marks the result stopped, shows its
    // message and leaves CODIVA empty.
    EXPECT_EQ(guard.entered, QStringList{"acquisizione codici IVA"});
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(f.ui.texts().last(), "È in corso un'altra elaborazione sull'archivio");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CODIVA"), "0");
}

// ---- chart of accounts and causali -------------------------------------------------------

namespace {

// Builds a RunContext over the fixture's transaction, a collecting memo and the fixture's
// progress, with no guard. On it stands an engine that reads the working folder. It writes three
// accounts and two causali as the host's source tables.
class OtherTables {
public:
    OtherTables() {
        // The context lives behind a unique_ptr so that its address stays fixed. The guard test
        // sets the guard through it after the engine exists and expects the engine to see the
        // change.
        context =
            std::make_unique<runs::RunContext>(runs::RunContext{*f.transaction, memo, f.progress, nullptr});
        engine = std::make_unique<OtherTablesAcquisition>(*context, f.parameters.directoryDiLavoro, f.ui);
        writeTable(f.workingFolder(), archive::pcontiSource(),
                   {{{"Codice", "101"},
                     {"Descrizione", "Cassa l'ufficio"},
                     {"ProgrDare", 1234.5},
                     {"DataUltimoAggiornamento", QDate(2024, 12, 31)}},
                    {{"Codice", "201"}, {"Descrizione", "Banca"}},
                    {{"Codice", "301"}, {"Descrizione", "Clienti"}}});
        writeTable(f.workingFolder(), archive::causaliSource(),
                   {{{"Codice", "FV"},
                     {"Descrizione", "Fattura di vendita"},
                     {"Conto1", "101"},
                     {"AutoCompDataDoc", 1.5}},
                    {{"Codice", "FA"}, {"Descrizione", "Fattura d'acquisto"}}});
    }
    // Lists both tables' codes as "P|code" and "C|code" in one ordered query, so one comparison
    // covers both tables.
    QStringList tables() {
        return f.rows(
            "SELECT 'P', CODICE FROM PCONTI UNION ALL SELECT 'C', CODICE FROM CAUSALI ORDER BY 1, 2");
    }

    // The members are declared in construction order: the context refers to f and memo, and the
    // engine refers to the context.
    AcquisitionFixture f;
    ui::CollectingLog memo;
    std::unique_ptr<runs::RunContext> context;
    std::unique_ptr<OtherTablesAcquisition> engine;
};

// The first flag selects the chart of accounts and the second the causali, as the reset with
// {true, false} shows.
const TablesSelection kBoth{true, true};

} // namespace

TEST(OtherTablesAcquisition, BothTablesAreAcquiredAndASecondRunReplacesThemInsteadOfDoublingThem) {
    OtherTables t;
    // There are two runs over the same sources. Each run clears the tables first, so after the
    // second the tables hold three accounts and two causali, not six and four.
    for (int run = 1; run <= 2; ++run) {
        t.f.ui.clear();
        const TablesResult result = t.engine->Acquisisci(kBoth);
        EXPECT_TRUE(result.completed) << "run " << run;
        EXPECT_EQ(result.pconti, 3);
        EXPECT_EQ(result.causali, 2);
        EXPECT_EQ(t.f.ui.texts(), (QStringList{"Procedere con l'acquisizione delle tabelle selezionate?",
                                               "Elaborazione completata"}));
        EXPECT_TRUE(t.memo.lines.isEmpty()) << t.memo.lines.join("|").toStdString();
    }
    EXPECT_EQ(t.tables(), (QStringList{"C|FA", "C|FV", "P|101", "P|201", "P|301"}));
    // The row is shown in column order, with the apostrophe stored as an acute accent and the
    // balance with two decimals.
    EXPECT_EQ(
        t.f.rows("SELECT * FROM PCONTI WHERE CODICE='101'").value(0),
        "101|<null>|<null>|<null>|Cassa l´ufficio|<null>|<null>|31/12/2024|1234,50|<null>|<null>|<null>|"
        "<null>|<null>");
    // AUTOCOMPDATADOC keeps the fractional 1.5.
    EXPECT_EQ(t.f.scalar("SELECT DESCRIZIONE || '/' || CONTO1 || '/' || AUTOCOMPDATADOC FROM CAUSALI WHERE "
                         "CODICE='FV'"),
              "Fattura di vendita/101/1.5000");
}

TEST(OtherTablesAcquisition, AFailingTableLeavesBothTablesAsTheyWere) {
    struct Case {
        const char* name;
        std::function<void(OtherTables&)> spoil;
        QStringList memo;
    };
    // There are three ways to fail: a missing source, a truncated source and a row the archive
    // refuses. Each case lists the lines the memo must hold.
    const std::vector<Case> cases = {
        {"chart of accounts missing",
         [](OtherTables& t) { QFile::remove(t.f.workingFolder() + "/PCONTI/PCONTI.DB"); },
         {"La tabella PCONTI non è stata trovata"}},
        {"chart of accounts damaged",
         [](OtherTables& t) {
             QFile db(t.f.workingFolder() + "/PCONTI/PCONTI.DB");
             ASSERT_TRUE(db.open(QIODevice::ReadWrite));
             // Halving the file leaves it unreadable as a table.
             db.resize(db.size() / 2);
         },
         {"La tabella PCONTI.DB è danneggiata o non leggibile"}},
        {"a causale the archive refuses",
         [](OtherTables& t) {
             // A causale code wider than the archive's column makes the insert fail. The memo then
             // shows the generic error followed by the statement, with the code and 46 NULLs for
             // the other columns.
             writeTable(t.f.workingFolder(),
                        archive::causaliSource().withField(paradox::Field::alpha("Codice", 30)),
                        {{{"Codice", "CAUSALETROPPOLUNGA"}}});
         },
         {"Errore interno: ",
          "INSERT INTO CAUSALI VALUES('CAUSALETROPPOLUNGA'," + QString("NULL,").repeated(45) + "NULL)"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh fixture with one old row in each table, so restoring both rows
        // shows that the clearing is undone with the failure.
        OtherTables t;
        t.f.execute("INSERT INTO PCONTI (CODICE) VALUES ('VECCHIO')");
        t.f.execute("INSERT INTO CAUSALI (CODICE) VALUES ('VC')");
        c.spoil(t);
        const TablesResult result = t.engine->Acquisisci(kBoth);
        EXPECT_TRUE(result.ran) << c.name;
        EXPECT_FALSE(result.completed) << c.name;
        EXPECT_EQ(t.f.ui.texts().last(), "Elaborazione fallita") << c.name;
        EXPECT_EQ(t.f.ui.shown().back().kind, ui::MessageKind::Error) << c.name;
        EXPECT_EQ(t.memo.lines, c.memo) << c.name;
        EXPECT_EQ(t.tables(), (QStringList{"C|VC", "P|VECCHIO"})) << c.name;
    }
}

TEST(OtherTablesAcquisition, TheResetAsksInItsOwnWordsAndEmptiesOnlyTheSelectedTables) {
    OtherTables t;
    ASSERT_TRUE(t.engine->Acquisisci(kBoth).completed);

    t.f.ui.clear();
    // An empty selection is refused with its own message before any question, for the reset and
    // the acquisition alike.
    EXPECT_FALSE(t.engine->Azzera({}).ran);
    EXPECT_FALSE(t.engine->Acquisisci({}).ran);
    EXPECT_EQ(t.f.ui.texts(),
              (QStringList{"Si prega di selezionare almeno una tabella per effettuare l'azzeramento",
                           "Si prega di selezionare almeno una tabella da acquisire"}));

    t.f.ui.clear();
    t.f.ui.queueConfirmation(false);
    // Declining the reset question leaves all five rows in place.
    EXPECT_FALSE(t.engine->Azzera({true, false}).ran);
    EXPECT_EQ(t.f.ui.texts(), QStringList{"Procedere con l'azzeramento delle tabelle selezionate?"});
    EXPECT_EQ(t.tables().size(), 5);

    // With no refusal queued, the question is accepted and only the chart of accounts is emptied.
    EXPECT_TRUE(t.engine->Azzera({true, false}).completed);
    EXPECT_EQ(t.f.ui.texts().last(), "Elaborazione completata");
    EXPECT_EQ(t.tables(), (QStringList{"C|FA", "C|FV"}));
}

TEST(OtherTablesAcquisition, ARunRefusedByTheGuardChangesNothingAndSaysWhy) {
    OtherTables t;
    t.f.execute("INSERT INTO PCONTI (CODICE) VALUES ('VECCHIO')");
    RefusingGuard guard;
    // The guard goes on the shared context after the engine is built.
    t.context->guard = &guard;
    EXPECT_FALSE(t.engine->Acquisisci(kBoth).completed);
    EXPECT_FALSE(t.engine->Azzera(kBoth).completed);
    // Each entry point enters the guard under its own name. Both refusals reach the memo, and the
    // old account row survives.
    EXPECT_EQ(guard.entered, (QStringList{"altre acquisizioni", "azzeramento altre tabelle"}));
    EXPECT_EQ(t.memo.lines, QStringList(2, "È in corso un'altra elaborazione sull'archivio"));
    EXPECT_EQ(t.tables(), QStringList{"P|VECCHIO"});
}
