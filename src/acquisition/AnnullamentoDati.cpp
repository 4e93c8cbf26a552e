#include "acquisition/AnnullamentoDati.h"

#include "environment/TechnicalLog.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/text/HostFormat.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "runs/Run.h"

namespace brivalo::acquisition {

namespace {

const char* const kFailed = "Impossibile effettuare l'annullamento";
const char* const kRolledBack = "\r\nNessun dato è stato eliminato.";
const char* const kDone = "Annullamento effettuato";

std::unique_ptr<firebird::Statement> prepared(firebird::Transaction& transaction, const QString& sql,
                                              const QVariantList& values) {
    auto statement = std::make_unique<firebird::Statement>(transaction, sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        statement->bind(int(i), values[i]);
    return statement;
}

qint64 countOf(firebird::Transaction& transaction, const QString& sql, const QVariantList& values = {}) {
    return prepared(transaction, sql, values)->scalar().toLongLong();
}

QString question(qint64 count) {
    return "Procedere con l'annullamento di " + QString::number(count) + " record?";
}

// The SPEINFO condition of a scope, with its value.
std::pair<QString, QVariantList> speInfoCondition(SpeInfoScope scope, const QString& value) {
    switch (scope) {
    case SpeInfoScope::Gruppo:
        return {" WHERE (NRGRUPPO=?)", {value.toLongLong()}};
    case SpeInfoScope::Cliente:
        return {" WHERE (CODICECLIENTE=?)", {value}};
    case SpeInfoScope::Fornitore:
        return {" WHERE (CODICEFORNITORE=?)", {value}};
    case SpeInfoScope::Tutti:
        break;
    }
    return {};
}

} // namespace

AnnullamentoDati::AnnullamentoDati(firebird::Transaction& transaction, ui::UserInterface& ui,
                                   const environment::TechnicalLog* technicalLog, runs::RunGuard* guard)
    : m_transaction(transaction), m_ui(ui), m_technicalLog(technicalLog), m_guard(guard) {}

template <typename Read> std::optional<qint64> AnnullamentoDati::count(Read read) {
    try {
        // A fresh snapshot, so that the counts see what others committed since the window opened.
        m_transaction.restart();
        return read();
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("annullamento dati", e.technical());
        m_ui.error(e.userMessage());
        return std::nullopt;
    }
}

std::optional<RegistrationDates> AnnullamentoDati::registrationDates() {
    try {
        firebird::Statement query(m_transaction,
                                  "SELECT MAX(DATAREGISTRAZIONE), MIN(DATAREGISTRAZIONE) FROM PNOTA");
        query.execute();
        std::optional<RegistrationDates> dates;
        if (query.next() && !query.isNull(0))
            dates = RegistrationDates{query.value(1).toDate(), query.value(0).toDate()};
        query.closeCursor();
        return dates;
    } catch (const firebird::Error& e) {
        if (m_technicalLog)
            m_technicalLog->write("annullamento dati: date delle registrazioni", e.technical());
        return std::nullopt;
    }
}

bool AnnullamentoDati::yearChecked(const QString& anno) {
    const QString year = anno.trimmed();
    if (year.isEmpty()) {
        m_ui.information("Si prega di impostare un anno da annullare");
        return false;
    }
    if (year.size() != 4 || !text::textToDate("01/01/" + year).isValid()) {
        m_ui.information("Si prega di impostare un anno valido");
        return false;
    }
    return true;
}

bool AnnullamentoDati::deleteAll(const QString& run, const QString& ask,
                                 const std::vector<Deletion>& deletions) {
    if (!m_ui.confirm(ask))
        return false;
    ui::CollectingLog lines;
    ui::NoProgress progress;
    runs::RunContext context{m_transaction, lines, progress, m_technicalLog, {}, m_guard};
    runs::Run cancellation(context, {run, runs::CommitMode::OnceAtEnd, {}, QString(kFailed) + kRolledBack});
    const runs::RunOutcome outcome = cancellation.execute([&](runs::Run&) {
        for (const Deletion& deletion : deletions) {
            try {
                prepared(m_transaction, deletion.sql, deletion.values)->execute();
            } catch (const firebird::Error& e) {
                throw runs::StopRun(deletion.failure + kRolledBack, deletion.sql + ": " + e.technical());
            }
        }
    });
    if (outcome.stopped) {
        m_ui.error(outcome.stopMessage);
        return false;
    }
    m_ui.information(kDone);
    return true;
}

bool AnnullamentoDati::AnnullaElenco(const QString& anno) {
    if (!yearChecked(anno))
        return false;
    const QString year = anno.trimmed();
    qint64 totalsRows = 0;
    const std::optional<qint64> listRows = count([&] {
        totalsRows = countOf(m_transaction, "SELECT COUNT(*) FROM ELCFTOT WHERE ANNO=?", {year});
        return countOf(m_transaction, "SELECT COUNT(*) FROM ELCLIFOR WHERE ANNO=?", {year});
    });
    if (!listRows)
        return false;
    if (*listRows == 0 && totalsRows == 0) {
        m_ui.information("Non sono stati trovati dati relativi all'elenco o ai totali per l'anno " + year);
        return false;
    }
    const QString ask = *listRows > 0 ? question(*listRows)
                                      : "Procedere con l'annullamento del record riepilogativo dei totali "
                                        "dell'anno " +
                                            year + "?";
    return deleteAll("annullamento elenco clienti fornitori", ask,
                     {{"DELETE FROM ELCLIFOR WHERE ANNO=?", {year}, kFailed},
                      {"DELETE FROM ELCFTOT WHERE ANNO=?", {year}, kFailed}});
}

bool AnnullamentoDati::AnnullaSpesometro(const QString& anno) {
    if (!yearChecked(anno))
        return false;
    const QString year = anno.trimmed();
    const std::optional<qint64> rows = count([&] {
        return countOf(m_transaction, "SELECT COUNT(*) AS TOT FROM ELRESFATT WHERE ANNO=?", {year}) +
               countOf(m_transaction, "SELECT COUNT(*) AS TOT FROM ELESTFATT_BL WHERE ANNO=?", {year});
    });
    if (!rows)
        return false;
    if (*rows == 0) {
        m_ui.information("Non sono stati trovati dati relativi all'elenco o ai totali per l'anno " + year);
        return false;
    }
    return deleteAll("annullamento consolidamento spesometro", question(*rows),
                     {{"DELETE FROM ELRESFATT WHERE ANNO=?", {year}, kFailed},
                      {"DELETE FROM ELESTFATT_BL WHERE ANNO=?", {year}, kFailed}});
}

bool AnnullamentoDati::AnnullaSpeInfo(SpeInfoScope scope, const QString& value) {
    const QString given = value.trimmed();
    const std::pair<SpeInfoScope, const char*> missing[] = {
        {SpeInfoScope::Gruppo, "Specificare un numero gruppo"},
        {SpeInfoScope::Cliente, "Specificare un codice cliente"},
        {SpeInfoScope::Fornitore, "Specificare un codice fornitore"}};
    for (const auto& [kind, message] : missing)
        if (scope == kind && given.isEmpty()) {
            m_ui.warning(message);
            return false;
        }
    bool isNumber = true;
    if (scope == SpeInfoScope::Gruppo)
        given.toLongLong(&isNumber);
    if (!isNumber) {
        m_ui.warning("Specificare un numero gruppo valido");
        return false;
    }
    const std::pair<QString, QVariantList> where = speInfoCondition(scope, given);
    const QString& condition = where.first;
    const QVariantList& values = where.second;
    const std::optional<qint64> rows =
        count([&] { return countOf(m_transaction, "SELECT COUNT(*) FROM SPEINFO" + condition, values); });
    if (!rows)
        return false;
    if (*rows <= 0) {
        m_ui.information("Non sono stati trovati dati relativi alla tabella speinfo");
        return false;
    }
    return deleteAll("annullamento dati spesometro", question(*rows),
                     {{"DELETE FROM SPEINFO" + condition, values, kFailed}});
}

bool AnnullamentoDati::AnnullaRegistrazioni(const QString& dataIniziale, const QString& dataFinale) {
    if (dataIniziale.trimmed().isEmpty() || dataFinale.trimmed().isEmpty()) {
        m_ui.information("Si prega di impostare un range di date da annullare");
        return false;
    }
    const QDate from = text::textToDate(dataIniziale);
    const QDate to = text::textToDate(dataFinale);
    if (!from.isValid() || !to.isValid()) {
        m_ui.information("Si prega di impostare date valide");
        return false;
    }
    const QString range = "(DATAREGISTRAZIONE>=?)AND(DATAREGISTRAZIONE<=?)";
    const std::optional<qint64> rows = count([&] {
        return countOf(m_transaction, "SELECT COUNT(*) FROM PNOTA WHERE " + range, {from, to});
    });
    if (!rows)
        return false;
    if (*rows == 0) {
        m_ui.information("Non ci sono record per il range di date impostato");
        return false;
    }
    // The lines first, then their registrations.
    return deleteAll(
        "annullamento registrazioni", question(*rows),
        {{"DELETE FROM PNOTAMOV WHERE CODICEREGISTRAZIONE IN(\nSELECT CODICEINTERNO FROM PNOTA WHERE " +
              range + ")",
          {from, to},
          kFailed},
         {"DELETE FROM PNOTA WHERE " + range, {from, to}, kFailed}});
}

bool AnnullamentoDati::AzzeraTabelle(const TablesToEmpty& tables) {
    struct Table {
        bool ticked;
        const char* name;
        const char* empty;
        const char* failure;
    };
    const Table order[] = {
        {tables.clienti, "CLIENTI", "La tabella dei clienti non contiene record",
         "Impossibile azzerare la tabella dei clienti"},
        {tables.fornitori, "FORNITO", "La tabella dei fornitori non contiene record",
         "Impossibile azzerare la tabella dei fornitori"},
        {tables.codiciIva, "CODIVA", "La tabella dei codici IVA non contiene record",
         "Impossibile azzerare la tabella dei codici IVA"},
    };
    if (!tables.clienti && !tables.fornitori && !tables.codiciIva) {
        m_ui.information("Si prega di selezionare almeno una tabella da azzerare");
        return false;
    }
    std::vector<Deletion> deletions;
    for (const Table& table : order) {
        if (!table.ticked)
            continue;
        const std::optional<qint64> rows =
            count([&] { return countOf(m_transaction, QString("SELECT COUNT(*) FROM ") + table.name); });
        if (!rows)
            return false;
        if (*rows == 0) {
            m_ui.information(table.empty);
            return false;
        }
        deletions.push_back({QString("DELETE FROM ") + table.name, {}, table.failure});
    }
    return deleteAll("azzeramento tabelle",
                     "Si desidera procedere con l'azzeramento delle tabelle selezionate?", deletions);
}

} // namespace brivalo::acquisition
