// The host's Paradox source tables as the layouts describe them, and a table written from
// a layout read back by the reader the acquisitions use.
#include "archive/SourceLayouts.h"
#include "archive/SourceFields.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "support/TempDir.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive;
using paradox::FieldType;

namespace {

// Matches names ignoring case, since layouts spell fields in mixed case such as "CodiceInterno";
// the pointer returned points into layout.fields, and nullptr means no field has that name.
const paradox::Field* fieldOf(const SourceTableLayout& layout, const QString& name) {
    for (const paradox::Field& f : layout.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

} // namespace

// Spot checks of field types and sizes, then a cross-check that every acquired table's columns
// find their source fields in the matching layout.
TEST(SourceLayouts, FieldsFollowTheTableDefinitionsAndTheHostsNumbers) {
    struct Case {
        const SourceTableLayout& layout;
        const char* field;
        FieldType type;
        int size;
    } cases[] = {
        {pnotaSource(), "CodiceInterno", FieldType::Long, 0},
        {pnotaSource(), "NRegistrazione", FieldType::Long, 0},
        {pnotaSource(), "DataRegistrazione", FieldType::Date, 0},
        {pnotaSource(), "Importo", FieldType::Currency, 0},
        {pnotaSource(), "Cambio", FieldType::Number, 0},
        {pnotaSource(), "DescrizioneSupplementare", FieldType::Alpha, 120}, // VARCHAR(255), at most 120
        {pnotaSource(), "Causale", FieldType::Alpha, 10},
        {pnotamovSource(), "NRiga", FieldType::Short, 0},
        {clientiSource(), "RagSoc", FieldType::Alpha, 100},
        {clientiSource(), "PercSconto", FieldType::Number, 0},
        {codivaSource(), "Aliquota", FieldType::Number, 0},
        {causaliSource(), "AutoCompDataDoc", FieldType::Number, 0},
    };
    for (const Case& c : cases) {
        const paradox::Field* f = fieldOf(c.layout, c.field);
        // ASSERT and not EXPECT, because the next two lines dereference f.
        ASSERT_NE(f, nullptr) << c.layout.file.toStdString() << " " << c.field;
        EXPECT_EQ(f->type, c.type) << c.field;
        // The cases expect size 0 for Long, Date, Currency, Number and Short fields; only Alpha
        // fields carry a length.
        EXPECT_EQ(f->size, c.size) << c.field;
    }

    // The folder keeps the host's trailing backslash; the read-back below opens the same folder as
    // working.path() + "/PNOTA/".
    EXPECT_EQ(pnotaSource().folder, "PNOTA\\");
    EXPECT_EQ(pnotaSource().file, "PNOTA.DB");
    // keyFieldCount is how many leading fields form the key: one for PNOTA, whose first field is
    // CodiceInterno, two for PNOTAMOV (CodiceInterno, NRiga), none for inipxfbSource().
    EXPECT_EQ(pnotaSource().keyFieldCount, 1);
    EXPECT_EQ(pnotaSource().fields.first().name, "CodiceInterno");
    EXPECT_EQ(pnotaSource().secondaryIndexes, QStringList{"DataRegistrazione"});
    EXPECT_EQ(pnotamovSource().keyFieldCount, 2);
    EXPECT_EQ(pnotamovSource().fields[0].name, "CodiceInterno");
    EXPECT_EQ(pnotamovSource().fields[1].name, "NRiga");
    EXPECT_EQ(inipxfbSource().keyFieldCount, 0);

    // Every source field of every column is in its table once; Fixed columns read none.
    const std::vector<const SourceTableLayout*> layouts = {
        &pnotaSource(),  &pnotamovSource(), &clientiSource(), &fornitoSource(),
        &codivaSource(), &pcontiSource(),   &causaliSource()};
    // Layouts and tables are paired by position, so the layouts list follows the order of
    // acquiredTables().
    const std::vector<const TableDefinition*> tables = acquiredTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(layouts[i]->file, tables[i]->sourceFile);
        EXPECT_EQ(layouts[i]->folder, tables[i]->sourceFolder);
        for (const ColumnDefinition& c : tables[i]->columns) {
            if (c.kind == ValueKind::Fixed)
                continue;
            // Counting matches, rather than stopping at the first, catches both a missing source
            // field (0) and a repeated one (2).
            int found = 0;
            for (const paradox::Field& f : layouts[i]->fields)
                found += f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0;
            EXPECT_EQ(found, 1) << tables[i]->name.toStdString() << "." << c.name.toStdString();
        }
    }
}

// Writes one PNOTA record from a layout whose key is text, reads it back through the fields the
// acquisitions use, then checks that a table lacking a required field is refused.
TEST(SourceLayouts, ATableWrittenFromALayoutIsReadByTheAcquisitionsFields) {
    brivalo::testing::TempDir working;
    // withField replaces the field of the same name rather than adding one, as the type and count
    // checks below show.
    const SourceTableLayout textKeys = pnotaSource().withField(paradox::Field::alpha("CodiceInterno", 20));
    EXPECT_EQ(textKeys.fields.first().type, FieldType::Alpha);
    EXPECT_EQ(textKeys.fields.size(), pnotaSource().fields.size());

    const std::unique_ptr<paradox::TableWriter> writer = textKeys.writer(working.path());
    // One slot per layout field; slots not set stay invalid QVariants.
    QVariantList values(textKeys.fields.size());
    values[0] = "R1";
    // writer->field gives the position of a named field, so the record is filled by name; only
    // slot 0 is addressed directly, as CodiceInterno is first.
    values[writer->field("DataRegistrazione")] = QDate(2024, 3, 5);
    values[writer->field("DescrizioneSupplementare")] = "Fattura dell'anno";
    values[writer->field("Importo")] = 1234.56;
    writer->append(values);
    writer->finish();

    // Opened fresh from disk, so the checks see what the writer left in the files, including the
    // secondary index file for DataRegistrazione.
    const paradox::ParadoxTable table = paradox::ParadoxTable::open(working.path() + "/PNOTA/", "PNOTA.DB");
    EXPECT_TRUE(table.hasSecondaryIndexFile(u"DataRegistrazione"));
    // storedValues returns one value per pnotaTable() column in column order, which the size check
    // and the columnIndex lookups rely on.
    const SourceFields fields(table, pnotaTable());
    QVariantList stored;
    // Returning false from the callback ends the scan after the first record.
    table.scan([&](const paradox::RecordView& record) {
        stored = fields.storedValues(record);
        return false;
    });
    ASSERT_EQ(stored.size(), qsizetype(pnotaTable().columns.size()));
    EXPECT_EQ(stored[pnotaTable().columnIndex("CODICEINTERNO")].toString(), "R1");
    EXPECT_EQ(stored[pnotaTable().columnIndex("DATAREGISTRAZIONE")].toDate(), QDate(2024, 3, 5));
    // The apostrophe written comes back as "´", and this read-back pins that change.
    EXPECT_EQ(stored[pnotaTable().columnIndex("DESCRIZIONESUPPLEMENTARE")].toString(),
              QString::fromUtf8("Fattura dell´anno"));
    EXPECT_FALSE(stored[pnotaTable().columnIndex("NDOCUMENTO")].isValid()); // empty -> NULL

    // A table without a field the archive needs is refused, naming the field.
    const SourceTableLayout withoutCausale{
        "PNOTA\\", "PNOTA.DB", {paradox::Field::alpha("CodiceInterno", 20)}, 1};
    // Writes under the same folder and file name as the first table, with no records.
    const std::unique_ptr<paradox::TableWriter> bare = withoutCausale.writer(working.path());
    bare->finish();
    const paradox::ParadoxTable incomplete =
        paradox::ParadoxTable::open(working.path() + "/PNOTA/", "PNOTA.DB");
    // Constructing SourceFields must throw ParadoxError; many fields are absent, yet the message
    // names only DataRegistrazione.
    try {
        SourceFields missing(incomplete, pnotaTable());
        FAIL() << "a missing field was not reported";
    } catch (const paradox::ParadoxError& e) {
        EXPECT_EQ(e.userMessage(), "Il campo DataRegistrazione non è presente nella tabella PNOTA.DB");
    }
}
