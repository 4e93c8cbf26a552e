#pragma once
// The VAT code window ("Gestione codici IVA - Ditta:"): the archive's CODIVA in the grid
// GridCodIVa, the current row's fields above it, and the classifications an office gives
// each code (CLASSIFICAZIONE for the lists, CLASSSP2017 the 2017 nature, N1 to N7). The
// work is VatCodeMaintenance's: the column upgrade of the archive, the host table check,
// the row lock, the save that also writes the host's "CODIVA.DB".
//
// Fields are named after their columns ("EditALIQUOTA", "ComboTIPOIVA",
// "ComboCLASSIFICAZIONE", "CheckGESTIONEPLAFOND", "ComboCLASSSP2017"). In view mode they
// are disabled and the grid and the buttons "&Nuovo", "Edit &X", "&Elimina", "Ch&iudi" and
// the query button are enabled; in edit mode the reverse. The code of a row is never
// edited: a new code comes from "&Nuovo".

#include "archive_forms/VatCodeMaintenance.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::grid {
class ArchiveQuery;
class TKVRGrid;
} // namespace brivalo::grid

namespace brivalo::archive_forms {

class StateButton;

class TCodIVaForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Gestione codici IVA - Ditta:";
    static constexpr int kProject = 105;
    static constexpr int kSituation = 4;

    /// Builds the window and runs its host table check; null (the window freed, nothing
    /// shown) when the check refuses it. What the launch calls.
    static TCodIVaForm* create(environment::TTabXForm& environment, QWidget* parent = nullptr);

    explicit TCodIVaForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TCodIVaForm() override;

    VatCodeMaintenance& engine() { return *m_engine; }
    grid::TKVRGrid& grid() { return *m_grid; }
    bool editing() const;
    /// Whether the construction went through (the archive has CLASSSP2017).
    bool constructed() const { return m_constructed; }

    void ButtonNuovoClick();
    void ButtonMemorizzaClick();
    void ButtonEliminaClick();
    void ButtonAnnullaClick();
    void ButtonEditXClick();
    void ButtonChiudiClick();
    void ButtonAggiornaClick();
    void ButtonQueryClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showCurrentRow();
    void setEditMode(bool editing);
    /// The fields' values by column; nothing (after a message) when a number is not one.
    std::optional<QVariantMap> typedValues();
    bool save();
    void undo();

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    grid::ArchiveQuery* m_query = nullptr;
    grid::TKVRGrid* m_grid = nullptr;
    std::unique_ptr<VatCodeMaintenance> m_engine;
    bool m_constructed = false;
    bool m_newCode = false;

    QLineEdit* m_codice = nullptr;
    QComboBox* m_tipoIva = nullptr;
    QLineEdit* m_aliquota = nullptr;
    QLineEdit* m_descrizioneRidotta = nullptr;
    QLineEdit* m_descrizioneEstesa = nullptr;
    QLineEdit* m_percIndetraibilita = nullptr;
    QLineEdit* m_codiceIvaVentilazione = nullptr;
    QComboBox* m_classificazione = nullptr;
    QCheckBox* m_gestionePlafond = nullptr;
    QCheckBox* m_esportazioneCee = nullptr;
    QComboBox* m_classSp2017 = nullptr;
    QList<QWidget*> m_dataFields;
    QList<QWidget*> m_viewControls;
    StateButton* m_buttonAggiorna = nullptr;
};

} // namespace brivalo::archive_forms
