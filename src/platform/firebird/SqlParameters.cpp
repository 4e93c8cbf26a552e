#include "platform/firebird/SqlParameters.h"

#include "platform/text/Decimal.h"

#include <algorithm>
#include <functional>

namespace brivalo::firebird {
namespace {

bool isNameStart(QChar c) {
    return c.isLetter() || c == '_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

/// Copies the text, writing for each marker what `marker` gives for its name (empty for a
/// "?"); string literals, quoted identifiers and comments are copied as they are.
QString rewriteMarkers(const QString& sql, const std::function<QString(const QString& name)>& marker) {
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') { // literal or quoted identifier, doubled quotes inside
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            int j = int(sql.indexOf('\n', i));
            j = j < 0 ? n - 1 : j;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int j = int(sql.indexOf("*/", i + 2));
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out += marker(sql.mid(i + 1, j - i - 1).toUpper());
            i = j - 1;
        } else if (c == '?') {
            out += marker(QString());
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

PositionalSql toPositional(const QString& sql) {
    PositionalSql out;
    out.sql = rewriteMarkers(sql, [&](const QString& name) {
        out.names << name;
        return QStringLiteral("?");
    });
    return out;
}

QString markersAsVariables(const QString& sql) {
    return rewriteMarkers(
        sql, [](const QString& name) { return name.isEmpty() ? QStringLiteral("?") : ":\"" + name + "\""; });
}

QString markersAsVariables(const QString& sql, const QString& positionalPrefix, int* positionalCount) {
    int count = 0;
    const QString out = rewriteMarkers(sql, [&](const QString& name) {
        return ":\"" + (name.isEmpty() ? positionalPrefix + QString::number(count++) : name) + "\"";
    });
    *positionalCount = count;
    return out;
}

QString blockParameterType(const QVariant& value) {
    if (value.userType() == qMetaTypeId<text::Decimal>())
        return QString("NUMERIC(18,%1)").arg(value.value<text::Decimal>().scale());
    switch (value.typeId()) {
    case QMetaType::QDate:
        return "DATE";
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return "BIGINT";
    default:
        return QString("VARCHAR(%1)").arg(std::max<qsizetype>(1, value.toString().toUtf8().size()));
    }
}

} // namespace brivalo::firebird
