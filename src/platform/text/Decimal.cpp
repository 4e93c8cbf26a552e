#include "platform/text/Decimal.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace brivalo::text {
namespace {

constexpr int kMaxScale = 9;

int64_t pow10(int n) {
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& input) {
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    // The last ',' or '.' is the decimal mark when it is a comma, or a point with no comma.
    const qsizetype lastComma = text.lastIndexOf(',');
    const qsizetype lastPoint = text.lastIndexOf('.');
    qsizetype mark = -1;
    QChar groupChar;
    if (lastComma >= 0) {
        mark = lastComma;
        groupChar = '.';
    } else if (lastPoint >= 0) {
        mark = lastPoint;
    }
    int64_t mantissa = 0;
    int scale = 0;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        QChar c = text[i];
        if (i == mark)
            continue;
        if (!groupChar.isNull() && c == groupChar && i < mark)
            continue;
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        if (i > mark && mark >= 0) {
            if (scale == kMaxScale)
                continue; // extra digits beyond the supported precision are dropped
            ++scale;
        }
        if (mantissa > (INT64_MAX - 9) / 10)
            return std::nullopt;
        mantissa = mantissa * 10 + (c.unicode() - '0');
        anyDigit = true;
    }
    if (!anyDigit)
        return std::nullopt;
    return Decimal(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value))
        return Decimal();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    QString text = QString::fromLatin1(buffer);
    if (text.contains('e') || text.contains('E')) {
        std::snprintf(buffer, sizeof buffer, "%.*f", kMaxScale, std::stod(buffer));
        text = QString::fromLatin1(buffer);
    }
    auto parsed = parse(text);
    if (!parsed)
        return Decimal();
    Decimal d = *parsed;
    // Drop trailing zeros so that 12.50 read from a double is 12.5.
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d;
}

double Decimal::toDouble() const {
    return double(m_mantissa) / double(pow10(m_scale));
}

Decimal Decimal::withScale(int scale) const {
    if (scale <= m_scale)
        return *this;
    return Decimal(m_mantissa * pow10(scale - m_scale), scale);
}

Decimal Decimal::rounded(int decimals) const {
    if (decimals >= m_scale)
        return withScale(decimals);
    const int64_t divisor = pow10(m_scale - decimals);
    int64_t q = m_mantissa / divisor;
    int64_t r = m_mantissa % divisor;
    if (r != 0 && std::llabs(r) * 2 >= divisor)
        q += m_mantissa < 0 ? -1 : 1;
    return Decimal(q, decimals);
}

QString Decimal::toString() const {
    return toString(QChar('.'));
}

QString Decimal::toString(QChar decimalMark) const {
    const bool negative = m_mantissa < 0;
    // Work on the unsigned magnitude so INT64_MIN does not overflow.
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(m_mantissa) : uint64_t(m_mantissa);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, '0') + digits;
        digits.insert(digits.size() - m_scale, decimalMark);
    }
    return negative ? "-" + digits : digits;
}

QString Decimal::toShortString(QChar decimalMark) const {
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_mantissa % 10 == 0) {
        d.m_mantissa /= 10;
        --d.m_scale;
    }
    return d.toString(decimalMark);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    int scale = std::max(a.m_scale, b.m_scale);
    int64_t result;
    if (__builtin_add_overflow(a.withScale(scale).m_mantissa, b.withScale(scale).m_mantissa, &result))
        throw std::overflow_error("decimal overflow");
    return Decimal(result, scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    // 128-bit intermediate (a compiler extension) so the product of two mantissas cannot overflow.
    __extension__ using Wide = __int128;
    Wide product = Wide(a.m_mantissa) * b.m_mantissa;
    int scale = a.m_scale + b.m_scale;
    // Keep at most kMaxScale decimals, rounding halves away from zero.
    while (scale > kMaxScale) {
        Wide q = product / 10, r = product % 10;
        if (r >= 5)
            ++q;
        else if (r <= -5)
            --q;
        product = q;
        --scale;
    }
    if (product > INT64_MAX || product < INT64_MIN)
        throw std::overflow_error("decimal overflow");
    return Decimal(int64_t(product), scale);
}

int compare(const Decimal& a, const Decimal& b) {
    int scale = std::max(a.m_scale, b.m_scale);
    int64_t x = a.withScale(scale).m_mantissa, y = b.withScale(scale).m_mantissa;
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace brivalo::text
