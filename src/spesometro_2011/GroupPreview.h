#pragma once
// The registrations of one counterpart as the preview of a group shows them
// (TAntepRegGruppoForm without the window): an in-memory table with every column of the
// journal row, the registration's signed taxable amount ImponibileCalcolato and the
// selection mark S ("1" selected). The user toggles rows or selects all or none; "Crea
// gruppo" (creaGruppo) accepts the selection when it holds a registration of non-zero
// amount and its total passes the threshold (or the force flag is on), and chooses the
// reference by the rule of the automatic groups (GroupTally).

#include "platform/memtable/MemTable.h"
#include "platform/text/Decimal.h"
#include "spesometro_2011/SpesometroSettings.h"

#include <QString>
#include <vector>

namespace brivalo::firebird {
class Statement;
}

namespace brivalo::spesometro_2011 {

class GroupPreview {
public:
    enum class Outcome { Created, NoneSelected, AllZero, BelowThreshold };
    static constexpr const char* kNoneSelected = "Nessuna registrazione selezionata";
    static constexpr const char* kAllZero =
        "Le registrazioni selezionate hanno tutte importo nullo: nessun gruppo da creare";
    static constexpr const char* kBelowThreshold =
        "Attenzione: il totale delle registrazioni selezionate non raggiunge il valore di soglia richiesto";
    static constexpr const char* kAmountField = "ImponibileCalcolato";
    static constexpr const char* kSelectedField = "S";

    GroupPreview(Threshold threshold, bool force);

    /// The journal's columns as the statement gives them (its first `journalColumns` columns).
    void defineColumns(const firebird::Statement& statement, int journalColumns);
    /// Appends the current row of the statement, selected, with its signed taxable amount.
    void append(const firebird::Statement& statement, int journalColumns, const text::Decimal& amount);

    memtable::MemTable& table() { return m_table; }
    const memtable::MemTable& table() const { return m_table; }
    bool forced() const { return m_force; }

    void toggle(int row);
    void selectAll(bool selected);
    bool isSelected(int row) const;
    /// The rows selected, in table order.
    std::vector<int> selectedRows() const;

    /// "&Crea gruppo": Created keeps the reference and the total; the others are refusals
    /// whose message() the window shows.
    Outcome creaGruppo();
    static QString message(Outcome outcome);
    const QString& reference() const { return m_reference; }
    const text::Decimal& total() const { return m_total; }
    /// CODICEINTERNO of a row.
    QString registrationCode(int row) const;
    text::Decimal amount(int row) const;

private:
    Threshold m_threshold;
    bool m_force;
    memtable::MemTable m_table;
    int m_amountField = -1;
    int m_selectedField = -1;
    QString m_reference;
    text::Decimal m_total;
};

} // namespace brivalo::spesometro_2011
