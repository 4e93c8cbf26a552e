#pragma once
// The environment's in-memory parameter store: named entries that a window reads and
// writes at run time. Lookups go by name alone (case-sensitive, whole text) and find
// the first entry in the store's order.

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace brivalo::environment {

struct ParameterEntry {
    qint64 codice = 0; // row identity, increasing
    QString tipo;      // section ("QND", "TBX", "AUX", "LST", "Var"), at most 10 characters
    QString nome;      // at most 64 characters
    std::optional<qint64> numero;
    QString testo; // at most 128 characters
    QDate data;
    QString memo; // unbounded
    std::optional<qint16> livello1;
    std::optional<qint16> livello2;
    std::optional<qint16> utente;
};

class MemTabX {
public:
    static constexpr int kTipoLength = 10;
    static constexpr int kNomeLength = 64;
    static constexpr int kTestoLength = 128;

    /// The first entry with this name, or nullptr.
    ParameterEntry* find(const QString& nome);
    const ParameterEntry* find(const QString& nome) const;
    /// The first entry with this section and name, or nullptr.
    ParameterEntry* findInSection(const QString& tipo, const QString& nome);
    /// The entry with this section, name and user, or nullptr.
    ParameterEntry* find(const QString& tipo, const QString& nome, std::optional<qint16> utente);
    /// Appends an entry, cutting the text fields to their sizes; returns it.
    ParameterEntry& append(ParameterEntry entry);
    /// Cuts the text fields of an entry to their sizes (what posting a row does).
    static void fitToFields(ParameterEntry& entry);

    const std::vector<ParameterEntry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    std::vector<ParameterEntry> m_entries;
    qint64 m_nextCodice = 1;
};

} // namespace brivalo::environment
