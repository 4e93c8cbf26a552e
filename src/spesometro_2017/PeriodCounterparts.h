#pragma once
// The customers and suppliers named by the registrations a selection picks, with the
// archive's customers and suppliers in memory: what the three name tools of the export
// window work on (the subjects of the period, their other records with the same fiscal
// code).

#include "spesometro_2017/CounterpartDirectory.h"
#include "spesometro_2017/SelectedRegistrations.h"

#include <vector>

namespace brivalo::spesometro2017 {

class PeriodCounterparts {
public:
    /// Reads the selection and both tables. Throws firebird::Error.
    static PeriodCounterparts load(firebird::Transaction& transaction,
                                   const RegistrationSelection& selection);
    PeriodCounterparts(std::vector<SelectedRegistration> registrations, CounterpartDirectory directory);

    /// The records of one side named by the period's registrations, once each, in code
    /// order; a code its table lacks is left out.
    std::vector<const CounterpartRecord*> named(CounterpartSide side) const;
    /// The codes of the other records of that side with the same fiscal code, in code order.
    QStringList otherInstances(CounterpartSide side, const CounterpartRecord& record) const;

    const CounterpartDirectory& directory() const { return m_directory; }
    CounterpartDirectory& directory() { return m_directory; }

private:
    std::vector<SelectedRegistration> m_registrations;
    CounterpartDirectory m_directory;
};

} // namespace brivalo::spesometro2017
