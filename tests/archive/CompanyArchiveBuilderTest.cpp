// The company archive built from the schema: which tables, indexes and keys each choice
// gives, in a real database.
#include "archive/CompanyArchiveBuilder.h"
#include "archive/HostSchema.h"
#include "archive/tables/AcquiredTables.h"
#include "environment/SchemaCatalog.h"
#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "support/TempDir.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace brivalo;
using namespace brivalo::archive;

namespace {

// What one built archive shows through the catalog: the probed tables that exist, the field lists
// of the indexes on PNOTA, the primary key fields of PNOTAMOV, and the type and scale of
// PNOTA.CAMBIO as one string; each stays empty when the thing is absent.
struct Built {
    QStringList tables;
    QStringList pnotaIndexes;
    QStringList pnotamovKey;
    QString cambioType;
};

// Creates the archive in a temporary folder, reconnects to the new file and reads the result back
// from the database itself, so the cases check what the engine kept and not the statements the
// builder emitted; the folder lasts only until the return.
Built build(const CompanyArchiveOptions& options) {
    brivalo::testing::TempDir dir;
    const QString path = dir.file("archivio.fdb");
    CompanyArchiveBuilder(options).create(path);
    firebird::Attachment db;
    db.connect(path, {});
    environment::SchemaCatalog catalog(db);
    Built built;
    // The probe order is host tables then acquired tables, the same order as kHostTables +
    // kAcquiredTables, because QStringList equality in the test is order-sensitive.
    for (const char* name : {"TABX", "STOPOS1", "STOASP1", "SETGRID", "PNOTA", "PNOTAMOV", "CLIENTI",
                             "FORNITO", "CODIVA", "PCONTI", "CAUSALI"})
        if (catalog.relationExists(name))
            built.tables << name;
    // Read even when PNOTA is missing; the "host tables only" and "one table" cases expect an
    // empty list here.
    built.pnotaIndexes = catalog.indexFieldLists("PNOTA");
    built.pnotamovKey = catalog.primaryKeyFields("PNOTAMOV");
    // Without PNOTA the query is skipped and cambioType stays a null QString, which the cases
    // match with {}.
    if (catalog.relationExists("PNOTA")) {
        firebird::Transaction tr(db);
        // Concatenating in SQL gives one "type,scale" string, so the default choice compares as
        // "16,-3" against a single expected value.
        built.cambioType =
            firebird::Statement(tr, "SELECT F.RDB$FIELD_TYPE || ',' || F.RDB$FIELD_SCALE\n"
                                    "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F\n"
                                    "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE\n"
                                    "WHERE RF.RDB$RELATION_NAME = 'PNOTA' AND RF.RDB$FIELD_NAME = 'CAMBIO'")
                .scalar()
                .toString();
    }
    return built;
}

// Starts from default options and lets the lambda set only the fields a case is about, so each
// case reads as its difference from the defaults.
CompanyArchiveOptions withOptions(const std::function<void(CompanyArchiveOptions&)>& set) {
    CompanyArchiveOptions options;
    set(options);
    return options;
}

// Kept in the order build() probes tables, which the expected lists depend on.
const QStringList kHostTables = {"TABX", "STOPOS1", "STOASP1", "SETGRID"};
const QStringList kAcquiredTables = {"PNOTA",  "PNOTAMOV", "CLIENTI", "FORNITO",
                                     "CODIVA", "PCONTI",   "CAUSALI"};

} // namespace

TEST(CompanyArchiveBuilder, EachChoiceGivesItsTablesIndexesAndKeys) {
    const QString decimal = "16,-3", doublePrecision = "27,0"; // INT64 scaled, DOUBLE
    struct Case {
        const char* what;
        CompanyArchiveOptions options;
        QStringList tables;
        QStringList pnotaIndexes;
        QStringList pnotamovKey;
        QString cambioType;
    } cases[] = {
        {"everything",
         {},
         kHostTables + kAcquiredTables,
         {"DATAREGISTRAZIONE;NREGISTRAZIONE", "CODICEINTERNO"},
         {},
         decimal},
        {"as the host leaves it",
         withOptions([](CompanyArchiveOptions& o) { o.hostColumnTypes = true; }),
         kHostTables + kAcquiredTables,
         {"DATAREGISTRAZIONE;NREGISTRAZIONE", "CODICEINTERNO"},
         {},
         doublePrecision},
        {"host tables only",
         withOptions([](CompanyArchiveOptions& o) { o.tables = QStringList{}; }),
         kHostTables,
         {},
         {},
         {}},
        {"archive tables only, keyed, no indexes",
         withOptions([](CompanyArchiveOptions& o) {
             // The "everything" case expects no PNOTAMOV key, so keys appear only when asked for;
             // with indexes off, CODICEINTERNO is the one index list PNOTA still reports.
             o.hostTables = false;
             o.indexes = false;
             o.primaryKeys = true;
         }),
         kAcquiredTables,
         {"CODICEINTERNO"},
         {"CODICEREGISTRAZIONE", "NRIGA"},
         decimal},
        {"one table",
         withOptions([](CompanyArchiveOptions& o) {
             // With host tables off and only PNOTAMOV named, PNOTA is absent, so every PNOTA
             // expectation is empty.
             o.hostTables = false;
             o.tables = QStringList{"PNOTAMOV"};
         }),
         {"PNOTAMOV"},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        const Built built = build(c.options);
        EXPECT_EQ(built.tables, c.tables) << c.what;
        EXPECT_EQ(built.pnotaIndexes, c.pnotaIndexes) << c.what;
        EXPECT_EQ(built.pnotamovKey, c.pnotamovKey) << c.what;
        EXPECT_EQ(built.cambioType, c.cambioType) << c.what;
    }
}

TEST(CompanyArchiveBuilder, StatementsStartWithTheHostTablesAndAnUnknownTableCreatesNothing) {
    const QStringList statements = CompanyArchiveBuilder().statements();
    const QStringList host = HostSchema::companyArchive();
    EXPECT_EQ(statements.mid(0, host.size()), host);
    // Each archive table counts one statement for itself plus one per index and generator
    // statement; a table with two indexes and one generator adds 4.
    qsizetype tablesAndIndexes = 0;
    for (const TableDefinition* t : ArchiveSchema::tables())
        tablesAndIndexes += 1 + t->indexSql().size() + t->generatorSql().size();
    // With default options nothing else follows the host statements, so no separate key statements
    // are expected.
    EXPECT_EQ(statements.size(), host.size() + tablesAndIndexes);

    brivalo::testing::TempDir dir;
    CompanyArchiveOptions unknown;
    unknown.tables = QStringList{"PNOTA", "NESSUNA"};
    // One unknown name among known ones makes create throw, and the next check requires that no
    // database file is left at the path afterwards.
    EXPECT_THROW(CompanyArchiveBuilder(unknown).create(dir.file("a.fdb")), std::invalid_argument);
    EXPECT_FALSE(QFile::exists(dir.file("a.fdb")));
}
