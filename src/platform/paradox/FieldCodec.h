#pragma once
// Byte-level encoding of field values. Numbers in records are big-endian with the sign
// bit flipped (negative doubles and BCD values have every bit complemented), so that the
// bytes of two values compare like the values; a field of zero bytes is empty. Header
// and block fields are little-endian. Everything here works on bounded spans; the
// callers have checked the spans against the record and block.

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace brivalo::paradox::codec {

/// Day number of 1 January of year 1 on the Julian day scale, minus one: the format
/// counts that day as 1.
inline constexpr qint64 kJulianDayOffset = 1721425;
inline constexpr qint64 kLastDay = 3652059; ///< 31 December 9999
inline constexpr qint64 kMsPerDay = 86400000;

inline quint16 le16(const char* p) {
    return quint16(quint8(p[0]) | (quint8(p[1]) << 8));
}
inline quint32 le32(const char* p) {
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
           (quint32(quint8(p[3])) << 24);
}
inline void putLe16(char* p, quint32 v) {
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}
inline void putLe32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

inline bool allZero(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

/// Big-endian unsigned value of n bytes (n <= 8).
inline quint64 be(const char* p, int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(p[i]);
    return v;
}
inline void putBe(char* p, int n, quint64 v) {
    for (int i = n - 1; i >= 0; --i, v >>= 8)
        p[i] = char(v & 0xFF);
}

/// Signed integer of 2 or 4 bytes; the caller has tested for empty.
inline qint32 decodeInt(const char* p, int n) {
    const quint64 raw = be(p, n) ^ (quint64(1) << (8 * n - 1));
    return n == 2 ? qint32(qint16(quint16(raw))) : qint32(quint32(raw));
}
/// Precondition: the value fits n bytes and is not the minimum (whose bytes would read as empty).
inline void encodeInt(char* p, int n, qint64 v) {
    putBe(p, n,
          (quint64(v) & ((n == 8 ? ~quint64(0) : (quint64(1) << (8 * n)) - 1))) ^
              (quint64(1) << (8 * n - 1)));
}

/// An unsigned 16-bit number stored like a short (block numbers and counts in index records).
inline quint16 decodeWord(const char* p) {
    return quint16(be(p, 2) ^ 0x8000);
}
inline void encodeWord(char* p, quint16 v) {
    putBe(p, 2, quint16(v ^ 0x8000));
}

inline double decodeDouble(const char* p) {
    quint64 bits = be(p, 8);
    bits = (bits & (quint64(1) << 63)) ? bits & ~(quint64(1) << 63) : ~bits;
    return std::bit_cast<double>(bits);
}
/// -0 is stored as 0 so that equal values have equal bytes.
inline void encodeDouble(char* p, double v) {
    quint64 bits = std::bit_cast<quint64>(v == 0 ? 0.0 : v);
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    putBe(p, 8, bits);
}

/// A date from its day number; days outside 1..kLastDay give an invalid date.
inline QDate dateFromDays(qint64 days) {
    return days < 1 || days > kLastDay ? QDate() : QDate::fromJulianDay(days + kJulianDayOffset);
}
inline qint64 daysOfDate(const QDate& d) {
    return d.toJulianDay() - kJulianDayOffset;
}

/// Unicode code point of every Windows-1252 byte: scans decode through it without branches.
extern const std::array<char16_t, 256> kCp1252;
inline char16_t cp1252ToUnicode(quint8 b) {
    return kCp1252[b];
}
/// The byte of a character, or -1 when Windows-1252 has none.
int unicodeToCp1252(char16_t c);

/// Length of zero-padded text (up to the first zero byte).
inline int textLength(const char* p, int n) {
    const void* z = std::memchr(p, 0, size_t(n));
    return z ? int(static_cast<const char*>(z) - p) : n;
}

/// Decodes Windows-1252 bytes into `out`, reusing its capacity.
inline void decodeCp1252(const char* p, int n, QString& out) {
    out.resize(n);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (int i = 0; i < n; ++i)
        d[i] = cp1252ToUnicode(quint8(p[i]));
}

/// BCD: byte 0 holds the sign (bit 7 set for positive values) and the decimals (bits 0..5),
/// then 32 packed digits, the last `decimals` of them after the point. A negative value
/// has its digits complemented; its byte 0 is complemented as well when we write it
/// (0x7D for two decimals), while other writers keep the decimal count in it (0x42).
/// Both forms are read. Returns false when a digit is not 0..9 or byte 0 does not hold
/// `decimals` in either form.
bool decodeBcd(const char* p, int decimals, QString& digitsOut, bool& negative);
/// Encodes a decimal text ("-12.345", digits with an optional point). Returns false when
/// it does not fit 32 digits with these decimals.
bool encodeBcd(char* p, const QString& text, int decimals);

} // namespace brivalo::paradox::codec
