// The acquisition log "Log\Acquisizioni.txt" after "Acquisisci Tutto" on a small company
// whose journal and customers give every kind of line: registrations that fail the checks,
// one the archive refuses (with its statement), unknown and invalid customers, a supplier
// without tax codes, and the summaries. The time of the run is the only line made stable.
#include "AcquisitionFixture.h"
#include "GoldenTest.h"

#include <QRegularExpression>

using namespace brivalo::acquisition;
using namespace brivalo::acquisition::testing;
using brivalo::golden::matchesGolden;

TEST(GoldenAcquisitionLog, AcquisisciTuttoOnASmallCompany) {
    AcquisitionFixture f;
    f.execute("ALTER TABLE PNOTAMOV ADD CONSTRAINT RIGA_NON_ROTTA CHECK (CONTO <> 'ROTTO')");
    const QDate day(2024, 3, 5);
    writePnota(
        f.workingFolder(),
        {registration("R1", day, "1"), registration("R2", day, "2", {{"CodiceCliente", "C2"}}),
         registration("R3", day, "3", {{"NProtocollo", QVariant()}, {"TipoRegistroIva", QVariant()}}),
         registration("R4", day.addDays(1), "4", {{"CodiceCliente", QVariant()}, {"CodiceFornitore", "F1"}}),
         registration("R5", day.addDays(2), "5",
                      {{"DescrizioneSupplementare", QString::fromUtf8("Nota dell'agente: è già pagata")}}),
         registration("R6", day.addDays(3), "6", {{"CodiceCliente", "C9"}}),
         registration("R7", day.addDays(3), "7", {{"CodiceCliente", QVariant()}})});
    writePnotamov(f.workingFolder(),
                  {journalLine("R1", 1), journalLine("R1", 2), journalLine("R2", 1), journalLine("R3", 1),
                   journalLine("R4", 1), journalLine("R5", 1, {{"Conto", "ROTTO"}}), journalLine("R6", 1),
                   journalLine("R7", 1, {{"CodiceIva", QVariant()}})});
    writeClienti(f.workingFolder(),
                 {counterpart("C1"), counterpart("C2", {{"Pi", "01234560018"}, {"RagSoc", "Società Due"}})});
    writeFornito(f.workingFolder(), {counterpart("F1", {{"Pi", QVariant()}, {"Cf", QVariant()}})});

    f.engine().AcquisisciTutto("01/01/2024", "31/12/2024", {});

    // Latin-1 maps every byte to one character and back, so only the time changes.
    QString log = QString::fromLatin1(f.logBytes());
    static const QRegularExpression time("^Acquisizione \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\r$",
                                         QRegularExpression::MultilineOption);
    EXPECT_TRUE(log.contains(time)) << "the log holds the time of the run";
    log.replace(time, "Acquisizione GG/MM/AAAA hh:mm:ss\r");
    EXPECT_TRUE(matchesGolden(log.toLatin1(), "acquisition/Acquisizioni.txt"));
}
