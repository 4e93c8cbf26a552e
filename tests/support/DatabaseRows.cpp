/*
 * Test helpers that work on an already open attachment. Each call opens its own Transaction on it:
 * queryRows only reads and never commits, while the other two commit before returning.
 */
#include "support/DatabaseRows.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"

namespace brivalo::testing {

// Each column is converted with text::valueToText, a NULL becoming "<null>"; a row (1, NULL) gives
// "1|<null>".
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
    // The cursor is closed explicitly before tr is destroyed on return.
    query.closeCursor();
    return result;
}

void executeCommitted(firebird::Attachment& database, const QString& sql) {
    firebird::Transaction tr(database);
    database.executeImmediate(tr, sql);
    tr.commit();
}

void insertRows(firebird::Attachment& database, const QString& table, const QStringList& columns,
                const QList<QVariantList>& rows) {
    // One marker per column: columns A,B give "VALUES (?,?)".
    QStringList markers;
    for (qsizetype i = 0; i < columns.size(); ++i)
        markers << "?";
    firebird::Transaction tr(database);
    firebird::Statement st(tr, "INSERT INTO " + table + " (" + columns.join(',') + ") VALUES (" +
                                   markers.join(',') + ")");
    for (const QVariantList& row : rows) {
        // Binds by position, so value i of a row goes to column i.
        for (int i = 0; i < row.size(); ++i)
            st.bind(i, row[i]);
        st.execute();
    }
    // A single commit after every row, so all rows go in one transaction.
    tr.commit();
}

} // namespace brivalo::testing
