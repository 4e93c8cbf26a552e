#pragma once
// The amounts of one registration group as the consolidation declares it
// (CalcolaTotaliRegGruppo): its reference registration (the one code its rows carry in
// CODREGRIFGRUPPO), the side of the group (supplier when the reference's SPEINFO row names
// a supplier or the group is the fuel-card one, "FOR NOCFPI"), and the sums of the taxable
// amount and VAT of its members with payment mode 2 or 3 over the journal lines whose VAT
// code counts, with the sign of the side. A group without a reference, or whose reference
// is not in SPEINFO, is unusable: the log says why.

#include "platform/text/Decimal.h"
#include "spesometro_2011/DeclarationAudit.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace brivalo::firebird {
class Statement;
class Transaction;
} // namespace brivalo::firebird
namespace brivalo::ui {
class LogSink;
}

namespace brivalo::spesometro_2011 {

struct GroupAmounts {
    QString reference; // CODICEINTERNO of the reference registration
    bool supplierSide = false;
    text::Decimal imponibile;
    text::Decimal imposta;
    std::vector<RegistrationRef> members;
};

class GroupTotals {
public:
    /// Prepares the statements; throws firebird::Error.
    explicit GroupTotals(firebird::Transaction& transaction);
    ~GroupTotals();

    /// The group's amounts, or nothing (after the log line that says why) when it is unusable.
    /// `group` is the group number as read. Throws firebird::Error.
    std::optional<GroupAmounts> CalcolaTotaliRegGruppo(const QVariant& group, ui::LogSink& log);
    /// Why the last group was unusable (the log line).
    const QString& problem() const { return m_problem; }

private:
    QString m_problem;
    std::unique_ptr<firebird::Statement> m_reference, m_referenceRow, m_members;
};

/// The group number as the log writes it.
QString groupText(const QVariant& group);

} // namespace brivalo::spesometro_2011
