/*
 * Keeps the archive's CODIVA table and the host's CODIVA.DB in step. On opening,
 * AggiornaTracciatoArchivio adds the nature column to the archive when it is missing,
 * ApriTabellaHost records in m_hostOpen whether the host table check passed, and ControlloParadox
 * adds the host table's missing fields, filling them with the archive's natures. Editing an
 * existing code goes through ModificaRecord, which holds the row through m_lock, then Memorizza,
 * which releases it, posts and commits through the grid's query and writes the row to the host
 * table when m_hostOpen. Failures are logged in the technical log and reported to the user.
 */
#include "archive_forms/VatCodeMaintenance.h"

#include "archive/tables/VatCodeTables.h"
#include "environment/TTabXForm.h"
#include "grid/ArchiveQuery.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/paradox/ParadoxError.h"
#include "platform/text/Decimal.h"
#include "platform/text/HostFormat.h"
#include "platform/text/SqlConventions.h"

namespace brivalo::archive_forms {
namespace {

constexpr const char* kCodeField = "CODICE";

} // namespace

VatCodeMaintenance::VatCodeMaintenance(environment::TTabXForm& environment, grid::ArchiveQuery& query)
    : m_environment(environment), m_query(query),
      m_lock(environment.IBDatabase1(), firebird::TransactionParameters::concurrencyNoWait()),
      m_host(environment.GetV("DirectoryDiLavoro")) {}

VatCodeMaintenance::~VatCodeMaintenance() = default;

// ---- opening ------------------------------------------------------------------------------

bool VatCodeMaintenance::AggiornaTracciatoArchivio() {
    firebird::Transaction transaction(m_environment.IBDatabase1());
    try {
        // A failing check is logged and treated like a missing column, so the upgrade is tried.
        if (archive::codivaHasNatureColumn(transaction))
            return true;
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("controllo tracciato CODIVA", e.technical());
    }
    m_environment.ui().warning("Tracciato CODIVA da aggiornare. Verrà aggiornato ora");
    try {
        archive::addCodivaNatureColumn(transaction);
        return true;
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("aggiunta campo CLASSSP2017 a CODIVA", e.technical());
        m_environment.ui().error("Errore interno durante l'aggiunta del campo CLASSSP2017");
        return false;
    }
}

// m_hostOpen carries the result of the check to ControlloParadox and Memorizza.
void VatCodeMaintenance::ApriTabellaHost() {
    try {
        m_host.check();
        m_hostOpen = true;
    } catch (const paradox::ParadoxError& e) {
        m_hostOpen = false;
        m_environment.technicalLog().write("apertura " + m_host.folderAndTable(), e.detail());
        m_environment.ui().error("Errore apertura tabella\n" + m_host.folderAndTable() + "\n" +
                                 e.userMessage());
    }
}

bool VatCodeMaintenance::ControlloParadox() {
    ui::UserInterface& ui = m_environment.ui();
    const QString table = m_host.folderAndTable();
    QStringList missing;
    // A failure listing the fields counts as a host table that is not connected.
    if (m_hostOpen) {
        try {
            missing = m_host.missingFields();
        } catch (const paradox::ParadoxError& e) {
            m_environment.technicalLog().write("controllo " + table, e.detail());
            m_hostOpen = false;
        }
    }
    if (!m_hostOpen) {
        ui.warning("Tabella\n" + table + "\nnon connessa");
        return false;
    }
    if (missing.isEmpty())
        return true;
    if (!ui.confirm("Tabella\n" + table + "\nda aggiornare.\nL'operazione verrà eseguita in automatico ma " +
                    "è necessario chiudere tutte le applicazioni Tolvena.\nContinuare?"))
        return false;

    // Only codes with a nature are passed, ordered by code; they are read before the host table is
    // touched, so a failed read leaves it unchanged.
    QList<QPair<QString, QString>> natures;
    try {
        firebird::Transaction transaction(m_environment.IBDatabase1());
        firebird::Statement select(transaction, QString("SELECT CODICE, ") + archive::kCodivaNatureColumn +
                                                    " FROM CODIVA\nORDER BY CODICE");
        select.execute();
        while (select.next())
            if (const QString nature = select.text(1); !nature.isEmpty())
                natures.append({select.text(0), nature});
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("lettura nature CODIVA", e.technical());
        // The message names only the first missing field.
        ui.error("Errore interno durante l'aggiunta del campo " + missing.first() + " alla tabella\n" +
                 table + "\n" + e.userMessage());
        return false;
    }
    QStringList missingCodes;
    try {
        missingCodes = m_host.addFields(natures);
    } catch (const paradox::ParadoxError& e) {
        m_environment.technicalLog().write("aggiunta campi a " + table, e.detail());
        ui.error("Errore interno durante l'aggiunta del campo " + missing.first() + " alla tabella\n" +
                 table + "\n" + e.userMessage());
        return false;
    }
    // Codes the host table lacks leave it misaligned, but the fields were added, so opening goes
    // on.
    if (!missingCodes.isEmpty())
        ui.warning(QString(kMisaligned) + "\nCodici assenti nella tabella " + table + ": " +
                   missingCodes.join(", "));
    return true;
}

// ---- editing ------------------------------------------------------------------------------

QString VatCodeMaintenance::currentCode() const {
    // With the query closed there is no current code: the result is empty.
    return m_query.isOpen() ? text::valueToText(m_query.currentValue(kCodeField)) : QString();
}

void VatCodeMaintenance::refresh(const QString& code) {
    environment::RecordDataSet::Bookmark bookmark;
    // The refresh returns to the current row and, when a code is given, to that code's row.
    bookmark.row = m_query.currentRow();
    if (!code.isEmpty())
        bookmark.key = code;
    m_environment.AggiornaTabella(m_query, bookmark, true);
}

bool VatCodeMaintenance::lock(const QString& code) {
    try {
        m_lock.restart();
        // The row's code set to itself: nothing changes, but the row is now this
        // transaction's until it ends, and another editor's update conflicts at once.
        firebird::Statement update(m_lock, "UPDATE CODIVA\nSET CODICE=:CODICE\nWHERE CODICE=:CODICE");
        update.bind("CODICE", code);
        update.execute();
        return true;
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("blocco codice IVA " + code, e.technical());
        // After a failure no lock is kept.
        releaseLock();
        return false;
    }
}

void VatCodeMaintenance::releaseLock() {
    try {
        if (m_lock.isActive())
            m_lock.rollback();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("rilascio blocco codice IVA", e.technical());
    }
}

int VatCodeMaintenance::rows(const QString& action) {
    try {
        // A closed query or a failing count both give 0, which callers treat as an empty table.
        return m_query.isOpen() ? m_query.recordCount() : 0;
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write(action, e.technical());
        return 0;
    }
}

bool VatCodeMaintenance::ModificaRecord() {
    if (rows("modifica codice IVA") == 0) {
        m_environment.ui().information(
            "Questa operazione non è possibile se la tabella è vuota: premere \"Nuovo\" per inserire un "
            "nuovo record");
        return false;
    }
    const QString code = currentCode();
    if (!lock(code)) {
        // Another editor holds the row; the refresh shows the row as it is now.
        m_environment.ui().warning(kLocked);
        refresh(code);
        return false;
    }
    // Read after the lock: no one can have changed the row since, so the save will not
    // meet an update of someone else.
    refresh(code);
    return true;
}

bool VatCodeMaintenance::CodiceEsistente(const QString& code) {
    try {
        // An error counts as a code that does not exist.
        m_lock.restart();
        firebird::Statement select(m_lock, "SELECT CODICE FROM CODIVA WHERE\nCODICE=:CODICE");
        select.bind("CODICE", code);
        return select.scalar().isValid();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("controllo codice IVA " + code, e.technical());
        return false;
    }
}

bool VatCodeMaintenance::Memorizza(const QString& code, const QVariantMap& values, bool isNew) {
    // The lock is released first: m_lock holds the row updated, so the query's own update of it
    // would otherwise conflict.
    releaseLock();
    try {
        if (isNew) {
            m_query.append();
            m_query.setFieldValue(kCodeField, code);
        } else {
            if (!m_query.locate(kCodeField, code))
                throw firebird::Error("codice IVA " + code + " non più presente", 0, 0);
            m_query.edit();
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(kCodeField, Qt::CaseInsensitive) != 0) // the code never changes
                m_query.setFieldValue(it.key(), it.value());
        m_query.post();
        m_query.close();
        m_query.transaction().commit();
    } catch (const std::exception& e) {
        const auto* database = dynamic_cast<const firebird::Error*>(&e);
        m_environment.technicalLog().write("memorizzazione codice IVA " + code,
                                           database ? database->technical() : QString::fromUtf8(e.what()));
        // The edit is cancelled and the query refreshed; an existing code is locked again so the
        // user can stay in edit mode and try again.
        m_query.cancelEdit();
        refresh(code); // discards what the transaction holds
        if (!isNew)
            lock(code);
        m_environment.ui().error(database ? database->userMessage()
                                          : "Impossibile memorizzare il codice IVA " + code);
        return false;
    }
    refresh(code);
    // The host table gets the row only when its check passed.
    if (m_hostOpen)
        writeBack(code);
    return true;
}

void VatCodeMaintenance::writeBack(const QString& code) {
    QVariantMap row;
    // The row is read back from the archive as stored; a closed query or a code no longer found
    // gives an empty row and nothing is written.
    if (m_query.isOpen() && m_query.locate(kCodeField, code))
        for (const QString& field : m_query.fieldNames())
            row.insert(field, m_query.currentValue(field));
    if (row.isEmpty())
        return;
    try {
        m_host.writeBack(code, row);
    } catch (const paradox::ParadoxError& e) {
        m_environment.technicalLog().write("scrittura " + m_host.folderAndTable(), e.detail());
        m_environment.ui().warning("Il codice IVA " + code +
                                   " è stato memorizzato nell'archivio ma non nella "
                                   "tabella\n" +
                                   m_host.folderAndTable() + "\n" + e.userMessage() + "\n" + kMisaligned);
    }
}

void VatCodeMaintenance::Annulla() {
    // The code is read before releasing and cancelling so the refresh returns to the same row.
    const QString code = currentCode();
    releaseLock();
    m_query.cancelEdit();
    refresh(code);
}

void VatCodeMaintenance::Aggiorna() {
    refresh(currentCode());
}

void VatCodeMaintenance::Elimina() {
    ui::UserInterface& ui = m_environment.ui();
    const QString code = currentCode();
    // The refresh comes before the count and the confirmation so both see the table as it is now.
    refresh(code);
    if (rows("cancellazione codice IVA") == 0) {
        ui.information("La tabella è vuota");
        return;
    }
    if (!ui.confirm("Confermare la cancellazione del record?"))
        return;
    // After the confirmation the row must still be there; an empty code or a failed locate means
    // another session deleted it.
    if (code.isEmpty() || !m_query.locate(kCodeField, code)) {
        ui.warning("Questo record è già stato cancellato da un altro utente in un'altra sessione di lavoro");
        return;
    }
    try {
        m_query.deleteCurrent();
        m_query.close();
        m_query.transaction().commit();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("cancellazione codice IVA " + code, e.technical());
        ui.warning("Impossibile cancellare questo record, altri utenti stanno lavorando su questo record");
    }
    // With no code the refresh keeps only the row position.
    refresh(QString());
}

std::optional<QVariant> VatCodeMaintenance::decimalValue(const QString& typed) {
    const QString t = typed.trimmed();
    // Blank text gives an empty QVariant, which clears the field rather than failing.
    if (t.isEmpty())
        return QVariant();
    const std::optional<text::Decimal> d = text::Decimal::parse(text::commaToPoint(t));
    // Text Decimal::parse rejects after commaToPoint gives nullopt, which the caller reports as a
    // number that is not one.
    if (!d)
        return std::nullopt;
    return QVariant::fromValue(*d);
}

} // namespace brivalo::archive_forms
