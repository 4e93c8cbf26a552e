#pragma once
// The dialogs of the group creation: the anomaly on the count of Italian customers
// (TSegnalazCliForm), the preview of one counterpart's registrations in which the user
// picks those of the group (TAntepRegGruppoForm), and the browser of the groups of a year
// (TMostraInfoGruppiForm). Each borrows the environment of the group window.

#include "spesometro_2011/GroupPreview.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::grid {
class ArchiveQuery;
class MemoryDataSet;
class TKVRGrid;
} // namespace brivalo::grid

namespace brivalo::spesometro_2011 {

class TSegnalazCliForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Segnalazione clienti";

    /// `anomaly` in the upper memo, `listing` (fixed-pitch) in the lower one.
    TSegnalazCliForm(environment::TTabXForm& environment, const QString& anomaly, const QString& listing,
                     QWidget* parent = nullptr);
};

class TAntepRegGruppoForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Antprima registrazioni gruppo";

    TAntepRegGruppoForm(environment::TTabXForm& environment, GroupPreview& preview,
                        QWidget* parent = nullptr);
    ~TAntepRegGruppoForm() override;

    grid::TKVRGrid& grid() { return *m_grid; }
    /// Double click or F3: selects or deselects the current row.
    void toggleCurrent();
    void ButtonSelezionaTuttoClick();
    void ButtonDeselezionaTuttoClick();
    void ButtonCreaGruppoClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh(int row);

    environment::TTabXForm& m_environment;
    GroupPreview& m_preview;
    grid::MemoryDataSet* m_dataSet = nullptr;
    grid::TKVRGrid* m_grid = nullptr;
};

class TMostraInfoGruppiForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Info gruppi - Ditta:";

    TMostraInfoGruppiForm(environment::TTabXForm& environment, const QString& year,
                          QWidget* parent = nullptr);
    ~TMostraInfoGruppiForm() override;

    /// "&Interroga" (or Return in a field): the groups of the year narrowed by the fields.
    void ButtonInterrogaClick();

private:
    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    QLineEdit* m_editAnno = nullptr;
    QLineEdit* m_editCliente = nullptr;
    QLineEdit* m_editFornitore = nullptr;
    QLineEdit* m_editGruppo = nullptr;
    grid::ArchiveQuery* m_query = nullptr;
    grid::TKVRGrid* m_grid = nullptr;
};

} // namespace brivalo::spesometro_2011
