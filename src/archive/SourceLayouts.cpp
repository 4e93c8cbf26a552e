/*
 * Derives the Paradox layout of an archive table's source from its column definitions, and
 * declares fixed layouts for the host's other tables. A SourceTableLayout is plain data: options()
 * turns its key count and secondary indexes into writer options. writer() first creates the
 * folder, then opens a TableWriter there with the fields and those options.
 */
#include "archive/SourceLayouts.h"

#include "platform/text/HostPath.h"

#include <QDir>
#include <QRegularExpression>

namespace brivalo::archive {
namespace {

using paradox::Field;

// The length of an alpha field holding a column's values: the column's text length, at
// most 120; 20 for a type without one.
int alphaLength(const QString& sqlType) {
    // Takes a whole number in parentheses: "VARCHAR(255)" gives 120 and "VARCHAR(10)" gives 10.
    // "DATE" and "DECIMAL(15,2)", whose parentheses hold no single number, give 20.
    static const QRegularExpression size("\\((\\d+)\\)");
    auto m = size.match(sqlType);
    return m.hasMatch() ? std::min(m.captured(1).toInt(), 120) : 20;
}

Field sourceField(const ColumnDefinition& c, const QList<Field>& hostFields) {
    // A field the host lists wins over any type derived from the column's kind.
    for (const Field& f : hostFields)
        if (f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0)
            return f;
    switch (c.kind) {
    case ValueKind::Decimal:
        return Field::currency(c.sourceField);
    case ValueKind::Date:
        return Field::date(c.sourceField);
    default:
        return Field::alpha(c.sourceField, alphaLength(c.sqlType));
    }
}

} // namespace

SourceTableLayout sourceLayoutOf(const TableDefinition& table, const QStringList& keys,
                                 const QStringList& secondaryIndexes,
                                 const QList<paradox::Field>& hostFields) {
    QList<Field> fields;
    // Keys are added in the order given, and the size check stops adding once there are as many
    // fields as key names.
    for (const QString& k : keys)
        for (const auto& c : table.columns)
            if (c.sourceField.compare(k, Qt::CaseInsensitive) == 0 && fields.size() < keys.size())
                fields << sourceField(c, hostFields);
    for (const auto& c : table.columns) {
        // Fixed columns have no source field, and key fields are already placed.
        if (c.kind == ValueKind::Fixed || keys.contains(c.sourceField, Qt::CaseInsensitive))
            continue;
        bool seen = false;
        // Several columns may read one field; it is added only for its first column.
        for (const Field& f : fields)
            seen = seen || f.name.compare(c.sourceField, Qt::CaseInsensitive) == 0;
        if (!seen)
            fields << sourceField(c, hostFields);
    }
    return {table.sourceFolder, table.sourceFile, fields, int(keys.size()), secondaryIndexes};
}

paradox::TableOptions SourceTableLayout::options() const {
    paradox::TableOptions options;
    options.keyFieldCount = keyFieldCount;
    options.secondaryIndexes = secondaryIndexes;
    return options;
}

SourceTableLayout SourceTableLayout::withField(const paradox::Field& field) const {
    // Every field of that name is replaced in place, so the order is kept. With no match, the copy
    // equals the original.
    SourceTableLayout changed = *this;
    for (Field& f : changed.fields)
        if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
            f = field;
    return changed;
}

QString SourceTableLayout::createFolder(const QString& nativeWorkingFolder) const {
    // The host-form folder is converted with text::nativePath and appended under the working
    // folder. mkpath also creates any missing parent folders.
    const QString path = nativeWorkingFolder + "/" + text::nativePath(folder);
    QDir().mkpath(path);
    return path;
}

std::unique_ptr<paradox::TableWriter> SourceTableLayout::writer(const QString& nativeWorkingFolder) const {
    return std::make_unique<paradox::TableWriter>(createFolder(nativeWorkingFolder), file, fields, options());
}

const SourceTableLayout& tipiivaSource() {
    static const SourceTableLayout layout{
        "INITAB\\TIPIIVA\\", "TIPIIVA.DB", {Field::alpha("Codice", 2), Field::alpha("Descrizione", 40)}, 1};
    return layout;
}
const SourceTableLayout& inipxfbSource() {
    // A key count of 0: the table has no primary key.
    static const SourceTableLayout layout{
        "INITAB\\INIPXFB\\", "INIPXFB.DB", {Field::alpha("CliForFB", 1), Field::alpha("Versione", 10)}, 0};
    return layout;
}
const SourceTableLayout& ditteSource() {
    static const SourceTableLayout layout{"INITAB\\DITTE\\",
                                          "DITTE.DB",
                                          {Field::alpha("Codice", 5), Field::alpha("RagSoc1", 60),
                                           Field::alpha("Cf", 16), Field::alpha("Pi", 11),
                                           Field::alpha("Indirizzo", 60), Field::alpha("Citta", 40)},
                                          1};
    return layout;
}

} // namespace brivalo::archive
