#pragma once
// The check that the customers the spesometro takes for Italian are those the host takes
// for Italian (the group creation runs it before the automatic groups). The spesometro's
// rule is the Italian-customer filter; the host's rule comes from the company settings:
// "RiconoscimentoCli" "0" with a "SiglaCli": CODICEPAESE is the sigla; "1" with a sigla:
// CODICEPAESE is neither the sigla nor a quadro BL code; otherwise every customer. When
// the two counts differ, the customers on which the rules disagree and that have
// registrations in the year are listed, each as a line of fixed columns (code 10, name
// 32, nation 32, country code). Every setting gives a valid statement.

#include "spesometro_2011/BoundSql.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2011 {

struct SpesometroSettings;

class ItalianCustomerCheck {
public:
    static constexpr const char* kCountsAgree = "Conteggio congruenza numero clienti italiani ok";
    static const QString& anomalyText();
    /// The header line of the listing.
    static QString listingHeader();

    ItalianCustomerCheck(firebird::Transaction& transaction, const SpesometroSettings& settings);

    /// Counts both ways; when they differ, fills the listing of the year. Throws firebird::Error.
    void run(const QDate& from, const QDate& to);
    qint64 spesometroCount() const { return m_count1; }
    qint64 hostCount() const { return m_count2; }
    bool countsAgree() const { return m_count1 == m_count2; }
    /// The lines of the customers on which the rules disagree (empty when none has registrations).
    const QStringList& listing() const { return m_listing; }

    /// The host's rule as a condition on CLIENTI ("" when it has none).
    BoundSql hostRule() const;

private:
    firebird::Transaction& m_transaction;
    const SpesometroSettings& m_settings;
    qint64 m_count1 = 0;
    qint64 m_count2 = 0;
    QStringList m_listing;
};

} // namespace brivalo::spesometro_2011
