// The polyvalent file of a small company, byte for byte: a substitute communication signed
// by a representative, with an intermediary and its CAF number; quadro FA with four
// counterparts (a company by VAT number as customer and supplier, a person by fiscal code, the
// fuel cards, a customer with credit notes only) and quadro BL with two foreign ones.
#include "GoldenTest.h"
#include "PolyvalentFixture.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro_2013::testing;
using brivalo::golden::matchesGolden;

TEST(PolyvalentGolden, FileOfASmallCompany) {
    PolyvalentFixture f;
    // Name and value pairs applied over the polyvalent fixture's defaults. They turn the
    // communication into a substitute one, with a representative signer and quadri SA, BL and TU
    // on.
    const QStringList settings = {"SOGGDITTACOGNOME",
                                  "",
                                  "SOGGDITTANOME",
                                  "",
                                  "SOGGDITTAFAX",
                                  "051654321",
                                  "QuadroSA",
                                  "1",
                                  "QuadroBL",
                                  "1",
                                  "QuadroTU",
                                  "1",
                                  "TipoComunicazione",
                                  "S",
                                  "ProtComunicazDaSost",
                                  "13022514301234567",
                                  "ProtDocDaSost",
                                  "000123",
                                  "CFSoggCom",
                                  "BNCLCU80A41H501U",
                                  "CodiceCaricaSoggCom",
                                  "2",
                                  "CognomeSoggCom",
                                  "Bianchi",
                                  "NomeSoggCom",
                                  "Lucia",
                                  "SessoSoggCom",
                                  "F",
                                  "DataNascitaSoggCom",
                                  "01/01/1980",
                                  "ComuneNascitaSoggCom",
                                  "Roma",
                                  "ProvNascitaSoggCom",
                                  "RM"};
    for (int i = 0; i < settings.size(); i += 2)
        f.setting(settings[i], settings[i + 1]);

    // One consolidated counterpart that appears in SPEINFO both as customer and as supplier. Its
    // amounts have cents, so the file shows how they are written.
    f.consolidatedResident("01234560017", "01234560017");
    f.speinfoResident({"C", "01234560017", "01234560017", "F", dec("12000.80"), dec("2640.18")});
    f.speinfoResident({"F", "01234560017", {}, "F", dec("4100"), dec("902")});
    // A person known only by fiscal code, with a customer invoice.
    f.consolidatedResident({}, "RSSMRA85T10A562S");
    f.speinfoResident({"C", {}, "RSSMRA85T10A562S", "F", dec("3500.60"), dec("770.13")});
    // The "NO PI CF" counterpart, the code the fixture uses for fuel cards. It has a supplier
    // invoice.
    f.consolidatedResident({}, "NO PI CF");
    f.speinfoResident({"F", {}, "NO PI CF", "F", dec("3600"), dec("792")});
    // Its only SPEINFO row has FTONC "N", so this customer has credit notes only.
    f.consolidatedResident("09876540015", {});
    f.speinfoResident({"C", "09876540015", {}, "N", dec("1200"), dec("264")});

    // Foreign customer and supplier records, each with its own country and foreign VAT number.
    // Then each is consolidated and given one SPEINFO row for quadro BL.
    f.customer({"C3", {}, {}, "SAN MARINO", "SM", "SM12345"});
    f.supplier({"F2", {}, {}, "SVIZZERA", "CH", "CHE-105.123.456"});
    f.consolidatedForeign("SM12345");
    f.consolidatedForeign("CHE-105.123.456");
    f.speinfoForeign("SM12345", "F", dec("8000"), dec("0"));
    f.speinfoForeign("CHE-105.123.456", "F", dec("4100.90"), dec("902.20"));

    // If nothing is written, the failure shows every text the export put on screen.
    ASSERT_TRUE(f.exportYear().written) << f.ui.texts().join("|").toStdString();
    // The file is compared byte for byte with the stored reference file.
    EXPECT_TRUE(
        matchesGolden(brivalo::testing::fileBytes(f.filePath()), "spesometro_2013/01234560017_NSP00.nsp"));
}
