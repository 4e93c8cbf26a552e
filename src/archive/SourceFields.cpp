/*
 * Maps archive columns to the field indexes of a Paradox table once, then turns each source record
 * into the column values to store. m_fields runs parallel to the definition's columns and holds -1
 * for every column the table does not supply, so storedValues, fieldOf and the columns share one
 * index. paradoxKeyValue separately converts a value to the type of a Paradox key field.
 */
#include "archive/SourceFields.h"

#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/text/HostFormat.h"

namespace brivalo::archive {

SourceFields::SourceFields(const paradox::ParadoxTable& table, const TableDefinition& archive,
                           const QStringList& filledByCaller)
    : m_archive(archive) {
    m_fields.reserve(archive.columns.size());
    for (const ColumnDefinition& column : archive.columns) {
        // A -1 entry keeps m_fields the same length as the columns, even for columns whose values
        // come from elsewhere.
        if (column.kind == ValueKind::Fixed || column.sourceField.isEmpty() ||
            filledByCaller.contains(column.name, Qt::CaseInsensitive)) {
            m_fields.push_back(-1);
            continue;
        }
        m_fields.push_back(requireField(table, column.sourceField));
    }
}

int SourceFields::requireField(const paradox::ParadoxTable& table, const QString& name) {
    const int index = table.fieldIndex(name);
    // The error carries a message with the table's file name and a detail with its full path.
    if (index < 0)
        throw paradox::ParadoxError::invalidRequest(
            table.fileName(), "Il campo " + name + " non è presente nella tabella " + table.fileName(),
            "campo " + name + " assente in " + table.filePath());
    return index;
}

int SourceFields::fieldOf(const QString& column) const {
    // A linear search by name, without regard to case. A name that is not a column also gives -1.
    for (size_t i = 0; i < m_archive.columns.size(); ++i)
        if (m_archive.columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return m_fields[i];
    return -1;
}

namespace {

// A record read in place (RecordView) or copied (Record): both give a field's value by index.
template <typename SourceRecord>
QVariantList storedValuesOf(const TableDefinition& archive, const std::vector<int>& fields,
                            const SourceRecord& record) {
    QVariantList values;
    values.reserve(qsizetype(fields.size()));
    // Each read field is converted by storedValue according to its column's kind, so the list
    // lines up with the columns.
    for (size_t i = 0; i < fields.size(); ++i)
        values << (fields[i] < 0 ? QVariant()
                                 : storedValue(archive.columns[i].kind, record.value(fields[i])));
    return values;
}

} // namespace

QVariantList SourceFields::storedValues(const paradox::RecordView& record) const {
    return storedValuesOf(m_archive, m_fields, record);
}

QVariantList SourceFields::storedValues(const paradox::Record& record) const {
    return storedValuesOf(m_archive, m_fields, record);
}

std::optional<QVariant> paradoxKeyValue(const paradox::Field& field, const QVariant& value) {
    using paradox::FieldType;
    switch (field.type) {
    case FieldType::Alpha:
        return QVariant(text::valueToText(value));
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
        bool ok = false;
        // Text is trimmed before parsing, so " 42 " becomes 42. Any text that is not an integer
        // gives no value.
        const qlonglong n = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                 : value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(int(n));
    }
    case FieldType::Number:
    case FieldType::Currency: {
        bool ok = false;
        // A decimal comma is accepted: "12,5" becomes 12.5.
        const double d = value.typeId() == QMetaType::QString
                             ? QString(value.toString()).replace(',', '.').trimmed().toDouble(&ok)
                             : value.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return QVariant(d);
    }
    case FieldType::Date: {
        // A QDate passes as it is; anything else is read as text by text::textToDate, and an
        // invalid result gives no value.
        const QDate d =
            value.typeId() == QMetaType::QDate ? value.toDate() : text::textToDate(value.toString());
        if (!d.isValid())
            return std::nullopt;
        return QVariant(d);
    }
    default:
        // Other field types take the value unchanged.
        return value;
    }
}

} // namespace brivalo::archive
