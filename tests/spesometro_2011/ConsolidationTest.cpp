// The consolidation of a year on a real archive: which registrations and groups become rows
// of ELRESFATT and ELESTFATT_BL, with what amounts, and what stops or refuses a run.
#include "SpesometroFixture.h"

#include <gtest/gtest.h>

using namespace brivalo::spesometro2011;
using namespace brivalo::spesometro2011::testing;

namespace {

const QDate kMarch(2024, 3, 5);

class Spe2011Consolidation : public ::testing::Test {
protected:
    Spe2011Consolidation() {
        f.customer({"C1", "01234560017", "RSSMRA85T10A562S"});
        f.supplier({"F1", "09876540015"});
    }
    QStringList resident() {
        return f.rows("SELECT TIPO, PROGRESSIVO, CODICEFISCALE, PARTITAIVA, IMPORTO, IMPOSTA, PAGAMENTO, NFATTURA "
                      "FROM ELRESFATT WHERE ANNO='2024' ORDER BY PROGRESSIVO");
    }
    QStringList nonResident() {
        return f.rows("SELECT TIPO, PROGRESSIVO, PARTITAIVAESTERA, IMPORTO, IMPOSTA, PAGAMENTO FROM ELESTFATT_BL "
                      "WHERE ANNO='2024' ORDER BY PROGRESSIVO");
    }
    SpesometroFixture f;
};

TEST_F(Spe2011Consolidation, ThresholdBoundariesInExactDecimals) {
    struct Case {
        const char* threshold;
        const char* none;
        const char* taxable;
        bool declared;
    } cases[] = {
        {"3000", "0", "3000.00", false}, {"3000", "0", "3000.01", true}, {"1000", "0", "1000.01", true},
        {"1000", "0", "1000.00", false}, {"0,1", "0", "0.11", true},     {"3000", "1", "0.01", true},
        {"3000", "1", "0.00", false},    {"1.000,50", "0", "1000.51", true}, {"1.000,50", "0", "1000.50", false},
    };
    for (const Case& c : cases) {
        SpesometroFixture& g = f;
        g.clearYear();
        g.setting("ImportoSpesometro", c.threshold);
        g.setting("NessunaSoglia", c.none);
        g.add({"R1", kMarch, "C1", {}, dec(c.taxable), dec("0")});
        const ConsolidationOutcome outcome = g.consolidate("2024");
        ASSERT_TRUE(outcome.committed) << c.threshold << " " << c.taxable;
        EXPECT_EQ(outcome.residentRows, c.declared ? 1 : 0) << c.threshold << " " << c.taxable;
    }
}

TEST_F(Spe2011Consolidation, ResidentsAreDeclaredWithTheirIdentifiersAndAmounts) {
    f.add({"R1", kMarch, "C1", {}, dec("5000.60"), dec("1100.13")});
    f.add({"R2", kMarch, {}, "F1", dec("4000"), dec("880"), false, {}, "FA", "A"});
    f.add({"R3", kMarch, "C1", {}, dec("100"), dec("22")}); // below the threshold
    const ConsolidationOutcome outcome = f.consolidate("2024");
    EXPECT_TRUE(outcome.committed);
    EXPECT_EQ(resident(), QStringList({"1|R1|RSSMRA85T10A562S|01234560017|5000,60|1100,13|1|FTR1",
                                       "2|R2|<null>|09876540015|4000,00|880,00|1|FTR2"}));
    EXPECT_TRUE(f.ui.wasShown("Elaborazione terminata"));
    EXPECT_TRUE(f.logText().contains("Fine elaborazione"));
}

} // namespace
