#pragma once
// What the consolidation of a year could not settle by its rules and the user must look
// at before filing: registrations declared more than once (in both tables, because their
// counterpart is both resident and in the quadro BL, or in one table twice, singly and in
// a group), registrations left undeclared because the groups of their class were not
// consolidated, and registrations whose counterpart is neither resident nor classifiable
// for the quadro BL because it has no country code. Each is written to the log with its
// reason; the rows written stay as the rules made them.

#include "spesometro_2011/BoundSql.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::ui {
class LogSink;
}

namespace brivalo::spesometro_2011 {

/// A registration as the log names it.
struct RegistrationRef {
    QString codiceInterno;
    QString nRegistrazione;
    QDate data;
    QString codiceCliente;
    QString codiceFornitore;
};

class DeclarationAudit {
public:
    enum class Table { Resident, NonResident };

    /// A registration was declared, singly or in group `group` (empty for a single one).
    void declared(const RegistrationRef& registration, Table table, const QString& group = {});
    /// A registration will not be declared, and why.
    void undeclared(const RegistrationRef& registration, const QString& reason);

    /// Adds the registrations of the period (`period`: the conditions on the journal P
    /// joined with C and F) whose customer or supplier is not resident and has no country
    /// code, so that the quadro BL cannot take it either. Throws firebird::Error.
    void findUnclassifiable(firebird::Transaction& transaction, const BoundSql& period);

    /// Writes the findings to the log (nothing when there are none); returns how many
    /// registrations it named. Reads the counterparts of the registrations declared twice.
    qint64 report(firebird::Transaction& transaction, ui::LogSink& log) const;

    /// "La registrazione n° 12 del 05/03/2024".
    static QString name(const RegistrationRef& registration);

private:
    struct Declared {
        RegistrationRef registration;
        std::vector<std::pair<Table, QString>> places;
    };
    QString counterpartDescription(firebird::Transaction& transaction, const RegistrationRef& r) const;

    std::vector<Declared> m_declared;  // in the order of their first declaration
    QHash<QString, qsizetype> m_index; // CODICEINTERNO -> position in m_declared
    std::vector<std::pair<RegistrationRef, QString>> m_undeclared;
};

} // namespace brivalo::spesometro_2011
