#pragma once
// The dump of a Paradox table as CSV (UTF-8, RFC 4180): a line of field names, a line of
// field types in the format's notation ("A20", "D", "$"), then one line per record.
// Values: dates yyyy-mm-dd, times hh:mm:ss (with .zzz when there are milliseconds),
// timestamps "yyyy-mm-dd hh:mm:ss", numbers with a point and the shortest digits that
// read back the same double, logical true/false, binary values in hexadecimal, empty
// fields empty. Lines end with CR LF.

#include <QByteArray>

#include <functional>

namespace brivalo::paradox {

class ParadoxTable;

class CsvDump {
public:
    /// Writes the dump through `out` in pieces. Throws ParadoxError like the reader.
    static void write(const ParadoxTable& table, const std::function<void(const QByteArray&)>& out);
    /// A field quoted when it holds a comma, a quote, CR or LF.
    static QByteArray quoted(const QByteArray& value);
    /// A double with a point and the shortest digits that read back the same value.
    static QByteArray number(double value);
};

} // namespace brivalo::paradox
