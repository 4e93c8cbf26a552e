// How the library reaches the print module: loaded by name for each call, the entry point
// looked up, called with the rows, the environment or the block, and unloaded; a missing
// module or entry point says why printing is not available, a failure inside says its cause.

#include "PrintRowsTable.h"
#include "platform/print/PrintTexts.h"
#include "platform/print/VrCbInterface.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDate>
#include <QLibrary>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::print;
using brivalo::testing::PrintRowsTable;

namespace {

/// The three calls, as each caller makes them.
std::vector<std::pair<QString, PrintResult>> callEverything(PrintLibrary& library) {
    PrintRowsTable rows({"CODICE"}, {{1}});
    PrintRowsTable pages({"NUMEROPAGINA", "TITOLO"}, {{1, "CLIENTE"}});
    return {{kEntryRowsOfQuery, library.printDataSet(true, rows, {})},
            {kEntryRowsOfDataSet, library.printDataSet(false, rows, {})},
            {kEntryParameterBlock, library.printParameterBlock(1, "<KVRForm></KVRForm>")},
            {kEntryPages, library.printPages(pages, rows, {})}};
}

QString lastCall() {
    QLibrary fake(FAKE_RECORDING_MODULE);
    auto last = reinterpret_cast<const char* (*)()>(fake.resolve("UltimaChiamata"));
    return last ? QString::fromUtf8(last()) : QString("(nessuna)");
}

} // namespace

TEST(PrintLibraryTest, AMissingModuleSaysPrintingIsNotAvailable) {
    ModulePrintLibrary library({"/nessuna/cartella/VrCb", "VrCbCheNonEsiste"});
    for (const auto& [entry, result] : callEverything(library)) {
        EXPECT_EQ(result.outcome, PrintOutcome::NotAvailable) << entry.toStdString();
        EXPECT_EQ(result.message, texts::kModuleMissing);
        EXPECT_FALSE(result.technical.isEmpty());
    }
}

TEST(PrintLibraryTest, AModuleWithoutTheEntryPointSaysWhichOneIsMissing) {
    ModulePrintLibrary library({"/nessuna/cartella/VrCb", FAKE_EMPTY_MODULE});
    for (const auto& [entry, result] : callEverything(library)) {
        EXPECT_EQ(result.outcome, PrintOutcome::NotAvailable);
        EXPECT_EQ(result.message, QString(texts::kEntryMissing) + entry + ".");
    }
    EXPECT_FALSE(QLibrary(FAKE_EMPTY_MODULE).isLoaded()) << "unloaded after the call";
}

TEST(PrintLibraryTest, AFailureInsideTheModuleComesBackWithItsCause) {
    ModulePrintLibrary library({FAKE_FAILING_MODULE});
    for (const auto& [entry, result] : callEverything(library)) {
        EXPECT_EQ(result.outcome, PrintOutcome::Failed);
        EXPECT_EQ(result.message, entry == kEntryPages ? QString(texts::kUnknownFailure)
                                                       : QString("guasto di prova nella stampa"));
    }
    EXPECT_FALSE(QLibrary(FAKE_FAILING_MODULE).isLoaded()) << "unloaded after the call";
}

TEST(PrintLibraryTest, TheModuleReceivesTheRowsTheEnvironmentAndTheBlock) {
    ModulePrintLibrary library({FAKE_RECORDING_MODULE});
    PrintRowsTable rows({"CODICE", "RAGSOC", "DATA"},
                        {{1, "ROSSI È", QDate(2024, 3, 5)}, {2, QVariant(), QByteArray("\x01\x02")}});
    const PrintParameters values{{"TitoloStampa", "Elenco"}, {"NomeReport", "C:\\R\\a.LST"}};

    EXPECT_EQ(library.printDataSet(true, rows, values).outcome, PrintOutcome::Printed);
    EXPECT_EQ(lastCall(), "ShowVrCb11FormD;righe:CODICE,RAGSOC,DATA|1,ROSSI È,05/03/2024|2,,(BLOB);"
                          "TitoloStampa=Elenco;NomeReport=C:\\R\\a.LST;");
    library.printDataSet(false, rows, values);
    EXPECT_TRUE(lastCall().startsWith("ShowVrCb11MemFormD;"));

    EXPECT_EQ(library.printParameterBlock(7, "<KVRForm>è</KVRForm>").outcome, PrintOutcome::Printed);
    EXPECT_EQ(lastCall(), "ShowVrCb11UniFormD;7;0;<KVRForm>è</KVRForm>");

    PrintRowsTable pages({"NUMEROPAGINA", "TITOLO"}, {{1, "SOGGETTO"}, {2, "CLIENTE"}});
    PrintRowsTable contents({"NUMEROPAGINA", "CODICEFISCALE"}, {{1, " "}, {2, "RSSMRA70A01H501U"}});
    EXPECT_EQ(library.printPages(pages, contents, {{"Intero1", "2"}}).outcome, PrintOutcome::Printed);
    EXPECT_EQ(lastCall(), "ShowVRCb11VTMemFormD;pagine:NUMEROPAGINA,TITOLO|1,SOGGETTO|2,CLIENTE;"
                          "contenuti:NUMEROPAGINA,CODICEFISCALE|1, |2,RSSMRA70A01H501U;Intero1=2;");
}

TEST(PrintLibraryTest, TheModuleIsLookedForBesideTheProgramThenByName) {
    const QStringList candidates = ModulePrintLibrary::defaultCandidates();
    ASSERT_GE(candidates.size(), 3);
    EXPECT_EQ(candidates.first(), QCoreApplication::applicationDirPath() + "/VrCb");
    EXPECT_TRUE(candidates.contains("VrCb"));
    EXPECT_EQ(candidates.last(), "VrCb.dll");
}
