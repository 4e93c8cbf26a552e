#pragma once
// The operations of the environment's in-memory parameter store (MemTabX): entries are
// added or replaced by section, name and user, and read or changed by name alone.

#include "environment/MemTabX.h"

namespace brivalo::environment {

class ParameterStore {
public:
    MemTabX& table() { return m_table; }
    const MemTabX& table() const { return m_table; }

    /// Adds the entry, or replaces the values of the one with this section, name and user.
    /// Values come as text, the way the windows pass them ("" for none).
    void Inserisci(const QString& tipo, const QString& nome, const QString& numero, const QString& testo,
                   const QString& data, const QString& memo, const QString& livello1, const QString& livello2,
                   const QString& utente);
    QString GetV(const QString& name) const;
    QString GetM(const QString& name) const;
    bool SetV(const QString& name, const QString& value);
    bool SetM(const QString& name, const QString& value);

    /// A whole number written as text, or nothing.
    static std::optional<qint64> numberOf(const QString& text);

private:
    MemTabX m_table;
};

} // namespace brivalo::environment
