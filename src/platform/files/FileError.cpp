/*
 * Builds the writers' one error type. Each factory fills the Italian text for the user and a
 * technical detail for the log. The constructor also joins the two into the std::runtime_error
 * text, so what() alone carries both.
 */
#include "platform/files/FileError.h"

namespace brivalo::files {

// The what() text is the user message alone when the detail is empty, else "message (detail)".
FileError::FileError(Kind kind, const QString& fileName, const QString& userMessage, const QString& detail)
    : std::runtime_error((userMessage + (detail.isEmpty() ? QString() : " (" + detail + ")")).toStdString()),
      m_kind(kind), m_fileName(fileName), m_userMessage(userMessage), m_detail(detail) {}

FileError FileError::cannotCreate(const QString& path, const QString& systemText) {
    return {Kind::CannotCreate, path,
            QString("Errore durante la creazione (o sovrascrittura) del file \n\"%1\"\n\n%2")
                .arg(path, systemText),
            QString("creazione di %1: %2").arg(path, systemText)};
}

FileError FileError::writeFailed(const QString& fileName, const QString& detail) {
    return {Kind::WriteFailed, fileName,
            QString("Errore durante la scrittura del file \"%1\": il file non è stato creato né modificato")
                .arg(fileName),
            detail};
}

FileError FileError::valueDoesNotFit(const QString& fileName, const QString& record, const QString& field,
                                     int position, int width, const QString& value) {
    // Each chained arg() fills the lowest-numbered marker still left, so width goes to %4, record
    // to %5 and position to %6. The detail gives the value's length in characters rather than the
    // value itself.
    return {
        Kind::ValueDoesNotFit, fileName,
        QString("Impossibile scrivere il file \"%1\": il valore \"%2\" del campo %3 supera i %4 caratteri "
                "previsti (record %5, posizione %6)")
            .arg(fileName, value, field)
            .arg(width)
            .arg(record)
            .arg(position),
        QString("%1: campo %2 in posizione %3, larghezza %4, valore di %5 caratteri")
            .arg(record, field)
            .arg(position)
            .arg(width)
            .arg(value.size())};
}

FileError FileError::invalidValue(const QString& fileName, const QString& record, const QString& field,
                                  const QString& value, const QString& why) {
    return {Kind::InvalidValue, fileName,
            QString("Impossibile scrivere il file \"%1\": il valore \"%2\" del campo %3 non è valido (%4)")
                .arg(fileName, value, field, why),
            QString("%1: campo %2, %3").arg(record, field, why)};
}

FileError FileError::invalidLayout(const QString& record, const QString& detail) {
    // The file name is left empty, since a layout fault belongs to no file.
    return {Kind::InvalidLayout, QString(), QString("Tracciato del record %1 non valido").arg(record),
            detail};
}

} // namespace brivalo::files
