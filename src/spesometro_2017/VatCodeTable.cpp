#include "spesometro_2017/VatCodeTable.h"

#include "environment/SchemaCatalog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"
#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/FiscalFields.h"

namespace brivalo::spesometro2017 {

VatCodeTable VatCodeTable::load(firebird::Transaction& transaction) {
    const bool withNature =
        environment::SchemaCatalog(transaction.attachment()).hasField("CODIVA", "CLASSSP2017");
    firebird::Statement read(transaction, QString("SELECT CODICE, COALESCE(ALIQUOTA,0)=0, ") +
                                              (withNature ? "CLASSSP2017" : "CAST(NULL AS VARCHAR(10))") +
                                              " FROM CODIVA");
    read.execute();
    VatCodeTable table;
    while (read.next())
        table.add(read.text(0), read.value(1).toBool(), isEmptyValue(read.text(2)));
    return table;
}

void VatCodeTable::add(const QString& code, bool zeroRate, bool withoutNature) {
    m_codes.insert(comparedText(code), {code, zeroRate && withoutNature});
}

bool VatCodeTable::exists(const QString& code) const {
    return m_codes.contains(comparedText(code));
}

bool VatCodeTable::unclassified(const QString& code) const {
    auto it = m_codes.find(comparedText(code));
    return it != m_codes.end() && it->unclassified;
}

QString VatCodeTable::storedCode(const QString& code) const {
    auto it = m_codes.find(comparedText(code));
    return it == m_codes.end() ? code : it->stored;
}

} // namespace brivalo::spesometro2017
