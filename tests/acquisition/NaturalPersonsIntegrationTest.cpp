// The names of natural persons taken from the agenda archive: which customers are
// candidates, which are integrated, which contradict the agenda, the log and its summary.
#include "acquisition/NaturalPersonsIntegration.h"
#include "AcquisitionFixture.h"
#include "platform/firebird/Statement.h"
#include "platform/text/HostPath.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;

namespace {

IntegrationResult integrate(AcquisitionFixture& f, const QString& agendaPath) {
    return NaturalPersonsIntegration(
               f.engine().context(), f.ui,
               [](firebird::Attachment& db, const QString& folder, const QString& file) {
                   db.connect(text::nativePath(folder + file), {});
                   return true;
               })
        .Integra(agendaPath);
}

void customer(AcquisitionFixture& f, const QString& code, const QString& cf, const QString& pi,
              const QString& cognome = {}, const QString& nome = {},
              const QString& registered = "2024-03-05") {
    auto literal = [](const QString& v) { return v.isEmpty() ? QString("NULL") : "'" + v + "'"; };
    f.execute(QString("INSERT INTO CLIENTI (CODICE, CF, PI, PFCOGNOME, PFNOME) VALUES ('%1', %2, %3, %4, %5)")
                  .arg(code, literal(cf), literal(pi), literal(cognome), literal(nome)));
    if (!registered.isEmpty())
        f.execute(
            QString("INSERT INTO PNOTA (DATAREGISTRAZIONE, NREGISTRAZIONE, CODICEINTERNO, CODICECLIENTE) "
                    "VALUES ('%1', '%2', 'R%2', '%2')")
                .arg(registered, code));
}

} // namespace

TEST(NaturalPersonsIntegration, NaturalPersonsGetTheAgendasNamesUnlessTheirOwnContradictThem) {
    AcquisitionFixture f;
    const QString agenda = f.workingFolder() + "/vantrel.fdb";
    writeAgenda(agenda, {{"RSSMRA85T10A562S", "ROSSI", "MARIO"},
                         {"VRDLGU70A01H501X", "VERDI", "LUIGI"},
                         {"BNCNNA80A41F205Y", "BIANCHI", "ANNA"},
                         {"NREPLA60B02L219Z", "NERI", "PAOLA"},
                         {"GLLGNN90C03A944W", "", ""},
                         {"BLUMRC75D04D612V", "BLU", "MARCO"},
                         {"01234560017", "DITTA", "SRL"}});
    customer(f, "C1", "RSSMRA85T10A562S", "");                       // integrated
    customer(f, "C2", "VRDLGU70A01H501X", "01234560017");            // has a partita IVA
    customer(f, "C3", "01234560017", "");                            // a company's codice fiscale
    customer(f, "C4", "BNCNNA80A41F205Y", "", "BIANCHI");            // same surname, no first name
    customer(f, "C5", "NREPLA60B02L219Z", "", "NERI", "PAOLO");      // contradicts the agenda
    customer(f, "C6", "GLLGNN90C03A944W", "");                       // the agenda has no names
    customer(f, "C7", "XXXYYY80A01H501Q", "");                       // not in the agenda
    customer(f, "C8", "BLUMRC75D04D612V", "", {}, {}, "2009-06-30"); // an old registration
    customer(f, "C9", "RSSMRA85T10A562S", "", {}, {}, {});           // no registration
    customer(f, "C10", "", "");                                      // no codice fiscale

    const IntegrationResult result = integrate(f, text::hostPath(agenda));
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.candidates, 8);
    EXPECT_EQ(result.integrated, 3);
    EXPECT_EQ(result.notIntegrable, 1);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(f.ui.texts().isEmpty()) << f.ui.texts().join("|").toStdString();
    EXPECT_EQ(f.rows("SELECT CODICE, PFCOGNOME, PFNOME, SOGGETTOPERSONAFISICA FROM CLIENTI ORDER BY CODICE"),
              (QStringList{"C1|ROSSI|MARIO|1", "C10|<null>|<null>|<null>", "C2|<null>|<null>|<null>",
                           "C3|<null>|<null>|<null>", "C4|BIANCHI|ANNA|1", "C5|NERI|PAOLO|<null>",
                           "C6|<null>|<null>|<null>", "C7|<null>|<null>|<null>", "C8|BLU|MARCO|1",
                           "C9|<null>|<null>|<null>"}));
    EXPECT_EQ(
        f.memo.lines,
        (QStringList{"", "Integrazione dati persona fisica clienti",
                     "Il cliente C5 in Tolvena ha cognome \"NERI\" e nome \"PAOLO\", mentre in Vantrel ha "
                     "cognome \"NERI\" e nome \"PAOLA\"",
                     "Riepilogo integrazione Clienti:", "Totale clienti integrati: 3",
                     "Totale clienti non integrabili: 1", "Totale integrazioni fallite: 0"}));

    // Integrated again: the names are already the agenda's, which is no contradiction.
    f.memo.lines.clear();
    const IntegrationResult again = integrate(f, text::hostPath(agenda));
    EXPECT_EQ(again.integrated, 3);
    EXPECT_EQ(again.notIntegrable, 1);
}

TEST(NaturalPersonsIntegration, NoCandidateOrNoAgendaStopsBeforeAnything) {
    AcquisitionFixture f;
    EXPECT_FALSE(integrate(f, "C:\\manca\\vantrel.fdb").ran);
    EXPECT_EQ(f.ui.texts(),
              QStringList{"Nessun cliente (con codice fiscale) coinvolto nel periodo indicato"});

    customer(f, "C1", "RSSMRA85T10A562S", "");
    f.ui.clear();
    const QString missing = text::hostPath(f.workingFolder() + "/manca.fdb");
    EXPECT_FALSE(integrate(f, missing).ran);
    EXPECT_EQ(f.ui.texts(), QStringList{"Archivio\r\"" + missing + "\"\rnon trovato"});
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM CLIENTI WHERE SOGGETTOPERSONAFISICA = 1"), "0");
}

TEST(NaturalPersonsIntegration, LettersOfAFiscalCode) {
    EXPECT_TRUE(StringaContieneLettere("rssmra85t10a562s"));
    EXPECT_TRUE(StringaContieneLettere("0123456789Z"));
    EXPECT_FALSE(StringaContieneLettere("01234560017"));
    EXPECT_FALSE(StringaContieneLettere(""));
    EXPECT_FALSE(StringaContieneLettere("ÀÈ-123")); // only A to Z count
}
