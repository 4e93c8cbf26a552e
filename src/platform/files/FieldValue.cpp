/*
 * Turns a value into the exact bytes of a fixed-width field. fitBytes dispatches on the value's
 * kind: texts go through fitTextBytes and placeText, numbers, amounts and dates through
 * placeNumber or placeText, and all of them share startOf() and pad() for justification and
 * padding. The typed entry points, fitNumberBytes and fitTextBytes, skip the QVariant when the
 * kind allows it and otherwise box the value and call fitBytes. fit() is the text-returning form
 * used for messages: it fits into a scratch buffer and, on failure, rebuilds the whole value as
 * text with the reason. The modifiers return changed copies, so a FieldValue is built by chaining
 * them after a field:: factory.
 */
#include "platform/files/FieldValue.h"

#include "platform/files/FileText.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

namespace brivalo::files {
namespace {

using text::Decimal;

char padCharacter(Padding padding) {
    // Only Zeros gives '0'; every other padding is a blank.
    return padding == Padding::Zeros ? '0' : ' ';
}

/// The value `value` holds, read in place: the caller has checked its type.
template <typename T> const T& held(const QVariant& value) {
    return *static_cast<const T*>(value.constData());
}

/// Text of a value for a text field as given.
QString textOf(const QVariant& value) {
    // QString is returned as held, a Decimal through its own toString(), and everything else
    // through QVariant's conversion.
    const int type = value.typeId();
    if (type == QMetaType::QString)
        return held<QString>(value);
    return type == qMetaTypeId<Decimal>() ? held<Decimal>(value).toString() : value.toString();
}

/// Text of a value for a text field: folded to Windows-1252, control characters as blanks.
QString cleanText(const QVariant& value) {
    QString s = foldToCp1252(textOf(value));
    // Folding comes first, then the C0 controls and DEL become blanks: "a\tb" gives "a b".
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QChar(' ');
    return s;
}

/// True when cleanText() would give the text as it is: printable ASCII and Latin-1, nearly
/// every text of a file.
bool isCleanAsIs(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // 0x20 to 0x7E and 0xA0 to 0xFF pass; the C1 range 0x80 to 0x9F does not, so such text
        // goes through cleanText().
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
    });
}

bool isEmptyValue(const QVariant& value) {
    // Only null or an empty string counts as empty; a numeric zero does not.
    return value.isNull() || (value.typeId() == QMetaType::QString && held<QString>(value).isEmpty());
}

/// A whole number from an integer, an integral decimal or double, or text of digits. The
/// integers of the archive's columns are read in place: they are most of a file's values.
std::optional<qint64> wholeNumber(const QVariant& value) {
    // The two commonest integer types are read before the emptiness check, without a conversion.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return held<qlonglong>(value);
    case QMetaType::Int:
        return held<int>(value);
    default:
        break;
    }
    // An empty value is the number 0.
    if (isEmptyValue(value))
        return 0;
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::Long:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong n = value.toULongLong(&ok);
        // An unsigned value above qint64's maximum, such as 2^63, is not a whole number.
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
        // Text is trimmed and parsed as an integer: " 42 " gives 42. A failed parse leaves d
        // empty, so "42.0" as text is not a whole number.
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    // A decimal or double must be integral: 12.5 is refused, and 12.00 gives 12.
    if (!d || d->rounded(0) != *d)
        return std::nullopt;
    return d->roundedToUnits();
}

/// An exact amount from a decimal, an integer, a double (as the host prints it) or text.
std::optional<Decimal> exactAmount(const QVariant& value) {
    const int type = value.typeId();
    if (type == qMetaTypeId<Decimal>())
        return held<Decimal>(value);
    if (type == QMetaType::LongLong)
        return Decimal::fromInt(held<qlonglong>(value));
    if (type == QMetaType::Int)
        return Decimal::fromInt(held<int>(value));
    // An empty value is a default Decimal, checked after the fast types and before the
    // conversions.
    if (isEmptyValue(value))
        return Decimal();
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
        return Decimal::fromDouble(value.toDouble());
    if (value.metaType() == QMetaType::fromType<QString>())
        return Decimal::parse(value.toString().trimmed());
    // Any other integer type goes through wholeNumber().
    if (const auto n = wholeNumber(value))
        return Decimal::fromInt(*n);
    return std::nullopt;
}

qint64 wholeEuros(const Decimal& amount, Rounding rounding) {
    // The other rounding drops the fraction by dividing the mantissa by 10^scale. Mantissa 1299
    // with scale 2 gives 12, and -1299 gives -12.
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
    // An empty value is a null date and is not flagged invalid; fitBytes then fills the field with
    // its padding.
    if (isEmptyValue(value))
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Any other type is read as text in the host's short format, and a result that is not a valid
    // date sets `invalid`.
    const QDate date = text::textToDate(value.toString().trimmed());
    *invalid = !date.isValid();
    return date;
}

} // namespace

// Numbers and amounts are right-justified by default and every other kind left-justified; only
// texts may be cut unless mustFit() is used.
FieldValue::FieldValue(ValueKind kind, QString source, QString constantText)
    : m_kind(kind), m_source(std::move(source)), m_constant(std::move(constantText)),
      m_justification(kind == ValueKind::Number || kind == ValueKind::Amount ? Justification::Right
                                                                             : Justification::Left),
      m_mayCut(kind == ValueKind::Text) {}

QString FieldValue::displayName() const {
    // The name used in messages is the source, else the constant in quotes, else the filler word.
    if (!m_source.isEmpty())
        return m_source;
    if (m_kind == ValueKind::Constant)
        return "\"" + m_constant + "\"";
    return "riempimento";
}

FieldValue FieldValue::left() const {
    // Each modifier returns a copy with one member changed, so the original FieldValue is
    // untouched.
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
    // Only the element widths change; kind, source and the other settings are kept.
    FieldValue v = *this;
    v.m_codeWidth = codeWidth;
    v.m_valueWidth = valueWidth;
    return v;
}

Fitted FieldValue::fit(const QVariant& value, int width) const {
    // Constants and element texts stand as they are given: the file folds them as it writes them.
    if (m_kind == ValueKind::Constant)
        return {m_constant, m_constant.size() != width, {}};
    if (m_kind == ValueKind::Elements) {
        // The elements are joined and padded with blanks: {"AB","CD"} in width 6 gives "ABCD"
        // followed by two blanks.
        const QString s = value.toStringList().join(QString());
        if (s.size() > width)
            return {s, true, {}};
        return {s + QString(width - s.size(), ' '), false, {}};
    }
    QByteArray bytes(width, Qt::Uninitialized);
    // The scratch fit passes upperCase false, so the text returned keeps the value's own case; the
    // bytes are read back as Windows-1252.
    switch (fitBytes(value, width, bytes.data(), false).outcome) {
    case FittedBytes::Outcome::Fitted:
        return {text::fromCp1252(bytes), false, {}};
    case FittedBytes::Outcome::TooWide:
        // On overflow the whole value is returned as text, so the message shows what did not fit.
        return {wholeText(value), true, {}};
    case FittedBytes::Outcome::Invalid:
        break;
    }
    // Only the number, amount and date kinds produce Invalid in fitBytes, so these three reasons
    // cover every case.
    const QString why = m_kind == ValueKind::Number   ? QString::fromUtf8("non è un numero intero")
                        : m_kind == ValueKind::Amount ? QString::fromUtf8("non è un importo")
                                                      : QString::fromUtf8("non è una data");
    return {cleanText(value), false, why};
}

FittedBytes FieldValue::fitBytes(const QVariant& value, int width, char* out, bool upperCase) const {
    constexpr auto invalid = FittedBytes{FittedBytes::Outcome::Invalid, 0};
    constexpr auto tooWide = FittedBytes{FittedBytes::Outcome::TooWide, 0};
    switch (m_kind) {
    case ValueKind::Constant:
        if (m_constant.size() != width)
            return tooWide;
        // The size is the count of bytes putFileBytes wrote, which may differ from the width;
        // ElementRecords::counted compares it.
        return {FittedBytes::Outcome::Fitted, putFileBytes(m_constant, out, upperCase)};
    case ValueKind::Filler:
        std::memset(out, padCharacter(m_padding), size_t(width));
        return {FittedBytes::Outcome::Fitted, width};
    case ValueKind::Text:
        // A held QString is passed by reference, avoiding the copy textOf() makes.
        if (value.typeId() == QMetaType::QString)
            return fitTextBytes(held<QString>(value), width, out, upperCase);
        return fitTextBytes(textOf(value), width, out, upperCase);
    case ValueKind::Number: {
        const auto n = wholeNumber(value);
        return n ? placeNumber(*n, width, out) : invalid;
    }
    case ValueKind::Amount: {
        // The archive's amounts are whole euros: nothing to round.
        if (value.typeId() == QMetaType::LongLong)
            return placeNumber(held<qlonglong>(value), width, out);
        const auto amount = exactAmount(value);
        // Other amounts are rounded to whole euros as m_rounding says before they are placed.
        return amount ? placeNumber(wholeEuros(*amount, m_rounding), width, out) : invalid;
    }
    case ValueKind::Date: {
        bool wrong = false;
        const QDate date = dateOf(value, &wrong);
        if (wrong)
            return invalid;
        if (!date.isValid()) {
            std::memset(out, padCharacter(m_padding), size_t(width));
            return {FittedBytes::Outcome::Fitted, width};
        }
        // "ddMMyyyy" has 8 characters for four-digit years, so only a width of 8 fits.
        const QString s = date.toString("ddMMyyyy");
        return s.size() == width ? placeText(s, width, out, upperCase) : tooWide;
    }
    case ValueKind::Elements: {
        const QStringList elements = value.toStringList();
        // The length is counted in characters; the bytes written may be fewer, and the size
        // returned then reports that.
        qsizetype characters = 0;
        for (const QString& element : elements)
            characters += element.size();
        if (characters > width)
            return tooWide;
        char* next = out;
        for (const QString& element : elements)
            next += putFileBytes(element, next, upperCase);
        // Blanks fill the rest after the elements. The size returned is the bytes actually written
        // plus those blanks.
        std::memset(next, ' ', size_t(width - characters));
        return {FittedBytes::Outcome::Fitted, (next - out) + (width - characters)};
    }
    }
    return invalid;
}

FittedBytes FieldValue::fitNumberBytes(qint64 number, int width, char* out, bool upperCase) const {
    if (m_kind == ValueKind::Number || m_kind == ValueKind::Amount)
        return placeNumber(number, width, out);
    return fitBytes(QVariant(number), width, out, upperCase);
}

FittedBytes FieldValue::fitTextBytes(QStringView text, int width, char* out, bool upperCase) const {
    if (m_kind != ValueKind::Text)
        return fitBytes(QVariant(text.toString()), width, out, upperCase);
    // Printable ASCII that fits, nearly every text: placed in one pass, then padded.
    if (text.size() <= width) {
        // Positions are worked out before writing. If putPrintableAscii refuses the text, the
        // general paths below write the field again from the start.
        const qsizetype start = startOf(text.size(), width);
        if (putPrintableAscii(text, out + start, upperCase)) {
            pad(out, start, text.size(), width);
            return {FittedBytes::Outcome::Fitted, width};
        }
    }
    // Text that cleanText() would leave unchanged is placed without the copy cleaning makes.
    if (isCleanAsIs(text))
        return placeText(text, width, out, upperCase);
    return placeText(cleanText(QVariant(text.toString())), width, out, upperCase);
}

qsizetype FieldValue::startOf(qsizetype size, int width) const {
    // Right justification starts at width - size: 3 characters in width 8 start at 5. Every caller
    // makes sure that size does not exceed width first.
    return m_justification == Justification::Left ? 0 : width - size;
}

void FieldValue::pad(char* out, qsizetype start, qsizetype size, int width) const {
    // Most fields are filled or padded on one side only: no call for an empty side.
    if (start > 0)
        std::memset(out, ' ', size_t(start));
    if (const qsizetype rest = width - start - size; rest > 0)
        std::memset(out + start + size, ' ', size_t(rest));
    if (m_padding == Padding::Zeros)
        std::replace(out, out + width, ' ', '0');
}

FittedBytes FieldValue::placeText(QStringView text, int width, char* out, bool upperCase) const {
    // `text` is clean (see cleanText): one byte per character, nothing to blank.
    if (text.size() > width) {
        // A text may be cut only while m_mayCut holds; mustFit() makes an overlong text TooWide.
        if (!m_mayCut)
            return {FittedBytes::Outcome::TooWide, 0};
        text = text.first(width);
    }
    const qsizetype start = startOf(text.size(), width);
    // The padding is worked out from the bytes putFileBytes actually wrote.
    pad(out, start, putFileBytes(text, out + start, upperCase), width);
    return {FittedBytes::Outcome::Fitted, width};
}

FittedBytes FieldValue::placeNumber(qint64 number, int width, char* out) const {
    if (m_justification == Justification::Right && m_padding == Padding::Blanks) {
        // Most numbers of a file: the digits written from the field's end, blanks before them.
        char* const first = putDigitsEndingAt(number, out, out + width);
        if (!first)
            return {FittedBytes::Outcome::TooWide, 0};
        std::memset(out, ' ', size_t(first - out));
        return {FittedBytes::Outcome::Fitted, width};
    }
    char digits[24];
    // 24 bytes hold any qint64, whose longest form is 20 characters with the sign.
    char* const end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
    const qsizetype size = end - digits;
    // The sign counts in the size: -500 needs 4 positions.
    if (size > width)
        return {FittedBytes::Outcome::TooWide, 0};
    // The sign stays in front of the zeros: -7 in width 5 gives '-', then "000" at positions 1 to
    // 3, then "7" at 4.
    if (number < 0 && m_padding == Padding::Zeros && m_justification == Justification::Right) {
        // The sign first, then the zeros: "-0000500".
        out[0] = '-';
        std::fill(out + 1, out + (width - size + 1), '0');
        std::copy(digits + 1, end, out + (width - size + 1));
        return {FittedBytes::Outcome::Fitted, width};
    }
    // All other shapes go through startOf() and pad(). For example, 42 right-justified with zeros
    // in width 5 gives "00042".
    const qsizetype start = startOf(size, width);
    std::copy(digits, end, out + start);
    pad(out, start, size, width);
    return {FittedBytes::Outcome::Fitted, width};
}

QString FieldValue::wholeText(const QVariant& value) const {
    // The text for a message is the number, the amount in whole euros as it would be rounded, or
    // the date as ddMMyyyy. Any other kind, or a value that cannot be read, gives the cleaned
    // text.
    switch (m_kind) {
    case ValueKind::Number:
        if (const auto n = wholeNumber(value))
            return QString::number(*n);
        break;
    case ValueKind::Amount:
        if (const auto amount = exactAmount(value))
            return QString::number(wholeEuros(*amount, m_rounding));
        break;
    case ValueKind::Date: {
        bool wrong = false;
        return dateOf(value, &wrong).toString("ddMMyyyy");
    }
    default:
        break;
    }
    return cleanText(value);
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
    // A constant has no source, so displayName() shows its text in quotes.
    return {ValueKind::Constant, QString(), text};
}

FieldValue filler() {
    // A filler has no source either; it fills its width with its padding character.
    return {ValueKind::Filler, QString()};
}

FieldValue elements(const QString& source, int codeWidth, int valueWidth) {
    // The element shape is set on the factory's copy, with the source kept for messages.
    return FieldValue(ValueKind::Elements, source).withElementShape(codeWidth, valueWidth);
}

} // namespace field

} // namespace brivalo::files
