#pragma once
// The input scripts of the windows in the user database's TABSCRIPT (written once, or again
// when forced or empty), and the registration of an opened window in the host's function
// log (TOLVELOGFUNZ).

#include "environment/Connections.h"

namespace brivalo::environment {

class ScriptTable {
public:
    ScriptTable(Connections& connections, const EnvironmentGuard& guard)
        : m_connections(connections), m_guard(guard) {}

    void IniScriptForm(const QString& project, const QString& scriptForm, int context, const QString& user,
                       const QString& script, const QString& force);
    /// Writes the window handle into the host's function log row of the slot; false on any failure.
    bool ScritturaHandleDiApertura(qint64 windowSlot, qint64 handle);

private:
    Connections& m_connections;
    const EnvironmentGuard& m_guard;
};

} // namespace brivalo::environment
