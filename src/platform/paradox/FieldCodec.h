#pragma once
// Byte-level encoding of field values. Numbers in records are big-endian with the sign
// bit flipped (negative doubles and BCD values have every bit complemented), so that the
// bytes of two values compare like the values; a field of zero bytes is empty. Header
// and block fields are little-endian. Everything here works on bounded spans; the
// callers have checked the spans against the record and block.

#include <QDate>
#include <QString>
#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/// Whether n bytes are all zero (an empty field); eight bytes at a time.
inline bool allZero(const char* p, int n) {
    quint64 any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (int i = 0; i < n; ++i)
        any |= quint8(p[i]);
    return any == 0;
}

/// Big-endian unsigned value of n bytes (n <= 8). The sizes of numbers in records are
/// read with one load and a byte swap.
inline quint64 be(const char* p, int n) {
    switch (n) {
    case 2:
        return qFromBigEndian<quint16>(p);
    case 4:
        return qFromBigEndian<quint32>(p);
    case 8:
        return qFromBigEndian<quint64>(p);
    default: {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | quint8(p[i]);
        return v;
    }
    }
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

/// Decodes a zero-padded text field of `n` bytes into `out`, reusing its capacity: what a
/// scan does for every text field of every record, so it is written for speed. Text
/// lengths vary from record to record while field sizes do not, so the work depends only
/// on the field's size, which the processor then predicts: the whole field is widened (as
/// Latin-1) into the buffer of `out` in blocks of 16, 8 or 4 bytes (the last block
/// overlapping the one before), the zero bytes of every block gathered into one mask
/// whose lowest bit is the text's end, and the size then set to the text's length. The
/// size is set in place through QString's data pointer (when the buffer is not shared and
/// holds the field, after a resize otherwise; QString keeps room for the terminator past
/// its capacity) instead of through the out-of-line QString::resize(). Text with bytes
/// 0x80..0x9F, where the code page differs from Latin-1, goes through the table afterwards.
/// Fields longer than 63 bytes, and processors without SSE2, take the plain way.
inline void decodePaddedCp1252(const char* p, int n, QString& out) {
#ifdef __SSE2__
    constexpr int kMaskBits = 63; // one bit per byte, and one more for "no zero"
    if (n <= kMaskBits) {
        QString::DataPointer& buffer = out.data_ptr();
        if (buffer.needsDetach() || buffer.size + buffer.freeSpaceAtEnd() < n)
            out.resize(n);
        char16_t* d = buffer.data();
        const __m128i zero = _mm_setzero_si128();
        __m128i any = zero; // bit 7 of any byte
        quint64 zeros = quint64(1) << n;
        // A block of 16, 8 or 4 bytes at `at`: widened into the buffer, its zeros marked.
        auto block = [&](int at, __m128i bytes, int size) {
            any = _mm_or_si128(any, bytes);
            const __m128i low = _mm_unpacklo_epi8(bytes, zero);
            if (size == 4)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(d + at), low);
            else
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), low);
            if (size == 16)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at + 8), _mm_unpackhi_epi8(bytes, zero));
            const unsigned marks = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
            zeros |= quint64(marks & ((1u << size) - 1)) << at;
        };
        if (n >= 16) {
            auto load = [&](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)); };
            for (int at = 0; at < n - 16; at += 16)
                block(at, load(at), 16);
            block(n - 16, load(n - 16), 16);
        } else if (n >= 8) {
            auto load = [&](int at) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + at)); };
            block(0, load(0), 8);
            block(n - 8, load(n - 8), 8);
        } else if (n >= 4) {
            auto load = [&](int at) { return _mm_cvtsi32_si128(int(qFromLittleEndian<quint32>(p + at))); };
            block(0, load(0), 4);
            block(n - 4, load(n - 4), 4);
        } else {
            unsigned bytes = 0;
            for (int i = 0; i < n; ++i) {
                d[i] = quint8(p[i]);
                bytes |= quint8(p[i]);
                zeros |= quint64(p[i] == 0) << i;
            }
            any = _mm_cvtsi32_si128(int(bytes));
        }
        const int length = std::countr_zero(zeros);
        buffer.size = length;
        d[length] = u'\0';
        if (_mm_movemask_epi8(any))
            for (int i = 0; i < length; ++i)
                d[i] = cp1252ToUnicode(quint8(p[i]));
        return;
    }
#endif
    decodeCp1252(p, textLength(p, n), out);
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
