#pragma once
// The host's Paradox source tables as the host keeps them: folder, file, the fields in
// their order (the key fields first), the primary key and the secondary indexes. The
// source of an archive table follows its table definition (sourceLayoutOf) and is
// declared beside it in its table file; the host's other tables are listed here. The
// demo and the acquisition tests write their source tables from these layouts; the
// acquisitions read any table that has the fields they need (SourceFields).

#include "archive/ArchiveSchema.h"
#include "platform/paradox/Field.h"
#include "platform/paradox/TableWriter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace brivalo::archive {

struct SourceTableLayout {
    QString folder; // relative to the host's working folder, host form, ending with a backslash
    QString file;
    QList<paradox::Field> fields; // the key fields first
    int keyFieldCount = 0;
    QStringList secondaryIndexes = {};

    paradox::TableOptions options() const;
    /// The same layout with the field of this name (without regard to case) replaced, in
    /// its place: a table whose key is text where the host keeps a number, for instance.
    SourceTableLayout withField(const paradox::Field& field) const;
    /// The table's native folder under a native working folder, created when missing.
    QString createFolder(const QString& nativeWorkingFolder) const;
    /// A writer of the table in its folder under a native working folder (see createFolder).
    /// Throws paradox::ParadoxError.
    std::unique_ptr<paradox::TableWriter> writer(const QString& nativeWorkingFolder) const;
};

/// The source table of an archive table: the fields named `keys` first (the primary key),
/// then the source field of every other column in the columns' order, each once. A field
/// takes its type from `hostFields` when listed there (fields the host keeps as numbers),
/// otherwise from the column: currency for decimals, date for dates, alpha as long as the
/// column's text (at most 120; 20 for a type without a length).
SourceTableLayout sourceLayoutOf(const TableDefinition& table, const QStringList& keys,
                                 const QStringList& secondaryIndexes = {},
                                 const QList<paradox::Field>& hostFields = {});

// The host's other tables the library reads.
const SourceTableLayout& tipiivaSource(); // the VAT types: Codice, Descrizione
const SourceTableLayout& inipxfbSource(); // first row: CliForFB ("1": the host keeps customers and suppliers)
const SourceTableLayout& ditteSource();   // the companies: Codice, RagSoc1, Cf, Pi, Indirizzo, Citta

} // namespace brivalo::archive
