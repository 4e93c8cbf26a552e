// The polyvalent file of a year on a small company: the records and their counts, the
// frontispiece's fields, the counterparts of quadri FA and BL with their values (the year's
// rows only, each counterpart once), and the checks that stop the export before any file.
#include "PolyvalentFixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::spesometro_2013;
using namespace brivalo::spesometro_2013::testing;

namespace {

// The record types of the file, in order ("ABCCEZ").
QString types(const QStringList& records) {
    // One letter per record, taken from its first character.
    QString t;
    for (const QString& r : records)
        t += r.left(1);
    return t;
}

} // namespace

TEST(Polyvalent, EveryRecordIs1900BytesWithItsEndMarkAndLineEnd) {
    PolyvalentFixture f;
    f.declaredCustomer("01234560017");
    ASSERT_TRUE(f.exportYear().written);
    QFile file(f.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Every record is 1900 bytes long, the last three being "A" followed by CR LF. That is why
    // each one is checked at offset 1897.
    ASSERT_EQ(bytes.size() % 1900, 0);
    for (qsizetype offset = 0; offset < bytes.size(); offset += 1900)
        EXPECT_EQ(bytes.mid(offset + 1897, 3), QByteArray("A\r\n")) << offset;
    EXPECT_TRUE(f.ui.wasShown("Esportazione terminata"));
}

TEST(Polyvalent, DetailRecordsCarryThreeResidentsOrOneForeignCounterpartWithRunningModuleNumbers) {
    struct Case {
        int residents;
        int foreign;
        QString types;
        // The position digit is taken from each "FA" element whose field part is "001".
        QStringList positions; // the FA positions of each C record, e.g. "123"
        QString faFlag, blFlag;
        QStringList summary;
    };
    // Residents are packed three per C record, and each foreign counterpart gets a C record of its
    // own. For example, 4 residents and 1 foreign give "ABCCCEZ": the first C holds positions 1 to
    // 3, the second holds position 1, and the third holds no FA element. The summary is then
    // TA001001=4 and TA003002=1.
    const Case cases[] = {
        {0, 0, "ABEZ", {}, "0", "0", {}},
        {3, 0, "ABCEZ", {"123"}, "1", "0", {"TA001001=3"}},
        {4, 1, "ABCCCEZ", {"123", "1", ""}, "1", "1", {"TA001001=4", "TA003002=1"}},
        {0, 2, "ABCCEZ", {"", ""}, "0", "1", {"TA003002=2"}},
    };
    for (const Case& c : cases) {
        PolyvalentFixture f;
        f.setting("QuadroBL", "1");
        // A consolidated year whose counterparts may all fall below the selection.
        f.consolidatedResident("99999999999", {});
        f.consolidatedForeign("ZZ0");
        for (int i = 0; i < c.residents; ++i)
            f.declaredCustomer(QString("0000000000%1").arg(i));
        for (int i = 0; i < c.foreign; ++i) {
            f.consolidatedForeign(QString("SM%1").arg(i));
            f.speinfoForeign(QString("SM%1").arg(i), "F", dec("800"), dec("0"));
        }
        const PolyvalentOutcome outcome = f.exportYear();
        ASSERT_TRUE(outcome.written) << c.residents;
        const QStringList records = f.records();
        ASSERT_EQ(types(records), c.types) << c.residents;
        const QString& b = records[1];
        // In record B, the character at position 118 is set when quadro FA has counterparts, and
        // position 120 when BL does.
        EXPECT_EQ(PolyvalentFixture::at(b, 118, 1), c.faFlag);
        EXPECT_EQ(PolyvalentFixture::at(b, 120, 1), c.blFlag);
        for (int i = 0; i < c.positions.size(); ++i) {
            const QString& record = records[2 + i];
            // Positions 18 to 25 hold the C record's running number, padded with zeros: 00000001
            // for the first C record.
            EXPECT_EQ(PolyvalentFixture::at(record, 18, 8), QString("%1").arg(i + 1, 8, 10, QChar('0')));
            QString positions;
            for (const QString& element : PolyvalentFixture::elements(record))
                if (element.startsWith("FA") && element.mid(5, 3) == "001")
                    positions += element.at(4);
            EXPECT_EQ(positions, c.positions[i]) << c.residents << " record " << i;
        }
        // The E record is the one before last, and it carries the counts by quadro.
        EXPECT_EQ(PolyvalentFixture::elements(records[records.size() - 2]), c.summary);
        // The Z record repeats the number of C records in 9 digits from position 25.
        EXPECT_EQ(PolyvalentFixture::at(records.last(), 25, 9),
                  QString("%1").arg(c.positions.size(), 9, 10, QChar('0')));
        EXPECT_EQ(outcome.detailRecords, c.positions.size());
    }
}

TEST(Polyvalent, OnlyQuadroSaGivesTheFrontispieceFlagAndNoDetail) {
    PolyvalentFixture f;
    f.setting("QuadroFA", "0");
    f.setting("QuadroBL", "0");
    f.setting("QuadroSA", "1");
    ASSERT_TRUE(f.exportYear().written);
    const QStringList records = f.records();
    ASSERT_EQ(types(records), "ABEZ");
    // Of the 11 flags starting at position 118, only the second is set.
    EXPECT_EQ(PolyvalentFixture::at(records[1], 118, 11), "01000000000");
    EXPECT_TRUE(PolyvalentFixture::elements(records[2]).isEmpty());
    // Record Z's 36 characters from position 16 are expected to hold a single count of 1 at two
    // places.
    EXPECT_EQ(PolyvalentFixture::at(records[3], 16, 36), "000000001000000000000000000000000001");
}

TEST(Polyvalent, FrontispieceFields) {
    struct Case {
        QString name;
        QStringList settings; // key, value, ...
        QList<std::tuple<int, int, QString>> expected;
    };
    const QString blanks17(17, ' ');
    // Each case has a name, the settings applied after one declared customer, and expected
    // (position, width, text) fields of record B. For example, the substitute case pads protocol
    // "1234567" to "00000000001234567" and "42" to "000042". The ordinary case leaves both fields
    // at zero even when they are set.
    const Case cases[] = {
        {"ordinaria",
         {"ProtComunicazDaSost", "12345678901234567", "ProtDocDaSost", "123456"},
         {{90, 3, "100"}, {93, 17, QString(17, '0')}, {110, 6, "000000"}}},
        {"sostitutiva",
         {"TipoComunicazione", "S", "ProtComunicazDaSost", "1234567", "ProtDocDaSost", "42"},
         {{90, 3, "010"}, {93, 17, "00000000001234567"}, {110, 6, "000042"}}},
        {"numero CAF", {"INTERMEDIARIOISCRCAF", "123"}, {{571, 16, "RSSMRA70A01A944U"}, {587, 7, "123001 "}}},
        {"senza numero CAF", {"INTERMEDIARIOISCRCAF", ""}, {{587, 15, "000001 15022025"}}},
        {"dati aggregati", {"AggregaGruppi", "1"}, {{116, 2, "10"}}},
        {"dati analitici", {"AggregaGruppi", "0"}, {{116, 2, "01"}}},
        {"ditta che presenta per sé",
         {"OBBLIGATOCF", "", "SOGGDITTACF", "01234560017"},
         {{2, 16, "01234560017     "}, {74, 16, "BRVSFT80A01A944B"}}},
        {"soggetto obbligato",
         {"OBBLIGATOCF", "RSIZPU31L50T390K"},
         {{2, 16, "RSIZPU31L50T390K"}, {376, 4, "2024"}, {380, 2, "  "}}},
        {"senza firmatario",
         {"CFSoggCom", "", "CodiceCaricaSoggCom", "5", "CognomeSoggCom", "Bianchi", "DataNascitaSoggCom",
          "01/02/1960"},
         {{382, 16, QString(16, ' ')}, {398, 2, "00"}, {416, 24, QString(24, ' ')}, {461, 8, "00000000"}}},
        {"firmatario",
         {"CFSoggCom", "BNCLCU80A41H501U", "CodiceCaricaSoggCom", "5", "CognomeSoggCom", "Bianchi",
          "DataIniProcSoggCom", "03/04/2023", "DataNascitaSoggCom", "01/02/1960", "SessoSoggCom", ""},
         {{382, 18, "BNCLCU80A41H501U05"},
          {400, 16, "0304202300000000"},
          {416, 7, "BIANCHI"},
          {460, 9, " 01021960"}}},
    };
    for (const Case& c : cases) {
        PolyvalentFixture f;
        // Every case has one counterpart, so the export writes a file even when no quadro data is
        // being checked.
        f.declaredCustomer("01234560017");
        for (int i = 0; i < c.settings.size(); i += 2)
            f.setting(c.settings[i], c.settings[i + 1]);
        ASSERT_TRUE(f.exportYear().written) << c.name.toStdString() << f.ui.texts().join("|").toStdString();
        const QStringList records = f.records();
        for (const auto& [position, width, text] : c.expected)
            EXPECT_EQ(PolyvalentFixture::at(records[1], position, width), text)
                << c.name.toStdString() << " @" << position;
        // The obligated subject of the frontispiece is that of every C and E record.
        for (int i = 2; i < records.size() - 1; ++i)
            EXPECT_EQ(PolyvalentFixture::at(records[i], 2, 16), PolyvalentFixture::at(records[1], 2, 16));
    }
}

TEST(Polyvalent, ResidentCounterpartValues) {
    struct Case {
        QString name;
        std::function<void(PolyvalentFixture&)> data;
        QStringList expected; // the elements of the C record
        bool onlyCustomersWithVatNumber = false;
    };
    // In the first case, amounts lose their cents when written: 5000.99 becomes 5000, 1100.50
    // becomes 1100, and 300.40 becomes 300. The supplier's 0.50 gives FA001012=0. FA001004=2
    // matches the two customer rows, one invoice and one credit note, and FA001005=1 matches the
    // single supplier row.
    const Case cases[] = {
        {"cliente e fornitore, fatture e note",
         [](PolyvalentFixture& f) {
             f.consolidatedResident("01234560017", "RSIZPU31L50T390K");
             f.speinfoResident({"C", "01234560017", "RSIZPU31L50T390K", "F", dec("5000.99"), dec("1100.50")});
             f.speinfoResident({"C", "01234560017", {}, "N", dec("300.40"), dec("66")});
             f.speinfoResident({"F", "01234560017", {}, "F", dec("0.50"), dec("0.01")});
         },
         {"FA001001=01234560017", "FA001004=2", "FA001005=1", "FA001007=5000", "FA001008=1100",
          "FA001010=300", "FA001011=66", "FA001012=0"}},
        {"solo le righe dell'anno",
         [](PolyvalentFixture& f) {
             f.consolidatedResident("01234560017", {});
             f.speinfoResident({"C", "01234560017", {}, "F", dec("5000"), dec("1100")});
             f.speinfoResident({"C", "01234560017", {}, "F", dec("7000"), dec("1540"), QDate(2023, 12, 31)});
             f.speinfoResident({"C", "01234560017", {}, "F", dec("9000"), dec("1980"), QDate(2025, 1, 1)});
         },
         {"FA001001=01234560017", "FA001004=1", "FA001007=5000", "FA001008=1100"}},
        {"una coppia consolidata due volte",
         [](PolyvalentFixture& f) {
             f.consolidatedResident("01234560017", "RSIZPU31L50T390K");
             f.consolidatedResident("01234560017", {});
             f.speinfoResident({"C", "01234560017", "RSIZPU31L50T390K", "F", dec("5000"), dec("1100")});
         },
         {"FA001001=01234560017", "FA001004=1", "FA001007=5000", "FA001008=1100"}},
        {"schede carburante",
         [](PolyvalentFixture& f) {
             f.consolidatedResident({}, "NO PI CF");
             f.speinfoResident({"F", {}, "NO PI CF", "F", dec("3600"), dec("792")});
         },
         {"FA001003=1", "FA001005=1", "FA001012=3600", "FA001013=792"}},
        {"solo note di credito",
         [](PolyvalentFixture& f) {
             f.consolidatedResident({}, "RSIZPU31L50T390K");
             f.speinfoResident({"F", {}, "RSIZPU31L50T390K", "N", dec("1500"), dec("330")});
         },
         {"FA001002=RSIZPU31L50T390K", "FA001005=1", "FA001015=1500", "FA001016=330"}},
        {"clienti senza partita IVA esclusi",
         [](PolyvalentFixture& f) {
             f.consolidatedResident({}, "RSIZPU31L50T390K");
             f.speinfoResident({"C", {}, "RSIZPU31L50T390K", "F", dec("1500"), dec("330")});
             f.speinfoResident({"F", {}, "RSIZPU31L50T390K", "F", dec("700"), dec("154")});
             // With onlyCustomersWithVatNumber set, the customer rows of the fiscal-code-only
             // counterpart are left out but its supplier row stays. The declared customer then
             // takes position 002.
             f.declaredCustomer("01234560017");
         },
         {"FA001002=RSIZPU31L50T390K", "FA001005=1", "FA001012=700", "FA001013=154", "FA002001=01234560017",
          "FA002004=1", "FA002007=5000", "FA002008=1100"},
         true},
    };
    for (const Case& c : cases) {
        PolyvalentFixture f;
        c.data(f);
        const PolyvalentOutcome outcome = f.exportYear("2024", c.onlyCustomersWithVatNumber);
        ASSERT_TRUE(outcome.written) << c.name.toStdString();
        const QStringList records = f.records();
        ASSERT_EQ(types(records), "ABCEZ") << c.name.toStdString();
        EXPECT_EQ(PolyvalentFixture::elements(records[2]), c.expected) << c.name.toStdString();
        // The E record's first element repeats the number of FA counterparts the outcome reports.
        EXPECT_EQ(PolyvalentFixture::elements(records[3]).first(),
                  QString("TA001001=%1").arg(outcome.faCounterparts));
    }
}

TEST(Polyvalent, ResidentsBelowOneEuroOrOfAnotherYearAreNotDeclared) {
    PolyvalentFixture f;
    f.consolidatedResident("01234560017", {});
    // 0.99 is under one euro, and the other customer's only row is dated 2023. So neither is
    // declared and the FA flag stays "0".
    f.speinfoResident({"C", "01234560017", {}, "F", dec("0.99"), dec("0.99")});
    f.consolidatedResident("09876540015", {});
    f.speinfoResident({"C", "09876540015", {}, "F", dec("5000"), dec("1100"), QDate(2023, 6, 1)});
    const PolyvalentOutcome outcome = f.exportYear();
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(outcome.faCounterparts, 0);
    EXPECT_EQ(PolyvalentFixture::at(f.records()[1], 118, 1), "0");
}

TEST(Polyvalent, ForeignCounterpartsAreDeclaredOnceWithTheFirstCustomersNameAndSignedSums) {
    PolyvalentFixture f;
    f.setting("QuadroFA", "0");
    f.setting("QuadroBL", "1");
    // C1 and C2 share the foreign VAT number SM123 and F1 shares it too. The record takes C1's
    // name, city and address, upper-cased and cut to the element's width.
    f.customer({"C1", {}, {}, "SAN MARINO", "SM", "SM123"});
    f.customer({"C2", {}, {}, "SAN MARINO", "SM", "SM123"});
    f.supplier({"F1", {}, {}, "SAN MARINO", "SM", "SM123"});
    f.supplier({"F2", {}, {}, "SVIZZERA", "CH", "CHE-105"});
    f.execute("UPDATE CLIENTI SET RAGSOC='Repubblica Distribuzione Alimenti', CITTA='Borgo Maggiore', "
              "INDIRIZZO='Via del Serrone 12' WHERE CODICE='C1'");
    f.consolidatedForeign("SM123");
    f.consolidatedForeign("SM123");
    f.consolidatedForeign("CHE-105");
    // For SM123, the 9000.70 invoice minus the 1000 credit note gives 8000.70, which is written as
    // 8000. For CHE-105, the 2023 row is outside the year.
    f.speinfoForeign("SM123", "F", dec("9000.70"), dec("0"));
    f.speinfoForeign("SM123", "N", dec("1000"), dec("0"));
    f.speinfoForeign("CHE-105", "F", dec("4100"), dec("0"));
    f.speinfoForeign("CHE-105", {}, dec("4100"), dec("0"));
    f.speinfoForeign("CHE-105", "F", dec("5000"), dec("0"), QDate(2023, 3, 1));
    const PolyvalentOutcome outcome = f.exportYear();
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(outcome.blCounterparts, 2);
    const QStringList records = f.records();
    ASSERT_EQ(types(records), "ABCCEZ");
    // The CHE-105 record comes first and carries no amount element.
    EXPECT_EQ(PolyvalentFixture::elements(records[2]),
              QStringList({"BL001007=FORNITORE F2", "BL001009=CH", "BL002001=CHE-105", "BL002003=1"}));
    EXPECT_EQ(PolyvalentFixture::elements(records[3]),
              QStringList({"BL001007=REPUBBLICA DISTR", "BL001008=BORGO MAGGIORE", "BL001009=SM",
                           "BL001010=VIA DEL SERRONE", "BL002001=SM123", "BL002003=1", "BL003001=8000"}));
    EXPECT_EQ(PolyvalentFixture::elements(records[4]), QStringList({"TA003002=2"}));
}

TEST(Polyvalent, ChecksStopTheExportBeforeAnyFile) {
    struct Case {
        QString year;
        QStringList settings;
        QString message;
        bool consolidated = true;
    };
    // Each case starts from a fresh company with one declared customer, then applies its settings
    // and exports the given year. "2023" fails because only 2024 is consolidated. The case with
    // consolidated false has no ELESTFATT_BL row, so it stops on quadro BL.
    const Case cases[] = {
        {"", {}, "Si prega di impostare un anno"},
        {"20x4", {}, "Si prega di impostare un anno valido"},
        {"2024", {"PercorsoFileECF", "C:\\NONESISTE\\"}, "Il percorso impostato per il file non è valido"},
        {"2024",
         {"QuadroFA", "0", "QuadroBL", "0"},
         "Non è stato settato nessun quadro in esportazione: controllare le impostazioni"},
        {"2023",
         {},
         "L'anno impostato non è ancora stato consolidato nella tabella dei residenti (quadro FA)"},
        {"2024",
         {"QuadroFA", "0", "QuadroBL", "1"},
         "L'anno impostato non è ancora stato consolidato nella tabella dei non residenti (quadro BL)",
         false},
        {"2024",
         {"SOGGDITTACODICEATTIVITA", ""},
         "Per effettuare l'esportazione è necessario indicare il codice attività"},
        {"2024",
         {"OBBLIGATOCF", "", "SOGGDITTACF", ""},
         "Per effettuare l'esportazione è necessario indicare il codice fiscale del soggetto obbligato"},
        {"2024",
         {"INTERMEDIARIOCF", ""},
         "Per effettuare l'esportazione è necessario indicare il codice fiscale dell'intermediario"},
        {"2024",
         {"INTERMEDIARIODATAIMPEGNO", ""},
         "Per effettuare l'esportazione è necessario indicare la data impegno"},
    };
    for (const Case& c : cases) {
        PolyvalentFixture f;
        f.declaredCustomer("01234560017");
        if (c.consolidated)
            f.consolidatedForeign("SM1");
        for (int i = 0; i < c.settings.size(); i += 2)
            f.setting(c.settings[i], c.settings[i + 1]);
        EXPECT_FALSE(f.exportYear(c.year).written) << c.message.toStdString();
        // The stop message is the only text shown, so no confirmation was asked before it.
        EXPECT_EQ(f.ui.texts(), QStringList{c.message});
        // The export folder stays empty, so no partial file is left behind.
        EXPECT_TRUE(QDir(f.exportFolder()).isEmpty()) << c.message.toStdString();
    }
}

TEST(Polyvalent, NoAnswerOrAnInvalidDateLeavesThePreviousFileAsItWas) {
    PolyvalentFixture f;
    f.declaredCustomer("01234560017");
    {
        // A placeholder file under the export's own name, whose content must survive both refused
        // exports.
        QFile previous(f.filePath());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("precedente");
    }
    // The first export stops at its confirmation because the answer is No.
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(f.exportYear().written);

    // 31 February is not a valid date. After ui.clear(), the single text counted is the error of
    // the second run, which names the setting.
    f.setting("SOGGDITTADATANASCITA", "31/02/1970");
    f.ui.clear();
    EXPECT_FALSE(f.exportYear().written);
    ASSERT_EQ(f.ui.texts().size(), 1);
    EXPECT_TRUE(f.ui.texts().first().contains("SOGGDITTADATANASCITA")) << f.ui.texts().first().toStdString();

    QFile file(f.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("precedente"));
    // The placeholder is still the only file in the folder.
    EXPECT_EQ(QDir(f.exportFolder()).entryList(QDir::Files).size(), 1);
}
