#pragma once
// The window "Altre acquisizioni - Ditta:": the chart of accounts and the causali acquired
// from the host's tables, or emptied (OtherTablesAcquisition does the work). Two check
// boxes choose the tables; the memo MemoAnomalie receives the error lines; the panel
// PanelElab shows the table being acquired and its percentage. The window keeps a
// transaction of its own (concurrency, no wait) and stays open while a run goes on.

#include "acquisition/OtherTablesAcquisition.h"

#include <QWidget>
#include <memory>

class QCheckBox;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::forms {
class MemoLines;
class RunProgressDisplay;
} // namespace brivalo::forms

namespace brivalo::acquisition {

class TAltreAcqForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Altre acquisizioni - Ditta:";

    explicit TAltreAcqForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TAltreAcqForm() override;

    void ButtonAcquisisciClick();
    void ButtonAzzeraClick();
    void ButtonChiudiClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TablesSelection selection() const;
    template <typename Action> void run(Action action);

    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    QCheckBox* m_checkPConti = nullptr;
    QCheckBox* m_checkCausali = nullptr;
    QWidget* m_controls = nullptr;
    std::unique_ptr<forms::MemoLines> m_memo;
    std::unique_ptr<forms::RunProgressDisplay> m_panel;
    std::unique_ptr<runs::RunContext> m_context;
    std::unique_ptr<OtherTablesAcquisition> m_engine;
    bool m_running = false;
};

} // namespace brivalo::acquisition
