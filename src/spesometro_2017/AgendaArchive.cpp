/*
 * Reads the agenda archive: a person by fiscal code, the cadastral code of a place and, from both,
 * a computed fiscal code. The two lookup statements are prepared on first use on the single
 * transaction, then reused, rebound and have their cursors closed on every call. close() drops
 * them before rolling back and disconnecting, so they never outlive the transaction.
 */
#include "spesometro_2017/AgendaArchive.h"

#include "platform/firebird/Statement.h"
#include "platform/text/HostFormat.h"
#include "spesometro_2017/FiscalFields.h"

namespace brivalo::spesometro2017 {

bool AgendaPerson::complete() const {
    // The birth date is tested through its text form, so a date counts as present when it converts
    // to non-empty text.
    return !isEmptyValue(cognome) && !isEmptyValue(nome) && !isEmptyValue(sesso) &&
           !isEmptyValue(text::valueToText(dataNascita)) && !isEmptyValue(luogoNascita) &&
           !isEmptyValue(provinciaNascita);
}

// m_database is declared before m_transaction, so it already exists when the transaction is built
// on it.
AgendaArchive::AgendaArchive() : m_transaction(std::make_unique<firebird::Transaction>(m_database)) {}

AgendaArchive::~AgendaArchive() {
    close();
}

void AgendaArchive::close() {
    // The statements are released before the transaction ends, because they were prepared on it.
    m_personLookup.reset();
    m_placeLookup.reset();
    // A failing rollback is swallowed so that close, and with it the destructor, still reaches the
    // disconnect.
    try {
        if (m_transaction->isActive())
            m_transaction->rollback();
    } catch (const firebird::Error&) {
    }
    m_database.disconnect();
}

std::optional<AgendaPerson> AgendaArchive::person(const QString& cf) {
    if (!m_personLookup)
        m_personLookup = std::make_unique<firebird::Statement>(
            *m_transaction, "SELECT COGNOME, NOME, SESSO, DATANASCITA, LUOGONASCITA, PROVINCIADINASCITA "
                            "FROM CLIENTI WHERE CF=:CF");
    firebird::Statement& lookup = *m_personLookup;
    lookup.bind("CF", cf);
    lookup.execute();
    std::optional<AgendaPerson> found;
    if (lookup.next())
        found = AgendaPerson{lookup.text(0),  lookup.text(1), lookup.text(2),
                             lookup.value(3), lookup.text(4), lookup.text(5)};
    lookup.closeCursor();
    return found;
}

QString AgendaArchive::cadastralCode(const QString& place, const QString& province) {
    if (!m_placeLookup)
        m_placeLookup = std::make_unique<firebird::Statement>(
            *m_transaction, "SELECT CODICECATASTALE FROM CFCODICICATASTALI "
                            "WHERE UPPER(COMUNE)=:COMUNE AND UPPER(PROVINCIA)=:PROVINCIA");
    firebird::Statement& lookup = *m_placeLookup;
    lookup.bind("COMUNE", place.toUpper());
    lookup.bind("PROVINCIA", province.toUpper());
    lookup.execute();
    QString code;
    int rows = 0;
    // Stops after at most two rows: rows counts them and code keeps the first. One match gives
    // rows 1 and its code; two give rows 2 and an empty result; none gives rows 0 and an empty
    // result.
    while (lookup.next() && ++rows < 2)
        code = lookup.text(0);
    lookup.closeCursor();
    return rows == 1 ? code : QString();
}

QString AgendaArchive::fiscalCode(const AgendaPerson& person) {
    // The stored date may be a date, a timestamp or host-format text. An unreadable one throws
    // before any place lookup.
    QDate birth;
    if (person.dataNascita.typeId() == QMetaType::QDate)
        birth = person.dataNascita.toDate();
    else if (person.dataNascita.typeId() == QMetaType::QDateTime)
        birth = person.dataNascita.toDateTime().date();
    else
        birth = text::textToDate(person.dataNascita.toString());
    if (!birth.isValid())
        throw AgendaDateError(text::valueToText(person.dataNascita));
    return FiscalCodeCalculator::compute({person.cognome, person.nome, person.sesso, birth},
                                         cadastralCode(person.luogoNascita, person.provinciaNascita));
}

} // namespace brivalo::spesometro2017
