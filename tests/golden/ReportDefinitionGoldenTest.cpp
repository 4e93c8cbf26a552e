// The report definition of a grid print (".LST"), for a grid whose columns the user hid,
// moved and resized (one title with quotes), in each orientation and with each option of
// the print dialog, compared byte for byte with its reference; and read back unchanged.

#include "GoldenTest.h"
#include "grid/GridReportDefinition.h"

using namespace brivalo::grid;
using brivalo::golden::matchesGolden;

namespace {

/// The columns the grid shows, in its order (a hidden column is not among them).
const std::vector<GridPrintColumn> kShownColumns = {
    {"RAGSOC", "Ragione sociale", 300}, {"CODICE", "Codice", 60},  {"CITTA", "Città", 120},
    {"PI", "Partita IVA", 110},         {"NOTE", "Note \"interne\"", 400},
};

} // namespace

TEST(ReportDefinitionGolden, EachOrientationAndOptionMatchesItsReference) {
    struct Case {
        const char* file;
        GridPrintOptions options;
    };
    GridPrintOptions portrait;
    portrait.heading1 = "Elenco clienti";
    portrait.heading2 = "Anno 2024";
    portrait.forceLastColumn = true; // the dialog's default
    GridPrintOptions landscape;
    landscape.heading1 = "Ditta \"Rossi\" S.r.l.";
    landscape.headingAlign = 1;
    landscape.landscape = true;
    landscape.pageNumbers = true;
    landscape.truncateTexts = true;
    landscape.forceLastColumn = true;
    landscape.fontSize = 12;
    GridPrintOptions notForced;
    notForced.heading1 = "Elenco clienti";
    notForced.fontSize = 8;
    for (const Case& c : {Case{"verticale_predefinito.LST", portrait}, Case{"orizzontale_opzioni.LST", landscape},
                          Case{"verticale_senza_forzatura.LST", notForced}}) {
        const QByteArray bytes =
            gridReportDefinition(chooseColumns(kShownColumns, c.options), c.options).serialize();
        EXPECT_TRUE(matchesGolden(bytes, QString("report-definitions/") + c.file));
        EXPECT_EQ(brivalo::print::LstDocument::parse(bytes).serialize(), bytes) << c.file;
    }
}
