#include "platform/memtable/MemTable.h"

#include "platform/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <stdexcept>

namespace brivalo::memtable {
namespace {

using text::Decimal;

bool isTextType(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo;
}

bool isIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::LargeInt ||
           type == FieldType::AutoInc;
}

int sign(qint64 v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::optional<Decimal> toDecimal(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble());
    const QString text = v.toString().trimmed();
    return Decimal::parse(text);
}

} // namespace

QVariant MemTable::RecordView::value(int field) const {
    return m_table.m_records.at(size_t(m_record)).value(field);
}

QVariant MemTable::RecordView::value(const QString& fieldName) const {
    const int field = m_table.fieldIndex(fieldName);
    return field < 0 ? QVariant() : value(field);
}

MemTable::MemTable(std::vector<FieldDef> fields) {
    for (const FieldDef& f : fields)
        addField(f);
}

void MemTable::addField(const FieldDef& field) {
    if (!m_records.empty())
        throw std::logic_error("fields can be added only to an empty in-memory table");
    if (field.name.isEmpty() || fieldIndex(field.name) >= 0)
        throw std::logic_error("duplicate or empty field name: " + field.name.toStdString());
    m_fields.push_back(field);
}

int MemTable::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant MemTable::fit(const QVariant& value, const FieldDef& field) {
    if (!value.isValid() || value.isNull())
        return {};
    if (!isTextType(field.type) && value.typeId() == QMetaType::QString &&
        value.toString().trimmed().isEmpty())
        return {};
    switch (field.type) {
    case FieldType::String: {
        QString text =
            value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().toString() : value.toString();
        if (field.size > 0 && text.size() > field.size)
            text.truncate(field.size);
        return text;
    }
    case FieldType::Memo:
        return value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().toString()
                                                          : value.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::AutoInc: {
        bool ok = false;
        const qint64 v = value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().roundedToUnits()
                                                                    : value.toLongLong(&ok);
        if (value.userType() != qMetaTypeId<Decimal>() && !ok)
            throw std::invalid_argument("not an integer: " + value.toString().toStdString());
        return QVariant::fromValue(v);
    }
    case FieldType::Float: {
        bool ok = false;
        const double v = value.userType() == qMetaTypeId<Decimal>()
                             ? value.value<Decimal>().toDouble()
                             : value.toString().replace(',', '.').toDouble(&ok);
        if (value.userType() != qMetaTypeId<Decimal>() && !ok && value.typeId() != QMetaType::Double)
            throw std::invalid_argument("not a number: " + value.toString().toStdString());
        return value.typeId() == QMetaType::Double ? value : QVariant(v);
    }
    case FieldType::Decimal: {
        std::optional<Decimal> d = toDecimal(value);
        if (!d)
            throw std::invalid_argument("not a decimal: " + value.toString().toStdString());
        return QVariant::fromValue(field.size > 0 ? d->rounded(field.size) : *d);
    }
    case FieldType::Date: {
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (value.typeId() == QMetaType::QDate)
            return value;
        const QDate d = QDate::fromString(value.toString(), "dd/MM/yyyy");
        if (!d.isValid())
            throw std::invalid_argument("not a date: " + value.toString().toStdString());
        return d;
    }
    case FieldType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value.toDateTime();
    case FieldType::Boolean:
        if (value.typeId() == QMetaType::QString)
            return value.toString() == "1" || value.toString().compare("true", Qt::CaseInsensitive) == 0;
        return value.toBool();
    }
    return value;
}

int MemTable::compare(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive) {
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    if (nullA || nullB)
        return nullA == nullB ? 0 : (nullA ? -1 : 1);
    if (isIntegerType(type))
        return sign(a.toLongLong() - b.toLongLong());
    switch (type) {
    case FieldType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Decimal: {
        const std::optional<Decimal> x = toDecimal(a), y = toDecimal(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
        break;
    }
    case FieldType::Date:
        return a.toDate() < b.toDate() ? -1 : (b.toDate() < a.toDate() ? 1 : 0);
    case FieldType::DateTime:
        return a.toDateTime() < b.toDateTime() ? -1 : (b.toDateTime() < a.toDateTime() ? 1 : 0);
    case FieldType::Boolean:
        return int(a.toBool()) - int(b.toBool());
    default:
        break;
    }
    return QString::compare(a.toString(), b.toString(),
                            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

int MemTable::append(const QVariantList& values) {
    QVariantList record;
    record.reserve(qsizetype(m_fields.size()));
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const FieldDef& field = m_fields[i];
        if (field.type == FieldType::AutoInc &&
            (qsizetype(i) >= values.size() || values[qsizetype(i)].isNull()))
            record << QVariant::fromValue(m_nextAutoInc++);
        else
            record << fit(values.value(qsizetype(i)), field);
    }
    m_records.push_back(std::move(record));
    const int index = int(m_records.size()) - 1;
    m_order.push_back(index);
    if (m_filter && !m_filter(RecordView(*this, index)))
        return -1;
    m_view.push_back(index);
    return int(m_view.size()) - 1;
}

int MemTable::recordAt(int row) const {
    if (row < 0 || row >= int(m_view.size()))
        throw std::out_of_range("row out of range in an in-memory table");
    return m_view[size_t(row)];
}

QVariant MemTable::value(int row, int field) const {
    if (field < 0 || field >= fieldCount())
        throw std::out_of_range("field out of range in an in-memory table");
    return m_records[size_t(recordAt(row))].value(field);
}

QVariant MemTable::value(int row, const QString& fieldName) const {
    const int field = fieldIndex(fieldName);
    if (field < 0)
        throw std::invalid_argument("no field named " + fieldName.toStdString());
    return value(row, field);
}

QVariantList MemTable::record(int row) const {
    return m_records[size_t(recordAt(row))];
}

void MemTable::setValue(int row, int field, const QVariant& value) {
    if (field < 0 || field >= fieldCount())
        throw std::out_of_range("field out of range in an in-memory table");
    m_records[size_t(recordAt(row))][field] = fit(value, m_fields[size_t(field)]);
}

void MemTable::deleteRecord(int row) {
    const int index = recordAt(row);
    m_records.erase(m_records.begin() + index);
    auto renumber = [index](std::vector<int>& list) {
        list.erase(std::remove(list.begin(), list.end(), index), list.end());
        for (int& i : list)
            if (i > index)
                --i;
    };
    renumber(m_order);
    renumber(m_view);
}

void MemTable::clear() {
    m_records.clear();
    m_order.clear();
    m_view.clear();
}

std::vector<int> MemTable::fieldList(const QString& fieldNames) const {
    std::vector<int> list;
    for (const QString& name : fieldNames.split(';', Qt::SkipEmptyParts)) {
        const int field = fieldIndex(name.trimmed());
        if (field < 0)
            throw std::invalid_argument("no field named " + name.toStdString());
        list.push_back(field);
    }
    return list;
}

void MemTable::sortOn(const QString& fieldNames, SortOptions options) {
    const std::vector<int> fields = fieldList(fieldNames);
    m_sortFields = fieldNames;
    m_sortOptions = options;
    std::sort(m_order.begin(), m_order.end());
    if (!fields.empty()) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](int x, int y) {
            for (int f : fields) {
                const int c = compare(m_records[size_t(x)][f], m_records[size_t(y)][f],
                                      m_fields[size_t(f)].type, options.caseInsensitive);
                if (c != 0)
                    return options.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    rebuildView();
}

void MemTable::setFilter(Filter filter) {
    m_filter = std::move(filter);
    rebuildView();
}

void MemTable::clearFilter() {
    m_filter = nullptr;
    rebuildView();
}

void MemTable::rebuildView() {
    m_view.clear();
    for (int index : m_order)
        if (!m_filter || m_filter(RecordView(*this, index)))
            m_view.push_back(index);
}

std::optional<int> MemTable::locate(const QString& fieldNames, const QVariantList& values,
                                    LocateOptions options) const {
    const std::vector<int> fields = fieldList(fieldNames);
    if (fields.empty() || values.size() < qsizetype(fields.size()))
        return std::nullopt;
    for (size_t row = 0; row < m_view.size(); ++row) {
        const QVariantList& record = m_records[size_t(m_view[row])];
        bool match = true;
        for (size_t k = 0; k < fields.size() && match; ++k) {
            const FieldDef& field = m_fields[size_t(fields[k])];
            const QVariant& stored = record[fields[k]];
            if (options.partialKey && isTextType(field.type)) {
                match = !stored.isNull() &&
                        stored.toString().startsWith(values[qsizetype(k)].toString(),
                                                     options.caseInsensitive ? Qt::CaseInsensitive
                                                                             : Qt::CaseSensitive);
            } else {
                QVariant wanted;
                try {
                    wanted = fit(values[qsizetype(k)], field);
                } catch (const std::invalid_argument&) {
                    match = false;
                    break;
                }
                match = compare(stored, wanted, field.type, options.caseInsensitive) == 0;
            }
        }
        if (match)
            return int(row);
    }
    return std::nullopt;
}

} // namespace brivalo::memtable
