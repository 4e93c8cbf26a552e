#include "platform/paradox/ValueEncoder.h"

#include "platform/paradox/FieldCodec.h"
#include "platform/text/Decimal.h"

#include <QDateTime>

#include <cmath>

namespace brivalo::paradox {

using namespace codec;

bool encodeCp1252(QStringView text, QByteArray& out) {
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = unicodeToCp1252(text[i].unicode());
        if (b < 0)
            return false;
        out[i] = char(b);
    }
    return true;
}

namespace {

bool integerOf(const QVariant& v, qint64& out) {
    bool ok = false;
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
        out = ok ? qint64(d) : 0;
        return ok;
    }
    case QMetaType::Bool:
        return false;
    default:
        out = v.toLongLong(&ok);
        return ok;
    }
}

bool doubleOf(const QVariant& v, double& out) {
    if (v.metaType() == QMetaType::fromType<text::Decimal>()) {
        out = v.value<text::Decimal>().toDouble();
        return true;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return false;
    bool ok = false;
    out = v.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

bool encodeValue(const Field& f, const QVariant& v, char* out, QString& problem) {
    const int n = f.length();
    std::memset(out, 0, size_t(n));
    if (!v.isValid() || v.isNull())
        return true;
    auto reject = [&](const QString& why) {
        problem = QString("campo %1 (%2): %3").arg(f.name, f.notation(), why);
        return false;
    };
    switch (f.type) {
    case FieldType::Alpha: {
        if (v.metaType().id() == QMetaType::QByteArray || v.metaType().id() == QMetaType::QVariantList)
            return reject("valore non testuale");
        QByteArray bytes;
        if (!encodeCp1252(v.toString(), bytes))
            return reject("carattere non rappresentabile in Windows-1252");
        if (bytes.contains('\0'))
            return reject("carattere nullo nel testo");
        if (bytes.size() > f.size)
            return reject(QString("testo di %1 caratteri oltre la lunghezza").arg(bytes.size()));
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        return true;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoIncrement: {
        qint64 value = 0;
        const qint64 limit = f.type == FieldType::Short ? 32767 : 2147483647;
        if (!integerOf(v, value))
            return reject("valore non intero");
        if (value < -limit || value > limit)
            return reject(QString("%1 fuori intervallo").arg(value));
        encodeInt(out, n, value);
        return true;
    }
    case FieldType::Number:
    case FieldType::Currency: {
        double value = 0;
        if (!doubleOf(v, value))
            return reject("valore non numerico");
        encodeDouble(out, value);
        return true;
    }
    case FieldType::Date: {
        const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        if (v.metaType().id() != QMetaType::QDate && v.metaType().id() != QMetaType::QDateTime)
            return reject("valore non di tipo data");
        if (!d.isValid() || d.year() < 1 || d.year() > 9999)
            return reject("data fuori dagli anni 1..9999");
        encodeInt(out, 4, daysOfDate(d));
        return true;
    }
    case FieldType::Time: {
        if (v.metaType().id() != QMetaType::QTime || !v.toTime().isValid())
            return reject("valore non di tipo ora");
        encodeInt(out, 4, v.toTime().msecsSinceStartOfDay());
        return true;
    }
    case FieldType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        if (v.metaType().id() != QMetaType::QDateTime || !dt.isValid() || dt.date().year() < 1 ||
            dt.date().year() > 9999)
            return reject("valore non di tipo data e ora negli anni 1..9999");
        encodeDouble(out, double(daysOfDate(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay()));
        return true;
    }
    case FieldType::Logical: {
        if (v.metaType().id() != QMetaType::Bool)
            return reject("valore non logico");
        out[0] = char(v.toBool() ? 0x81 : 0x80);
        return true;
    }
    case FieldType::Bcd: {
        QString text;
        if (v.metaType() == QMetaType::fromType<text::Decimal>())
            text = v.value<text::Decimal>().toString();
        else if (v.metaType().id() == QMetaType::Double)
            text = text::Decimal::fromDouble(v.toDouble()).toString();
        else if (qint64 i = 0; integerOf(v, i))
            text = QString::number(i);
        else
            text = v.toString();
        if (!encodeBcd(out, text, f.size))
            return reject(QString("%1 non rappresentabile con %2 decimali").arg(text).arg(f.size));
        return true;
    }
    case FieldType::Bytes: {
        if (v.metaType().id() != QMetaType::QByteArray)
            return reject("valore non binario");
        const QByteArray bytes = v.toByteArray();
        if (bytes.size() > n)
            return reject(QString("%1 byte oltre la lunghezza").arg(bytes.size()));
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        return true;
    }
    default:
        return reject("campo memo o blob: si scrive con RecordBuilder");
    }
}

} // namespace brivalo::paradox
