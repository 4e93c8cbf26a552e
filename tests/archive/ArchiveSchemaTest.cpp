/*
 * Checks the table definitions the acquisitions write through. It covers column counts and
 * positions, the conversion storedValue applies for each value kind, and the DDL and insert text
 * each definition produces. Two tests run that DDL on a new Firebird database in a temporary
 * folder: they create every acquired table with its indexes and insert a row of keys and NULLs. A
 * sample table registered at rank 99 shows the registry listing tables by rank and finding them by
 * name, and shows how createSql follows its options.
 */
#include "acquisition/ArchiveLookups.h"
#include "archive/tables/AcquiredTables.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace brivalo::archive;
using brivalo::acquisition::hasIndexLeadingWith;
using brivalo::text::Decimal;

namespace {

// Returns the 1-based position of a column, matching the insert's :P1... parameters, or 0 when the
// definition lacks it.
int position(const TableDefinition& t, const QString& column) {
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name == column)
            return int(i) + 1;
    return 0;
}

} // namespace

TEST(ArchiveSchema, ColumnsStandInTheOrderTheAcquisitionsWriteThem) {
    EXPECT_EQ(pnotaTable().columns.size(), 20u);
    EXPECT_EQ(pnotamovTable().columns.size(), 9u);
    EXPECT_EQ(clientiTable().columns.size(), 89u);
    EXPECT_EQ(fornitoTable().columns.size(), 78u);
    EXPECT_EQ(codivaTable().columns.size(), 10u);
    EXPECT_EQ(pcontiTable().columns.size(), 14u);
    EXPECT_EQ(causaliTable().columns.size(), 47u);

    struct Case {
        const TableDefinition& table;
        const char* column;
        int position;
    } cases[] = {{pnotaTable(), "CAMBIO", 16},
                 {pnotaTable(), "FLAGCLIFOR", 20},
                 {clientiTable(), "NOTE", 33},
                 {clientiTable(), "ALLEGATOIVA", 24},
                 {clientiTable(), "EMAIL", 89},
                 {fornitoTable(), "MODELLO102", 22},
                 {fornitoTable(), "ESISTERITENUTAACC", 46},
                 {fornitoTable(), "NOTE", 65},
                 {fornitoTable(), "INFO1", 66},
                 {fornitoTable(), "EMAIL", 78},
                 {causaliTable(), "CONTO1", 19},
                 {causaliTable(), "TIPOIMPORTO7", 39},
                 {causaliTable(), "AUTOCOMPDATADOC", 47}};
    for (const Case& c : cases)
        EXPECT_EQ(position(c.table, c.column), c.position) << c.table.name.toStdString() << "." << c.column;
    // A column that belongs to only one of the two counterpart tables reports 0 in the other.
    EXPECT_EQ(position(fornitoTable(), "AGENTE"), 0);
    EXPECT_EQ(position(clientiTable(), "MODELLO102"), 0);
    // PNOTAMOV's first column is filled from the source field CodiceInterno.
    EXPECT_EQ(pnotamovTable().columns[0].sourceField, "CodiceInterno");
}

TEST(ArchiveSchema, StoredValuesFollowTheConventions) {
    // TextAcute turns the apostrophe into an acute accent, while Text keeps it.
    EXPECT_EQ(storedValue(ValueKind::TextAcute, QString("l'IVA")).toString(), QString::fromUtf8("l´IVA"));
    EXPECT_EQ(storedValue(ValueKind::Text, QString("l'IVA")).toString(), "l'IVA");
    // Empty text and a null variant both become an invalid QVariant, which is bound as NULL.
    EXPECT_FALSE(storedValue(ValueKind::Text, QString()).isValid());
    EXPECT_FALSE(storedValue(ValueKind::TextAcute, QVariant()).isValid());
    EXPECT_EQ(storedValue(ValueKind::Key, QString()).toString(), ""); // a key is never NULL
    EXPECT_TRUE(storedValue(ValueKind::Key, QString()).isValid());
    // Decimal accepts a string with a comma or a double, and prints with a dot.
    EXPECT_EQ(storedValue(ValueKind::Decimal, QString("1234,56")).value<Decimal>().toString(), "1234.56");
    EXPECT_EQ(storedValue(ValueKind::Decimal, 1234.56).value<Decimal>().toString(), "1234.56");
    EXPECT_EQ(storedValue(ValueKind::Decimal, 0.0).value<Decimal>().toString(), "0"); // zero is not empty
    EXPECT_FALSE(storedValue(ValueKind::Decimal, QVariant()).isValid());
    EXPECT_EQ(storedValue(ValueKind::Date, QDate(2024, 3, 5)).toDate(), QDate(2024, 3, 5));
    // A date may come as a QDate or as dd/MM/yyyy text, and an invalid date becomes NULL.
    EXPECT_EQ(storedValue(ValueKind::Date, QString("05/03/2024")).toDate(), QDate(2024, 3, 5));
    EXPECT_FALSE(storedValue(ValueKind::Date, QDate()).isValid());
}

TEST(ArchiveSchema, TablesAreCreatedAndTakeTheirInsertInARealArchive) {
    brivalo::testing::TempDir dir;
    brivalo::firebird::Attachment db;
    db.create(dir.file("a.fdb"), {});
    // Each table is created and committed in its own transaction before its insert runs in
    // another.
    for (const TableDefinition* t : acquiredTables()) {
        brivalo::firebird::Transaction ddl(db);
        db.executeImmediate(ddl, t->createSql());
        ddl.commit();
        brivalo::firebird::Transaction tr(db);
        brivalo::firebird::Statement ins(tr, t->insertSql());
        // There is one placeholder per column.
        EXPECT_EQ(ins.parameterCount(), int(t->columns.size())) << t->name.toStdString();
        // Key columns get "K1" and every other column a null value, so each insert shows that the
        // non-key columns accept NULL.
        for (int i = 0; i < ins.parameterCount(); ++i)
            ins.bind(i,
                     storedValue(t->columns[size_t(i)].kind,
                                 t->columns[size_t(i)].kind == ValueKind::Key ? QVariant("K1") : QVariant()));
        ins.execute();
        tr.commit();
    }
}

TEST(ArchiveSchema, IndexesServeTheLookupsOfTheAcquisitions) {
    EXPECT_EQ(pnotaTable().indexSql(),
              (QStringList{"CREATE INDEX PNOTA_IDX1 ON PNOTA (DATAREGISTRAZIONE,NREGISTRAZIONE)",
                           "CREATE INDEX PNOTA_IDX2 ON PNOTA (CODICEINTERNO)"}));
    // PCONTI produces no index statements.
    EXPECT_TRUE(pcontiTable().indexSql().isEmpty());
    brivalo::testing::TempDir dir;
    brivalo::firebird::Attachment db;
    db.create(dir.file("a.fdb"), {});
    for (const TableDefinition* t : acquiredTables())
        for (const QString& sql : QStringList{t->createSql()} + t->indexSql()) {
            brivalo::firebird::Transaction ddl(db);
            db.executeImmediate(ddl, sql);
            ddl.commit();
        }
    brivalo::firebird::Transaction tr(db);
    EXPECT_TRUE(hasIndexLeadingWith(tr, "PNOTA", "DATAREGISTRAZIONE"));
    EXPECT_TRUE(hasIndexLeadingWith(tr, "PNOTAMOV", "CODICEREGISTRAZIONE"));
    EXPECT_TRUE(hasIndexLeadingWith(tr, "CLIENTI", "CODICE"));
    EXPECT_TRUE(hasIndexLeadingWith(tr, "FORNITO", "CODICE"));
    EXPECT_FALSE(hasIndexLeadingWith(tr, "PNOTA", "NREGISTRAZIONE")); // second column only
}

// A feature's table file: its tables and their registration, with nothing else to edit.
namespace {

// Three Fixed columns given with their SQL types. CODICE is the index column and ANNO with CODICE
// the primary key columns, as the create statements below show.
const TableDefinition& sampleTable() {
    static const TableDefinition t{"PROVAFUNZIONE",
                                   {},
                                   {},
                                   {{"ANNO", {}, ValueKind::Fixed, "VARCHAR(4)"},
                                    {"CODICE", {}, ValueKind::Fixed, "VARCHAR(20)"},
                                    {"IMPORTO", {}, ValueKind::Fixed, "DECIMAL(15,2)"}},
                                   {},
                                   true,
                                   {"CODICE"},
                                   {"ANNO", "CODICE"}};
    return t;
}

// Registers the sample table at namespace scope with rank 99, so ArchiveSchema::tables lists it
// after the acquired tables.
const TableRegistration kSampleTables(99, {&sampleTable});

} // namespace

TEST(ArchiveSchema, RegisteredTablesAreListedByRankAndFoundByName) {
    const std::vector<const TableDefinition*> tables = ArchiveSchema::tables();
    const std::vector<const TableDefinition*> acquired = acquiredTables();
    ASSERT_GT(tables.size(), acquired.size()); // the features' tables and this test's own
    EXPECT_TRUE(std::equal(acquired.begin(), acquired.end(), tables.begin())); // rank 10 before 99
    EXPECT_EQ(tables.back(), &sampleTable());
    EXPECT_EQ(ArchiveSchema::table("PNOTAMOV"), &pnotamovTable());
    EXPECT_EQ(ArchiveSchema::table("PROVAFUNZIONE"), &sampleTable());
    EXPECT_EQ(ArchiveSchema::table("NESSUNA"), nullptr);

    // Any duplicate name would shrink the list once duplicates are removed.
    QStringList names;
    for (const TableDefinition* t : tables)
        names << t->name;
    names.removeDuplicates();
    EXPECT_EQ(names.size(), qsizetype(tables.size())) << "two registered tables share a name";
}

TEST(ArchiveSchema, CreateStatementsFollowTheOptions) {
    EXPECT_EQ(sampleTable().createSql(), "CREATE TABLE PROVAFUNZIONE (ANNO VARCHAR(4), CODICE VARCHAR(20), "
                                         "IMPORTO DECIMAL(15,2))");
    // With primaryKey set, the key columns become NOT NULL and a PRIMARY KEY clause is appended.
    EXPECT_EQ(sampleTable().createSql({.primaryKey = true}),
              "CREATE TABLE PROVAFUNZIONE (ANNO VARCHAR(4) NOT NULL, CODICE VARCHAR(20) NOT NULL, "
              "IMPORTO DECIMAL(15,2), PRIMARY KEY (ANNO,CODICE))");
    // The placeholders are positional, :P1 to :Pn, one per column.
    EXPECT_EQ(sampleTable().insertSql(), "INSERT INTO PROVAFUNZIONE VALUES(:P1,:P2,:P3)");
    EXPECT_EQ(sampleTable().indexSql(),
              QStringList{"CREATE INDEX PROVAFUNZIONE_IDX1 ON PROVAFUNZIONE (CODICE)"});

    // The exchange rate in the type the host's archives still have, on request only.
    EXPECT_TRUE(pnotaTable().createSql().contains("CAMBIO DECIMAL(15,3),"));
    EXPECT_TRUE(pnotaTable().createSql({.hostColumnTypes = true}).contains("CAMBIO DOUBLE PRECISION,"));
    // columnIndex is 0-based: FLAGCLIFOR, at position 20, has index 19, and an unknown name gives
    // -1.
    EXPECT_EQ(pnotaTable().columnIndex("FLAGCLIFOR"), 19);
    EXPECT_EQ(pnotaTable().columnIndex("NESSUNA"), -1);
}
