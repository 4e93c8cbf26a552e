#include "ExportCatalog.h"

#include <QRegularExpression>

namespace brivalo::host {

const std::vector<ExportEntry>& ExportCatalog::entries() {
    static const std::vector<ExportEntry> table = {
        {"ShowCliFormX", "TClientiForm", "Gestione clienti - Ditta:", "Gestione clienti"},
        {"ShowPNotaFormX", "TPNotaForm", "Gestione prima nota - Ditta:", "Gestione prima nota"},
        {"ShowFornFormX", "TFornitoriForm", "Gestione fornitori - Ditta:", "Gestione fornitori"},
        {"ShowAcquisizFormX", "TAcquisizForm", "Acqusizioni - Ditta:", "Acquisizioni dalla contabilità"},
        {"ShowElCFFormX", "TElCliForForm",
         "Consolidamento elenchi clienti fornitori - Ditta:", "Consolidamento elenchi clienti fornitori"},
        {"ShowCodIvaFormX", "TCodIVaForm", "Gestione codici IVA - Ditta:", "Gestione codici IVA"},
        {"ShowAnnElabFormX", "TAnnElabForm", "Annullamento dati - Ditta:", "Annullamento dati"},
        {"ShowImpDittaFormX", "TImpDittaForm", "Impostazioni ditta - Ditta:", "Impostazioni ditta"},
        {"ShowExpStFormX", "TExpStForm", "Esportazione file e stampa elenchi - Ditta:",
         "Esportazione file e stampa elenchi clienti fornitori"},
        {"ShowExpSpesometroFormX", "TExpSpesometroForm",
         "Esportazione file e stampa elenchi - Ditta:", "Esportazione file spesometro (art. 21)"},
        {"ShowAltreAcqFormX", "TAltreAcqForm", "Altre acquisizioni - Ditta:", "Altre acquisizioni"},
        {"ShowPContiFormX", "TPContiForm", "Gestione piano dei conti - Ditta:", "Gestione piano dei conti"},
        {"ShowCauFormX", "TCauForm", "Gestione causali - Ditta:", "Gestione causali"},
        {"ShowElResNoResFormX", "TElResNoResForm", "Consolidamento elenchi clienti fornitori - Ditta:",
         "Consolidamento spesometro residenti e non residenti"},
        {"ShowElabGruppiFormX", "TElabGruppiForm", "ElabGruppiForm", "Elaborazione gruppi di registrazioni"},
        {"ShowExpSpesometro2013FormX", "TExpSpesometro2013Form",
         "Esportazione file e stampa elenchi - Ditta:",
         "Esportazione spesometro 2013 (comunicazione polivalente)"},
        {"ShowExpSpesometro2017FormX", "TExpSpesometro2017Form",
         "Export spesometro - Ditta:", "Export spesometro ed esterometro 2017"},
    };
    return table;
}

const ExportEntry* ExportCatalog::find(const QString& exportName) {
    for (const ExportEntry& entry : entries())
        if (entry.exportName == exportName)
            return &entry;
    return nullptr;
}

bool ExportCatalog::isValidSymbolName(const QString& name) {
    static const QRegularExpression pattern("^[A-Za-z_][A-Za-z0-9_]{0,127}$");
    return pattern.match(name).hasMatch();
}

} // namespace brivalo::host
