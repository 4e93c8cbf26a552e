/*
 * Manages the lock row of a query. The constructor reads the first lock row to fix the initial
 * state and the stored digest. acceptKey must precede apply whenever a key is involved: it checks
 * a key against the stored digest or remembers it as the new one. apply then removes every lock
 * row and, for a locked state, appends exactly one.
 */
#include "query_tool/QueryLock.h"

#include "query_tool/QueryToolTexts.h"

#include <QCryptographicHash>

namespace brivalo::query_tool {

QueryLock::QueryLock(QueryDefinition& definition) : m_definition(definition), m_initial(State::Unlocked) {
    const int lock = definition.TabIntTmp().nextLock(0);
    if (lock >= 0) {
        m_storedKey = definition.TabIntTmp().at(lock).Condizione;
        // A lock row with an empty condition is a lock without a key.
        m_initial = m_storedKey.isEmpty() ? State::Locked : State::LockedWithKey;
    }
}

QString QueryLock::scramble(const QString& key) {
    // The result is the SHA-256 digest of the prefixed key's UTF-8 bytes, written as 64 upper-case
    // hex digits.
    return QString::fromLatin1(
        QCryptographicHash::hash(("brivalo-query:" + key).toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .toUpper());
}

QString QueryLock::acceptKey(const QString& key) {
    if (key.isEmpty())
        return texts::kKeyMissing;
    if (key.size() != 6)
        return texts::kKeyLength;
    // A key of one repeated character, such as "AAAAAA", is refused.
    if (key.count(key.at(0)) == key.size())
        return texts::kKeyAllSame;
    if (m_initial == State::LockedWithKey) {
        // On a match the answer is empty and the key is marked matched, which apply needs before
        // it will leave a keyed lock.
        if (scramble(key) != m_storedKey)
            return texts::kKeyWrong;
        m_accepted = m_matched = true;
        return {};
    }
    m_newKey = key;
    m_accepted = true;
    return texts::kKeyAccepted;
}

void QueryLock::removeLockRows() {
    std::vector<FieldRow> kept;
    for (const FieldRow& r : m_definition.TabIntTmp().rows())
        if (r.Mostra != mostra::Lock)
            kept.push_back(r);
    m_definition.TabIntTmp().setRows(std::move(kept));
}

QString QueryLock::apply(bool locked, bool withKey) {
    const State wanted = !locked ? State::Unlocked : withKey ? State::LockedWithKey : State::Locked;
    // Choosing the state the dialog opened with changes nothing, so no key is needed.
    if (wanted == m_initial)
        return {};
    // A keyed lock can be changed only after its stored key was given.
    if (m_initial == State::LockedWithKey && !m_matched)
        return texts::kKeyNotValid;
    if (wanted == State::LockedWithKey && m_newKey.isEmpty())
        return texts::kKeyNotValid;
    // All old lock rows go first, so the table ends with at most one.
    removeLockRows();
    if (wanted == State::Unlocked) {
        m_definition.setLocked(false);
        return {};
    }
    m_definition.TabIntTmp().append(texts::kLockRowName, mostra::Lock,
                                    wanted == State::LockedWithKey ? scramble(m_newKey) : QString());
    m_definition.setLocked(true);
    return {};
}

} // namespace brivalo::query_tool
