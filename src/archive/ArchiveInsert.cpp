#include "archive/ArchiveInsert.h"

#include "platform/text/Decimal.h"
#include "platform/text/SqlConventions.h"

#include <QStringList>

namespace brivalo::archive {

ArchiveInsert::ArchiveInsert(firebird::Transaction& transaction, const TableDefinition& table)
    : m_table(table), m_statement(transaction, table.insertSql()) {}

void ArchiveInsert::execute(const QVariantList& storedValues) {
    const int count = m_statement.parameterCount();
    for (int i = 0; i < count; ++i)
        m_statement.bind(i, i < storedValues.size() ? storedValues[i] : QVariant());
    m_statement.execute();
}

QString ArchiveInsert::statementText(const QVariantList& storedValues) const {
    QStringList names, values;
    for (size_t i = 0; i < m_table.columns.size(); ++i) {
        names << m_table.columns[i].name;
        values << sqlLiteral(qsizetype(i) < storedValues.size() ? storedValues[qsizetype(i)] : QVariant());
    }
    if (m_table.positional)
        return "INSERT INTO " + m_table.name + " VALUES(" + values.join(",") + ")";
    return "INSERT INTO " + m_table.name + "(" + names.join(",") + ") VALUES(" + values.join(",") + ")";
}

QString sqlLiteral(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return "NULL";
    if (value.userType() == qMetaTypeId<text::Decimal>())
        return "'" + value.value<text::Decimal>().toString() + "'";
    if (value.typeId() == QMetaType::QDate)
        return text::quotedSqlDate(value.toDate());
    QString s = value.toString();
    s.replace('\'', "''");
    return "'" + s + "'";
}

} // namespace brivalo::archive
