#include "platform/paradox/ParadoxError.h"

namespace brivalo::paradox {

ParadoxError::ParadoxError(Kind kind, const QString& table, const QString& userMessage, const QString& detail)
    : std::runtime_error((userMessage + (detail.isEmpty() ? QString() : " (" + detail + ")")).toStdString()),
      m_kind(kind), m_table(table), m_userMessage(userMessage), m_detail(detail) {}

ParadoxError ParadoxError::damaged(const QString& table, const QString& detail) {
    return {Kind::Damaged, table, QString("La tabella %1 è danneggiata o non leggibile").arg(table), detail};
}

ParadoxError ParadoxError::missing(const QString& table, const QString& folder) {
    return {Kind::Missing, table,
            QString("La tabella %1 non è stata trovata nella cartella %2").arg(table, folder),
            QString("file %1 assente in %2").arg(table, folder)};
}

ParadoxError ParadoxError::locked(const QString& table, const QString& detail) {
    return {Kind::Locked, table,
            QString("La tabella %1 è in uso da un'altra applicazione: chiudere tutte le applicazioni Tolvena "
                    "e riprovare")
                .arg(table),
            detail};
}

ParadoxError ParadoxError::writeFailed(const QString& table, const QString& detail) {
    return {Kind::WriteFailed, table, QString("Impossibile scrivere la tabella %1").arg(table), detail};
}

ParadoxError ParadoxError::invalidRequest(const QString& table, const QString& userMessage,
                                          const QString& detail) {
    return {Kind::InvalidRequest, table, userMessage, detail};
}

} // namespace brivalo::paradox
