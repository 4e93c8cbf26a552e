#pragma once
// Where the archive columns of a table find their values in a Paradox source table:
// each column's source field (matched without regard to case) resolved once per run, and
// the stored values of a source record following the columns' kinds (ArchiveSchema).
// The layouts of the source tables as the host writes them are in SourceLayouts.

#include "archive/ArchiveSchema.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace brivalo::paradox {
class ParadoxTable;
class RecordView;
class Record;
struct Field;
} // namespace brivalo::paradox

namespace brivalo::archive {

class SourceFields {
public:
    /// Resolves every column that reads a field, except the Fixed ones and `filledByCaller`.
    /// Throws paradox::ParadoxError ("Il campo X non è presente nella tabella Y") for a missing field.
    SourceFields(const paradox::ParadoxTable& table, const TableDefinition& archive,
                 const QStringList& filledByCaller = {});

    /// The field index of a column, -1 when the column is not read from the table.
    int fieldOf(const QString& column) const;
    /// The stored value of every column, in order; the columns not read get an invalid QVariant.
    QVariantList storedValues(const paradox::RecordView& record) const;
    QVariantList storedValues(const paradox::Record& record) const;

    /// Index of a field the caller needs beyond the columns; throws paradox::ParadoxError when missing.
    static int requireField(const paradox::ParadoxTable& table, const QString& name);

private:
    const TableDefinition& m_archive;
    std::vector<int> m_fields; // per column
};

/// A value as the key field `field` of a Paradox table takes it (text for alpha fields,
/// integers, doubles, dates), or nothing when it cannot be one (a letter for a number key).
std::optional<QVariant> paradoxKeyValue(const paradox::Field& field, const QVariant& value);

} // namespace brivalo::archive
