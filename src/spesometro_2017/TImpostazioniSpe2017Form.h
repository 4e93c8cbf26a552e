#pragma once
// The export-rules dialog of the 2017 communication, opened modally by the export window's
// "Impostazioni" with the window's environment. It reads the Spe17_ rules when created
// (CaricaParametri) and writes them all on "Ok" (SalvaParametri), refusing "Ok" while
// intra-EU VAT codes are listed without a prevalent kind of purchase; "Cancel" closes
// without writing. The label buttons have no action.

#include "spesometro_2017/ExportRules.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace brivalo::environment {
class TTabXForm;
}

namespace brivalo::spesometro2017 {

class TImpostazioniSpe2017Form : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Impostazioni spesometro 2017 - Ditta:";
    static constexpr const char* kIntraSenzaTipo =
        "Se si prevedono dei codici IVA per acquisti intracomunitari, è necessario indicare anche il tipo di "
        "acquisti prevalente";

    TImpostazioniSpe2017Form(QWidget* parent, environment::TTabXForm& environment);

    void CaricaParametri();
    /// Writes every key; false (after its message) when they could not be saved.
    bool SalvaParametri();
    void ButtonOkClick();
    void ButtonCancelClick();

private:
    QLineEdit* addRow(const char* buttonName, const QString& caption, const char* editName,
                      const QString& hint);
    void modeChanged();
    ExportRules rules() const;

    environment::TTabXForm& m_environment;
    ExportRulesStore m_store;
    QLineEdit* m_cauNoteAddebito;
    QRadioButton* m_escluse;
    QRadioButton* m_incluse;
    QPushButton* m_buttonEscluse;
    QLineEdit* m_causaliEscluse;
    QPushButton* m_buttonIncluse;
    QLineEdit* m_causaliIncluse;
    QLineEdit* m_regIvaEsclusi;
    QLineEdit* m_codIvaRevCharge;
    QLineEdit* m_codiciIvaSplitPayment;
    QLineEdit* m_codiciIvaAcquistiIntra;
    QComboBox* m_tipoAcquistiIntra;
    QCheckBox* m_esportaCap;
    QCheckBox* m_esportaDitteIndividuali;
    QGridLayout* m_grid;
    int m_rows = 0;
};

} // namespace brivalo::spesometro2017
