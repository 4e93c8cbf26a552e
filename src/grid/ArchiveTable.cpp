#include "grid/ArchiveTable.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <stdexcept>

namespace brivalo::grid {

using environment::sqlIdentifier;

void ArchiveTable::setTableName(const QString& table) {
    if (isOpen())
        throw std::logic_error("the table of an open data set cannot change");
    m_table = table;
}

void ArchiveTable::setIndexFieldNames(const QString& fields, bool descending) {
    m_indexFields = fields;
    m_descending = descending;
}

QStringList ArchiveTable::indexDefinitions() {
    return catalog().indexFieldLists(m_table);
}

void ArchiveTable::useFirstIndex() {
    const QStringList indexes = indexDefinitions();
    setIndexFieldNames(indexes.value(0));
}

QString ArchiveTable::checkedTable() const {
    if (!catalog().relationExists(m_table))
        throw firebird::Error("no table named " + m_table, 0, 0);
    return sqlIdentifier(m_table);
}

QString ArchiveTable::unorderedText() const {
    QString sql = "SELECT * FROM " + checkedTable();
    if (m_filter)
        sql += "\n" + m_filter->text;
    return sql;
}

QString ArchiveTable::statementText() const {
    QString sql = unorderedText();
    QStringList order;
    for (const QString& name : m_indexFields.split(';', Qt::SkipEmptyParts)) {
        const QString field = name.trimmed().toUpper();
        if (!catalog().hasField(m_table, field))
            throw firebird::Error("no field " + field + " in " + m_table, 0, 0);
        order << sqlIdentifier(field) + (m_descending ? " DESC" : "");
    }
    if (!order.isEmpty())
        sql += "\nORDER BY " + order.join(',');
    return sql;
}

QVariantList ArchiveTable::statementParameters() const {
    return m_filter ? m_filter->parameters : QVariantList();
}

void ArchiveTable::emptyTable() {
    const QString table = checkedTable();
    close();
    firebird::Statement(transaction(), "DELETE FROM " + table).execute();
}

} // namespace brivalo::grid
