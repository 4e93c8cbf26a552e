#pragma once
// A prepared dialect-3 statement with bound parameters. Values go in as parameters
// (":NAME" or "?"), never spliced into the text. Results come back as QVariant:
// QString for text, qint64 for integers, brivalo::text::Decimal for scaled numbers,
// double, QDate, QTime, QDateTime, bool, QString or QByteArray for blobs; NULL is an
// invalid QVariant.

#include "platform/firebird/FirebirdError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace Firebird {
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace brivalo::firebird {

class Transaction;

struct ColumnInfo {
    QString name;     // field name (alias when given)
    QString relation; // table name, when the column comes from one
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0; // bytes
    unsigned charSet = 0;
    bool nullable = true;
    unsigned offset = 0;     // of the value in the row message
    unsigned nullOffset = 0; // of its NULL flag

    bool isText() const;
    bool isNumeric() const;
    bool isDate() const;
};

class Statement {
public:
    /// Prepares the text on the transaction's attachment; throws Error.
    Statement(Transaction& transaction, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QString& sql() const { return m_sql; }
    bool isSelect() const;

    int parameterCount() const { return int(m_paramNames.size()); }
    /// Binds a value to one marker (0-based). An invalid QVariant binds NULL.
    void bind(int index, const QVariant& value);
    /// Binds a value to every marker of that name (case-insensitive); throws when none.
    void bind(const QString& name, const QVariant& value);
    void clearBindings();

    /// Runs the statement. A SELECT opens its cursor (forward only, or scrollable);
    /// anything else runs to the end. Throws Error.
    void execute(bool scrollable = false);
    /// Fetches the next row of the open cursor; false at the end.
    bool next();
    /// Positions a scrollable cursor on a 1-based row (negative counts from the end); false when absent.
    bool fetchAbsolute(int position);
    bool fetchLast();
    void closeCursor();
    /// Rows changed by the last INSERT, UPDATE or DELETE.
    quint64 affectedRows();

    int columnCount() const { return int(m_columns.size()); }
    const ColumnInfo& column(int index) const { return m_columns.at(size_t(index)); }
    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    /// Index of a column by name (case-insensitive), -1 when absent.
    int columnIndex(const QString& name) const;
    bool isNull(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString& name) const;
    /// A column as text: NULL gives "".
    QString text(int column) const { return value(column).toString(); }

    /// Runs a one-row SELECT and returns its first column, or an invalid QVariant when it has no row.
    QVariant scalar();

private:
    void buildInputMessage();
    QVariant decode(int column) const;

    Transaction& m_transaction;
    QString m_sql;
    QStringList m_paramNames;
    std::vector<QVariant> m_values;
    std::vector<ColumnInfo> m_columns;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    Firebird::IMessageMetadata* m_inputDescribed = nullptr;
    Firebird::IMessageMetadata* m_inputMeta = nullptr;
    Firebird::IMessageMetadata* m_outputMeta = nullptr;
    std::vector<unsigned char> m_inputBuffer;
    std::vector<unsigned char> m_outputBuffer;
    unsigned m_type = 0;
    bool m_hasRow = false;
};

} // namespace brivalo::firebird
