// The polyvalent communication window opened by the host's entry point: the folder and the
// year it shows, the option, and "Esporta File" writing the file of a consolidated year.
#include "platform/text/HostPath.h"
#include "support/LaunchedWindowTest.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

using namespace brivalo;
using brivalo::testing::HostFixture;

namespace {

// Fixture that seeds the archive before each test with settings, one residence row and one 2024
// document, so the window opens with a known folder and a year it can export.
class Spe2013Form : public brivalo::testing::LaunchedWindowTest {
protected:
    void SetUp() override {
        LaunchedWindowTest::SetUp();
        // The settings below point the window at this folder, so it must exist first.
        QDir().mkpath(exportFolder());
        // Pairs of setting name and value, read two at a time below; the last value is the folder
        // in host form with a trailing backslash, which the window shows unchanged.
        const QStringList settings = {"SOGGDITTACF",
                                      "01234560017",
                                      "SOGGDITTACODICEATTIVITA",
                                      "412000",
                                      "INTERMEDIARIOCF",
                                      "RSSMRA70A01A944U",
                                      "INTERMEDIARIODATAIMPEGNO",
                                      "15/02/2025",
                                      "QuadroFA",
                                      "1",
                                      "PercorsoFileECF",
                                      text::hostPath(exportFolder()) + "\\"};
        QStringList sql;
        // Stepping by 2 keeps each name with its value; an odd count would read past the end.
        for (int i = 0; i < settings.size(); i += 2)
            sql << QString("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), "
                           "'%1', '%2')")
                       .arg(settings[i], settings[i + 1]);
        // The same fiscal code as the document below, so that customer is known by fiscal code
        // alone.
        sql << "INSERT INTO ELRESFATT (ANNO, TIPO, PROGRESSIVO, CODICEFISCALE) VALUES ('2024', '1', '1', "
               "'RSSMRA85T10A562S')";
        sql << "INSERT INTO SPEINFO (ID, CFCLIENTE, FTONC, IMPONIBILEDOCUMENTO, IMPOSTA, NONRESIDENTE_BL, "
               "DATAREGISTRAZIONE) VALUES (1, 'RSSMRA85T10A562S', 'F', 3500, 770, '0', '2024-03-01')";
        // Rows go into the native archive file before the test opens the window.
        HostFixture::execute(fixture.nativeArchivePath(), sql);
    }
    // Kept under the fixture's directory so it is removed with it.
    QString exportFolder() const { return fixture.dir().file("nsp"); }
};

} // namespace

TEST_F(Spe2013Form, ExportsTheFileOfTheYearChosen) {
    // The entry point's name opens the window, which must carry the form's object name.
    QWidget* w = open("ShowExpSpesometro2013FormX");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "TExpSpesometro2013Form");
    EXPECT_EQ(child<QLineEdit>(w, "EditPercorsoECF")->text(), text::hostPath(exportFolder()) + "\\");
    EXPECT_FALSE(child<QCheckBox>(w, "CheckSoloCliConPI")->isChecked());

    child<QPushButton>(w, "ButtonEsporta")->click();
    EXPECT_EQ(messages(), QStringList{"Si prega di impostare un anno"});

    // Answers are reset before queueing the year that the ButtonAnno prompt takes.
    answers().clear();
    answers().queueYear("2024");
    child<QPushButton>(w, "ButtonAnno")->click();
    EXPECT_EQ(child<QLineEdit>(w, "EditAnno")->text(), "2024");
    child<QPushButton>(w, "ButtonEsporta")->click();
    EXPECT_TRUE(answers().wasShown("Esportazione terminata")) << messages().join("|").toStdString();
    QFile file(exportFolder() + "/01234560017_NSP00.nsp");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Five blocks of 1900 bytes; on failure the message prints 200 bytes from offset 3800, the
    // start of the third block.
    EXPECT_EQ(bytes.size(), 5 * 1900);
    EXPECT_TRUE(bytes.contains("FA001002RSSMRA85T10A562S")) << bytes.mid(3800, 200).toStdString();

    // With the option ticked the customer known by fiscal code only is left out.
    child<QCheckBox>(w, "CheckSoloCliConPI")->setChecked(true);
    child<QPushButton>(w, "ButtonEsporta")->click();
    // Reopening reads the file the second export overwrote: 4 * 1900 = 7600 bytes, one block
    // fewer.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().size(), 4 * 1900);
}
