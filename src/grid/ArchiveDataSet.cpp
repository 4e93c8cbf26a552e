#include "grid/ArchiveDataSet.h"

#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"

#include <ibase.h>
#include <stdexcept>

namespace brivalo::grid {
namespace {

using environment::sqlIdentifier;

FieldClass classOf(const firebird::ColumnInfo& c) {
    switch (c.sqlType & ~1u) {
    case SQL_TYPE_DATE:
        return FieldClass::Date;
    case SQL_TIMESTAMP:
        return FieldClass::DateTime;
    case SQL_BLOB:
        return FieldClass::Blob;
    case SQL_BOOLEAN:
        return FieldClass::Boolean;
    default:
        break;
    }
    return c.isNumeric() ? FieldClass::Numeric : FieldClass::Text;
}

int charactersOf(const firebird::ColumnInfo& c) {
    if (!c.isText() || (c.sqlType & ~1u) == SQL_BLOB)
        return 0;
    switch (c.charSet) {
    case 4: // UTF8
        return int(c.length / 4);
    case 3: // UNICODE_FSS
        return int(c.length / 3);
    default:
        return int(c.length);
    }
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return text::valueToText(a) == text::valueToText(b);
}

} // namespace

ArchiveDataSet::ArchiveDataSet(firebird::Transaction& transaction, QObject* parent)
    : GridDataSet(parent), m_transaction(&transaction), m_catalog(transaction.attachment()) {}

ArchiveDataSet::~ArchiveDataSet() = default;

void ArchiveDataSet::setTransaction(firebird::Transaction& transaction) {
    if (isOpen())
        throw std::logic_error("the transaction of an open data set cannot change");
    m_transaction = &transaction;
}

void ArchiveDataSet::open() {
    if (isOpen())
        return;
    runBeforeOpen();
    m_executedSql = statementText();
    m_transaction->ensureStarted();
    auto result = std::make_unique<PagedResult>(*m_transaction, m_executedSql, m_pageSize,
                                                m_forwardOnly ? PagedResult::Access::InOrderOnly
                                                              : PagedResult::Access::ByPosition);
    result->setCountSql(unorderedText());
    const QVariantList parameters = statementParameters();
    for (int i = 0; i < parameters.size(); ++i)
        result->bind(i, parameters[i]);
    result->open();
    m_result = std::move(result);
    describeFields();
    m_editState = EditState::Browse;
    m_edits.clear();
    runAfterOpen();
    emit reset();
}

void ArchiveDataSet::close() {
    if (!isOpen())
        return;
    m_result.reset();
    m_fields.clear();
    m_editState = EditState::Browse;
    m_edits.clear();
    setCurrentRow(-1);
    emit reset();
}

void ArchiveDataSet::describeFields() {
    m_fields.clear();
    for (const firebird::ColumnInfo& c : m_result->columns()) {
        GridField f;
        f.name = c.name;
        f.fieldClass = classOf(c);
        f.size = charactersOf(c);
        // The describe names the table and the field each column comes from; the grid
        // checks these origins against the table before it orders by them.
        if (!c.relation.isEmpty())
            f.origin = sqlIdentifier(c.relation) + "." + sqlIdentifier(c.name);
        m_fields.push_back(f);
    }
}

int ArchiveDataSet::rowCount() const {
    return m_result ? m_result->knownRows() : 0;
}

bool ArchiveDataSet::canFetchMore() const {
    return m_result && !m_result->atEnd();
}

void ArchiveDataSet::fetchMore() {
    if (m_result && m_result->fetchNextPage())
        emit rowCountChanged();
}

void ArchiveDataSet::fetchAll() {
    if (!m_result || m_result->atEnd())
        return;
    m_result->fetchAll();
    emit rowCountChanged();
}

QVariant ArchiveDataSet::value(int row, int field) const {
    return m_result ? m_result->value(row, field) : QVariant();
}

// ---- records ------------------------------------------------------------------------

QString ArchiveDataSet::keyFieldName() const {
    return m_fields.empty() ? QString() : m_fields.front().name;
}

QStringList ArchiveDataSet::fieldNames() const {
    QStringList names;
    for (const GridField& f : m_fields)
        names << f.name;
    return names;
}

int ArchiveDataSet::recordCount() {
    fetchAll();
    return rowCount();
}

environment::RecordDataSet::Bookmark ArchiveDataSet::bookmark() const {
    Bookmark b;
    b.row = currentRow();
    if (b.row >= 0 && !m_fields.empty())
        b.key = value(b.row, 0);
    return b;
}

bool ArchiveDataSet::gotoBookmark(const Bookmark& bookmark) {
    if (!isOpen())
        return false;
    if (bookmark.key.isValid() && locate(keyFieldName(), bookmark.key))
        return true;
    if (bookmark.row < 0)
        return false;
    while (bookmark.row >= rowCount() && canFetchMore())
        fetchMore();
    if (bookmark.row >= rowCount())
        return false;
    setCurrentRow(bookmark.row);
    return true;
}

void ArchiveDataSet::first() {
    setCurrentRow(0);
}

void ArchiveDataSet::last() {
    fetchAll();
    setCurrentRow(rowCount() - 1);
}

bool ArchiveDataSet::locate(const QString& field, const QVariant& wanted) {
    const int column = fieldIndex(field);
    if (!isOpen() || column < 0)
        return false;
    for (int row = 0;; ++row) {
        while (row >= rowCount() && canFetchMore())
            fetchMore();
        if (row >= rowCount())
            return false;
        if (sameValue(value(row, column), wanted)) {
            setCurrentRow(row);
            return true;
        }
    }
}

QString ArchiveDataSet::checkedUpdateTable() {
    const QString table = updateTableName();
    if (!m_catalog.relationExists(table))
        throw firebird::Error("no table to update: " + table, 0, 0);
    return table;
}

QStringList ArchiveDataSet::keyFields(const QString& table) {
    QStringList keys = m_catalog.primaryKeyFields(table);
    if (keys.isEmpty() && !keyFieldName().isEmpty())
        keys << keyFieldName().toUpper();
    for (const QString& key : keys)
        if (!m_catalog.hasField(table, key) || fieldIndex(key) < 0)
            throw firebird::Error("key field " + key + " missing in " + table, 0, 0);
    return keys;
}

void ArchiveDataSet::edit() {
    if (!isOpen() || currentRow() < 0)
        throw std::logic_error("no current record to edit");
    m_editState = EditState::Edit;
    m_edits.clear();
}

void ArchiveDataSet::append() {
    if (!isOpen())
        throw std::logic_error("a closed data set cannot take a new record");
    m_editState = EditState::Insert;
    m_edits.clear();
}

void ArchiveDataSet::setFieldValue(const QString& field, const QVariant& value) {
    if (m_editState == EditState::Browse)
        edit();
    if (fieldIndex(field) < 0)
        throw std::invalid_argument("no field named " + field.toStdString());
    m_edits[field.toUpper()] = value;
}

void ArchiveDataSet::cancelEdit() {
    m_editState = EditState::Browse;
    m_edits.clear();
}

void ArchiveDataSet::post() {
    if (m_editState == EditState::Browse)
        return;
    const QString table = checkedUpdateTable();
    const QStringList keys = keyFields(table);
    QStringList columns;
    QVariantList values;
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (m_catalog.hasField(table, it.key())) {
            columns << it.key();
            values << it.value();
        }
    QVariantList keyValues;
    const int row = currentRow();
    if (m_editState == EditState::Edit) {
        QVariantList oldKeys;
        for (const QString& key : keys)
            oldKeys << value(row, fieldIndex(key));
        for (const QString& key : keys)
            keyValues << (m_edits.contains(key) ? m_edits.value(key) : value(row, fieldIndex(key)));
        if (!columns.isEmpty()) {
            QStringList sets, conditions;
            for (const QString& c : columns)
                sets << sqlIdentifier(c) + "=?";
            for (const QString& key : keys)
                conditions << "(" + sqlIdentifier(key) + "=?)";
            firebird::Statement st(*m_transaction, "UPDATE " + sqlIdentifier(table) + "\nSET\n" +
                                                       sets.join(",\n") + "\nWHERE " +
                                                       conditions.join("AND"));
            int i = 0;
            for (const QVariant& v : values)
                st.bind(i++, v);
            for (const QVariant& v : oldKeys)
                st.bind(i++, v);
            st.execute();
        }
    } else {
        for (const QString& key : keys)
            keyValues << m_edits.value(key);
        QStringList names, markers;
        for (const QString& c : columns) {
            names << sqlIdentifier(c);
            markers << "?";
        }
        firebird::Statement st(*m_transaction, "INSERT INTO " + sqlIdentifier(table) + "(\n" +
                                                   names.join(",\n") + "\n)\nVALUES\n(\n" +
                                                   markers.join(",\n") + "\n)");
        for (int i = 0; i < values.size(); ++i)
            st.bind(i, values[i]);
        st.execute();
    }
    m_editState = EditState::Browse;
    m_edits.clear();
    reopenAt(keys, keyValues, row);
}

void ArchiveDataSet::appendRecord(const QString& field, const QVariant& value) {
    append();
    setFieldValue(field, value);
    post();
}

void ArchiveDataSet::deleteCurrent() {
    const int row = currentRow();
    if (!isOpen() || row < 0)
        throw std::logic_error("no current record to delete");
    const QString table = checkedUpdateTable();
    const QStringList keys = keyFields(table);
    QStringList conditions;
    for (const QString& key : keys)
        conditions << "(" + sqlIdentifier(key) + "=?)";
    firebird::Statement st(*m_transaction,
                           "DELETE FROM " + sqlIdentifier(table) + "\nWHERE " + conditions.join("AND"));
    for (int i = 0; i < keys.size(); ++i)
        st.bind(i, value(row, fieldIndex(keys[i])));
    st.execute();
    reopenAt({}, {}, row);
}

void ArchiveDataSet::reopenAt(const QStringList& keys, const QVariantList& keyValues, int fallbackRow) {
    close();
    open();
    if (keys.size() == 1 && keyValues.value(0).isValid() && locate(keys.front(), keyValues.front()))
        return;
    if (keys.size() > 1) {
        const int first = fieldIndex(keys.front());
        for (int row = 0; first >= 0; ++row) {
            while (row >= rowCount() && canFetchMore())
                fetchMore();
            if (row >= rowCount())
                break;
            bool all = true;
            for (int k = 0; k < keys.size() && all; ++k)
                all = sameValue(value(row, fieldIndex(keys[k])), keyValues.value(k));
            if (all) {
                setCurrentRow(row);
                return;
            }
        }
    }
    while (fallbackRow >= rowCount() && canFetchMore())
        fetchMore();
    setCurrentRow(fallbackRow);
}

} // namespace brivalo::grid
