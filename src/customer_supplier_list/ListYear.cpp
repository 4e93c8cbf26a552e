#include "customer_supplier_list/ListYear.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"

#include <QRegularExpression>

namespace brivalo::customer_supplier_list {

std::optional<int> listYear(const QString& text) {
    static const QRegularExpression fourDigits("^[0-9]{4}$");
    if (!fourDigits.match(text).hasMatch() || !text::textToDate("01/01/" + text).isValid())
        return std::nullopt;
    return text.toInt();
}

bool isConsolidated(firebird::Transaction& transaction, const QString& year) {
    firebird::Statement query(transaction, "SELECT 1 FROM RDB$DATABASE WHERE\n"
                                           "EXISTS (SELECT 1 FROM ELCLIFOR WHERE ANNO=:ANNO)\n"
                                           "OR EXISTS (SELECT 1 FROM ELCFTOT WHERE ANNO=:ANNO)");
    query.bind("ANNO", year);
    return query.scalar().isValid();
}

} // namespace brivalo::customer_supplier_list
