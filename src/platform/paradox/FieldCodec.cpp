#include "platform/paradox/FieldCodec.h"

namespace brivalo::paradox::codec {

namespace {

// Windows-1252 bytes 0x80..0x9F; the other bytes equal their Unicode code points.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 256> cp1252Table() {
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[size_t(b)] = b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b);
    return table;
}

} // namespace

constinit const std::array<char16_t, 256> kCp1252 = cp1252Table();

int unicodeToCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

bool decodeBcd(const char* p, int decimals, QString& digitsOut, bool& negative) {
    const quint8 first = quint8(p[0]);
    negative = !(first & 0x80);
    const bool countKept = (first & 0x3F) == decimals;
    const bool countComplemented = (~first & 0x3F) == decimals;
    if (!(negative ? countKept || countComplemented : countKept))
        return false;
    const quint8 flip = negative ? 0xFF : 0x00;
    digitsOut.resize(32);
    char16_t* out = reinterpret_cast<char16_t*>(digitsOut.data());
    bool zero = true;
    for (int i = 0; i < 16; ++i) {
        const quint8 b = quint8(p[1 + i]) ^ flip;
        const int high = b >> 4, low = b & 0x0F;
        if (high > 9 || low > 9)
            return false;
        out[2 * i] = char16_t('0' + high);
        out[2 * i + 1] = char16_t('0' + low);
        zero = zero && b == 0;
    }
    negative = negative && !zero; // a complemented zero is zero
    return true;
}

bool encodeBcd(char* p, const QString& text, int decimals) {
    QString s = text.trimmed();
    const bool negative = s.startsWith('-');
    if (negative || s.startsWith('+'))
        s.remove(0, 1);
    const qsizetype point = s.indexOf('.');
    QString integral = point < 0 ? s : s.left(point);
    QString fraction = point < 0 ? QString() : s.mid(point + 1);
    if (integral.isEmpty() && fraction.isEmpty())
        return false;
    for (QChar c : integral + fraction)
        if (c < '0' || c > '9')
            return false;
    while (integral.size() > 1 && integral.startsWith('0'))
        integral.remove(0, 1);
    if (fraction.size() > decimals || integral.size() + decimals > 32)
        return false;
    const QString digits =
        integral.rightJustified(32 - decimals, '0') + fraction.leftJustified(decimals, '0');
    char bytes[17] = {};
    bytes[0] = char(0x80 | decimals);
    for (int i = 0; i < 32; ++i)
        bytes[1 + i / 2] = char(quint8(bytes[1 + i / 2]) | ((digits[i].unicode() - '0') << (i % 2 ? 0 : 4)));
    const bool zero = digits.count('0') == 32;
    if (negative && !zero)
        for (char& b : bytes)
            b = char(~b);
    std::memcpy(p, bytes, 17);
    return true;
}

} // namespace brivalo::paradox::codec
