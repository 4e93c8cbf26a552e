#pragma once
// Exact decimal amounts: a 64-bit mantissa and a number of decimals (0..9).
// Used for every amount and rate; binary floating point never enters a sum.

#include <QMetaType>
#include <QString>
#include <cstdint>
#include <optional>

namespace brivalo::text {

class Decimal {
public:
    Decimal() = default;
    Decimal(int64_t mantissa, int scale) : m_mantissa(mantissa), m_scale(scale) {}
    static Decimal fromInt(int64_t value) { return Decimal(value, 0); }

    /// Parses "1234.56", "1234,56", "-0,5", "1.234,56" (host text with thousands
    /// separators when the decimal mark is a comma). Empty or malformed text gives nothing.
    static std::optional<Decimal> parse(const QString& text);
    /// The value of a double as the host prints it (15 significant digits), exactly.
    static Decimal fromDouble(double value);

    int64_t mantissa() const { return m_mantissa; }
    int scale() const { return m_scale; }
    bool isZero() const { return m_mantissa == 0; }
    double toDouble() const;

    /// Same value with the given number of decimals, halves rounded away from zero.
    Decimal rounded(int decimals) const;
    /// Whole units, halves away from zero.
    int64_t roundedToUnits() const { return rounded(0).m_mantissa; }

    /// Plain text with a point: "1234.56", "-0.5", "12". Trailing zeros of the scale are kept.
    QString toString() const;
    /// Text with the given decimal mark and no thousands separator.
    QString toString(QChar decimalMark) const;
    /// Text with trailing fractional zeros removed ("12.50" -> "12.5", "3.00" -> "3").
    QString toShortString(QChar decimalMark = QChar('.')) const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const { return Decimal(-m_mantissa, m_scale); }
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    friend int compare(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return compare(a, b) == 0; }
    friend bool operator<(const Decimal& a, const Decimal& b) { return compare(a, b) < 0; }
    friend bool operator>(const Decimal& a, const Decimal& b) { return compare(a, b) > 0; }
    friend bool operator<=(const Decimal& a, const Decimal& b) { return compare(a, b) <= 0; }
    friend bool operator>=(const Decimal& a, const Decimal& b) { return compare(a, b) >= 0; }

private:
    Decimal withScale(int scale) const; // only for scale >= m_scale

    int64_t m_mantissa = 0;
    int m_scale = 0;
};

} // namespace brivalo::text

Q_DECLARE_METATYPE(brivalo::text::Decimal)
