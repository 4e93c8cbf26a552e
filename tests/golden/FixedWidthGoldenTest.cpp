// The fixed-width writer on a small sample communication: a header, element records that
// flow from one record into the next, a totals record and the tail, in 1,800-byte records.
#include "GoldenTest.h"
#include "platform/files/ElementRecords.h"
#include "platform/files/FixedWidthWriter.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "support/TempDir.h"

using namespace brivalo::files;
using brivalo::golden::matchesGolden;
using brivalo::text::Decimal;

namespace {

// Wraps the parsed Decimal in a QVariant so amount fields get exact values; the text must parse,
// because the result is dereferenced unchecked.
QVariant money(const QString& text) {
    return QVariant::fromValue(*Decimal::parse(text));
}

// Positions are 1-based starts with widths. The fields run back to back from 1 to 90, and the
// filler of 1707 bytes ends at 1797, so the last three of the 1800 bytes are not part of this
// layout.
RecordLayout header() {
    return RecordLayout("testata", {
                                       {1, 1, field::constant("0")},
                                       {2, 3, field::constant("SMP")},
                                       {5, 2, field::constant("00")},
                                       {7, 16, field::text("SOGGDITTACF")},
                                       {23, 11, field::text("SOGGDITTAPI")},
                                       {34, 30, field::text("SOGGDITTADENOMINAZIONE")},
                                       {64, 2, field::text("SOGGDITTAPROVINCIASEDE")},
                                       {66, 8, field::date("SOGGDITTADATANASCITA").zeros()},
                                       {74, 8, field::date("INTERMEDIARIODATAIMPEGNO")},
                                       {82, 4, field::text("ANNO")},
                                       {86, 5, field::text("INTERMEDIARIOISCRCAF").zeros()},
                                       {91, 1707, field::filler()},
                                   });
}

// The element area covers positions 2 to 1681. elements is given 8 and 16, which matches the
// 8-character codes such as SM001001; at 24 bytes per element, 70 would fit in one record.
RecordLayout detail() {
    return RecordLayout("dettaglio", {
                                         {1, 1, field::text("TIPO")},
                                         {2, 1680, field::elements("ELEMENTI", 8, 16)},
                                         {1682, 116, field::filler()},
                                     });
}

// RIGHE is zero-padded to 8 digits. IMPORTOTRONCATO is truncated and zero-filled in 9 bytes, so
// 1220.73 checks truncation beside the other, untruncated amounts.
RecordLayout totals() {
    return RecordLayout("totali", {
                                      {1, 1, field::constant("3")},
                                      {2, 8, field::number("RIGHE").zeros()},
                                      {10, 20, field::amount("IMPONIBILE")},
                                      {30, 20, field::amount("IMPOSTA")},
                                      {50, 9, field::amount("IMPORTOTRONCATO").truncated().zeros()},
                                      {59, 1739, field::filler()},
                                  });
}

// Each element pairs its 8-character code with the format of its value; only PROGRESSIVO is
// right-aligned.
const ElementField kProgressivo{"SM001001", field::text("PROGRESSIVO").right()};
const ElementField kCodiceFiscale{"SM002001", field::text("CODICEFISCALE")};
const ElementField kPartitaIva{"SM003001", field::text("PARTITAIVA")};
const ElementField kImponibile{"SM004001", field::amount("IMPONIBILE")};
const ElementField kVariazione{"SM004002", field::amount("VARIAZIONE")};
const ElementField kCitta{"SM005001", field::text("CITTA")};

} // namespace

TEST(GoldenFixedWidth, SampleCommunication) {
    brivalo::text::applyHostFormat();
    brivalo::testing::TempDir dir;
    // The lower-case codes and province check case. The empty birth date checks zero filling. The
    // name, longer than its 30 bytes and with non-Latin letters, checks encoding and cutting.
    const FieldValues declarant{
        {"SOGGDITTACF", "rssmra85t10a562s"},
        {"SOGGDITTAPI", "01234560017"},
        {"SOGGDITTADENOMINAZIONE", QString::fromUtf8("Società Ünïcode di Győr & C. — filiale di Łódź")},
        {"SOGGDITTAPROVINCIASEDE", "mi"},
        {"SOGGDITTADATANASCITA", ""},
        {"INTERMEDIARIODATAIMPEGNO", "28/02/2013"},
        {"ANNO", "2012"},
        {"INTERMEDIARIOISCRCAF", "123"},
    };
    {
        OutputFile file(dir.path(), "RSSMRA85T10A562S_SMP00.ecf");
        FixedWidthWriter writer(file, RecordFormat::telematic(1800));
        writer.write(header(), declarant);
        const RecordLayout details = detail();
        // The callback supplies the record-level fields of the detail records, here TIPO 1; its
        // int argument is not used.
        ElementRecords elements(writer, details, [](int) { return FieldValues{{"TIPO", "1"}}; });
        // A VAT number is added only for even i and a city only for odd i, so successive subjects
        // carry different elements. For i = 2, 2 × 7919 = 15838, padded to 11 digits as
        // 00000015838.
        for (int i = 1; i <= 15; ++i) {
            elements.add(kProgressivo, QString::number(i));
            elements.add(kCodiceFiscale, QString("cf%1soggetto").arg(i, 2, 10, QChar('0')));
            if (i % 2 == 0)
                elements.add(kPartitaIva, QString("%1").arg(i * 7919, 11, 10, QChar('0')));
            // For i = 1 this adds 1000.50 and -10.49.
            elements.add(kImponibile, money(QString::number(i) + "000.50"));
            elements.add(kVariazione, money("-" + QString::number(i * 10) + ".49"));
            if (i % 2 == 1)
                elements.add(kCitta, QString::fromUtf8("Città n° %1 Forlì-Cesena").arg(i));
        }
        // Writes out the last, partly filled detail record.
        elements.endRecord();
        writer.write(totals(), {{"RIGHE", 15},
                                {"IMPONIBILE", money("105007.00")},
                                {"IMPOSTA", money("-1049.86")},
                                {"IMPORTOTRONCATO", money("1220.73")}});
        // The tail reuses the header layout with the first byte set to 9 instead of 0.
        writer.write(header().replacing({1, 1, field::constant("9")}, "coda"), declarant);
        // Header, totals and tail are three records, so the fifteen subjects took two detail
        // records.
        EXPECT_EQ(writer.recordCount(), 5);
        file.commit();
    }
    EXPECT_TRUE(matchesGolden(brivalo::testing::fileBytes(dir.file("RSSMRA85T10A562S_SMP00.ecf")),
                              "fixed-width/RSSMRA85T10A562S_SMP00.ecf"));
}
