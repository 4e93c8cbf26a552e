/*
 * Keeps the host's Paradox CODIVA table aligned with the archive and reads the host's VAT types.
 * Each change opens a TableEditor on the table, makes all its edits and commits once at the end,
 * so an exception thrown on the way leaves before the commit. Archive values pass through
 * hostValue, which turns each one into the type of its host field or throws a ParadoxError naming
 * the field and the value. The VAT types are read by a plain scan, and a ParadoxError there gives
 * an empty list instead of an exception.
 */
#include "archive_forms/HostVatCodes.h"

#include "archive/SourceFields.h"
#include "archive/SourceLayouts.h"
#include "archive/tables/AcquiredTables.h"
#include "archive/tables/VatCodeTables.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableEditor.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "platform/text/HostPath.h"
#include "platform/text/SqlConventions.h"

namespace brivalo::archive_forms {
namespace {

using paradox::Field;
using paradox::FieldType;
using paradox::ParadoxError;

constexpr QChar kAcute(0x00B4);

// A number as text, with the host's decimal comma or a point.
std::optional<double> numberOf(const QVariant& value) {
    // A Decimal is converted directly. Anything else is read as text with the comma turned into a
    // point and trimmed, so "22,5" gives 22.5 and "abc" gives no value.
    if (value.userType() == qMetaTypeId<text::Decimal>())
        return value.value<text::Decimal>().toDouble();
    bool ok = false;
    const double d = text::commaToPoint(text::valueToText(value)).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// An archive value in the form the host field takes; an invalid QVariant empties the field.
QVariant hostValue(const Field& field, const QString& column, const QVariant& value) {
    // Invalid, null and empty-text values all become an invalid QVariant, so an empty archive
    // value clears the host field instead of being refused.
    if (!value.isValid() || value.isNull() || text::valueToText(value).isEmpty())
        return {};
    // The lambda is typed to return QVariant, though it always throws, so that it can stand in the
    // conditional expressions below.
    auto refuse = [&]() -> QVariant {
        throw ParadoxError::invalidRequest(
            HostVatCodes::tableName(),
            QString("Il valore del campo %1 non può essere scritto nella tabella %2")
                .arg(field.name, HostVatCodes::tableName()),
            QString("%1 = \"%2\"").arg(column, text::valueToText(value)));
    };
    switch (field.type) {
    case FieldType::Alpha:
    case FieldType::Memo: {
        QString textValue = text::valueToText(value);
        const archive::ColumnDefinition* definition = archive::codivaTable().column(column);
        // Only columns that the CODIVA definition marks TextAcute get "´" turned back into "'". A
        // column unknown to the definition is written as read.
        if (definition && definition->kind == archive::ValueKind::TextAcute)
            textValue.replace(kAcute, QChar('\''));
        return textValue;
    }
    case FieldType::Short:
    case FieldType::Long: {
        const std::optional<double> n = numberOf(value);
        // Integer fields take only whole numbers. "10,0" gives 10, while "10,5" is refused because
        // 10.5 differs from its truncation, 10.
        if (!n || *n != double(qint64(*n)))
            return refuse();
        return int(*n);
    }
    case FieldType::Number:
    case FieldType::Currency: {
        const std::optional<double> n = numberOf(value);
        return n ? QVariant(*n) : refuse();
    }
    case FieldType::Bcd: {
        const auto d = text::Decimal::parse(text::commaToPoint(text::valueToText(value)));
        return d ? QVariant::fromValue(*d) : refuse();
    }
    case FieldType::Date: {
        const QDate d =
            value.typeId() == QMetaType::QDate ? value.toDate() : text::textToDate(value.toString());
        return d.isValid() ? QVariant(d) : refuse();
    }
    case FieldType::Logical: {
        const QString t = text::valueToText(value);
        // "1" and "true" in any case give true; every other non-empty text gives false, never an
        // error.
        return QVariant(t == "1" || t.compare("true", Qt::CaseInsensitive) == 0);
    }
    default:
        return refuse();
    }
}

QVariant keyOf(const Field& keyField, const QString& code) {
    // The code must fit the key field's type; a code that does not raises a ParadoxError instead
    // of reaching the editor.
    const std::optional<QVariant> key = archive::paradoxKeyValue(keyField, code);
    if (!key)
        throw ParadoxError::invalidRequest(HostVatCodes::tableName(),
                                           QString("Il codice %1 non può essere una chiave della tabella %2")
                                               .arg(code, HostVatCodes::tableName()));
    return *key;
}

} // namespace

HostVatCodes::HostVatCodes(const QString& workingFolder)
    : m_folder(text::withTrailingBackslash(workingFolder) + archive::codivaSource().folder) {}

void HostVatCodes::check() const {
    // The callback returns true for each record so that the whole table is read; only reading
    // errors, thrown as ParadoxError, make the check fail.
    paradox::ParadoxTable::open(m_folder, tableName()).scan([](const paradox::RecordView&) { return true; });
}

QStringList HostVatCodes::missingFields() const {
    const paradox::ParadoxTable table = paradox::ParadoxTable::open(m_folder, tableName());
    QStringList missing;
    for (const QString& name : archive::hostVatCodeFields())
        if (table.fieldIndex(name) < 0)
            missing << name;
    return missing;
}

QStringList HostVatCodes::addFields(const QList<QPair<QString, QString>>& natures) {
    paradox::TableEditor editor = paradox::TableEditor::open(m_folder, tableName());
    // The two fields are added before any update, so the nature column already exists when the
    // rows below are written.
    for (const Field& field : {archive::hostExclusionField(), archive::hostNatureField()})
        if (!editor.hasField(field.name))
            editor.addField(field);
    QStringList missingCodes;
    const Field& keyField = editor.schema().field(0);
    for (const auto& [code, nature] : natures) {
        // The key is built for the first schema field. A code that cannot become a key, or whose
        // row the update does not find, is collected and the loop goes on.
        const std::optional<QVariant> key = archive::paradoxKeyValue(keyField, code);
        if (!key || !editor.updateRecord({*key}, {{archive::hostNatureField().name, nature}}))
            missingCodes << code;
    }
    editor.commit();
    return missingCodes;
}

void HostVatCodes::writeBack(const QString& code, const QVariantMap& archiveRow) {
    paradox::TableEditor editor = paradox::TableEditor::open(m_folder, tableName());
    const paradox::TableSchema& schema = editor.schema();
    if (schema.keyFieldCount() < 1)
        throw ParadoxError::invalidRequest(
            tableName(), QString("La tabella %1 non ha una chiave primaria").arg(tableName()));
    const QVariant key = keyOf(schema.field(0), code);
    QVariantMap values;
    for (int f = 0; f < schema.fieldCount(); ++f) {
        const Field& field = schema.field(f);
        for (auto it = archiveRow.begin(); it != archiveRow.end(); ++it)
            if (it.key().compare(field.name, Qt::CaseInsensitive) == 0 && f >= schema.keyFieldCount())
                values.insert(field.name, hostValue(field, it.key(), it.value()));
    }
    // When no row has the key, the update returns false and the row is appended; only then is the
    // key field added to the values.
    if (!editor.updateRecord({key}, values)) {
        values.insert(schema.field(0).name, key);
        editor.insertRecord(values);
    }
    editor.commit();
}

QList<QPair<QString, QString>> HostVatCodes::vatTypes(const QString& workingFolder) {
    QList<QPair<QString, QString>> types;
    try {
        const archive::SourceTableLayout& layout = archive::tipiivaSource();
        const paradox::ParadoxTable table = paradox::ParadoxTable::open(
            text::withTrailingBackslash(workingFolder) + layout.folder, layout.file);
        const int code = table.requireField(u"Codice");
        const int description = table.requireField(u"Descrizione");
        table.scan([&](const paradox::RecordView& r) {
            types.append({text::valueToText(r.value(code)), text::valueToText(r.value(description))});
            return true;
        });
    } catch (const ParadoxError&) {
        // Rows read before a failure are dropped, so the caller gets either the whole list or
        // nothing.
        types.clear();
    }
    return types;
}

} // namespace brivalo::archive_forms
