#pragma once
// The lock of a query (TBloccaQForm): a lock row ("QUERY BLOCCATA", Mostra 7) that fixes
// the structure (shown columns, joined tables) while conditions can still change. A lock
// with a key keeps the key in the row's condition, scrambled (a digest written in hex, so it
// can never read as a condition of its own); removing it asks for the key.

#include "query_tool/QueryDefinition.h"

namespace brivalo::query_tool {

class QueryLock {
public:
    enum class State { Unlocked, Locked, LockedWithKey };

    explicit QueryLock(QueryDefinition& definition);

    /// The state the dialog opens with.
    State initialState() const { return m_initial; }
    /// "&Accetta chiave": the answer to show (an error, "Nuova chiave corretta", or empty when
    /// the key of a locked query matched). A matched or new key is remembered.
    QString acceptKey(const QString& key);
    bool keyAccepted() const { return m_accepted; }
    /// Whether the key box should turn read-only (the stored key was given).
    bool existingKeyMatched() const { return m_matched; }

    /// "OK": applies the chosen state; returns the refusal, empty when applied.
    QString apply(bool locked, bool withKey);

    static QString scramble(const QString& key);

private:
    void removeLockRows();

    QueryDefinition& m_definition;
    State m_initial;
    QString m_storedKey;
    QString m_newKey;
    bool m_accepted = false;
    bool m_matched = false;
};

} // namespace brivalo::query_tool
