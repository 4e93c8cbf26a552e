#pragma once
// What the two archive kinds of data set share: a SELECT run on a transaction the window
// owns, its fields with their origins, its rows read on demand (PagedResult), and the
// editing the record helpers need (a pending edit or new record written with statements
// built from the fields, a delete), after which the data set is read again in the same
// transaction, which sees its own changes.

#include "environment/RecordDataSet.h"
#include "environment/SchemaCatalog.h"
#include "grid/GridDataSet.h"
#include "grid/PagedResult.h"

#include <QMap>
#include <memory>
#include <optional>

namespace brivalo::grid {

class ArchiveDataSet : public GridDataSet, public environment::RecordDataSet {
    Q_OBJECT
public:
    explicit ArchiveDataSet(firebird::Transaction& transaction, QObject* parent = nullptr);
    ~ArchiveDataSet() override;

    firebird::Transaction& transaction() override { return *m_transaction; }
    /// Another transaction of the window; only while closed.
    void setTransaction(firebird::Transaction& transaction);
    /// Rows read per page (the first page is read by open()).
    void setPageSize(int rows) { m_pageSize = rows; }
    int pageSize() const { return m_pageSize; }
    /// Rows read only in order through one cursor, every one kept (no statements of their own
    /// for far pages and the count).
    void setForwardOnly(bool forwardOnly) { m_forwardOnly = forwardOnly; }
    /// The statement text of the last opening, after the before-open handler ran.
    QString executedSql() const { return m_executedSql; }
    environment::SchemaCatalog& catalog() const { return m_catalog; }

    // GridDataSet
    bool isOpen() const override { return m_result != nullptr; }
    void open() override;
    void close() override;
    const std::vector<GridField>& fields() const override { return m_fields; }
    int rowCount() const override;
    bool canFetchMore() const override;
    void fetchMore() override;
    void fetchAll() override;
    QVariant value(int row, int field) const override;

    // RecordDataSet
    QString keyFieldName() const override;
    int recordCount() override;
    QVariant fieldValue(const QString& field) const override { return currentValue(field); }
    Bookmark bookmark() const override;
    bool gotoBookmark(const Bookmark& bookmark) override;
    void first() override;
    void last() override;
    bool locate(const QString& field, const QVariant& value) override;
    QStringList fieldNames() const override;
    QVariant valueAt(int row, int field) const override { return value(row, field); }
    bool hasPendingEdit() const override { return m_editState != EditState::Browse; }
    void post() override;
    void cancelEdit() override;
    void appendRecord(const QString& field, const QVariant& value) override;
    void deleteCurrent() override;

    /// Starts editing the current record.
    void edit();
    /// Starts a new record (written by post()).
    void append();
    /// Sets a field of the record being edited or appended.
    void setFieldValue(const QString& field, const QVariant& value);

protected:
    virtual QString statementText() const = 0;
    /// The statement without its ordering (what counting the rows needs).
    virtual QString unorderedText() const { return statementText(); }
    virtual QVariantList statementParameters() const { return {}; }

private:
    enum class EditState { Browse, Edit, Insert };

    void describeFields();
    /// The update table checked against the database, and the key fields of its rows.
    QString checkedUpdateTable();
    QStringList keyFields(const QString& table);
    /// Reads the data set again and goes to the record whose key fields hold these values.
    void reopenAt(const QStringList& keyFields, const QVariantList& keyValues, int fallbackRow);

    firebird::Transaction* m_transaction;
    mutable environment::SchemaCatalog m_catalog;
    std::unique_ptr<PagedResult> m_result;
    std::vector<GridField> m_fields;
    QString m_executedSql;
    int m_pageSize = PagedResult::kDefaultPageSize;
    bool m_forwardOnly = false;

    EditState m_editState = EditState::Browse;
    QMap<QString, QVariant> m_edits; // field name (upper case) -> new value
};

} // namespace brivalo::grid
