#include "platform/paradox/Record.h"

#include "platform/paradox/ParadoxError.h"

namespace brivalo::paradox {

const QVariant& Record::value(QAnyStringView name) const {
    const int index = m_schema ? m_schema->indexOf(name) : -1;
    if (index < 0)
        throw ParadoxError::invalidRequest(
            {}, QString("Il campo %1 non esiste nella tabella").arg(name.toString()),
            "campo sconosciuto " + name.toString());
    return m_values[index];
}

} // namespace brivalo::paradox
