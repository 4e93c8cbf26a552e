#include "environment/MemTabX.h"

namespace brivalo::environment {

ParameterEntry* MemTabX::find(const QString& nome) {
    for (ParameterEntry& e : m_entries)
        if (e.nome == nome)
            return &e;
    return nullptr;
}

const ParameterEntry* MemTabX::find(const QString& nome) const {
    return const_cast<MemTabX*>(this)->find(nome);
}

ParameterEntry* MemTabX::findInSection(const QString& tipo, const QString& nome) {
    for (ParameterEntry& e : m_entries)
        if (e.tipo == tipo && e.nome == nome)
            return &e;
    return nullptr;
}

ParameterEntry* MemTabX::find(const QString& tipo, const QString& nome, std::optional<qint16> utente) {
    for (ParameterEntry& e : m_entries)
        if (e.tipo == tipo && e.nome == nome && e.utente == utente)
            return &e;
    return nullptr;
}

void MemTabX::fitToFields(ParameterEntry& entry) {
    entry.tipo.truncate(kTipoLength);
    entry.nome.truncate(kNomeLength);
    entry.testo.truncate(kTestoLength);
}

ParameterEntry& MemTabX::append(ParameterEntry entry) {
    fitToFields(entry);
    entry.codice = m_nextCodice++;
    m_entries.push_back(std::move(entry));
    return m_entries.back();
}

} // namespace brivalo::environment
