#pragma once
// An in-memory table: field definitions, records appended at run time, a sort order on
// one or more fields, a record filter and a search by field values. Records are reached
// by their row in the current view (sorted and filtered); a record that the filter
// rejects keeps its values and comes back when the filter is dropped.
//
// Values are QVariant; a record's value is fitted to its field when written: text is cut
// to the field's size, numbers and dates are converted, an empty text in a non-text field
// is NULL (an invalid QVariant).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace brivalo::memtable {

enum class FieldType {
    String,
    SmallInt,
    Integer,
    LargeInt,
    AutoInc,
    Float,
    Decimal,
    Date,
    DateTime,
    Memo,
    Boolean
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    /// Characters for String (0: unbounded); digits after the point for Decimal (0: as given).
    int size = 0;
};

struct SortOptions {
    bool caseInsensitive = false;
    bool descending = false;
};

struct LocateOptions {
    bool caseInsensitive = false;
    /// A text field matches when it starts with the searched value.
    bool partialKey = false;
};

class MemTable {
public:
    /// One record as the filter sees it.
    class RecordView {
    public:
        RecordView(const MemTable& table, int record) : m_table(table), m_record(record) {}
        QVariant value(int field) const;
        QVariant value(const QString& fieldName) const;

    private:
        const MemTable& m_table;
        int m_record;
    };
    using Filter = std::function<bool(const RecordView&)>;

    MemTable() = default;
    explicit MemTable(std::vector<FieldDef> fields);

    /// Adds a field; only while the table holds no records. Throws std::logic_error otherwise
    /// or when the name is already used.
    void addField(const FieldDef& field);
    const std::vector<FieldDef>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    /// Index of a field by name (case-insensitive), -1 when absent.
    int fieldIndex(const QString& name) const;

    /// Appends a record (values in field order; missing ones are NULL, AutoInc fields are
    /// numbered). Returns its row in the view, or -1 when the filter hides it.
    int append(const QVariantList& values = {});
    /// Records in the current view.
    int recordCount() const { return int(m_view.size()); }
    /// Records of the table, filtered or not.
    int totalRecordCount() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    QVariant value(int row, int field) const;
    QVariant value(int row, const QString& fieldName) const;
    QVariantList record(int row) const;
    /// Writes one value of a visible record, fitted to its field.
    void setValue(int row, int field, const QVariant& value);
    void deleteRecord(int row);
    /// Removes every record; fields, sort and filter stay.
    void clear();

    /// Sorts on fields named and separated by ";" ("COGNOME;NOME"); an empty text keeps the
    /// order of appending. Later appends go to the end until the next sort. Unknown names
    /// throw std::invalid_argument.
    void sortOn(const QString& fieldNames, SortOptions options = {});
    QString sortFields() const { return m_sortFields; }

    void setFilter(Filter filter);
    void clearFilter();
    bool isFiltered() const { return bool(m_filter); }

    /// The first visible row whose fields (";"-separated) hold the values, or nothing.
    std::optional<int> locate(const QString& fieldNames, const QVariantList& values,
                              LocateOptions options = {}) const;

    /// Orders two values of a field: negative, zero or positive. NULL comes first.
    static int compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive);
    /// A value as it is stored in a field of this type.
    static QVariant fit(const QVariant& value, const FieldDef& field);

private:
    std::vector<int> fieldList(const QString& fieldNames) const;
    void rebuildView();
    int recordAt(int row) const;

    std::vector<FieldDef> m_fields;
    std::vector<QVariantList> m_records; // in order of appending (deleted ones removed)
    std::vector<int> m_order;            // every record, in sort order
    std::vector<int> m_view;             // the records of m_order that pass the filter
    Filter m_filter;
    QString m_sortFields;
    SortOptions m_sortOptions;
    qint64 m_nextAutoInc = 1;
};

} // namespace brivalo::memtable
