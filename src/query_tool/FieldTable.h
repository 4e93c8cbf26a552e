#pragma once
// The field table of the query tool (TabIntTmp): one row per column of the main table,
// plus the rows that joined tables, the lock and side-by-side blocks add. Each row has a
// number (Numero), a name (Nome), a kind that is also the show flag (Mostra) and a text
// (Condizione): the user's condition or calculated column, or data of the row's kind.

#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::query_tool {

/// The values of Mostra.
namespace mostra {
inline constexpr int Hidden = 0;          ///< a column, not shown
inline constexpr int Shown = 1;           ///< a column, shown
inline constexpr int RightJoinHeader = 3; ///< header of a table joined with RIGHT JOIN
inline constexpr int Frozen = 6;          ///< a shown column of the first side-by-side block
inline constexpr int Lock = 7;            ///< "QUERY BLOCCATA", also the end of a block
inline constexpr int JoinKey = 8;         ///< joined column = column already in the query
inline constexpr int LeftJoinHeader = 9;  ///< header of a LEFT JOIN, or of an added block
} // namespace mostra

/// Conditions of a header row.
inline constexpr const char* kConditionsFirst = "P"; ///< "Left (con condizioni prima)"

struct FieldRow {
    int Numero = 0;
    QString Nome;
    int Mostra = mostra::Shown;
    QString Condizione;

    bool isColumn() const {
        return Mostra == mostra::Hidden || Mostra == mostra::Shown || Mostra == mostra::Frozen;
    }
    bool isShown() const { return Mostra == mostra::Shown || Mostra == mostra::Frozen; }
    bool isJoinHeader() const {
        return Mostra == mostra::LeftJoinHeader || Mostra == mostra::RightJoinHeader;
    }
    /// A column of a joined table ("A.CODICE"): its second character is a point.
    bool isQualified() const { return Nome.size() > 1 && Nome.at(1) == '.'; }

    friend bool operator==(const FieldRow&, const FieldRow&) = default;
};

class FieldTable {
public:
    static constexpr int kNameLength = 40;
    static constexpr int kConditionLength = 1024;

    const std::vector<FieldRow>& rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    const FieldRow& at(int index) const { return m_rows.at(size_t(index)); }
    FieldRow& at(int index) { return m_rows.at(size_t(index)); }

    /// The number of the last row (0 when empty).
    int lastNumero() const { return m_rows.empty() ? 0 : m_rows.back().Numero; }
    /// Appends a row numbered after the last one; returns its index.
    int append(const QString& nome, int mostraValue, const QString& condizione = {});
    void removeAt(int index) { m_rows.erase(m_rows.begin() + index); }
    void clear() { m_rows.clear(); }
    void setRows(std::vector<FieldRow> rows) { m_rows = std::move(rows); }
    /// Numbers the rows 1, 2, 3 ... in their order.
    void renumber();

    /// The first row with this name (exactly), -1 when none.
    int indexOf(const QString& nome) const;
    /// The names of the rows with Mostra 0 or 1 (the columns dialogs offer).
    QStringList columnNames() const;
    /// The index of the first lock row at or after `from`, -1 when none.
    int nextLock(int from = 0) const;
    bool hasShownColumn() const;

private:
    std::vector<FieldRow> m_rows;
};

} // namespace brivalo::query_tool
