/*
 * Runs the sole proprietorship check. run() asks for confirmation, with a longer warning when
 * settings.ditteIndividuali is off. It then computes the summary while the progress window is up
 * and shows the lines after it closes. summary() loads the period's counterparts and goes through
 * customers and then suppliers. It lists each named record whose fiscal code is present and
 * contains letters but lacks a surname or a first name, with the other codes sharing that fiscal
 * code. Nothing is written to the database.
 */
#include "spesometro_2017/SoleProprietorshipCheck.h"

#include "platform/text/HostFormat.h"
#include "platform/ui/UserInterface.h"
#include "spesometro_2017/FiscalFields.h"
#include "spesometro_2017/PeriodCounterparts.h"

namespace brivalo::spesometro2017 {

QString formatCount(qint64 count) {
    // Zero decimals, so a count prints as a whole number with grouping.
    return text::formatAmount(text::Decimal::fromInt(count), 0);
}

SoleProprietorshipCheck::SoleProprietorshipCheck(firebird::Transaction& transaction,
                                                 const ExportSettings& settings, ui::UserInterface& ui,
                                                 ToolViews& views)
    : m_transaction(transaction), m_settings(settings), m_ui(ui), m_views(views) {}

bool SoleProprietorshipCheck::run(const RegistrationSelection& selection) {
    const bool asked = m_settings.ditteIndividuali
                           ? m_ui.confirm("Avviare il check delle ditte individuali?")
                           : m_ui.confirm(QString::fromUtf8(
                                 "Non è stata abilitata la distinzione delle ditte individuali dagli "
                                 "altri soggetti in fase di esportazione.\rAvviare lo stesso il "
                                 "check delle ditte individuali?"));
    // Declining returns false before anything is read.
    if (!asked)
        return false;
    QStringList lines;
    {
        // The block limits the progress scope to the computation, so it ends before showSummary(),
        // also when summary() throws.
        ProgressScope progress(m_views, kTitle);
        lines = summary(selection);
    }
    m_views.showSummary(lines);
    return true;
}

QStringList SoleProprietorshipCheck::summary(const RegistrationSelection& selection) {
    const PeriodCounterparts period = PeriodCounterparts::load(m_transaction, selection);
    QStringList lines;
    qint64 counts[2] = {0, 0};
    const struct {
        CounterpartSide side;
        const char* header;
    } sides[] = {
        {CounterpartSide::Customers,
         "Clienti identificati come ditta individuale ma senza cognome e/o nome:"},
        {CounterpartSide::Suppliers,
         "Fornitori identificati come ditta individuale ma senza cognome e/o nome:"},
    };
    for (int i = 0; i < 2; ++i) {
        QStringList found;
        for (const CounterpartRecord* record : period.named(sides[i].side)) {
            // A record is skipped when it has no fiscal code, has both surname and first name, or
            // has a fiscal code without letters. A fiscal code with letters, surname "ROSSI" and
            // an empty first name is listed.
            if (isEmptyValue(record->cf) || !(isEmptyValue(record->cognome) || isEmptyValue(record->nome)) ||
                !StringaContieneLettere(record->cf))
                continue;
            const QStringList others = period.otherInstances(sides[i].side, *record);
            // This gives a line such as "- C001 (altre istanze: C014,C020)", or just "- C001" when
            // no other record shares the fiscal code.
            found << "- " + record->codice +
                         (others.isEmpty() ? QString() : " (altre istanze: " + others.join(",") + ")");
        }
        counts[i] = found.size();
        if (!found.isEmpty())
            lines << sides[i].header << found << QString();
    }
    // Both count lines are always present, even when a count is zero.
    lines << ">Individuati " + formatCount(counts[0]) +
                 " clienti identificati come ditta individuale ma privi di cognome e/o nome"
          << ">Individuati " + formatCount(counts[1]) +
                 " fornitori identificati come ditta individuale ma privi di cognome e/o nome";
    return lines;
}

} // namespace brivalo::spesometro2017
