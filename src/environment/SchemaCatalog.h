#pragma once
// What the database says about its own objects: whether a table or generator exists, the
// fields of a table with their character lengths, its primary key and its indexes. Names
// that go into statement text (tables, fields, generators chosen by a window) are checked
// here first; every lookup binds the name as a parameter and runs on a short read-only
// transaction of its own. Results are kept for the life of the catalog.

#include "platform/firebird/Attachment.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace brivalo::environment {

/// Whether a name can be written bare in dialect-3 SQL (upper-case letters, digits, "_", "$").
bool isPlainIdentifier(const QString& name);
/// A name as it goes into statement text: bare when plain, else between double quotes.
QString sqlIdentifier(const QString& name);

class SchemaCatalog {
public:
    explicit SchemaCatalog(firebird::Attachment& database) : m_database(database) {}

    firebird::Attachment& database() const { return m_database; }
    /// A table or view of this name (as stored, usually upper case).
    bool relationExists(const QString& relation);
    /// The fields of a table in their order; empty when the table does not exist.
    QStringList relationFields(const QString& relation);
    bool hasField(const QString& relation, const QString& field);
    /// Declared length in characters of a text field, nothing for other fields.
    std::optional<int> characterLength(const QString& relation, const QString& field);
    /// The fields of the table's primary key, in key order.
    QStringList primaryKeyFields(const QString& relation);
    /// One entry per index of the table: its fields joined with ";".
    QStringList indexFieldLists(const QString& relation);
    bool generatorExists(const QString& generator);

private:
    struct FieldInfo {
        QString name;
        std::optional<int> characterLength;
    };
    const QList<FieldInfo>& fields(const QString& relation);

    firebird::Attachment& m_database;
    QMap<QString, QList<FieldInfo>> m_fields;
};

} // namespace brivalo::environment
