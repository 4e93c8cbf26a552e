#pragma once
// The export window of the customer and supplier list ("Esportazione file e stampa elenchi
// - Ditta:"): the folder of the telematic file (chosen and kept as the company setting
// PercorsoFileECF), the year asked with the input dialog and its consolidated list in a
// grid, "&Esporta File", which writes "<fiscal code>_ECF00.ecf" into the folder
// (EsportazioneElenchi), and "&Stampa", which prints the year's list (StampaElenchi). The
// query tool is not available in this version: its button says so. The window keeps its own archive transaction (concurrency, no wait).

#include "customer_supplier_list/EsportazioneElenchi.h"

#include <QWidget>
#include <memory>

class QLineEdit;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::customer_supplier_list {

class YearGrid;

class TExpStForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Esportazione file e stampa elenchi - Ditta:";
    static constexpr const char* kQueryNotAvailable =
        "L'interrogazione dell'archivio non è ancora disponibile in questa versione.";

    explicit TExpStForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TExpStForm() override;

    EsportazioneElenchi& engine() { return *m_engine; }

    void ButtonPercorsoFileClick();
    void ButtonAnnoClick();
    void ButtonEsportaClick();
    void ButtonStampaClick();
    void ButtonQueryClick();
    void ButtonChiudiClick();

private:
    void buildControls();
    void showYear();

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<firebird::Transaction> m_gridTransaction;
    QLineEdit* m_editPercorsoEcf = nullptr;
    QLineEdit* m_editAnno = nullptr;
    std::unique_ptr<YearGrid> m_grid;
    std::unique_ptr<EsportazioneElenchi> m_engine;
};

} // namespace brivalo::customer_supplier_list
