#pragma once
// Encodes a value of the convenient form (QString, integers, double, bool, QDate, QTime,
// QDateTime, Decimal, QByteArray) into the stored bytes of a field that is not a memo or
// blob. Used to write records and to turn search keys into bytes.

#include "platform/paradox/Field.h"

#include <QString>
#include <QVariant>

namespace brivalo::paradox {

/// Writes field.length() bytes at `out`: zeros for an invalid QVariant (empty) or an empty
/// text, otherwise the value. Returns false with the reason in `problem` when the value
/// does not fit the field (too long, out of range, wrong kind, a character that Windows-1252
/// has not).
bool encodeValue(const Field& field, const QVariant& value, char* out, QString& problem);

/// Encodes text into Windows-1252 bytes; false when a character has no byte.
bool encodeCp1252(QStringView text, QByteArray& out);

} // namespace brivalo::paradox
