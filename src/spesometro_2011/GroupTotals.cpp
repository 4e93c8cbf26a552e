/*
 * Computes one group's declared amounts with three statements that are prepared once and rebound
 * for each group. The first finds the reference code, and the second reads the reference's SPEINFO
 * row to choose the side. The third lists the members joined to PNOTA with their
 * credit-minus-debit taxable amount and VAT. Each call clears the last problem first. Because the
 * statements are shared, groups are computed one at a time on the given transaction.
 */
#include "spesometro_2011/GroupTotals.h"

#include "platform/firebird/Statement.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2011/SpesometroSql.h"
#include "spesometro_2011/StoredValues.h"

namespace brivalo::spesometro_2011 {

QString groupText(const QVariant& group) {
    return textOf(group);
}

GroupTotals::GroupTotals(firebird::Transaction& transaction) {
    m_reference = std::make_unique<firebird::Statement>(
        transaction, "SELECT CODREGRIFGRUPPO FROM SPEINFO\nWHERE (NRGRUPPO=?)\nGROUP BY CODREGRIFGRUPPO");
    m_referenceRow = std::make_unique<firebird::Statement>(
        transaction, "SELECT CODICEFORNITORE,NOMEGRUPPO FROM SPEINFO\nWHERE (CODICEREGISTRAZIONE=?)");
    m_members = std::make_unique<firebird::Statement>(
        transaction,
        "SELECT "
        "S.CODICEREGISTRAZIONE,P.NREGISTRAZIONE,P.DATAREGISTRAZIONE,P.CODICECLIENTE,P.CODICEFORNITORE,\n" +
            sql::creditMinusDebit("IMPONIBILE", "S.CODICEREGISTRAZIONE") + ",\n" +
            sql::creditMinusDebit("IMPOSTA", "S.CODICEREGISTRAZIONE") +
            "\nFROM SPEINFO S LEFT JOIN PNOTA P ON (P.CODICEINTERNO=S.CODICEREGISTRAZIONE)"
            "\nWHERE (S.NRGRUPPO=?)AND(TRIM(COALESCE(S.MODALITAPAGAMENTO,'')) IN ('2','3'))"
            "\nAND(S.CODREGRIFGRUPPO=?)\nORDER BY P.DATAREGISTRAZIONE,P.NREGISTRAZIONE");
}

GroupTotals::~GroupTotals() = default;

std::optional<GroupAmounts> GroupTotals::CalcolaTotaliRegGruppo(const QVariant& group, ui::LogSink& log) {
    GroupAmounts amounts;
    m_problem.clear();
    m_reference->bind(0, group);
    // scalar yields the grouped CODREGRIFGRUPPO; a null or empty value means the group has no
    // reference.
    amounts.reference = textOf(m_reference->scalar());
    if (amounts.reference.isEmpty()) {
        m_problem = "Il gruppo " + groupText(group) + " non fa riferimento a nessuna registrazione";
        log.line(m_problem);
        return std::nullopt;
    }
    m_referenceRow->bind(0, amounts.reference);
    m_referenceRow->execute();
    const bool found = m_referenceRow->next();
    // The group is on the supplier side when the reference row has any supplier code or its group
    // name contains "FOR NOCFPI"; otherwise it is on the customer side.
    if (found)
        amounts.supplierSide = !textOf(m_referenceRow->value(0)).isEmpty() ||
                               textOf(m_referenceRow->value(1)).contains("FOR NOCFPI");
    // The cursor is closed before the not-found return, so that path also leaves the statement
    // ready for the next group.
    m_referenceRow->closeCursor();
    if (!found) {
        m_problem = "Il gruppo " + groupText(group) + " fa riferimento alla registrazione " +
                    amounts.reference + " che non è stata trovata";
        log.line(m_problem);
        return std::nullopt;
    }
    m_members->bind(0, group);
    m_members->bind(1, amounts.reference);
    m_members->execute();
    // Only members with payment mode 2 or 3 and this reference are returned, ordered by
    // registration date and number. Their amounts are summed as they are read.
    while (m_members->next()) {
        amounts.members.push_back({textOf(m_members->value(0)), textOf(m_members->value(1)),
                                   m_members->value(2).toDate(), textOf(m_members->value(3)),
                                   textOf(m_members->value(4))});
        amounts.imponibile += amountOf(m_members->value(5));
        amounts.imposta += amountOf(m_members->value(6));
    }
    m_members->closeCursor();
    // Supplier-side sums are negated: members totalling 100.00 taxable and 22.00 VAT give -100.00
    // and -22.00.
    if (amounts.supplierSide) {
        amounts.imponibile = -amounts.imponibile;
        amounts.imposta = -amounts.imposta;
    }
    return amounts;
}

} // namespace brivalo::spesometro_2011
