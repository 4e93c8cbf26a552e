#include "archive_forms/ArchiveBrowseForms.h"

#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "platform/text/HostFormat.h"

namespace brivalo::archive_forms {

// class, design caption, table, grid, query, grid situation, window code, return mode, size
const BrowseSpec TClientiForm::kSpec = {"TClientiForm",
                                        "Gestione clienti - Ditta:",
                                        "CLIENTI",
                                        "GridClienti",
                                        "QueryClienti",
                                        1,
                                        1,
                                        true,
                                        800,
                                        600};
const BrowseSpec TFornitoriForm::kSpec = {"TFornitoriForm",
                                          "Gestione fornitori - Ditta:",
                                          "FORNITO",
                                          "GridFornitori",
                                          "QueryFornitori",
                                          3,
                                          3,
                                          true,
                                          800,
                                          601};
const BrowseSpec TPNotaForm::kSpec = {
    "TPNotaForm", "Gestione prima nota - Ditta:", "PNOTA", "GridPNota", "QueryPNota", 2, 2, false, 800, 600};
const BrowseSpec TPContiForm::kSpec = {"TPContiForm",
                                       "Gestione piano dei conti - Ditta:",
                                       "PCONTI",
                                       "GridPConti",
                                       "QueryPConti",
                                       7,
                                       11,
                                       false,
                                       800,
                                       600};
const BrowseSpec TCauForm::kSpec = {
    "TCauForm", "Gestione causali - Ditta:", "CAUSALI", "GridCau", "QueryCau", 8, 12, false, 800, 600};

template <typename Form>
std::optional<QString> chooseVatNumber(QWidget* parent, environment::TTabXForm& environment) {
    Form form(environment, parent);
    forms::WindowSession::attachBorrowed(&form, environment, Form::kSpec.windowCode);
    form.setReturnMode(true);
    if (form.exec() != QDialog::Accepted)
        return std::nullopt;
    return text::valueToText(form.currentValue("PI"));
}

template std::optional<QString> chooseVatNumber<TClientiForm>(QWidget*, environment::TTabXForm&);
template std::optional<QString> chooseVatNumber<TFornitoriForm>(QWidget*, environment::TTabXForm&);

} // namespace brivalo::archive_forms
