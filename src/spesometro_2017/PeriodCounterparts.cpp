/*
 * Loads the counterpart directory, reads the selected registrations against it and keeps both. The
 * registrations hold only customer and supplier codes. named() resolves those codes through the
 * directory's find() and returns its record pointers. otherInstances() asks the directory for the
 * records that share a fiscal code.
 */
#include "spesometro_2017/PeriodCounterparts.h"

#include "spesometro_2017/FiscalFields.h"

#include <QSet>
#include <algorithm>

namespace brivalo::spesometro2017 {

PeriodCounterparts PeriodCounterparts::load(firebird::Transaction& transaction,
                                            const RegistrationSelection& selection) {
    // The directory is read first because the registration read applies the customer and supplier
    // tag conditions against it.
    CounterpartDirectory directory = CounterpartDirectory::load(transaction);
    std::vector<SelectedRegistration> registrations =
        SelectedRegistrations::read(transaction, selection, directory);
    return PeriodCounterparts(std::move(registrations), std::move(directory));
}

PeriodCounterparts::PeriodCounterparts(std::vector<SelectedRegistration> registrations,
                                       CounterpartDirectory directory)
    : m_registrations(std::move(registrations)), m_directory(std::move(directory)) {}

std::vector<const CounterpartRecord*> PeriodCounterparts::named(CounterpartSide side) const {
    std::vector<const CounterpartRecord*> records;
    // Duplicates are found by record identity, so many registrations naming the same code yield
    // one record.
    QSet<const CounterpartRecord*> seen;
    for (const SelectedRegistration& r : m_registrations) {
        const QString& code = side == CounterpartSide::Customers ? r.codiceCliente : r.codiceFornitore;
        // A registration without a counterpart on this side contributes nothing.
        if (isEmptyValue(code))
            continue;
        const CounterpartRecord* record = m_directory.find(side, code);
        if (record && !seen.contains(record)) {
            seen.insert(record);
            records.push_back(record);
        }
    }
    // This is plain QString order, so code "10" sorts before "9".
    std::sort(records.begin(), records.end(),
              [](const CounterpartRecord* a, const CounterpartRecord* b) { return a->codice < b->codice; });
    return records;
}

QStringList PeriodCounterparts::otherInstances(CounterpartSide side, const CounterpartRecord& record) const {
    QStringList codes;
    for (const CounterpartRecord* same : m_directory.withFiscalCode(side, record.cf))
        if (comparedText(same->codice) != comparedText(record.codice))
            codes << same->codice;
    return codes;
}

} // namespace brivalo::spesometro2017
