// The telematic file of the list: the records built from their layouts (positions, widths,
// padding, upper case, element packing, totals), and the export of a consolidated year with
// every check before anything is written and no partial file under the final name.
#include "ListFixture.h"

#include "archive/tables/ListTables.h"
#include "customer_supplier_list/EcfFile.h"
#include "customer_supplier_list/EcfLayouts.h"
#include "platform/files/OutputFile.h"
#include "platform/text/Cp1252.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::customer_supplier_list;
using namespace brivalo::customer_supplier_list::testing;
using text::Decimal;

namespace {

/// A file's content as records of 1,800 bytes; fails the test when a record is not
/// 1,800 bytes ending with "A" and CR LF.
QList<QByteArray> records(const QByteArray& bytes) {
    // Records are cut at every 1,800 bytes from the start. A trailing piece shorter than a record
    // is not returned, but the size check above has already failed the test for it: 3,700 bytes
    // give two records and one failure.
    QList<QByteArray> out;
    EXPECT_EQ(bytes.size() % 1800, 0) << "size " << bytes.size();
    for (qsizetype at = 0; at + 1800 <= bytes.size(); at += 1800) {
        const QByteArray record = bytes.mid(at, 1800);
        // Position 1,798 holds the "A", and the last two bytes are CR LF.
        EXPECT_EQ(record.right(3), QByteArray("A\r\n")) << "record " << out.size() + 1;
        // No CR or LF may appear before the record's end, so a value that carries a line break
        // into the record fails here.
        EXPECT_FALSE(record.left(1797).contains('\r') || record.left(1797).contains('\n'))
            << "record " << out.size() + 1;
        out << record;
    }
    return out;
}

// The first byte of each record is its type. "039" is header, totals and tail with no rows.
// "01239" adds one customer record (type 1) and one supplier record (type 2) before the totals.
QByteArray typesOf(const QList<QByteArray>& recs) {
    QByteArray types;
    for (const QByteArray& r : recs)
        types += r.at(0);
    return types;
}

/// A 1-based slice of a record, as the layout gives positions.
QByteArray at(const QByteArray& record, int position, int width) {
    // Position 1 maps to index 0, so at(r, 278, 30) reads indexes 277 to 306. A slice running past
    // the end comes back shorter rather than failing.
    return record.mid(position - 1, width);
}

/// The content of a year without rows: the fixture's declarant and zero totals.
EcfContent emptyContent() {
    // Every total column of both the CLI and FOR sets is present and zero, so the totals record
    // has a value for each column even before a test sets one.
    EcfContent content;
    content.declarant = ListFixture::declarant();
    content.declarant.insert("ANNO", "2024");
    for (const QString& column : archive::elcftotColumns("CLI") + archive::elcftotColumns("FOR"))
        content.totals.insert(column, qint64(0));
    return content;
}

/// A row of ELCLIFOR for the file: its progressive number and the values given by column.
EcfRow row(qint64 progressive, const files::FieldValues& values = {}) {
    QVariantList r;
    // One value per column, in the order of EcfContent::elementColumns(). PROGRESSIVO takes the
    // given number, given columns take their value, and the rest take defaults.
    for (const QString& column : EcfContent::elementColumns()) {
        if (column == "PROGRESSIVO")
            r << progressive;
        else if (values.contains(column))
            r << values.value(column);
        else if (column == "CODICEFISCALE" || column == "PARTITAIVA")
            r << QString();
        else
            r << qint64(0);
    }
    return EcfRow::fromValues(r);
}

QByteArray written(const EcfContent& content) {
    // The file is committed before its bytes are read from the final name, so the test sees what
    // an export would leave in place.
    brivalo::testing::TempDir dir;
    files::OutputFile file(dir.path(), "X_ECF00.ecf");
    writeEcfFile(file, content);
    file.commit();
    return brivalo::testing::fileBytes(dir.file("X_ECF00.ecf"));
}

/// The elements of the detail records of one type, as "code value" texts.
QStringList elementsOf(const QList<QByteArray>& recs, char type) {
    QStringList elements;
    for (const QByteArray& r : recs)
        if (r.at(0) == type)
            for (int slot = 0; slot < 70; ++slot) {
                // The element slots start after the type byte and are 24 bytes each: an 8-byte
                // code, then a 16-byte value. Slot 5 starts at index 1 + 5 × 24 = 121. Seventy
                // slots cover indexes 1 to 1680.
                const QByteArray element = r.mid(1 + slot * 24, 24);
                // Blank slots are the padding after the last element and are skipped. The value is
                // trimmed, so right-justified numbers come back bare, as "CL004002 22".
                if (element.trimmed().isEmpty())
                    continue;
                elements << QString::fromLatin1(element.left(8)) + " " +
                                QString::fromLatin1(element.mid(8)).trimmed();
            }
    return elements;
}

/// One invoice of 2024 to the national customer C1, consolidated.
bool consolidateOneInvoice(ListFixture& f) {
    // The registration keeps its default fields. The export test below shows such a sale to C1
    // yields a row with amount 100 and tax 22.
    f.addUsualVatCodes();
    f.addCustomer({"C1"});
    Registration r;
    r.id = "R1";
    f.add(r);
    return f.consolidate().completed();
}

} // namespace

TEST(EcfRecords, HeaderAndTailCarryTheDeclarantTheYearAndTheIntermediary) {
    EcfContent content = emptyContent();
    content.declarant.insert("SOGGDITTACOGNOME", QString::fromUtf8("De Niccolò"));
    content.declarant.insert("SOGGDITTANOME", "mario");
    content.declarant.insert("SOGGDITTASESSO", "m");
    content.declarant.insert("SOGGDITTADATANASCITA", "05/03/1970");
    content.declarant.insert("SOGGDITTACOMUNESTATONASCITA", "Forli'");
    content.declarant.insert("SOGGDITTAPROVINCIANASCITA", "fc");
    content.declarant.insert("OBBLIGATOCF", "BNCLCU80A01F205X");
    const QList<QByteArray> recs = records(written(content));
    // With no rows there are no detail records, only header, totals and tail.
    ASSERT_EQ(typesOf(recs), "039");
    const QByteArray& header = recs[0];
    // Each entry is a 1-based position, a width and the exact bytes there. Entries not set above
    // come from the fixture's declarant. Text is upper-cased and padded with blanks on the right.
    // Dates lose their slashes, so "05/03/1970" becomes "05031970".
    const struct {
        int position, width;
        QByteArray expected;
    } fields[] = {
        {1, 8, "0ECF0038"},
        {9, 16, "01234560017     "},
        {25, 11, "01234560017"},
        {36, 26, text::toCp1252(QString::fromUtf8("DE NICCOLò")) + QByteArray(16, ' ')},
        {62, 25, "MARIO" + QByteArray(20, ' ')},
        {87, 1, "M"},
        {88, 8, "05031970"},
        {96, 40, "FORLI'" + QByteArray(34, ' ')},
        {136, 2, "FC"},
        {138, 70, "ROSSI COSTRUZIONI SRL" + QByteArray(49, ' ')},
        {208, 40, "BOLOGNA" + QByteArray(33, ' ')},
        {248, 2, "BO"},
        {250, 16, "BNCLCU80A01F205X"},
        {266, 12, "202400000000"},
        {278, 16, "RSSMRA70A01A944U"},
        {294, 5, "12300"},
        {299, 1, "1"},
        {300, 8, "15022025"},
        {308, 1490, QByteArray(1490, ' ')},
    };
    for (const auto& f : fields)
        EXPECT_EQ(at(header, f.position, f.width), f.expected) << "position " << f.position;
    // The tail repeats the header byte for byte after its type, which is '9' instead of '0'.
    EXPECT_EQ(recs[2].mid(1), header.mid(1));
    EXPECT_EQ(recs[2].at(0), '9');
}

TEST(EcfRecords, WithoutIntermediaryOrBirthDateTheirPlacesHoldBlanksAndZeros) {
    EcfContent content = emptyContent();
    content.declarant.insert("INTERMEDIARIOCF", "");
    const QList<QByteArray> recs = records(written(content));
    ASSERT_EQ(recs.size(), 3);
    // Both header and tail are checked, since the tail copies the header's fields. Positions 278
    // to 307 hold 16 blanks and then 14 zeros once the intermediary code is empty.
    for (const QByteArray& r : {recs[0], recs[2]}) {
        EXPECT_EQ(at(r, 278, 30), QByteArray(16, ' ') + QByteArray(14, '0'));
        EXPECT_EQ(at(r, 88, 8), "00000000");
    }
}

TEST(EcfRecords, ElementsArePackedSeventyToARecord) {
    // Seventy elements fit a detail record. With one element per row, 71 rows need two customer
    // records, the last holding one element. 141 rows need three records: 70, 70 and 1.
    const struct Case {
        int rows;
        QByteArray types;
        int lastElements; // elements in the last customer record
    } cases[] = {{0, "039", 0}, {1, "0139", 1}, {70, "0139", 70}, {71, "01139", 1}, {141, "011139", 1}};
    for (const Case& c : cases) {
        EcfContent content = emptyContent();
        for (int i = 1; i <= c.rows; ++i)
            content.customers.push_back(row(i));
        const QList<QByteArray> recs = records(written(content));
        ASSERT_EQ(typesOf(recs), c.types) << c.rows;
        if (c.rows == 0)
            continue;
        // Totals and tail always follow the detail records, so the third record from the end is
        // the last customer record.
        const QByteArray last = recs[recs.size() - 3];
        const int used = c.lastElements * 24;
        // After the used slots, the rest of the 1,680 element bytes is blank. Positions 1,682 to
        // 1,797 are blank as well, up to the closing "A".
        EXPECT_EQ(last.mid(1 + used, 1680 - used), QByteArray(1680 - used, ' ')) << c.rows;
        EXPECT_EQ(at(last, 1682, 116), QByteArray(116, ' ')) << c.rows;
        // Rows carry no amounts, so the last element is the progressive number of the last row,
        // right-justified in 16 bytes.
        EXPECT_EQ(last.mid(1 + used - 24, 24),
                  "CL001001" + QByteArray::number(c.rows).rightJustified(16, ' '))
            << c.rows;
    }
}

TEST(EcfRecords, ARowGivesElementsForItsCodesAndForItsAmountsThatAreNotZero) {
    EcfContent content = emptyContent();
    // Row 5 shows that codes give elements CL002001 and CL003001 and that IMPOSTA gives CL004002.
    // Row 6 shows that a negative amount keeps its sign, and that its empty codes and zero amounts
    // give no element.
    content.customers = {
        row(5,
            {{"CODICEFISCALE", "RSSMRA85T10A562S"}, {"PARTITAIVA", "01234560017"}, {"IMPOSTA", qint64(22)}}),
        row(6, {{"IMPONIBILESOGGIMPOSTA", qint64(-1234)}})};
    files::FieldValues amounts{{"CODICEFISCALE", "VRDLGU70B02F205Z"}, {"PARTITAIVA", "04444440011"}};
    qint64 value = 0;
    // Every amount column of the supplier row gets a distinct value, 1 upward, in column order.
    // The FR codes expected below then show which code each column is written under.
    for (const QString& column : archive::elcliforAmountColumns() + archive::elcliforVarApAmountColumns())
        amounts.insert(column, QVariant::fromValue(Decimal::fromInt(++value)));
    content.suppliers = {row(7, amounts)};
    const QList<QByteArray> recs = records(written(content));
    ASSERT_EQ(typesOf(recs), "01239");
    EXPECT_EQ(elementsOf(recs, '1'),
              (QStringList{"CL001001 5", "CL002001 RSSMRA85T10A562S", "CL003001 01234560017", "CL004002 22",
                           "CL001001 6", "CL004001 -1234"}));
    // The raw slot: "-1234" is padded on the left with 11 blanks to fill the 16-byte value.
    EXPECT_EQ(recs[1].mid(1 + 5 * 24, 24), "CL004001           -1234");
    EXPECT_EQ(elementsOf(recs, '2'),
              (QStringList{"FR001001 7", "FR002001 VRDLGU70B02F205Z", "FR003001 04444440011", "FR004001 1",
                           "FR004002 2", "FR006001 3", "FR007001 4", "FR008001 5", "FR009001 6", "FR009002 7",
                           "FR011001 8", "FR012001 9", "FR013001 10"}));
}

TEST(EcfRecords, TheTotalsRecordCountsTheRowsAndCarriesEveryTotalEvenWhenZero) {
    EcfContent content = emptyContent();
    content.customers = {row(1, {{"IMPOSTA", qint64(1)}}), row(2, {{"IMPOSTA", qint64(1)}})};
    content.suppliers = {row(1, {{"IMPOSTA", qint64(1)}})};
    content.totals.insert("TOTIMPONIBILESOGGIMPOSTACLI", QVariant::fromValue(Decimal::fromInt(1234567)));
    content.totals.insert("TOTESENTEVCLI", QVariant::fromValue(Decimal::fromInt(-40)));
    content.totals.insert("TOTIMPOSTAFOR", qint64(9));
    content.totals.insert("TOTIMPONIBILEIVANONESPVFOR", qint64(77));
    const QList<QByteArray> recs = records(written(content));
    ASSERT_EQ(typesOf(recs), "01239");
    const QByteArray& totals = recs[3];
    // Type 3, then the customer and supplier row counts as 8 zero-padded digits each: 2 customers
    // and 1 supplier give "3" + "00000002" + "00000001".
    EXPECT_EQ(at(totals, 1, 17), "30000000200000001");
    QByteArray expected;
    // The 22 totals in the file's order, 20 bytes each, right-justified: 22 × 20 = 440 bytes from
    // position 18 to 457. Zero totals are written as "0", not left blank. Both qint64 and Decimal
    // values are accepted.
    const qint64 values[] = {1234567, 0, 0, 0, 0, 0, 0, 0, -40, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 77};
    for (qint64 v : values)
        expected += QByteArray::number(v).rightJustified(20, ' ');
    EXPECT_EQ(at(totals, 18, 440), expected);
    EXPECT_EQ(at(totals, 458, 1340), QByteArray(1340, ' '));
}

TEST(EcfExport, WritesTheConsolidatedYearIntoTheFolderUnderTheDeclarantsCode) {
    ListFixture f;
    f.addUsualVatCodes();
    f.addCustomer({"C1"});
    // The supplier has no fiscal code, so its row has no FR002001 element, only the VAT number and
    // the amount.
    f.addSupplier({"F1", QVariant(), "09999990011"});
    Registration sale;
    sale.id = "R1";
    f.add(sale);
    Registration purchase;
    purchase.id = "R2";
    // The default customer is cleared, so this registration counts only for supplier F1. The
    // totals record then counts one customer and one supplier.
    purchase.customer = QVariant();
    purchase.supplier = "F1";
    purchase.lines = {{"D", "NI", amount("300.00"), amount("0")}};
    f.add(purchase);
    ASSERT_TRUE(f.consolidate().completed());
    // Messages from the consolidation are dropped, so only the export's question and closing
    // message are compared.
    f.ui.clear();

    const ExportResult result = f.exportYear();
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.path, f.ecfPath());
    EXPECT_EQ(f.ui.texts(), (QStringList{"Procedere con l'esportazione?", "Esportazione terminata"}));
    const QList<QByteArray> recs = records(brivalo::testing::fileBytes(f.ecfPath()));
    ASSERT_EQ(typesOf(recs), "01239");
    EXPECT_EQ(elementsOf(recs, '1'), (QStringList{"CL001001 1", "CL002001 RSSMRA85T10A562S",
                                                  "CL003001 01234560017", "CL004001 100", "CL004002 22"}));
    EXPECT_EQ(elementsOf(recs, '2'), (QStringList{"FR001001 1", "FR003001 09999990011", "FR006001 300"}));
    EXPECT_EQ(at(recs[3], 1, 17), "30000000100000001");
    // The folder holds only the final file, named after the declarant's fiscal code: no temporary
    // file is left beside it.
    EXPECT_EQ(QDir(f.exportFolder()).entryList(QDir::Files), QStringList{"01234560017_ECF00.ecf"});
}

TEST(EcfExport, AYearWhoseRowsWereAllRemovedGivesHeaderTotalsAndTail) {
    ListFixture f;
    // A totals row for 2024 with its 22 totals at zero and no rows in ELCLIFOR: the export still
    // writes a file with header, totals and tail.
    f.execute("INSERT INTO ELCFTOT VALUES ('2024',0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0)");
    EXPECT_TRUE(f.exportYear().written);
    EXPECT_EQ(typesOf(records(brivalo::testing::fileBytes(f.ecfPath()))), "039");
}

TEST(EcfExport, EveryCheckComesBeforeAnythingIsWrittenAndLeavesThePreviousFile) {
    const struct Case {
        const char* what;
        QString year;
        std::function<void(ListFixture&)> setUp;
        ui::MessageKind kind;
        QString message;
    } cases[] = {
        {"no year", "", {}, ui::MessageKind::Information, "Si prega di impostare un anno"},
        {"no archive", "2024", [](ListFixture& f) { f.exportParameters.archivio.clear(); },
         ui::MessageKind::Warning, "Posizione archivio impostata non valida"},
        {"a year of two digits",
         "24",
         {},
         ui::MessageKind::Information,
         "Si prega di impostare un anno valido"},
        {"a year not consolidated",
         "2023",
         {},
         ui::MessageKind::Information,
         QString::fromUtf8("L'anno impostato non è ancora stato consolidato")},
        {"rows without their totals", "2024", [](ListFixture& f) { f.execute("DELETE FROM ELCFTOT"); },
         ui::MessageKind::Warning,
         "I totali dell'anno non sono presenti nell'archivio: annullare il consolidamento dell'anno e "
         "ripeterlo"},
        {"two totals rows", "2024",
         [](ListFixture& f) { f.execute("INSERT INTO ELCFTOT (ANNO) VALUES ('2024')"); },
         ui::MessageKind::Warning,
         QString::fromUtf8("L'anno ha più di una riga di totali nell'archivio: annullare il consolidamento "
                           "dell'anno e ripeterlo")},
        {"a folder that does not exist", "2024",
         [](ListFixture& f) { QDir(f.exportFolder()).removeRecursively(); }, ui::MessageKind::Warning,
         QString::fromUtf8("Il percorso impostato per il file non è valido")},
        {"no fiscal code of the company", "2024",
         [](ListFixture& f) { f.exportParameters.declarant.insert("SOGGDITTACF", " "); },
         ui::MessageKind::Warning,
         QString::fromUtf8(
             "Il codice fiscale della ditta non è impostato: il nome del file e i record di testa e "
             "di coda lo richiedono")},
        {"a birth date that is not a date", "2024",
         [](ListFixture& f) { f.exportParameters.declarant.insert("SOGGDITTADATANASCITA", "31/02/1970"); },
         ui::MessageKind::Warning,
         QString::fromUtf8("La data di nascita della ditta impostata non è una data valida: \"31/02/1970\"")},
        {"a commitment date that is not a date", "2024",
         [](ListFixture& f) { f.exportParameters.declarant.insert("INTERMEDIARIODATAIMPEGNO", "domani"); },
         ui::MessageKind::Warning,
         QString::fromUtf8(
             "La data dell'impegno dell'intermediario impostata non è una data valida: \"domani\"")},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh fixture with one consolidated invoice. It puts "VECCHIO"
        // under the final name, so a file written by mistake would show.
        ListFixture f;
        ASSERT_TRUE(consolidateOneInvoice(f));
        const QString previousPath = f.ecfPath();
        {
            QFile previous(previousPath);
            ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
            previous.write("VECCHIO");
        }
        if (c.setUp)
            c.setUp(f);
        f.ui.clear();
        // Esporta is called with the case's year instead of the fixture's, so the year cases can
        // give empty, two-digit or unconsolidated years.
        const ExportResult result = f.exporter().Esporta(c.year, f.exportFolderHost());
        EXPECT_FALSE(result.written) << c.what;
        // Exactly one message, the failed check, means the export stopped before asking for
        // confirmation. The question would have been a second message.
        ASSERT_EQ(f.ui.shown().size(), 1u) << c.what << ": " << f.ui.texts().join(" | ").toStdString();
        EXPECT_EQ(f.ui.shown()[0].kind, c.kind) << c.what;
        EXPECT_EQ(f.ui.shown()[0].text, c.message) << c.what;
        // In the case that removes the export folder there is no previous file left to compare.
        if (QDir(f.exportFolder()).exists()) {
            EXPECT_EQ(brivalo::testing::fileBytes(previousPath), "VECCHIO") << c.what;
            EXPECT_EQ(QDir(f.exportFolder()).entryList(QDir::Files).size(), 1) << c.what;
        }
    }
}

TEST(EcfExport, FailuresWhileWritingLeaveThePreviousFileOrNone) {
    ListFixture f;
    ASSERT_TRUE(consolidateOneInvoice(f));

    // "No" to the question.
    f.ui.clear();
    // With "No" queued the export writes nothing, not even a temporary file. This fixture had no
    // previous file, so the folder stays empty.
    f.ui.queueConfirmation(false);
    EXPECT_FALSE(f.exportYear().written);
    EXPECT_TRUE(QDir(f.exportFolder()).entryList(QDir::Files).isEmpty());

    // A value the record cannot hold, found half way through the file.
    EXPECT_TRUE(f.exportYear().written);
    const QByteArray good = brivalo::testing::fileBytes(f.ecfPath());
    // A fiscal code of 17 characters, one more than the 16 its field holds. The write fails
    // partway, the error names the file, and the previous bytes stay under the final name with no
    // other file beside them.
    f.execute("UPDATE ELCLIFOR SET CODICEFISCALE='RSSMRA85T10A562SX'");
    f.ui.clear();
    EXPECT_FALSE(f.exportYear().written);
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_TRUE(f.ui.shown().back().text.contains("01234560017_ECF00.ecf"))
        << f.ui.texts().join("|").toStdString();
    EXPECT_EQ(brivalo::testing::fileBytes(f.ecfPath()), good);
    EXPECT_EQ(QDir(f.exportFolder()).entryList(QDir::Files), QStringList{"01234560017_ECF00.ecf"});

    // The final name taken by a folder: the file cannot be put in place.
    QFile::remove(f.ecfPath());
    f.execute("UPDATE ELCLIFOR SET CODICEFISCALE='RSSMRA85T10A562S'");
    ASSERT_TRUE(QDir().mkpath(f.ecfPath()));
    f.ui.clear();
    EXPECT_FALSE(f.exportYear().written);
    EXPECT_EQ(f.ui.shown().back().kind, ui::MessageKind::Error);
    EXPECT_TRUE(QDir(f.exportFolder()).entryList(QDir::Files).isEmpty());
}

TEST(EcfExport, SettingsComeFromTheCompanySettings) {
    ListFixture f;
    // Only SOGGDITTACF is stored among the company settings. Any other declarant key is expected
    // back as an empty string, not left out.
    f.execute("INSERT INTO TABX (CODICE, NOME, TESTO) VALUES (GEN_ID(CODICETABXCOUNTER, 1), 'SOGGDITTACF', "
              "'01234560017')");
    f.transaction->restart();
    const ExportParameters p = ExportParameters::fromCompanySettings(*f.transaction, "C:\\A\\archivio.fdb");
    EXPECT_EQ(p.declarant.value("SOGGDITTACF").toString(), "01234560017");
    EXPECT_EQ(p.declarant.value("SOGGDITTANOME").toString(), "");
    // One entry per declarant key, plus INTERMEDIARIOIMPEGNOPRES.
    EXPECT_EQ(p.declarant.size(), ecf::declarantKeys().size() + 1); // and INTERMEDIARIOIMPEGNOPRES
}
