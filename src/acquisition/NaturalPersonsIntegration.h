#pragma once
// "Import Cli. Vantrel" of the acquisition window: the surname and first name of the
// customers that are natural persons, taken from the customer table of the agenda archive
// (the contact product's Firebird archive: CLIENTI with CF, COGNOME, NOME) and written into
// CLIENTI.PFCOGNOME and PFNOME, with SOGGETTOPERSONAFISICA set to 1.
//
// The candidates are the archive's customers with a codice fiscale that any registration
// names. A customer is integrated when it has no partita IVA and a codice fiscale with
// letters (a natural person's), the agenda has a name for that codice fiscale, and the
// names the archive already holds do not contradict it; a contradiction is logged and the
// customer left alone. Each update stands alone: a failed one is counted and logged and the
// others stay. Lines go to the acquisition log, appended to the last run's.

#include "runs/RunContext.h"

#include <QString>
#include <functional>

namespace brivalo::firebird {
class Attachment;
}

namespace brivalo::acquisition {

/// Whether a text holds one of the letters A to Z (without regard to case): a codice
/// fiscale without letters belongs to a company.
bool StringaContieneLettere(const QString& text);

struct IntegrationResult {
    bool ran = false; ///< false when there was no candidate or the agenda could not be opened
    qint64 candidates = 0;
    qint64 integrated = 0;
    qint64 notIntegrable = 0;
    qint64 failed = 0;
    bool stopped = false;
    QString stopMessage;
};

class NaturalPersonsIntegration {
public:
    /// Opens a database of a folder (host form, with its trailing backslash) and file name;
    /// false when it cannot (the opener has told the user why).
    using AgendaOpener =
        std::function<bool(firebird::Attachment& db, const QString& folder, const QString& fileName)>;

    NaturalPersonsIntegration(const runs::RunContext& context, ui::UserInterface& ui, AgendaOpener opener)
        : m_context(context), m_ui(ui), m_opener(std::move(opener)) {}

    /// Integrates from the agenda archive at `agendaPath` (host form).
    IntegrationResult Integra(const QString& agendaPath);

private:
    const runs::RunContext& m_context;
    ui::UserInterface& m_ui;
    AgendaOpener m_opener;
};

} // namespace brivalo::acquisition
