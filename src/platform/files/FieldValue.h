#pragma once
// What one field of a fixed-width record holds and how its value is fitted to the field's
// width: the value's kind, where the value comes from (the name of a setting, a column, a
// count), justification, padding and whether a value may be cut. Layouts are written with
// the factories of namespace `field`, one line per field of the official layout:
//
//     {9, 16, field::text("SOGGDITTACF")},                  left, blanks, cut when longer
//     {294, 5, field::text("INTERMEDIARIOISCRCAF").zeros()}, "123" -> "12300"
//     {18, 20, field::amount("TOTIMPOSTACLI")},               whole euros, right, blanks
//     {88, 8, field::date("SOGGDITTADATANASCITA").zeros()},   "ddmmyyyy", "00000000" when empty
//     {2, 3, field::constant("ECF")},
//     {308, 1490, field::filler()},
//
// Fitting rules (every value is first folded to Windows-1252, see FileText.h, and line
// breaks and other control characters in text become blanks):
// - text: cut to its first w characters when longer (unless mustFit()), padded to w on the
//   right (left-justified) or on the left (right-justified);
// - number and amount: decimal digits with a leading "-" when negative; never cut: a value
//   wider than its field is a FileError naming the field. Amounts are whole euros, halves
//   away from zero or truncated towards zero as the field says;
// - date: "ddmmyyyy" from a date or from text in the host's short date format; an empty
//   date is w padding characters;
// - constant: its own text, exactly w characters; filler: w padding characters;
// - elements: a list of element texts (code + value, see ElementRecords) packed from the
//   left and padded with blanks.
// Zero padding pads with blanks and then turns every blank into "0", as the layouts state
// it; a negative number padded with zeros keeps its sign first ("-0000500").

#include <QString>
#include <QStringView>
#include <QSysInfo>
#include <QVariant>
#include <bit>
#include <cstring>

namespace brivalo::files {

enum class ValueKind { Text, Number, Amount, Date, Constant, Filler, Elements };
enum class Justification { Left, Right };
enum class Padding { Blanks, Zeros };
enum class Rounding { HalfAwayFromZero, TowardZero };

/// The text of a value fitted to its width, or why it could not be.
struct Fitted {
    QString text;
    bool tooWide = false;
    QString invalid; ///< not empty when the value is not of the field's kind
};

/// The bytes of a value fitted to its width (FieldValue::fitBytes), or why it could not be.
struct FittedBytes {
    enum class Outcome { Fitted, TooWide, Invalid };
    Outcome outcome = Outcome::Fitted;
    /// Bytes written: the width, less one for each pair of surrogates in a constant or an
    /// element text (one character for the reader, two for the layout).
    qsizetype size = 0;

    bool fitted() const { return outcome == Outcome::Fitted; }
};

/// The eight decimal digits of `n` (below 100,000,000), leading zeros included, one per
/// byte of the word from its lowest byte (the first in memory on a little-endian machine):
/// both halves of four digits, then their pairs, then their single digits are split at once
/// with multiplications instead of divisions.
constexpr quint64 eightDigitValues(quint32 n) {
    quint64 merged = quint64(n / 10000) | (quint64(n % 10000) << 32);
    const quint64 hundreds = ((merged * 10486) >> 20) & 0x0000007F0000007FULL; // x / 100, x < 10000
    merged = hundreds | ((merged - 100 * hundreds) << 16);
    const quint64 tens = ((merged * 103) >> 10) & 0x000F000F000F000FULL; // y / 10, y < 100
    return tens | ((merged - 10 * tens) << 8);
}

/// putDigitsEndingAt() for a magnitude of type `Unsigned`, two digits for each division.
template <typename Unsigned> char* putMagnitudeEndingAt(Unsigned magnitude, char* begin, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* next = end;
    while (magnitude >= 10) {
        if (next - begin < 2)
            return nullptr;
        next -= 2;
        std::memcpy(next, kPairs + 2 * (magnitude % 100), 2);
        magnitude /= 100;
    }
    if (magnitude != 0 || next == end) {
        if (next == begin)
            return nullptr;
        *--next = char('0' + magnitude);
    }
    return next;
}

/// Writes a whole number's digits, after a "-" when it is negative, so that they end just
/// before `end`, going no further back than `begin`; returns where they start, or nullptr
/// (with the bytes from `begin` to `end` undefined) when they do not fit. Up to eight bytes
/// before the digits may become blanks. Inline: the writers call it for most values of a file.
inline char* putDigitsEndingAt(qint64 number, char* begin, char* end) {
    const quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    char* next = nullptr;
    if (magnitude < 100000000 && end - begin >= 8 && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // Nearly every amount: its eight digit places written as one word, the leading zeros
        // as blanks.
        const quint64 digits = eightDigitValues(quint32(magnitude));
        const int leadingZeros = digits == 0 ? 7 : std::countr_zero(digits) / 8;
        const quint64 blanks = leadingZeros == 0 ? 0 : ~0ULL >> (64 - 8 * leadingZeros);
        const quint64 word = ((digits | 0x3030303030303030ULL) & ~blanks) | (0x2020202020202020ULL & blanks);
        std::memcpy(end - 8, &word, 8);
        next = end - 8 + leadingZeros;
    } else if (magnitude <= 0xFFFFFFFFu) {
        next = putMagnitudeEndingAt(quint32(magnitude), begin, end);
    } else {
        next = putMagnitudeEndingAt(magnitude, begin, end);
    }
    if (next && number < 0) {
        if (next == begin)
            return nullptr;
        *--next = '-';
    }
    return next;
}

class FieldValue {
public:
    FieldValue(ValueKind kind, QString source, QString constantText = {});

    ValueKind kind() const { return m_kind; }
    /// The name of the value in the record's values (empty for constants and fillers).
    const QString& source() const { return m_source; }
    const QString& constantText() const { return m_constant; }
    Justification justification() const { return m_justification; }
    Padding padding() const { return m_padding; }
    bool mayCut() const { return m_mayCut; }
    Rounding rounding() const { return m_rounding; }
    /// Characters of one element's code and value (elements only).
    int elementCodeWidth() const { return m_codeWidth; }
    int elementValueWidth() const { return m_valueWidth; }
    int elementWidth() const { return m_codeWidth + m_valueWidth; }
    /// A number or an amount right-justified with blanks: a whole number fills the field with
    /// putDigitsEndingAt() and blanks before the digits.
    bool isBlankPaddedNumber() const {
        return (m_kind == ValueKind::Number || m_kind == ValueKind::Amount) &&
               m_justification == Justification::Right && m_padding == Padding::Blanks;
    }
    /// A text left-justified with blanks: one that fits is its bytes and blanks after them.
    bool isBlankPaddedText() const {
        return m_kind == ValueKind::Text && m_justification == Justification::Left &&
               m_padding == Padding::Blanks;
    }
    /// The name of the field in messages: its source, or its constant text.
    QString displayName() const;

    FieldValue left() const;
    FieldValue right() const;
    FieldValue zeros() const;
    FieldValue blanks() const;
    /// A text longer than the field is an error instead of being cut.
    FieldValue mustFit() const;
    /// Amounts: whole euros truncated towards zero instead of rounded.
    FieldValue truncated() const;
    FieldValue withElementShape(int codeWidth, int valueWidth) const;

    /// Exactly `width` characters for `value`, or why not.
    Fitted fit(const QVariant& value, int width) const;
    /// The file bytes (FileText.h) of fit(value, width).text written at `out`, which has room
    /// for `width` bytes, without building any text; letters a to z upper-cased when
    /// `upperCase`, as the file's RecordFormat asks. When the value does not fit, the bytes at
    /// `out` are undefined and fit() gives the text for the message.
    FittedBytes fitBytes(const QVariant& value, int width, char* out, bool upperCase) const;
    /// fitBytes() of a whole number without a QVariant: for a number, or an amount already
    /// in whole euros (nothing to round), the digits are placed straight into `out`.
    FittedBytes fitNumberBytes(qint64 number, int width, char* out, bool upperCase) const;
    /// fitBytes() of a text without a QVariant.
    FittedBytes fitTextBytes(QStringView text, int width, char* out, bool upperCase) const;

private:
    /// A copy with one setting changed.
    template <typename T> FieldValue with(T FieldValue::*setting, T value) const {
        FieldValue copy = *this;
        copy.*setting = value;
        return copy;
    }
    /// Where content of `size` bytes starts in a field of `width` bytes, as justified.
    qsizetype startOf(qsizetype size, int width) const;
    /// Pads the field around the `size` bytes at `out + start`, then turns blanks into zeros
    /// when the field is padded with zeros.
    void pad(char* out, qsizetype start, qsizetype size, int width) const;
    /// Text folded to the code page (see cleanText), cut when it may be, justified and padded.
    FittedBytes placeText(QStringView text, int width, char* out, bool upperCase) const;
    FittedBytes placeNumber(qint64 number, int width, char* out) const;
    /// The value as it would be written, for the message about a value too wide.
    QString wholeText(const QVariant& value) const;

    ValueKind m_kind;
    QString m_source;
    QString m_constant;
    Justification m_justification;
    Padding m_padding = Padding::Blanks;
    bool m_mayCut;
    Rounding m_rounding = Rounding::HalfAwayFromZero;
    int m_codeWidth = 0;
    int m_valueWidth = 0;
};

namespace field {

/// Text, left-justified with blanks, cut to the field's width when longer.
FieldValue text(const QString& source);
/// A whole number (a count, a module number), right-justified with blanks; never cut.
FieldValue number(const QString& source);
/// An amount in whole euros, halves away from zero; right-justified with blanks; never cut.
FieldValue amount(const QString& source);
/// A date "ddmmyyyy"; blanks when empty (zeros() for "00000000").
FieldValue date(const QString& source);
/// The characters shown, exactly the field's width.
FieldValue constant(const QString& text);
/// Blanks (zeros() for zeros).
FieldValue filler();
/// An area of elements of `codeWidth` + `valueWidth` characters, from a list of element texts.
FieldValue elements(const QString& source, int codeWidth, int valueWidth);

} // namespace field

} // namespace brivalo::files
