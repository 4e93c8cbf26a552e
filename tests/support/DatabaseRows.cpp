#include "support/DatabaseRows.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"

namespace brivalo::testing {

QStringList queryRows(firebird::Attachment& database, const QString& sql) {
    firebird::Transaction tr(database);
    firebird::Statement query(tr, sql);
    query.execute();
    QStringList result;
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.columnCount(); ++i)
            columns << (query.isNull(i) ? QString("<null>") : text::valueToText(query.value(i)));
        result << columns.join("|");
    }
    query.closeCursor();
    return result;
}

void executeCommitted(firebird::Attachment& database, const QString& sql) {
    firebird::Transaction tr(database);
    database.executeImmediate(tr, sql);
    tr.commit();
}

} // namespace brivalo::testing
