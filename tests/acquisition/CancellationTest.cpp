// The cancellations of TAnnElabForm's engine on an archive holding two years of every kind of
// consolidated data, SPEINFO rows of two groups and counterparts, the journal of two years and
// the acquired tables: each action deletes only the chosen rows, asks with the count, and a
// failure half way (a row locked by another user) leaves everything as it was and says so.
#include "SpesometroFixture.h"
#include "acquisition/AnnullamentoDati.h"
#include "platform/firebird/Statement.h"

#include <functional>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using brivalo::spesometro_2011::testing::SpesometroFixture;

namespace {

class Archive : public SpesometroFixture {
public:
    Archive() {
        for (const char* year : {"2023", "2024"}) {
            for (const char* type : {"C", "F"})
                execute("INSERT INTO ELCLIFOR (ANNO, TIPO, PROGRESSIVO) VALUES (?, ?, 1)", {year, type});
            execute("INSERT INTO ELCFTOT (ANNO) VALUES (?)", {year});
            execute("INSERT INTO ELRESFATT (ANNO, TIPO, PROGRESSIVO) VALUES (?, '1', '1')", {year});
            execute("INSERT INTO ELESTFATT_BL (ANNO, TIPO, PROGRESSIVO) VALUES (?, '1', '1')", {year});
            execute("INSERT INTO ELESTFATT_BL (ANNO, TIPO, PROGRESSIVO) VALUES (?, '2', '2')", {year});
        }
        execute("INSERT INTO ELCFTOT (ANNO) VALUES ('2022')");
        speinfo({{"NRGRUPPO", 1}, {"CODICECLIENTE", "C1"}, {"CODICEREGISTRAZIONE", "1"}});
        speinfo({{"NRGRUPPO", 1}, {"CODICECLIENTE", "C2"}, {"CODICEREGISTRAZIONE", "2"}});
        speinfo({{"NRGRUPPO", 2}, {"CODICEFORNITORE", "F1"}, {"CODICEREGISTRAZIONE", "3"}});
        customer({"C1"});
        customer({"C2"});
        supplier({"F1"});
        execute("INSERT INTO CODIVA (CODICE) VALUES ('22')");
        add({"1", QDate(2023, 12, 31), "C1"});
        add({"2", QDate(2024, 1, 1), "C2"});
        add({"3", QDate(2024, 12, 31), {}, "F1"});
        add({"4", QDate(2025, 1, 1), "C1"});
    }

    /// The rows of every table the window cancels, by year, group or code.
    QStringList contents() {
        QStringList all;
        const char* queries[] = {
            "SELECT 'ELCLIFOR ' || ANNO, COUNT(*) FROM ELCLIFOR GROUP BY ANNO",
            "SELECT 'ELCFTOT ' || ANNO, COUNT(*) FROM ELCFTOT GROUP BY ANNO",
            "SELECT 'ELRESFATT ' || ANNO, COUNT(*) FROM ELRESFATT GROUP BY ANNO",
            "SELECT 'ELESTFATT_BL ' || ANNO, COUNT(*) FROM ELESTFATT_BL GROUP BY ANNO",
            "SELECT 'SPEINFO ' || CODICEREGISTRAZIONE, COUNT(*) FROM SPEINFO GROUP BY CODICEREGISTRAZIONE",
            "SELECT 'PNOTA ' || CODICEINTERNO, COUNT(*) FROM PNOTA GROUP BY CODICEINTERNO",
            "SELECT 'PNOTAMOV ' || CODICEREGISTRAZIONE, COUNT(*) FROM PNOTAMOV GROUP BY CODICEREGISTRAZIONE",
            "SELECT 'CLIENTI', COUNT(*) FROM CLIENTI",
            "SELECT 'FORNITO', COUNT(*) FROM FORNITO",
            "SELECT 'CODIVA', COUNT(*) FROM CODIVA",
        };
        for (const char* sql : queries)
            for (const QString& row : rows(sql))
                if (!row.endsWith("|0"))
                    all << row;
        return all;
    }

    AnnullamentoDati engine() {
        transaction->ensureStarted();
        return AnnullamentoDati(*transaction, ui);
    }
};

QStringList without(QStringList rows, const QStringList& gone) {
    for (const QString& row : gone)
        EXPECT_TRUE(rows.removeOne(row)) << row.toStdString();
    return rows;
}

struct Action {
    QString name;
    std::function<bool(AnnullamentoDati&)> run;
    QString question;
    QStringList gone;
    QString lockedRow; // an UPDATE of a row the action deletes last
};

const std::vector<Action>& actions() {
    static const std::vector<Action> list = {
        {"elenco dell'anno",
         [](AnnullamentoDati& a) { return a.AnnullaElenco("2024"); },
         "Procedere con l'annullamento di 2 record?",
         {"ELCLIFOR 2024|2", "ELCFTOT 2024|1"},
         "UPDATE ELCFTOT SET ANNO=ANNO WHERE ANNO='2024'"},
        {"solo i totali dell'anno",
         [](AnnullamentoDati& a) { return a.AnnullaElenco(" 2022 "); },
         "Procedere con l'annullamento del record riepilogativo dei totali dell'anno 2022?",
         {"ELCFTOT 2022|1"},
         "UPDATE ELCFTOT SET ANNO=ANNO WHERE ANNO='2022'"},
        {"consolidamento spesometro",
         [](AnnullamentoDati& a) { return a.AnnullaSpesometro("2024"); },
         "Procedere con l'annullamento di 3 record?",
         {"ELRESFATT 2024|1", "ELESTFATT_BL 2024|2"},
         "UPDATE ELESTFATT_BL SET ANNO=ANNO WHERE (ANNO='2024')AND(TIPO='2')"},
        {"speinfo tutti",
         [](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Tutti); },
         "Procedere con l'annullamento di 3 record?",
         {"SPEINFO 1|1", "SPEINFO 2|1", "SPEINFO 3|1"},
         "UPDATE SPEINFO SET NRGRUPPO=NRGRUPPO WHERE CODICEREGISTRAZIONE='3'"},
        {"speinfo un gruppo",
         [](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Gruppo, "1"); },
         "Procedere con l'annullamento di 2 record?",
         {"SPEINFO 1|1", "SPEINFO 2|1"},
         "UPDATE SPEINFO SET NRGRUPPO=NRGRUPPO WHERE CODICEREGISTRAZIONE='2'"},
        {"speinfo un cliente",
         [](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Cliente, "C2"); },
         "Procedere con l'annullamento di 1 record?",
         {"SPEINFO 2|1"},
         "UPDATE SPEINFO SET NRGRUPPO=NRGRUPPO WHERE CODICEREGISTRAZIONE='2'"},
        {"speinfo un fornitore",
         [](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Fornitore, "F1"); },
         "Procedere con l'annullamento di 1 record?",
         {"SPEINFO 3|1"},
         "UPDATE SPEINFO SET NRGRUPPO=NRGRUPPO WHERE CODICEREGISTRAZIONE='3'"},
        {"registrazioni dell'intervallo",
         [](AnnullamentoDati& a) { return a.AnnullaRegistrazioni("01/01/2024", "31/12/2024"); },
         "Procedere con l'annullamento di 2 record?",
         {"PNOTA 2|1", "PNOTA 3|1", "PNOTAMOV 2|2", "PNOTAMOV 3|2"},
         "UPDATE PNOTA SET NREGISTRAZIONE=NREGISTRAZIONE WHERE CODICEINTERNO='3'"},
        {"clienti e codici IVA",
         [](AnnullamentoDati& a) {
             return a.AzzeraTabelle({true, false, true});
         },
         "Si desidera procedere con l'azzeramento delle tabelle selezionate?",
         {"CLIENTI|2", "CODIVA|1"},
         "UPDATE CODIVA SET CODICE=CODICE"},
    };
    return list;
}

} // namespace

TEST(Cancellation, EachActionDeletesOnlyTheChosenRows) {
    for (const Action& action : actions()) {
        Archive f;
        const QStringList before = f.contents();
        AnnullamentoDati engine = f.engine();
        EXPECT_TRUE(action.run(engine)) << action.name.toStdString();
        EXPECT_EQ(f.ui.texts(), QStringList({action.question, "Annullamento effettuato"}))
            << action.name.toStdString();
        EXPECT_EQ(f.contents(), without(before, action.gone)) << action.name.toStdString();
    }
}

TEST(Cancellation, ALockHeldByAnotherUserLeavesEverythingAsItWas) {
    for (const Action& action : actions()) {
        Archive f;
        const QStringList before = f.contents();
        firebird::Attachment other;
        other.connect(f.archivePath(), {});
        firebird::Transaction otherUser(other);
        firebird::Statement(otherUser, action.lockedRow).execute();

        AnnullamentoDati engine = f.engine();
        EXPECT_FALSE(action.run(engine)) << action.name.toStdString();
        const QStringList texts = f.ui.texts();
        ASSERT_EQ(texts.size(), 2) << action.name.toStdString();
        EXPECT_TRUE(texts[1].startsWith("Impossibile ")) << texts[1].toStdString();
        EXPECT_TRUE(texts[1].endsWith("Nessun dato è stato eliminato.")) << texts[1].toStdString();
        otherUser.rollback();
        EXPECT_EQ(f.contents(), before) << action.name.toStdString();
    }
}

TEST(Cancellation, NoAnswerDeletesNothing) {
    Archive f;
    const QStringList before = f.contents();
    f.ui.queueConfirmation(false);
    AnnullamentoDati engine = f.engine();
    EXPECT_FALSE(engine.AnnullaSpesometro("2024"));
    EXPECT_EQ(f.contents(), before);
}

TEST(Cancellation, ChecksStopBeforeAnyDeletion) {
    struct Case {
        std::function<bool(AnnullamentoDati&)> run;
        QString message;
    };
    const Case cases[] = {
        {[](AnnullamentoDati& a) { return a.AnnullaElenco(""); },
         "Si prega di impostare un anno da annullare"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpesometro("24x"); },
         "Si prega di impostare un anno valido"},
        {[](AnnullamentoDati& a) { return a.AnnullaElenco("2021"); },
         "Non sono stati trovati dati relativi all'elenco o ai totali per l'anno 2021"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpesometro("2022"); },
         "Non sono stati trovati dati relativi all'elenco o ai totali per l'anno 2022"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Gruppo, " "); },
         "Specificare un numero gruppo"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Gruppo, "1' OR 1=1"); },
         "Specificare un numero gruppo valido"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Cliente, ""); },
         "Specificare un codice cliente"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Fornitore, ""); },
         "Specificare un codice fornitore"},
        {[](AnnullamentoDati& a) { return a.AnnullaSpeInfo(SpeInfoScope::Cliente, "C1' OR ''='"); },
         "Non sono stati trovati dati relativi alla tabella speinfo"},
        {[](AnnullamentoDati& a) { return a.AnnullaRegistrazioni("01/01/2024", ""); },
         "Si prega di impostare un range di date da annullare"},
        {[](AnnullamentoDati& a) { return a.AnnullaRegistrazioni("31/02/2024", "31/12/2024"); },
         "Si prega di impostare date valide"},
        {[](AnnullamentoDati& a) { return a.AnnullaRegistrazioni("01/01/2020", "31/12/2020"); },
         "Non ci sono record per il range di date impostato"},
        {[](AnnullamentoDati& a) { return a.AzzeraTabelle({}); },
         "Si prega di selezionare almeno una tabella da azzerare"},
    };
    for (const Case& c : cases) {
        Archive f;
        const QStringList before = f.contents();
        AnnullamentoDati engine = f.engine();
        EXPECT_FALSE(c.run(engine)) << c.message.toStdString();
        EXPECT_EQ(f.ui.texts(), QStringList{c.message});
        EXPECT_EQ(f.contents(), before) << c.message.toStdString();
    }
}

TEST(Cancellation, AnEmptyTickedTableStopsAndEmptiesNothing) {
    Archive f;
    f.execute("DELETE FROM CODIVA");
    const QStringList before = f.contents();
    AnnullamentoDati engine = f.engine();
    EXPECT_FALSE(engine.AzzeraTabelle({true, false, true}));
    EXPECT_EQ(f.ui.texts(), QStringList{"La tabella dei codici IVA non contiene record"});
    EXPECT_EQ(f.contents(), before);
}

TEST(Cancellation, TheWindowProposesTheJournalsFirstAndLastDates) {
    Archive f;
    const std::optional<RegistrationDates> dates = f.engine().registrationDates();
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->first, QDate(2023, 12, 31));
    EXPECT_EQ(dates->last, QDate(2025, 1, 1));
}
