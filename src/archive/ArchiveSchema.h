#pragma once
// The schema of the company archive: every table the library reads or writes, described
// once. A table definition gives its columns in the order the library writes them, the
// kind of value each takes (the stored-value conventions), its Paradox source field and
// source table when it is copied from the host, the columns that identify a row and the
// indexes a new archive gets. Statements, bound values, new archives and the demo's
// source tables all come from these definitions.
//
// Each feature describes its tables in a file of its own under archive/tables/ and
// registers them with TableRegistration; ArchiveSchema lists every registered table, so
// a new table needs no change to a shared file.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace brivalo::archive {

/// How a source value becomes the stored value.
enum class ValueKind {
    Text,      // the text as it is; empty -> NULL
    TextAcute, // the text with every apostrophe replaced by "´"; empty -> NULL
    Decimal,   // an exact decimal (host text "1234,56" or a number); empty -> NULL
    Date,      // a date; empty -> NULL
    Key,       // the record's code as it is, never NULL
    Fixed,     // a value chosen by the library, not read from a source
};

struct ColumnDefinition {
    QString name;        // archive column
    QString sourceField; // Paradox field (matched without regard to case); empty for Fixed
    ValueKind kind;
    QString sqlType; // type of the column in a new archive
    /// The type the host's own archives may still give the column, when it differs (the
    /// library upgrades it); the demo builds its archives with it.
    QString hostSqlType = {};
};

/// How a table is created.
struct CreateOptions {
    bool primaryKey = false;      ///< a primary key on the key columns
    bool hostColumnTypes = false; ///< columns in the types the host's archives may still have
};

struct TableDefinition {
    QString name;
    QString
        sourceFolder; // relative to the host's working folder, ending with a backslash; empty when not copied
    QString sourceFile;
    /// The columns the library writes, in the order of its INSERT.
    std::vector<ColumnDefinition> columns;
    /// Further columns of the table that other functions fill (not in the INSERT); columns
    /// other features register for it (ColumnRegistration) come after them.
    std::vector<ColumnDefinition> extraColumns = {};
    /// True for the tables written with a positional INSERT (no column list).
    bool positional = false;
    /// The indexes a new archive gets, each a comma-separated column list.
    QStringList indexes = {};
    /// The columns that identify a row (the primary key when one is asked for).
    QStringList keyColumns = {};
    /// The generators the table's rows take their identities from (created with the table).
    QStringList generators = {};

    const ColumnDefinition* column(const QString& name) const;
    /// CREATE TABLE for a new archive.
    QString createSql(const CreateOptions& options = {}) const;
    /// CREATE INDEX statements for a new archive ("<TABLE>_IDX1", ...), after createSql().
    QStringList indexSql() const;
    /// CREATE GENERATOR statements of the table's generators.
    QStringList generatorSql() const;
    /// The INSERT of the columns, with one named parameter per column (":P1", ":P2", ...).
    QString insertSql() const;
    /// The position of a column in the INSERT, -1 when it is not written.
    int columnIndex(const QString& name) const;
};

/// A function that gives one table's definition (built on first use).
using TableDefinitionSource = const TableDefinition& (*)();

/// Registers a feature's tables: one static object in the feature's table file.
/// `rank` orders the features' groups in ArchiveSchema::tables() (the tables of one
/// registration keep their order).
class TableRegistration {
public:
    TableRegistration(int rank, std::initializer_list<TableDefinitionSource> tables);
};

/// Registers columns a feature keeps in a table described by another feature (the 2017
/// nature of a VAT code in CODIVA): one static object in the feature's table file. A new
/// archive creates them with the table, after its own columns.
class ColumnRegistration {
public:
    ColumnRegistration(const QString& table, std::initializer_list<ColumnDefinition> columns);
};

class ArchiveSchema {
public:
    /// Every registered table: by rank, then in registration order.
    static std::vector<const TableDefinition*> tables();
    /// The registered table of this name (upper case as stored), or null.
    static const TableDefinition* table(const QString& name);
    /// The columns other features registered for a table (ColumnRegistration), in order.
    static std::vector<ColumnDefinition> addedColumns(const QString& table);
};

/// The stored value of a source value (a Paradox field value or host text), following the
/// column's kind. Key values are kept even when empty; other empty values give NULL.
QVariant storedValue(ValueKind kind, const QVariant& source);

} // namespace brivalo::archive
