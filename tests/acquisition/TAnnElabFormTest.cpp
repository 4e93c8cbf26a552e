// The cancellation window opened by the host's entry point: the years and dates it proposes,
// the fields of the kind of SPEINFO deletion, and one cancellation run through its button.
#include "support/LaunchedWindowTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

// Seeds the host archive before each test. It adds a default year in TABX, and three registrations
// for customers C1 and C2 running from 4 March 2011 to 12 November 2012. It also adds one SPEINFO
// row per registration.
class AnnElabForm : public brivalo::testing::LaunchedWindowTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so that the archive exists before the inserts.
        LaunchedWindowTest::SetUp();
        // GEN_ID draws the TABX code from the archive's generator rather than a fixed value.
        QStringList sql = {"INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), "
                           "'AnnoSpesometroDefault', '2012')"};
        for (const char* row : {"1, '2011-03-04', 'C1'", "2, '2012-10-11', 'C2'", "3, '2012-11-12', 'C1'"})
            sql << QString("INSERT INTO PNOTA (CODICEINTERNO, DATAREGISTRAZIONE, CODICECLIENTE) VALUES (%1)")
                       .arg(row);
        for (const char* row : {"1, '1', 'C1'", "2, '2', 'C2'", "3, '3', 'C1'"})
            sql << QString("INSERT INTO SPEINFO (ID, CODICEREGISTRAZIONE, CODICECLIENTE) VALUES (%1)")
                       .arg(row);
        HostFixture::execute(fixture.nativeArchivePath(), sql);
    }
};

} // namespace

TEST_F(AnnElabForm, ProposesTheDefaultYearAndTheJournalsDatesAndDeletesOneCustomersRows) {
    QWidget* w = open("ShowAnnElabFormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TAnnElabForm");
    // EditAnno proposes the current year, while EditAnno1 takes the stored default of 2012.
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), QString::number(QDate::currentDate().year()));
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno1")->text(), "2012");
    // The dates are the earliest and latest DATAREGISTRAZIONE in PNOTA.
    EXPECT_EQ(child<QLineEdit>(w, "EditDataIniziale")->text(), "04/03/2011");
    EXPECT_EQ(child<QLineEdit>(w, "EditDataFinale")->text(), "12/11/2012");

    QLineEdit* code = child<QLineEdit>(w, "EditCodCli");
    // The customer code field appears only once the customer radio button is checked, and the
    // group reference stays hidden.
    EXPECT_FALSE(code->isVisible());
    child<QRadioButton>(w, "RadioCliente")->setChecked(true);
    EXPECT_TRUE(code->isVisible());
    EXPECT_FALSE(child<QLineEdit>(w, "EditNRifGruppo")->isVisible());
    code->setText("C1");
    child<QPushButton>(w, "ButtonAzzeraSpeInfo")->click();
    // C1 owns rows 1 and 3 of the three SPEINFO rows, so the question counts 2 and only row 2, of
    // C2, remains.
    EXPECT_EQ(messages(),
              QStringList({"Procedere con l'annullamento di 2 record?", "Annullamento effettuato"}));
    EXPECT_EQ(HostFixture::queryText(fixture.nativeArchivePath(), "SELECT LIST(ID) FROM SPEINFO"), "2");
}
