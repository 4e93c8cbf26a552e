// The art. 21 file of a consolidated year: its checks, its records byte by byte, what it
// refuses, and that a failure leaves no file and never half a file.
#include "SpesometroFixture.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo::spesometro_2011;
using namespace brivalo::spesometro_2011::testing;

namespace {

// Fills ELRESFATT for 2024 through the fixture, calls EsportazioneArt21::Esporta and reads the
// written file back as fixed 1800-byte records. records() cuts the file into chunks, checks that
// each ends with "A\r\n" and keeps its first 1797 characters, so the tests' offsets are zero-based
// within a record. The failure cases first write a previous file and then check that its bytes and
// the folder's listing are unchanged. The outcome's counts split records by fiscal code and by VAT
// number.
class Spe2011Art21 : public ::testing::Test {
protected:
    /// A row of ELRESFATT for 2024.
    void row(const QString& progressivo, const QString& cf, const QString& pi, const char* importo,
             const char* imposta, int pagamento = 1, const QString& tipo = "1",
             const QString& nFattura = "12/2024") {
        // An empty code becomes SQL NULL rather than an empty string; amounts pass through dec as
        // exact decimals, and the date is always 5 March 2024, which shows as 05032024 in the
        // records.
        f.execute("INSERT INTO ELRESFATT (ANNO, TIPO, PROGRESSIVO, DATA, CODICEFISCALE, PARTITAIVA, IMPORTO, "
                  "IMPOSTA, "
                  "PAGAMENTO, NFATTURA) VALUES ('2024', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {tipo, progressivo, QDate(2024, 3, 5), cf.isEmpty() ? QVariant() : QVariant(cf),
                   pi.isEmpty() ? QVariant() : QVariant(pi), QVariant::fromValue(dec(importo)),
                   QVariant::fromValue(dec(imposta)), pagamento, nFattura});
    }
    // The file name begins with the declarant's VAT number, the same one the header carries.
    QString filePath() const { return f.exportFolder() + "/01234560017_ART21.ecf"; }
    /// The records of the file, without their CR LF (each checked to have one).
    QStringList records() {
        const QByteArray bytes = brivalo::testing::fileBytes(filePath());
        QStringList list;
        // A file whose size is not a multiple of 1800 gives a short last chunk, which fails the
        // size check.
        for (qsizetype at = 0; at < bytes.size(); at += 1800) {
            const QByteArray record = bytes.mid(at, 1800);
            EXPECT_EQ(record.size(), 1800);
            EXPECT_TRUE(record.endsWith("A\r\n"));
            list << QString::fromLatin1(record.left(1797));
        }
        return list;
    }
    QStringList leftovers() const { return QDir(f.exportFolder()).entryList(QDir::Files); }
    SpesometroFixture f;
};

TEST_F(Spe2011Art21, RecordsAsLaidOut) {
    row("9", "rssmra85t10a562s", {}, "1000.60", "220.13", 1);
    row("10", "NO PI CF", {}, "200", "44", 3, "2");
    row("11", "RSSMRA85T10A562S", "01234560017", "1000.60", "220.13", 2, "1", "ft 7/a");
    // Rows 9 to 11 have an identifier; row 12 is left out of the file.
    row("12", {}, {}, "5000", "0"); // neither identifier: not in the file
    f.setting("SOGGDITTADENOMINAZIONE",
              QString("Una ragione sociale molto lunga che supera i sessanta caratteri s.r.l."));
    const Art21Outcome outcome = f.art21().Esporta("2024");
    ASSERT_TRUE(outcome.written);
    EXPECT_TRUE(f.ui.wasShown("Esportazione terminata"));
    const QStringList r = records();
    // A header, three detail records and a tail.
    ASSERT_EQ(r.size(), 5);
    // The header: the declarant, the year, the intermediary with its CAF number padded with zeros.
    EXPECT_EQ(r[0].left(32), "0ART2147" + QString("0") + QString(23, ' '));
    EXPECT_EQ(r[0].mid(32, 16), "01234560017     ");
    // The company name is upper-cased and cut to 60 characters.
    EXPECT_EQ(r[0].mid(59, 60), "UNA RAGIONE SOCIALE MOLTO LUNGA CHE SUPERA I SESSANTA CARATT");
    EXPECT_EQ(r[0].mid(206, 8), QString(8, ' ')); // no birth date
    EXPECT_EQ(r[0].mid(256, 13), "2024000010001");
    EXPECT_EQ(r[0].mid(269, 30), "RSSMRA70A01A944U12300115022025");
    EXPECT_EQ(r[0].mid(299), QString(1498, ' '));
    // The tail repeats the header with 9 in place of its leading 0.
    EXPECT_EQ(r[4], "9" + r[0].mid(1));
    // By fiscal code, in the order of PROGRESSIVO as text ("10" before "9"): taxable amount plus VAT.
    EXPECT_EQ(r[1].left(35), "1NO PI CF        050320243000000244");
    EXPECT_EQ(r[2].left(35), "1RSSMRA85T10A562S050320241000001220");
    EXPECT_EQ(r[2].mid(35), QString(1762, ' '));
    // By VAT number: taxable amount and VAT apart, the invoice number, the kind.
    EXPECT_EQ(r[3].left(55),
              "201234560017" + QString("05032024") + "FT 7/A         " + "2000001000000000220" + "1");
    EXPECT_EQ(outcome.fiscalCodeRecords, 2);
    EXPECT_EQ(outcome.vatNumberRecords, 1);
}

TEST_F(Spe2011Art21, NegativeAmountsKeepTheirSignFirst) {
    row("1", "RSSMRA85T10A562S", {}, "-400.99", "-99.50");
    row("2", {}, "01234560017", "-500", "-110");
    ASSERT_TRUE(f.art21().Esporta("2024").written);
    const QStringList r = records();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[1].mid(26, 9), "-00000500"); // -500.49 towards zero
    // In a VAT-number record the two amounts start at 36 and 45, each with the minus sign before
    // eight digits.
    EXPECT_EQ(r[2].mid(36, 18), "-00000500-00000110");
}

TEST_F(Spe2011Art21, WithoutIntermediaryOrRowsTheFileHasHeaderAndTail) {
    // With no intermediary its 30 characters are blanks; a birth date in dd/MM/yyyy is written as
    // ddMMyyyy at 206.
    f.setting("INTERMEDIARIOCF", "");
    f.setting("SOGGDITTADATANASCITA", "07/09/1961");
    row("1", {}, {}, "5000", "0");
    ASSERT_TRUE(f.art21().Esporta("2024").written);
    const QStringList r = records();
    // The only row has no identifier, so only the header and the tail remain.
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].mid(269, 30), QString(30, ' '));
    EXPECT_EQ(r[0].mid(206, 8), "07091961");
    EXPECT_TRUE(r[1].startsWith("9ART21"));
}

TEST_F(Spe2011Art21, AnAmountTooWideRefusesTheExportNamingTheCounterpart) {
    row("1", "RSSMRA85T10A562S", {}, "1000.60", "220.13");
    // 1234567890.10 drops to 1234567890, ten digits, one more than the field holds.
    row("7", {}, "01234560017", "1234567890.10", "0");
    QFile old(filePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("file precedente");
    old.close();
    const Art21Outcome outcome = f.art21().Esporta("2024");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(f.ui.texts(),
              QStringList{"Impossibile esportare: l'importo 1.234.567.890,10 del soggetto con Partita "
                          "IVA 01234560017 (registrazione n° 7 del 05/03/2024) non entra nei 9 "
                          "caratteri del campo importo del file.\r\nCorreggere i dati e consolidare di "
                          "nuovo l'anno."});
    // The refused export leaves the earlier file byte for byte and creates no other file.
    EXPECT_EQ(brivalo::testing::fileBytes(filePath()), "file precedente");
    EXPECT_EQ(leftovers(), QStringList{"01234560017_ART21.ecf"});
    // Nine characters with the sign still fit.
    f.execute("UPDATE ELRESFATT SET IMPORTO=-99999999.99 WHERE PROGRESSIVO='7'");
    EXPECT_TRUE(f.art21().Esporta("2024").written);
}

TEST_F(Spe2011Art21, AFailureWhileWritingLeavesThePreviousFile) {
    row("1", "RSSMRA85T10A562S", {}, "1000", "220");
    f.setting("SOGGDITTADATANASCITA", "31/02/1961"); // not a date
    QFile old(filePath());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("file precedente");
    old.close();
    EXPECT_FALSE(f.art21().Esporta("2024").written);
    // The run shows two messages, and the last is an error naming the bad setting.
    ASSERT_EQ(f.ui.shown().size(), 2u);
    EXPECT_EQ(f.ui.shown().back().kind, brivalo::ui::MessageKind::Error);
    EXPECT_TRUE(f.ui.texts().last().contains("SOGGDITTADATANASCITA"));
    EXPECT_EQ(brivalo::testing::fileBytes(filePath()), "file precedente");
    EXPECT_EQ(leftovers(), QStringList{"01234560017_ART21.ecf"});
}

TEST_F(Spe2011Art21, ChecksBeforeTheFile) {
    struct Case {
        const char* year;
        const char* folder;
        const char* message;
    } cases[] = {
        {"", nullptr, "Si prega di impostare un anno"},
        {"24", nullptr, "Si prega di impostare un anno valido"},
        {"2023", nullptr, "L'anno impostato non è ancora stato consolidato"},
        {"2024", "/non/esiste/", "Il percorso impostato per il file non è valido"},
    };
    row("1", "RSSMRA85T10A562S", {}, "1000", "220");
    // Each case is refused before any file, with only its own message shown.
    for (const Case& c : cases) {
        f.ui.clear();
        EsportazioneArt21& engine = f.art21();
        if (c.folder)
            engine.settings().percorsoFileECF = c.folder;
        EXPECT_FALSE(engine.Esporta(c.year).written) << c.message;
        EXPECT_EQ(f.ui.texts(), QStringList{c.message});
    }
    f.ui.clear();
    // Answering no to the confirmation writes nothing, and the folder stays empty.
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(f.art21().Esporta("2024").written);
    EXPECT_TRUE(leftovers().isEmpty());
}

} // namespace
