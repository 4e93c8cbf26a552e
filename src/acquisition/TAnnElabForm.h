#pragma once
// The cancellation window: five groups, each with its fields and its button, running the
// actions of AnnullamentoDati on the window's own archive transaction (concurrency, no
// wait). The spesometro information group shows the field of the chosen kind of deletion
// only (a group number, a customer code or a supplier code).

#include "acquisition/AnnullamentoDati.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::forms {
class TEditData;
}

namespace brivalo::acquisition {

class TAnnElabForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Annullamento dati - Ditta:";

    explicit TAnnElabForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TAnnElabForm() override;

    AnnullamentoDati& engine() { return *m_engine; }

    void ButtonAnConsClick();
    void ButtonAnCons1Click();
    void ButtonAzzeraSpeInfoClick();
    void ButtonAnRegClick();
    void ButtonAnnTabClick();

private:
    QWidget* listGroup();
    QWidget* spesometroGroup(environment::TTabXForm& environment);
    QWidget* speInfoGroup();
    QWidget* registrationsGroup();
    QWidget* tablesGroup();
    void showScopeFields();

    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<AnnullamentoDati> m_engine;
    QLineEdit* m_editAnno = nullptr;
    QLineEdit* m_editAnno1 = nullptr;
    QRadioButton* m_tutti = nullptr;
    QRadioButton* m_gruppo = nullptr;
    QRadioButton* m_cliente = nullptr;
    QRadioButton* m_fornitore = nullptr;
    QWidget* m_gruppoFields = nullptr;
    QWidget* m_clienteFields = nullptr;
    QWidget* m_fornitoreFields = nullptr;
    QLineEdit* m_editNRifGruppo = nullptr;
    QLineEdit* m_editCodCli = nullptr;
    QLineEdit* m_editCodFor = nullptr;
    forms::TEditData* m_editDataIniziale = nullptr;
    forms::TEditData* m_editDataFinale = nullptr;
    QCheckBox* m_clienti = nullptr;
    QCheckBox* m_fornitori = nullptr;
    QCheckBox* m_codiciIva = nullptr;
};

} // namespace brivalo::acquisition
