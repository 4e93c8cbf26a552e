#include "environment/ParameterStore.h"

#include "platform/text/HostFormat.h"

namespace brivalo::environment {
namespace {

std::optional<qint16> smallNumberOf(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<qint16>(qint16(n)) : std::nullopt;
}

} // namespace

std::optional<qint64> ParameterStore::numberOf(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

void ParameterStore::Inserisci(const QString& tipo, const QString& nome, const QString& numero,
                               const QString& testo, const QString& data, const QString& memo,
                               const QString& livello1, const QString& livello2, const QString& utente) {
    ParameterEntry probe;
    probe.tipo = tipo;
    probe.nome = nome;
    MemTabX::fitToFields(probe);
    ParameterEntry* entry = m_table.find(probe.tipo, probe.nome, smallNumberOf(utente));
    if (!entry) {
        ParameterEntry e;
        e.tipo = tipo;
        e.nome = nome;
        e.utente = smallNumberOf(utente);
        entry = &m_table.append(e);
    }
    entry->numero = numberOf(numero);
    entry->testo = testo;
    entry->data = text::textToDate(data);
    entry->memo = memo;
    entry->livello1 = smallNumberOf(livello1);
    entry->livello2 = smallNumberOf(livello2);
    MemTabX::fitToFields(*entry);
}

QString ParameterStore::GetV(const QString& name) const {
    const ParameterEntry* e = m_table.find(name);
    return e ? e->testo : QString();
}

QString ParameterStore::GetM(const QString& name) const {
    const ParameterEntry* e = m_table.find(name);
    return e ? e->memo : QString();
}

bool ParameterStore::SetV(const QString& name, const QString& value) {
    ParameterEntry* e = m_table.find(name);
    if (!e)
        return false;
    e->testo = value;
    MemTabX::fitToFields(*e);
    return true;
}

bool ParameterStore::SetM(const QString& name, const QString& value) {
    ParameterEntry* e = m_table.find(name);
    if (!e)
        return false;
    e->memo = value;
    return true;
}

} // namespace brivalo::environment
