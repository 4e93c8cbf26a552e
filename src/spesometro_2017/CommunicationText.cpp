/*
 * Cleans values for the ";"-separated files: withoutSeparator drops each ";" and files::oneLine
 * turns line breaks into blanks, always as the last step.
 */
#include "spesometro_2017/CommunicationText.h"

#include "platform/files/CsvWriter.h"

namespace brivalo::spesometro2017 {
namespace {

QString withoutSeparator(const QString& value) {
    QString text = value;
    text.remove(';');
    return text;
}

} // namespace

QString fieldText(const QString& value) {
    return files::oneLine(withoutSeparator(value));
}

QString fieldName(const QString& value, int length) {
    return files::oneLine(withoutSeparator(value).left(length));
}

QString fieldDocumentNumber(const QString& value) {
    // Example: "fe 12;a" becomes "FE 12;A", then "F_ 12;A", then "F_ 12A".
    return fieldText(value.toUpper().replace('E', '_'));
}

} // namespace brivalo::spesometro2017
