#pragma once
// The consolidation window of the communication of operations above the threshold: the
// year (ButtonAnno, the year question), the last registration date searched
// (EditDataFinoAl, proposed as the 31st of December), "Elabora Anno Sel." and the two grids
// of the year's rows, residents (ELRESFATT) and quadro BL (ELESTFATT_BL), with the log in
// MemoLog and the progress in PanelElab. The work is ConsolidamentoSpesometro's; the window
// keeps its own archive transaction (concurrency, no wait) and, when it opens, creates or
// upgrades ELRESFATT and the index of SPEINFO when they are missing.

#include "acquisition/AcquisitionLog.h"
#include "spesometro_2011/ConsolidamentoSpesometro.h"
#include "spesometro_2011/FormParts.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QLineEdit;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}
namespace brivalo::forms {
class TEditData;
}
namespace brivalo::grid {
class ArchiveQuery;
class TKVRGrid;
} // namespace brivalo::grid

namespace brivalo::spesometro_2011 {

class TElResNoResForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Consolidamento elenchi clienti fornitori - Ditta:";

    explicit TElResNoResForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TElResNoResForm() override;

    ConsolidamentoSpesometro& engine() { return *m_engine; }

    void ButtonAnnoClick();
    void ButtonDataFinoAlClick();
    void ButtonElaboraClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    /// Opens both grids on the year shown (closed while no year is set).
    void openQueries();
    void closeQueries();

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    QLineEdit* m_editAnno = nullptr;
    forms::TEditData* m_editDataFinoAl = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_controls = nullptr;
    grid::ArchiveQuery* m_queryResidenti = nullptr;
    grid::ArchiveQuery* m_queryNonResidenti = nullptr;
    grid::TKVRGrid* m_gridResidenti = nullptr;
    grid::TKVRGrid* m_gridNonResidenti = nullptr;
    bool m_tableReady = true;
    bool m_running = false;

    std::unique_ptr<forms::MemoLines> m_memoLines;
    std::unique_ptr<forms::RunProgressDisplay> m_panelProgress;
    std::unique_ptr<acquisition::AcquisitionLog> m_log;
    std::unique_ptr<ConsolidamentoSpesometro> m_engine;
};

} // namespace brivalo::spesometro_2011
