#include "grid/ColumnSearch.h"

#include "platform/text/Cp1252.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"

#include <QDateTime>

#include <QStringList>

namespace brivalo::grid {
namespace {

bool usesUpper(FieldClass fieldClass, const SearchRequest& request) {
    return request.upper && (fieldClass == FieldClass::Text || fieldClass == FieldClass::Blob);
}

} // namespace

bool SearchRequest::searchesSomething(FieldClass fieldClass) const {
    if (fieldClass == FieldClass::Date || fieldClass == FieldClass::DateTime)
        return from.isValid();
    return !text.isEmpty();
}

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == '\\' || c == '%' || c == '_')
            out += '\\';
        out += c;
    }
    return out;
}

QString searchConjunction(const QStringList& baseSql) {
    for (const QString& line : baseSql)
        if (line.toUpper().contains("WHERE"))
            return "AND";
    return "WHERE";
}

std::optional<SqlCondition> searchCondition(const QString& conjunction, const QString& expression,
                                            FieldClass fieldClass, const SearchRequest& request,
                                            int fieldSize) {
    if (!request.searchesSomething(fieldClass))
        return std::nullopt;
    if (fieldClass == FieldClass::Date || fieldClass == FieldClass::DateTime) {
        SqlCondition c{conjunction + "(" + expression + " >= ?)", {request.from}};
        if (request.to.isValid() && fieldClass == FieldClass::DateTime) {
            // The whole last day: a time after its midnight is still in the range.
            c.text += "AND(" + expression + " < ?)";
            c.parameters << request.to.addDays(1);
        } else if (request.to.isValid()) {
            c.text += "AND(" + expression + " <= ?)";
            c.parameters << request.to;
        }
        return c;
    }
    QString target = expression;
    QString value = request.text;
    int holds = fieldClass == FieldClass::Text ? fieldSize : 0; // characters the target holds
    if (fieldClass == FieldClass::Numeric) {
        const std::optional<text::Decimal> number = text::Decimal::parse(value.trimmed());
        if (request.kind == SearchKind::GreaterOrEqual) {
            if (!number)
                return std::nullopt;
            return SqlCondition{conjunction + "(" + expression + " >= ?)", {QVariant::fromValue(*number)}};
        }
        // Digits searched inside the number's text.
        constexpr int kNumberText = 40;
        target = "CAST(" + expression + " AS VARCHAR(" + QString::number(kNumberText) + "))";
        holds = kNumberText;
        value = value.trimmed().replace(',', '.');
    } else if (usesUpper(fieldClass, request)) {
        value = value.toUpper();
        target = "UPPER(" + expression + ")";
    }
    // The value is bound in the type of what it is compared with: a text longer than that,
    // or with characters outside the archive's code page, cannot be equal to, start or be
    // part of any value, and binding it would make the statement fail.
    if ((holds > 0 && value.size() > holds) || !text::fitsCp1252(value))
        return SqlCondition{conjunction + "(1 = 0)", {}};
    switch (request.kind) {
    case SearchKind::GreaterOrEqual:
        return SqlCondition{conjunction + "(" + target + " >= ?)", {value}};
    case SearchKind::Contains: {
        // The pattern is longer than the text (wildcards, escapes): cast to its own length,
        // it does not have to fit the field.
        const QString pattern = "%" + escapeLike(value) + "%";
        return SqlCondition{conjunction + "(" + target + " LIKE CAST(? AS VARCHAR(" +
                                QString::number(pattern.size()) + ")) ESCAPE '\\')",
                            {pattern}};
    }
    case SearchKind::StartsWith:
        return SqlCondition{conjunction + "(" + target + " STARTING WITH ?)", {value}};
    }
    return std::nullopt;
}

QString searchOrderLine(const QString& expression, FieldClass fieldClass, const SearchRequest& request) {
    if (request.ordering == SearchOrdering::None)
        return {};
    const QString target = usesUpper(fieldClass, request) ? "UPPER(" + expression + ")" : expression;
    return "ORDER BY " + target + (request.ordering == SearchOrdering::Descending ? " DESC" : "");
}

bool textMatches(const QString& fieldText, const SearchRequest& request) {
    const QString field = request.upper ? fieldText.toUpper() : fieldText;
    const QString wanted = request.upper ? request.text.toUpper() : request.text;
    switch (request.kind) {
    case SearchKind::GreaterOrEqual:
        return QString::compare(field, wanted, Qt::CaseSensitive) >= 0;
    case SearchKind::Contains:
        return field.contains(wanted);
    case SearchKind::StartsWith:
        return field.startsWith(wanted);
    }
    return false;
}

namespace {

std::optional<text::Decimal> decimalOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<text::Decimal>())
        return value.value<text::Decimal>();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return text::Decimal::fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return text::Decimal::fromInt(value.toLongLong());
    default:
        return text::Decimal::parse(value.toString().trimmed());
    }
}

QDate dateOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return text::textToDate(value.toString().trimmed());
}

} // namespace

bool recordMatches(const QVariant& value, FieldClass fieldClass, const SearchRequest& request) {
    if (fieldClass == FieldClass::Date || fieldClass == FieldClass::DateTime) {
        if (!request.from.isValid())
            return textMatches(text::valueToText(value), request);
        const QDate date = dateOf(value);
        return date.isValid() && date >= request.from && (!request.to.isValid() || date <= request.to);
    }
    if (fieldClass == FieldClass::Numeric && request.kind == SearchKind::GreaterOrEqual) {
        const std::optional<text::Decimal> wanted = text::Decimal::parse(request.text.trimmed());
        if (wanted) {
            const std::optional<text::Decimal> have = decimalOf(value);
            return have && *have >= *wanted;
        }
    }
    return textMatches(text::valueToText(value), request);
}

} // namespace brivalo::grid
