#include "platform/files/RecordLayout.h"

#include "platform/files/FileError.h"

#include <QSet>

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

QString RecordLayout::build(const FieldValues& values, const QString& fileName) const {
    QString record;
    record.reserve(m_length);
    for (const RecordField& f : m_fields) {
        const FieldValue& v = f.value;
        QVariant value;
        if (!v.source().isEmpty()) {
            const auto it = values.constFind(v.source());
            if (it == values.constEnd())
                throw FileError::invalidValue(fileName, m_name, v.source(), QString(), "valore mancante");
            value = it.value();
        }
        const Fitted fitted = v.fit(value, f.width);
        if (!fitted.invalid.isEmpty())
            throw FileError::invalidValue(fileName, m_name, v.displayName(), fitted.text, fitted.invalid);
        if (fitted.tooWide)
            throw FileError::valueDoesNotFit(fileName, m_name, v.displayName(), f.position, f.width,
                                             fitted.text);
        record += fitted.text;
    }
    return record;
}

} // namespace brivalo::files
