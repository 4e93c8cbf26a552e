/*
 * Turns the selected registrations into one Subject per distinct fiscal identity among the
 * customers and suppliers they name. Each subject's names and postal code come from a
 * representative record, looked up among customers before suppliers. Subjects are sorted by fiscal
 * code, then VAT number, then foreign VAT number, with empty values last. load() reads the
 * directory and the registrations itself; build() works on the ones it is given.
 */
#include "spesometro_2017/SubjectList.h"

#include <QSet>
#include <algorithm>

namespace brivalo::spesometro2017 {
namespace {

// Text order with the empty values last (NULLS LAST).
int compareNullsLast(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return int(a.isEmpty()) - int(b.isEmpty());
    return a.compare(b);
}

bool subjectLess(const Subject& a, const Subject& b) {
    // Only a tie on the fiscal code moves on to the VAT number, and only a tie there moves on to
    // the foreign VAT number.
    if (int c = compareNullsLast(a.identity.cf, b.identity.cf))
        return c < 0;
    if (int c = compareNullsLast(a.identity.pi, b.identity.pi))
        return c < 0;
    return compareNullsLast(a.identity.piEstera, b.identity.piEstera) < 0;
}

} // namespace

std::vector<Subject> SubjectList::build(const std::vector<SelectedRegistration>& registrations,
                                        const CounterpartDirectory& counterparts) {
    QSet<FiscalIdentity> identities;
    auto addCounterpart = [&](CounterpartSide side, const QString& code) {
        if (code.isEmpty())
            return;
        const CounterpartRecord* record = counterparts.find(side, code);
        // Every code the directory lacks adds the same default identity, so all such counterparts
        // become a single subject.
        identities.insert(record ? FiscalIdentity::of(*record) : FiscalIdentity{});
    };
    for (const SelectedRegistration& r : registrations) {
        addCounterpart(CounterpartSide::Customers, r.codiceCliente);
        addCounterpart(CounterpartSide::Suppliers, r.codiceFornitore);
    }

    std::vector<Subject> subjects;
    // The set has already merged counterparts that share an identity, including a customer and a
    // supplier with the same identity.
    subjects.reserve(size_t(identities.size()));
    for (const FiscalIdentity& identity : identities) {
        Subject subject{identity, {}, {}, {}, {}};
        const CounterpartRecord* record = counterparts.representative(CounterpartSide::Customers, identity);
        // Customer data wins when the identity exists on both sides.
        if (!record)
            record = counterparts.representative(CounterpartSide::Suppliers, identity);
        if (record) {
            subject.ragSoc = record->ragSoc;
            subject.cognome = record->cognome;
            subject.nome = record->nome;
            subject.cap = record->cap;
        }
        subjects.push_back(std::move(subject));
    }
    // The set's iteration order is unspecified, so the sort alone fixes the order of the result.
    std::sort(subjects.begin(), subjects.end(), subjectLess);
    return subjects;
}

std::vector<Subject> SubjectList::load(firebird::Transaction& transaction,
                                       const RegistrationSelection& selection, bool withPostalCode) {
    // Only the directory load receives withPostalCode.
    const CounterpartDirectory counterparts = CounterpartDirectory::load(transaction, withPostalCode);
    return build(SelectedRegistrations::read(transaction, selection, counterparts), counterparts);
}

} // namespace brivalo::spesometro2017
