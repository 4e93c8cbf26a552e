#include "platform/firebird/Statement.h"

#include "platform/firebird/Attachment.h"
#include "platform/firebird/FirebirdClient.h"
#include "platform/firebird/SqlParameters.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <ibase.h>

namespace brivalo::firebird {

using detail::Status;
using text::Decimal;

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;

unsigned baseType(unsigned type) {
    return type & ~1u;
}

template <typename T> T readAt(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <typename T> void writeAt(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

QVariant scaled(qint64 value, int scale) {
    if (scale == 0)
        return QVariant::fromValue(value);
    if (scale > 0) {
        for (int i = 0; i < scale; ++i)
            value *= 10;
        return QVariant::fromValue(value);
    }
    return QVariant::fromValue(Decimal(value, -scale));
}

QString decodeText(const char* data, unsigned size, unsigned charset) {
    if (charset == kCharsetOctets)
        return QString::fromLatin1(data, size);
    return QString::fromUtf8(data, size);
}

// Reads a whole blob. The server converts text blobs between their character set and the
// connection's (UTF-8) in both directions.
QByteArray readBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, ISC_QUAD id) {
    return detail::call([&](Status& status) {
        Firebird::IBlob* blob = att->openBlob(&status, tra, &id, 0, nullptr);
        QByteArray data;
        char chunk[32768];
        try {
            for (;;) {
                unsigned got = 0;
                int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
                if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT)
                    data.append(chunk, qsizetype(got));
                else
                    break;
            }
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
        return data;
    });
}

ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tra, const QByteArray& data) {
    return detail::call([&](Status& status) {
        ISC_QUAD id;
        Firebird::IBlob* blob = att->createBlob(&status, tra, &id, 0, nullptr);
        try {
            for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
                qsizetype len = std::min<qsizetype>(32768, data.size() - pos);
                blob->putSegment(&status, unsigned(len), data.constData() + pos);
            }
            blob->close(&status);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    });
}

} // namespace

bool ColumnInfo::isText() const {
    unsigned t = baseType(sqlType);
    return t == SQL_TEXT || t == SQL_VARYING || (t == SQL_BLOB && subType == 1);
}

bool ColumnInfo::isNumeric() const {
    unsigned t = baseType(sqlType);
    return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64 || t == SQL_FLOAT || t == SQL_DOUBLE ||
           t == SQL_D_FLOAT;
}

bool ColumnInfo::isDate() const {
    unsigned t = baseType(sqlType);
    return t == SQL_TYPE_DATE || t == SQL_TIMESTAMP;
}

Statement::Statement(Transaction& transaction, const QString& sql) : m_transaction(transaction), m_sql(sql) {
    PositionalSql positional = toPositional(sql);
    m_paramNames = positional.names;
    m_values.resize(size_t(m_paramNames.size()));
    const QByteArray text = positional.sql.toUtf8();
    detail::call([&](Status& status) {
        m_statement =
            transaction.attachment().handle()->prepare(&status, transaction.handle(), 0, text.constData(), 3,
                                                       Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        m_type = m_statement->getType(&status);
        m_inputDescribed = m_statement->getInputMetadata(&status);
        m_outputMeta = m_statement->getOutputMetadata(&status);
        const unsigned count = m_outputMeta->getCount(&status);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo c;
            c.name = QString::fromUtf8(m_outputMeta->getAlias(&status, i));
            if (c.name.isEmpty())
                c.name = QString::fromUtf8(m_outputMeta->getField(&status, i));
            c.relation = QString::fromUtf8(m_outputMeta->getRelation(&status, i));
            c.sqlType = m_outputMeta->getType(&status, i);
            c.subType = m_outputMeta->getSubType(&status, i);
            c.scale = m_outputMeta->getScale(&status, i);
            c.length = m_outputMeta->getLength(&status, i);
            c.charSet = m_outputMeta->getCharSet(&status, i);
            c.nullable = m_outputMeta->isNullable(&status, i);
            c.offset = m_outputMeta->getOffset(&status, i);
            c.nullOffset = m_outputMeta->getNullOffset(&status, i);
            m_columns.push_back(c);
        }
        m_outputBuffer.assign(m_outputMeta->getMessageLength(&status), 0);
    });
}

Statement::~Statement() {
    closeCursor();
    try {
        detail::call([&](Status& status) {
            if (m_statement)
                m_statement->free(&status);
        });
    } catch (const Error&) {
        if (m_statement)
            m_statement->release();
    }
    if (m_inputDescribed)
        m_inputDescribed->release();
    if (m_inputMeta)
        m_inputMeta->release();
    if (m_outputMeta)
        m_outputMeta->release();
}

bool Statement::isSelect() const {
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

void Statement::bind(int index, const QVariant& value) {
    if (index < 0 || index >= int(m_values.size()))
        throw Error(QString("parameter %1 out of range in: %2").arg(index).arg(m_sql), 0, 0);
    m_values[size_t(index)] = value;
}

void Statement::bind(const QString& name, const QVariant& value) {
    const QString key = name.toUpper();
    bool found = false;
    for (int i = 0; i < m_paramNames.size(); ++i)
        if (m_paramNames[i] == key) {
            m_values[size_t(i)] = value;
            found = true;
        }
    if (!found)
        throw Error("no parameter named " + name + " in: " + m_sql, 0, 0);
}

void Statement::clearBindings() {
    for (QVariant& v : m_values)
        v = QVariant();
}

void Statement::buildInputMessage() {
    detail::call([&](Status& status) {
        const unsigned count = m_inputDescribed->getCount(&status);
        Firebird::IMetadataBuilder* builder = m_inputDescribed->getBuilder(&status);
        std::vector<QByteArray> texts(count);
        try {
            for (unsigned i = 0; i < count; ++i) {
                const QVariant& v = m_values[i];
                const unsigned described = baseType(m_inputDescribed->getType(&status, i));
                if (!v.isValid() || v.isNull() || described == SQL_BLOB)
                    continue; // keep the described type; NULL or a blob id goes in
                switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                    builder->setType(&status, i, SQL_INT64 | 1);
                    builder->setLength(&status, i, sizeof(ISC_INT64));
                    builder->setScale(&status, i, 0);
                    break;
                case QMetaType::Bool:
                    builder->setType(&status, i, SQL_SHORT | 1);
                    builder->setLength(&status, i, sizeof(ISC_SHORT));
                    builder->setScale(&status, i, 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    builder->setType(&status, i, SQL_DOUBLE | 1);
                    builder->setLength(&status, i, sizeof(double));
                    builder->setScale(&status, i, 0);
                    break;
                case QMetaType::QDate:
                    builder->setType(&status, i, SQL_TYPE_DATE | 1);
                    builder->setLength(&status, i, sizeof(ISC_DATE));
                    break;
                case QMetaType::QTime:
                    builder->setType(&status, i, SQL_TYPE_TIME | 1);
                    builder->setLength(&status, i, sizeof(ISC_TIME));
                    break;
                case QMetaType::QDateTime:
                    builder->setType(&status, i, SQL_TIMESTAMP | 1);
                    builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
                    break;
                case QMetaType::QByteArray:
                    texts[i] = v.toByteArray();
                    builder->setType(&status, i, SQL_VARYING | 1);
                    builder->setLength(&status, i, unsigned(std::max<qsizetype>(1, texts[i].size())));
                    builder->setCharSet(&status, i, kCharsetOctets);
                    break;
                default:
                    if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>()) {
                        const Decimal d = v.value<Decimal>();
                        builder->setType(&status, i, SQL_INT64 | 1);
                        builder->setLength(&status, i, sizeof(ISC_INT64));
                        builder->setScale(&status, i, -d.scale());
                    } else {
                        texts[i] = v.toString().toUtf8();
                        builder->setType(&status, i, SQL_VARYING | 1);
                        builder->setLength(&status, i, unsigned(std::max<qsizetype>(1, texts[i].size())));
                        builder->setCharSet(&status, i, kCharsetUtf8);
                    }
                }
            }
            if (m_inputMeta)
                m_inputMeta->release();
            m_inputMeta = builder->getMetadata(&status);
        } catch (...) {
            builder->release();
            throw;
        }
        builder->release();

        m_inputBuffer.assign(m_inputMeta->getMessageLength(&status), 0);
        unsigned char* msg = m_inputBuffer.data();
        Firebird::IAttachment* att = m_transaction.attachment().handle();
        for (unsigned i = 0; i < count; ++i) {
            const QVariant& v = m_values[i];
            unsigned char* p = msg + m_inputMeta->getOffset(&status, i);
            short* nullFlag = reinterpret_cast<short*>(msg + m_inputMeta->getNullOffset(&status, i));
            if (!v.isValid() || v.isNull()) {
                *nullFlag = -1;
                continue;
            }
            *nullFlag = 0;
            const unsigned type = baseType(m_inputMeta->getType(&status, i));
            switch (type) {
            case SQL_BLOB: {
                QByteArray data =
                    v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                writeAt(p, writeBlob(att, m_transaction.handle(), data));
                break;
            }
            case SQL_INT64:
                if (v.userType() == qMetaTypeId<Decimal>())
                    writeAt<ISC_INT64>(p, v.value<Decimal>().mantissa());
                else
                    writeAt<ISC_INT64>(p, v.toLongLong());
                break;
            case SQL_SHORT:
                writeAt<ISC_SHORT>(p, ISC_SHORT(v.toBool() ? 1 : 0));
                break;
            case SQL_DOUBLE:
                writeAt<double>(p, v.toDouble());
                break;
            case SQL_TYPE_DATE:
                writeAt<ISC_DATE>(p, detail::encodeDate(v.toDate()));
                break;
            case SQL_TYPE_TIME:
                writeAt<ISC_TIME>(p, ISC_TIME(v.toTime().msecsSinceStartOfDay()) * 10);
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP ts{detail::encodeDate(dt.date()),
                                 ISC_TIME(dt.time().msecsSinceStartOfDay()) * 10};
                writeAt(p, ts);
                break;
            }
            case SQL_VARYING: {
                const QByteArray& t = texts[i];
                writeAt<ISC_USHORT>(p, ISC_USHORT(t.size()));
                std::memcpy(p + sizeof(ISC_USHORT), t.constData(), size_t(t.size()));
                break;
            }
            default:
                throw Error(QString("unsupported parameter type %1").arg(type), 0, 0);
            }
        }
    });
}

void Statement::execute(bool scrollable) {
    closeCursor();
    buildInputMessage();
    detail::call([&](Status& status) {
        Firebird::ITransaction* tra = m_transaction.handle();
        void* input = m_inputBuffer.empty() ? nullptr : m_inputBuffer.data();
        if (isSelect()) {
            m_cursor = m_statement->openCursor(&status, tra, m_inputMeta, input, m_outputMeta,
                                               scrollable ? Firebird::IStatement::CURSOR_TYPE_SCROLLABLE : 0);
        } else {
            m_statement->execute(&status, tra, m_inputMeta, input, m_outputMeta,
                                 m_outputBuffer.empty() ? nullptr : m_outputBuffer.data());
            m_hasRow = !m_outputBuffer.empty(); // EXECUTE PROCEDURE / RETURNING fill one row
        }
    });
}

bool Statement::next() {
    if (!m_cursor) {
        if (!isSelect())
            return false;
        execute();
    }
    m_hasRow = detail::call([&](Status& status) {
        return m_cursor->fetchNext(&status, m_outputBuffer.data()) == Firebird::IStatus::RESULT_OK;
    });
    return m_hasRow;
}

bool Statement::fetchAbsolute(int position) {
    if (!m_cursor)
        return false;
    m_hasRow = detail::call([&](Status& status) {
        return m_cursor->fetchAbsolute(&status, position, m_outputBuffer.data()) ==
               Firebird::IStatus::RESULT_OK;
    });
    return m_hasRow;
}

bool Statement::fetchLast() {
    if (!m_cursor)
        return false;
    m_hasRow = detail::call([&](Status& status) {
        return m_cursor->fetchLast(&status, m_outputBuffer.data()) == Firebird::IStatus::RESULT_OK;
    });
    return m_hasRow;
}

void Statement::closeCursor() {
    m_hasRow = false;
    if (!m_cursor)
        return;
    try {
        detail::call([&](Status& status) { m_cursor->close(&status); });
    } catch (const Error&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

quint64 Statement::affectedRows() {
    return detail::call([&](Status& status) { return quint64(m_statement->getAffectedRecords(&status)); });
}

int Statement::columnIndex(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool Statement::isNull(int column) const {
    if (!m_hasRow || column < 0 || column >= columnCount())
        return true;
    return readAt<short>(m_outputBuffer.data() + m_columns[size_t(column)].nullOffset) != 0;
}

QVariant Statement::value(int column) const {
    if (isNull(column))
        return QVariant();
    return decode(column);
}

QVariant Statement::value(const QString& name) const {
    int i = columnIndex(name);
    if (i < 0)
        throw Error("no column named " + name + " in: " + m_sql, 0, 0);
    return value(i);
}

QVariant Statement::decode(int column) const {
    const ColumnInfo& c = m_columns[size_t(column)];
    const unsigned char* p = m_outputBuffer.data() + c.offset;
    switch (baseType(c.sqlType)) {
    case SQL_TEXT: {
        QString t = decodeText(reinterpret_cast<const char*>(p), c.length, c.charSet);
        while (t.endsWith(' '))
            t.chop(1);
        return t;
    }
    case SQL_VARYING: {
        auto len = readAt<ISC_USHORT>(p);
        return decodeText(reinterpret_cast<const char*>(p + sizeof(ISC_USHORT)), len, c.charSet);
    }
    case SQL_SHORT:
        return scaled(readAt<ISC_SHORT>(p), c.scale);
    case SQL_LONG:
        return scaled(readAt<ISC_LONG>(p), c.scale);
    case SQL_INT64:
        return scaled(readAt<ISC_INT64>(p), c.scale);
    case SQL_FLOAT:
        return double(readAt<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return readAt<double>(p);
    case SQL_BOOLEAN:
        return readAt<FB_BOOLEAN>(p) != 0;
    case SQL_TYPE_DATE:
        return detail::decodeDate(readAt<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return QTime::fromMSecsSinceStartOfDay(int(readAt<ISC_TIME>(p) / 10));
    case SQL_TIMESTAMP: {
        auto ts = readAt<ISC_TIMESTAMP>(p);
        return QDateTime(detail::decodeDate(ts.timestamp_date),
                         QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10)));
    }
    case SQL_BLOB: {
        QByteArray data =
            readBlob(m_transaction.attachment().handle(), m_transaction.handle(), readAt<ISC_QUAD>(p));
        if (c.subType == 1)
            return QString::fromUtf8(data);
        return data;
    }
    default:
        return QVariant();
    }
}

QVariant Statement::scalar() {
    execute();
    QVariant v = next() ? value(0) : QVariant();
    closeCursor();
    return v;
}

} // namespace brivalo::firebird
