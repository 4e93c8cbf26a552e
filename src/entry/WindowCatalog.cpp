#include "entry/WindowCatalog.h"

#include "acquisition/AcquisitionWindows.h"
#include "archive_forms/ArchiveWindows.h"
#include "customer_supplier_list/CustomerSupplierListWindows.h"
#include "spesometro_2011/Spesometro2011Windows.h"
#include "spesometro_2013/Spesometro2013Windows.h"
#include "spesometro_2017/Spesometro2017Windows.h"

#include <QRegularExpression>
#include <QSet>

namespace brivalo::entry {

const std::vector<forms::WindowDescription>& windowCatalog() {
    static const std::vector<forms::WindowDescription> catalog = {
        archive_forms::clientiWindow(),
        archive_forms::primaNotaWindow(),
        archive_forms::fornitoriWindow(),
        acquisition::acquisizioniWindow(),
        customer_supplier_list::consolidamentoElenchiWindow(),
        archive_forms::codiciIvaWindow(),
        acquisition::annullamentoDatiWindow(),
        archive_forms::impostazioniDittaWindow(),
        customer_supplier_list::esportazioneElenchiWindow(),
        spesometro_2011::esportazioneSpesometroWindow(),
        acquisition::altreAcquisizioniWindow(),
        archive_forms::pianoDeiContiWindow(),
        archive_forms::causaliWindow(),
        spesometro_2011::consolidamentoResNoResWindow(),
        spesometro_2011::elaborazioneGruppiWindow(),
        spesometro_2013::esportazioneSpesometro2013Window(),
        spesometro_2017::esportazioneSpesometro2017Window(),
    };
    return catalog;
}

const forms::WindowDescription* findWindow(const QString& exportName) {
    for (const forms::WindowDescription& w : windowCatalog())
        if (w.exportName == exportName)
            return &w;
    return nullptr;
}

QStringList catalogProblems() {
    static const QRegularExpression identifier("^[A-Za-z_][A-Za-z0-9_]*$");
    QStringList problems;
    QSet<QString> seen;
    for (const forms::WindowDescription& w : windowCatalog()) {
        if (!identifier.match(w.exportName).hasMatch())
            problems << "export name is not a C identifier: \"" + w.exportName + "\"";
        if (seen.contains(w.exportName))
            problems << "export name appears twice: " + w.exportName;
        seen.insert(w.exportName);
        if (!w.factory)
            problems << "no factory for " + w.exportName;
        if (w.className.isEmpty() || w.menuText.isEmpty())
            problems << "class name or menu text missing for " + w.exportName;
    }
    return problems;
}

} // namespace brivalo::entry
