#include "platform/files/FieldValue.h"

#include "platform/files/FileText.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <limits>
#include <optional>

namespace brivalo::files {
namespace {

using text::Decimal;

QChar padCharacter(Padding padding) {
    return padding == Padding::Zeros ? QChar('0') : QChar(' ');
}

/// Text of a value for a text field: folded to Windows-1252, control characters as blanks.
QString cleanText(const QVariant& value) {
    QString s = value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>().toString()
                                                                   : value.toString();
    s = foldToCp1252(s);
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(' ');
    return s;
}

bool isEmptyValue(const QVariant& value) {
    return value.isNull() ||
           (value.metaType() == QMetaType::fromType<QString>() && value.toString().isEmpty());
}

/// A whole number from an integer, an integral decimal or double, or text of digits.
std::optional<qint64> wholeNumber(const QVariant& value) {
    if (isEmptyValue(value))
        return 0;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong n = value.toULongLong(&ok);
        if (!ok || n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    default:
        break;
    }
    std::optional<Decimal> d;
    if (value.metaType() == QMetaType::fromType<Decimal>())
        d = value.value<Decimal>();
    else if (value.metaType().id() == QMetaType::Double)
        d = Decimal::fromDouble(value.toDouble());
    else if (value.metaType() == QMetaType::fromType<QString>()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    if (!d || d->rounded(0) != *d)
        return std::nullopt;
    return d->roundedToUnits();
}

/// An exact amount from a decimal, an integer, a double (as the host prints it) or text.
std::optional<Decimal> exactAmount(const QVariant& value) {
    if (isEmptyValue(value))
        return Decimal();
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    if (value.metaType() == QMetaType::fromType<QString>())
        return Decimal::parse(value.toString().trimmed());
    if (const auto n = wholeNumber(value))
        return Decimal::fromInt(*n);
    return std::nullopt;
}

qint64 wholeEuros(const Decimal& amount, Rounding rounding) {
    if (rounding == Rounding::HalfAwayFromZero)
        return amount.roundedToUnits();
    qint64 divisor = 1;
    for (int i = 0; i < amount.scale(); ++i)
        divisor *= 10;
    return amount.mantissa() / divisor; // integer division truncates towards zero
}

/// The date of a value: a date, a date and time, or text in the host's short format.
/// Nothing (with `invalid` set) for text that is not a date; a null date for an empty value.
QDate dateOf(const QVariant& value, bool* invalid) {
    *invalid = false;
    if (isEmptyValue(value))
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QDate date = text::textToDate(value.toString().trimmed());
    *invalid = !date.isValid();
    return date;
}

} // namespace

FieldValue::FieldValue(ValueKind kind, QString source, QString constantText)
    : m_kind(kind), m_source(std::move(source)), m_constant(std::move(constantText)),
      m_justification(kind == ValueKind::Number || kind == ValueKind::Amount ? Justification::Right
                                                                             : Justification::Left),
      m_mayCut(kind == ValueKind::Text) {}

QString FieldValue::displayName() const {
    if (!m_source.isEmpty())
        return m_source;
    if (m_kind == ValueKind::Constant)
        return "\"" + m_constant + "\"";
    return "riempimento";
}

FieldValue FieldValue::left() const {
    return with(&FieldValue::m_justification, Justification::Left);
}

FieldValue FieldValue::right() const {
    return with(&FieldValue::m_justification, Justification::Right);
}

FieldValue FieldValue::zeros() const {
    return with(&FieldValue::m_padding, Padding::Zeros);
}

FieldValue FieldValue::blanks() const {
    return with(&FieldValue::m_padding, Padding::Blanks);
}

FieldValue FieldValue::mustFit() const {
    return with(&FieldValue::m_mayCut, false);
}

FieldValue FieldValue::truncated() const {
    return with(&FieldValue::m_rounding, Rounding::TowardZero);
}

FieldValue FieldValue::withElementShape(int codeWidth, int valueWidth) const {
    FieldValue v = *this;
    v.m_codeWidth = codeWidth;
    v.m_valueWidth = valueWidth;
    return v;
}

Fitted FieldValue::fit(const QVariant& value, int width) const {
    const QChar pad = padCharacter(m_padding);
    auto justified = [&](const QString& s) {
        QString out =
            m_justification == Justification::Left ? s.leftJustified(width) : s.rightJustified(width);
        if (m_padding == Padding::Zeros)
            out.replace(' ', '0');
        return out;
    };
    auto signedNumber = [&](qint64 n) -> Fitted {
        const QString text = QString::number(n);
        if (text.size() > width)
            return {text, true, {}};
        if (n < 0 && m_padding == Padding::Zeros && m_justification == Justification::Right)
            return {"-" + text.mid(1).rightJustified(width - 1, '0'), false, {}};
        return {justified(text), false, {}};
    };

    switch (m_kind) {
    case ValueKind::Constant:
        return {m_constant, m_constant.size() != width, {}};
    case ValueKind::Filler:
        return {QString(width, pad), false, {}};
    case ValueKind::Text: {
        const QString s = cleanText(value);
        if (s.size() > width)
            return m_mayCut ? Fitted{justified(s.left(width)), false, {}} : Fitted{s, true, {}};
        return {justified(s), false, {}};
    }
    case ValueKind::Number: {
        const auto n = wholeNumber(value);
        if (!n)
            return {cleanText(value), false, "non è un numero intero"};
        return signedNumber(*n);
    }
    case ValueKind::Amount: {
        const auto amount = exactAmount(value);
        if (!amount)
            return {cleanText(value), false, "non è un importo"};
        return signedNumber(wholeEuros(*amount, m_rounding));
    }
    case ValueKind::Date: {
        bool invalid = false;
        const QDate date = dateOf(value, &invalid);
        if (invalid)
            return {cleanText(value), false, "non è una data"};
        if (!date.isValid())
            return {QString(width, pad), false, {}};
        const QString s = date.toString("ddMMyyyy");
        return {s, s.size() != width, {}};
    }
    case ValueKind::Elements: {
        const QString s = value.toStringList().join(QString());
        if (s.size() > width)
            return {s, true, {}};
        return {s + QString(width - s.size(), ' '), false, {}};
    }
    }
    return {};
}

namespace field {

FieldValue text(const QString& source) {
    return {ValueKind::Text, source};
}

FieldValue number(const QString& source) {
    return {ValueKind::Number, source};
}

FieldValue amount(const QString& source) {
    return {ValueKind::Amount, source};
}

FieldValue date(const QString& source) {
    return {ValueKind::Date, source};
}

FieldValue constant(const QString& text) {
    return {ValueKind::Constant, QString(), text};
}

FieldValue filler() {
    return {ValueKind::Filler, QString()};
}

FieldValue elements(const QString& source, int codeWidth, int valueWidth) {
    return FieldValue(ValueKind::Elements, source).withElementShape(codeWidth, valueWidth);
}

} // namespace field

} // namespace brivalo::files
