/*
 * Writes and reads the grid's print parameter block as tagged text. toText joins the fixed
 * elements in order and, when there are SQL parameters, adds one typed <P> element per value.
 * parse finds the same elements by plain text search, reading the SQL first and everything else
 * only after it. A missing element, unknown type, unreadable value or stray text between
 * parameters makes parse return nothing instead of a partial block.
 */
#include "platform/print/ParameterBlock.h"

#include "platform/text/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace brivalo::print {
namespace {

// '&' is replaced first, so the '&' of the entities added for '<' and '>' is not escaped a second
// time.
QString escaped(QString value) {
    return value.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

// The reverse of escaped's order: "&amp;" goes last, so "&amp;lt;" (an escaped "&lt;") gives
// "&lt;" back and not "<".
QString unescaped(QString value) {
    return value.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
}

QString element(const QString& tag, const QString& content) {
    return "<" + tag + ">" + content + "</" + tag + ">";
}

/// The text between <tag> and the first </tag> after it.
std::optional<QString> between(const QString& text, const QString& tag) {
    const QString open = "<" + tag + ">";
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype from = start + open.size();
    // The closing tag is searched only after the opening one; a missing tag of either kind gives
    // nothing.
    const qsizetype end = text.indexOf("</" + tag + ">", from);
    if (end < 0)
        return std::nullopt;
    return text.mid(from, end - from);
}

QString parameterElement(const QVariant& value) {
    QString kind;
    QString text;
    if (!value.isValid() || value.isNull()) {
        kind = "nullo";
    } else if (value.metaType() == QMetaType::fromType<text::Decimal>()) {
        kind = "numero";
        text = value.value<text::Decimal>().toString();
    } else {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            kind = "intero";
            text = QString::number(value.toLongLong());
            break;
        case QMetaType::Double:
            kind = "numero";
            // A double is written as a Decimal's text under "numero", so parse gives it back as a
            // Decimal, not as a double.
            text = text::Decimal::fromDouble(value.toDouble()).toString();
            break;
        case QMetaType::QDate:
            kind = "data";
            text = value.toDate().toString(Qt::ISODate);
            break;
        case QMetaType::QDateTime:
            kind = "dataora";
            text = value.toDateTime().toString(Qt::ISODateWithMs);
            break;
        default:
            kind = "testo";
            text = value.toString();
            break;
        }
    }
    // Escaping keeps '<' out of the value, and the reader's pattern relies on that to find where
    // each value ends.
    return "<P tipo=\"" + kind + "\">" + escaped(text) + "</P>";
}

// An unknown kind, or a text its kind cannot read ("intero" with "12a"), gives nothing, and parse
// then rejects the whole block.
std::optional<QVariant> parameterValue(const QString& kind, const QString& text) {
    if (kind == "nullo")
        return QVariant();
    if (kind == "testo")
        return QVariant(text);
    if (kind == "intero") {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (kind == "numero") {
        const auto d = text::Decimal::parse(text);
        return d ? std::optional<QVariant>(QVariant::fromValue(*d)) : std::nullopt;
    }
    if (kind == "data") {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    if (kind == "dataora") {
        const QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
        return d.isValid() ? std::optional<QVariant>(QVariant(d)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

QString ParameterBlock::toText() const {
    QString text =
        "<KVRForm>" + element("SQLStampa", sql) + element("NomeReport", reportPath) +
        element("TitoloStampa", title) +
        (mode == Mode::Preview ? element("AnteprimaDiretta", "1") : element("EditaReportDiretto", "1"));
    if (!sqlParameters.isEmpty()) {
        QString values;
        for (const QVariant& value : sqlParameters)
            values += parameterElement(value);
        text += element("ParametriSQL", values);
    }
    return text + "</KVRForm>";
}

std::optional<ParameterBlock> ParameterBlock::parse(const QString& text) {
    const std::optional<QString> body = between(text, "KVRForm");
    if (!body)
        return std::nullopt;
    const auto sql = between(*body, "SQLStampa");
    if (!sql)
        return std::nullopt;
    // Everything else comes after the SQL, so nothing in the SQL's text is read as a tag.
    const QString rest = body->mid(body->indexOf("</SQLStampa>") + 12);
    const auto report = between(rest, "NomeReport");
    const auto title = between(rest, "TitoloStampa");
    if (!report || !title)
        return std::nullopt;
    ParameterBlock block;
    block.sql = *sql;
    block.reportPath = *report;
    block.title = *title;
    // The designer tag is checked first; a block with neither tag set to "1" is refused.
    if (between(rest, "EditaReportDiretto").value_or(QString()) == "1")
        block.mode = Mode::Designer;
    else if (between(rest, "AnteprimaDiretta").value_or(QString()) == "1")
        block.mode = Mode::Preview;
    else
        return std::nullopt;
    if (const auto values = between(rest, "ParametriSQL")) {
        static const QRegularExpression one("<P tipo=\"([a-z]+)\">([^<]*)</P>");
        qsizetype consumed = 0;
        // consumed is where the previous match ended. Each match must start exactly there and the
        // last must reach the end, so "<P tipo="intero">5</P>x" is refused for its trailing x.
        for (auto it = one.globalMatch(*values); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedStart() != consumed)
                return std::nullopt;
            const auto value = parameterValue(m.captured(1), unescaped(m.captured(2)));
            if (!value)
                return std::nullopt;
            block.sqlParameters << *value;
            consumed = m.capturedEnd();
        }
        if (consumed != values->size())
            return std::nullopt;
    }
    return block;
}

} // namespace brivalo::print
