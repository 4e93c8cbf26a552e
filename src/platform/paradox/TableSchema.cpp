#include "platform/paradox/TableSchema.h"

#include <QSet>

namespace brivalo::paradox {

TableSchema::TableSchema(QList<Field> fields, int keyFieldCount)
    : m_fields(std::move(fields)), m_keyFieldCount(keyFieldCount) {
    for (int i = 0; i < m_fields.size(); ++i) {
        m_slots.append({m_recordSize, m_fields[i].length(), m_fields[i].type, m_fields[i].size});
        m_recordSize += m_fields[i].length();
        m_byLowerName.insert(m_fields[i].name.toLower(), i);
    }
}

int TableSchema::keyLength(int fields) const {
    const int n = fields < 0 ? m_keyFieldCount : fields;
    return n == 0 ? 0 : m_slots[n - 1].offset + m_slots[n - 1].length;
}

int TableSchema::indexOf(QAnyStringView name) const {
    return m_byLowerName.value(name.toString().toLower(), -1);
}

QString TableSchema::problem(const QList<Field>& fields, int keyFieldCount) {
    if (fields.isEmpty() || fields.size() > 255)
        return QString("numero di campi %1 fuori da 1..255").arg(fields.size());
    if (keyFieldCount < 0 || keyFieldCount > fields.size())
        return QString("campi chiave %1 fuori da 0..%2").arg(keyFieldCount).arg(fields.size());
    QSet<QString> names;
    int recordSize = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (QString p = f.problem(); !p.isEmpty())
            return p;
        if (names.contains(f.name.toLower()))
            return QString("campo %1 ripetuto").arg(f.name);
        names.insert(f.name.toLower());
        if (i < keyFieldCount && isBlobType(f.type))
            return QString("il campo %1 di tipo %2 non può far parte della chiave").arg(f.name, f.notation());
        recordSize += f.length();
    }
    if (recordSize > 32750)
        return QString("record di %1 byte troppo lungo").arg(recordSize);
    return {};
}

} // namespace brivalo::paradox
