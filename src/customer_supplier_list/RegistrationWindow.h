#pragma once
// The registrations a consolidation of year Y reads, as conditions of its queries: those
// registered from 01/01/Y to the limit date, with a protocol number, acquired with the
// lists' checks (FLAGCLIFOR '0' or NULL), whose causale is not one of the two excluded,
// whose counterpart is national, and, for the list itself, whose document date lies in Y.
// A registration whose description holds "*VAR AP*" is a credit note referring to the year
// before. Every value is a bound parameter; the fragments name the table by its alias.

#include "customer_supplier_list/SqlText.h"

#include <QDate>
#include <QString>
#include <initializer_list>

namespace brivalo::customer_supplier_list {

struct CounterpartKind;
struct ListParameters;

/// The tag of the credit notes that refer to the year before.
inline constexpr const char* kVarApTag = "*VAR AP*";

class RegistrationWindow {
public:
    RegistrationWindow(int year, const QDate& limit, const ListParameters& parameters);

    int year() const { return m_year; }
    QDate firstDay() const { return QDate(m_year, 1, 1); }
    const QDate& limit() const { return m_limit; }

    /// "((P.FLAGCLIFOR='0') OR (P.FLAGCLIFOR IS NULL))"
    SqlText acquiredForLists(const QString& alias) const;
    /// "(P.NPROTOCOLLO IS NOT NULL)"
    SqlText withProtocol(const QString& alias) const;
    /// Registration date from the first day of the year to the limit (:DAL, :AL).
    SqlText registeredInWindow(const QString& alias) const;
    /// The year of the document date (:ANNO).
    SqlText documentOfYear(const QString& alias) const;
    /// The document year from Y-1 to Y+1 (:ANNOPRIMA, :ANNODOPO).
    SqlText documentAroundYear(const QString& alias) const;
    /// The causale is not one of the excluded ones (:CAUSALE1, :CAUSALE2); a registration
    /// without causale is not excluded. Empty when no causale is excluded.
    SqlText causaleNotExcluded(const QString& alias) const;
    /// The counterpart (joined under kind.alias) is national by its country code (:SIGLAC for
    /// customers, :SIGLAF for suppliers).
    static SqlText nationalCounterpart(const CounterpartKind& kind);
    /// 1 for a registration tagged "*VAR AP*", else 0 (NULL descriptions included).
    static QString varApFlag(const QString& alias);

    /// "WHERE first" and "AND next" lines of the non-empty conditions.
    static SqlText where(std::initializer_list<SqlText> conditions);

private:
    int m_year;
    QDate m_limit;
    QString m_causale1;
    QString m_causale2;
};

} // namespace brivalo::customer_supplier_list
