#include "platform/files/RecordLayout.h"

#include "platform/files/FileError.h"

#include <QSet>
#include <algorithm>
#include <cstring>

namespace brivalo::files {

RecordLayout::RecordLayout(QString name, QList<RecordField> fields)
    : m_name(std::move(name)), m_fields(std::move(fields)) {
    auto wrong = [&](const RecordField& f, const QString& why) {
        return FileError::invalidLayout(
            m_name,
            QString("campo %1 in posizione %2: %3").arg(f.value.displayName()).arg(f.position).arg(why));
    };
    if (m_fields.isEmpty())
        throw FileError::invalidLayout(m_name, "nessun campo");
    QSet<QString> sources;
    int next = 1;
    int elementAreas = 0;
    for (const RecordField& f : m_fields) {
        if (f.width <= 0)
            throw wrong(f, QString("larghezza %1").arg(f.width));
        if (f.position != next)
            throw wrong(f, QString("il campo precedente finisce in posizione %1").arg(next - 1));
        next += f.width;
        const FieldValue& v = f.value;
        switch (v.kind()) {
        case ValueKind::Constant:
            if (v.constantText().size() != f.width)
                throw wrong(
                    f, QString("costante di %1 caratteri in %2").arg(v.constantText().size()).arg(f.width));
            break;
        case ValueKind::Date:
            if (f.width != 8)
                throw wrong(f, QString("data di %1 caratteri invece di 8").arg(f.width));
            break;
        case ValueKind::Elements:
            ++elementAreas;
            if (v.elementCodeWidth() <= 0 || v.elementValueWidth() <= 0 || f.width % v.elementWidth() != 0)
                throw wrong(f, QString("%1 caratteri non sono un numero intero di elementi di %2")
                                   .arg(f.width)
                                   .arg(v.elementWidth()));
            break;
        default:
            break;
        }
        if (v.kind() != ValueKind::Constant && v.kind() != ValueKind::Filler) {
            if (v.source().isEmpty())
                throw wrong(f, "valore senza nome");
            if (sources.contains(v.source()))
                throw wrong(f, "nome del valore ripetuto");
            sources.insert(v.source());
        }
    }
    if (elementAreas > 1)
        throw FileError::invalidLayout(m_name, "più di un'area di elementi");
    m_length = next - 1;
}

const RecordField* RecordLayout::elementArea() const {
    for (const RecordField& f : m_fields)
        if (f.value.kind() == ValueKind::Elements)
            return &f;
    return nullptr;
}

RecordLayout RecordLayout::replacing(const RecordField& field, const QString& name) const {
    QList<RecordField> fields = m_fields;
    for (RecordField& f : fields)
        if (f.position == field.position && f.width == field.width) {
            f = field;
            return RecordLayout(name.isEmpty() ? m_name : name, fields);
        }
    throw FileError::invalidLayout(
        m_name, QString("nessun campo in posizione %1 di %2 caratteri").arg(field.position).arg(field.width));
}

QVariant RecordLayout::valueOf(const RecordField& field, const FieldValues& values,
                               const QString& fileName) const {
    const QString& source = field.value.source();
    if (source.isEmpty())
        return {};
    const auto it = values.constFind(source);
    if (it == values.constEnd())
        throw FileError::invalidValue(fileName, m_name, source, QString(), "valore mancante");
    return it.value();
}

void RecordLayout::refuse(const RecordField& field, const Fitted& fitted, const QString& fileName) const {
    const FieldValue& v = field.value;
    if (!fitted.invalid.isEmpty())
        throw FileError::invalidValue(fileName, m_name, v.displayName(), fitted.text, fitted.invalid);
    throw FileError::valueDoesNotFit(fileName, m_name, v.displayName(), field.position, field.width,
                                     fitted.text);
}

QString RecordLayout::build(const FieldValues& values, const QString& fileName) const {
    QString record;
    record.reserve(m_length);
    for (const RecordField& f : m_fields) {
        const Fitted fitted = f.value.fit(valueOf(f, values, fileName), f.width);
        if (!fitted.invalid.isEmpty() || fitted.tooWide)
            refuse(f, fitted, fileName);
        record += fitted.text;
    }
    return record;
}

qsizetype RecordLayout::encode(const FieldValues& values, const QString& fileName, bool upperCase, char* out,
                               std::optional<QByteArrayView> elementArea) const {
    char* next = out;
    for (const RecordField& f : m_fields) {
        if (elementArea && f.value.kind() == ValueKind::Elements) {
            const qsizetype size = std::min(elementArea->size(), qsizetype(f.width));
            if (elementArea->data() != next) // not already built in place
                std::memcpy(next, elementArea->data(), size_t(size));
            std::memset(next + size, ' ', size_t(f.width - size));
            next += f.width;
            continue;
        }
        const QVariant value = valueOf(f, values, fileName);
        const FittedBytes fitted = f.value.fitBytes(value, f.width, next, upperCase);
        if (!fitted.fitted())
            refuse(f, f.value.fit(value, f.width), fileName);
        next += fitted.size;
    }
    return next - out;
}

} // namespace brivalo::files
