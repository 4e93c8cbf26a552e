#include "archive/ArchiveSchema.h"

#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "platform/text/SqlConventions.h"

#include <algorithm>

namespace brivalo::archive {
namespace {

struct Registered {
    int rank;
    int order; // registration order, for a stable result within a rank
    TableDefinitionSource source;
};

// Filled by the static registrations of the table files before main() runs; a function
// local, so it exists whatever the order in which the table files are initialised.
std::vector<Registered>& registry() {
    static std::vector<Registered> tables;
    return tables;
}

std::vector<std::pair<QString, ColumnDefinition>>& addedColumnRegistry() {
    static std::vector<std::pair<QString, ColumnDefinition>> columns;
    return columns;
}

} // namespace

ColumnRegistration::ColumnRegistration(const QString& table,
                                       std::initializer_list<ColumnDefinition> columns) {
    for (const ColumnDefinition& column : columns)
        addedColumnRegistry().emplace_back(table, column);
}

std::vector<ColumnDefinition> ArchiveSchema::addedColumns(const QString& table) {
    std::vector<ColumnDefinition> columns;
    for (const auto& [name, column] : addedColumnRegistry())
        if (name == table)
            columns.push_back(column);
    return columns;
}

TableRegistration::TableRegistration(int rank, std::initializer_list<TableDefinitionSource> tables) {
    std::vector<Registered>& all = registry();
    for (TableDefinitionSource source : tables)
        all.push_back({rank, int(all.size()), source});
}

std::vector<const TableDefinition*> ArchiveSchema::tables() {
    std::vector<Registered> sorted = registry();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Registered& a, const Registered& b) {
        return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
    });
    std::vector<const TableDefinition*> result;
    for (const Registered& r : sorted)
        result.push_back(&r.source());
    return result;
}

const TableDefinition* ArchiveSchema::table(const QString& name) {
    for (const Registered& r : registry())
        if (r.source().name == name)
            return &r.source();
    return nullptr;
}

const ColumnDefinition* TableDefinition::column(const QString& columnName) const {
    for (const ColumnDefinition& c : columns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    for (const ColumnDefinition& c : extraColumns)
        if (c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    for (const auto& [table, c] : addedColumnRegistry())
        if (table == name && c.name.compare(columnName, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

int TableDefinition::columnIndex(const QString& columnName) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString TableDefinition::createSql(const CreateOptions& options) const {
    QStringList defs;
    auto define = [&](const ColumnDefinition& c) {
        QString def =
            c.name + " " + (options.hostColumnTypes && !c.hostSqlType.isEmpty() ? c.hostSqlType : c.sqlType);
        if (options.primaryKey && keyColumns.contains(c.name))
            def += " NOT NULL";
        defs << def;
    };
    std::for_each(columns.begin(), columns.end(), define);
    std::for_each(extraColumns.begin(), extraColumns.end(), define);
    const std::vector<ColumnDefinition> added = ArchiveSchema::addedColumns(name);
    std::for_each(added.begin(), added.end(), define);
    if (options.primaryKey && !keyColumns.isEmpty())
        defs << "PRIMARY KEY (" + keyColumns.join(",") + ")";
    return "CREATE TABLE " + name + " (" + defs.join(", ") + ")";
}

QStringList TableDefinition::indexSql() const {
    QStringList statements;
    for (qsizetype i = 0; i < indexes.size(); ++i)
        statements << QString("CREATE INDEX %1_IDX%2 ON %1 (%3)").arg(name).arg(i + 1).arg(indexes[i]);
    return statements;
}

QStringList TableDefinition::generatorSql() const {
    QStringList statements;
    for (const QString& generator : generators)
        statements << "CREATE GENERATOR " + generator;
    return statements;
}

QString TableDefinition::insertSql() const {
    QStringList names, params;
    for (size_t i = 0; i < columns.size(); ++i) {
        names << columns[i].name;
        params << QString(":P%1").arg(i + 1);
    }
    if (positional)
        return "INSERT INTO " + name + " VALUES(" + params.join(",") + ")";
    return "INSERT INTO " + name + "(" + names.join(",") + ")\nVALUES(" + params.join(",") + ")";
}

QVariant storedValue(ValueKind kind, const QVariant& source) {
    const bool empty = !source.isValid() || source.isNull() ||
                       (source.typeId() == QMetaType::QString && source.toString().isEmpty());
    switch (kind) {
    case ValueKind::Key:
        return text::valueToText(source);
    case ValueKind::Fixed:
        return source;
    case ValueKind::Text:
        return empty ? QVariant() : QVariant(text::valueToText(source));
    case ValueKind::TextAcute:
        return empty ? QVariant() : QVariant(text::replaceApostrophes(text::valueToText(source)));
    case ValueKind::Date: {
        if (empty)
            return QVariant();
        if (source.typeId() == QMetaType::QDate)
            return source.toDate().isValid() ? source : QVariant();
        if (source.typeId() == QMetaType::QDateTime)
            return source.toDateTime().date();
        const QDate d = text::textToDate(source.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case ValueKind::Decimal: {
        if (empty)
            return QVariant();
        if (source.userType() == qMetaTypeId<text::Decimal>())
            return source;
        if (source.typeId() == QMetaType::Double || source.typeId() == QMetaType::Float)
            return QVariant::fromValue(text::Decimal::fromDouble(source.toDouble()));
        if (source.typeId() == QMetaType::QString) {
            // Host text carries the decimal comma; "1234,56" is stored as 1234.56.
            auto d = text::Decimal::parse(text::commaToPoint(source.toString()));
            return d ? QVariant::fromValue(*d) : QVariant(text::commaToPoint(source.toString()));
        }
        return QVariant::fromValue(text::Decimal::fromInt(source.toLongLong()));
    }
    }
    return QVariant();
}

} // namespace brivalo::archive
