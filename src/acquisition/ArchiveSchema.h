#pragma once
// The one description of the seven archive tables that hold the copy of the host's
// books (PNOTA, PNOTAMOV, CLIENTI, FORNITO, CODIVA, PCONTI, CAUSALI): their columns in
// the order the acquisitions write them, the kind of value each takes, its Paradox
// source field, and the Paradox table it comes from. Statements and bound values of
// the acquisitions, and the tables of the demo installation, all come from here.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace brivalo::acquisition {

/// How a source value becomes the stored value.
enum class ValueKind {
    Text,      // the text as it is; empty -> NULL
    TextAcute, // the text with every apostrophe replaced by "´"; empty -> NULL
    Decimal,   // an exact decimal (host text "1234,56" or a number); empty -> NULL
    Date,      // a date; empty -> NULL
    Key,       // the record's code as it is, never NULL
    Fixed,     // a value chosen by the acquisition, not read from the source
};

struct ArchiveColumn {
    QString name;        // archive column
    QString sourceField; // Paradox field (matched without regard to case); empty for Fixed
    ValueKind kind;
    QString sqlType; // type of the column in a new archive
};

struct ArchiveTable {
    QString name;
    QString sourceFolder; // relative to the host's working folder, ending with a backslash
    QString sourceFile;
    /// The columns the acquisition writes, in the order of its INSERT.
    std::vector<ArchiveColumn> columns;
    /// Further columns of the table that other functions fill (not written by the acquisition).
    std::vector<ArchiveColumn> extraColumns;
    /// True for the tables written with a positional INSERT (no column list).
    bool positional = false;
    /// The indexes a new archive gets, each a comma-separated column list: the lookups of
    /// the acquisitions (registration date and number, the lines of a registration, the
    /// code of a customer, supplier or VAT code) use them.
    QStringList indexes;

    const ArchiveColumn* column(const QString& name) const;
    /// CREATE TABLE for a new archive (the host's own tables have their own definitions).
    QString createSql() const;
    /// CREATE INDEX statements for a new archive ("<TABLE>_IDX1", ...), after createSql().
    QStringList indexSql() const;
    /// The INSERT of the acquisition, with one named parameter per column (":P1", ":P2", ...).
    QString insertSql() const;
};

const ArchiveTable& pnotaTable();
const ArchiveTable& pnotamovTable();
const ArchiveTable& clientiTable();
const ArchiveTable& fornitoTable();
const ArchiveTable& codivaTable();
const ArchiveTable& pcontiTable();
const ArchiveTable& causaliTable();
/// The seven tables in the order above.
std::vector<const ArchiveTable*> archiveTables();

/// The stored value of a source value (a Paradox field value or host text), following the
/// column's kind. Key values are kept even when empty; other empty values give NULL.
QVariant storedValue(ValueKind kind, const QVariant& source);

} // namespace brivalo::acquisition
