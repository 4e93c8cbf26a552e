#include "CsvDump.h"

#include "platform/paradox/ParadoxTable.h"

#include <charconv>
#include <cmath>

namespace brivalo::paradox {

namespace {

QByteArray datePart(const QDate& d) {
    return QString("%1-%2-%3")
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .toLatin1();
}

QByteArray timePart(const QTime& t) {
    return t.toString(t.msec() ? "hh:mm:ss.zzz" : "hh:mm:ss").toLatin1();
}

QByteArray format(const RecordView& r, int field, QString& text, QByteArray& bytes) {
    if (r.isNull(field))
        return {};
    switch (r.schema().field(field).type) {
    case FieldType::Alpha:
    case FieldType::Memo:
    case FieldType::Bcd:
        r.readText(field, text);
        return text.toUtf8();
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement:
        return QByteArray::number(r.toInt(field));
    case FieldType::Number:
    case FieldType::Currency:
        return CsvDump::number(r.toDouble(field));
    case FieldType::Date:
        return datePart(r.toDate(field));
    case FieldType::Time:
        return timePart(r.toTime(field));
    case FieldType::Timestamp: {
        const QDateTime dt = r.toDateTime(field);
        return datePart(dt.date()) + ' ' + timePart(dt.time());
    }
    case FieldType::Logical:
        return r.toBool(field) ? "true" : "false";
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Bytes:
        r.readBytes(field, bytes);
        return bytes.toHex();
    }
    return {};
}

} // namespace

QByteArray CsvDump::quoted(const QByteArray& value) {
    if (!value.contains(',') && !value.contains('"') && !value.contains('\r') && !value.contains('\n'))
        return value;
    QByteArray q = value;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QByteArray CsvDump::number(double value) {
    char buffer[512];
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e16);
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                fixed ? std::chars_format::fixed : std::chars_format::general);
    return QByteArray(buffer, result.ptr - buffer);
}

void CsvDump::write(const ParadoxTable& table, const std::function<void(const QByteArray&)>& out) {
    QByteArray names, types;
    for (int i = 0; i < table.fields().size(); ++i) {
        names += (i ? "," : "") + quoted(table.fields()[i].name.toUtf8());
        types += (i ? "," : "") + quoted(table.fields()[i].notation().toUtf8());
    }
    out(names + "\r\n" + types + "\r\n");
    QString text;
    QByteArray bytes;
    QByteArray line;
    RecordCursor cursor(table);
    while (cursor.next()) {
        line.clear();
        for (int i = 0; i < cursor.record().fieldCount(); ++i) {
            if (i)
                line += ',';
            line += quoted(format(cursor.record(), i, text, bytes));
        }
        line += "\r\n";
        out(line);
    }
}

} // namespace brivalo::paradox
