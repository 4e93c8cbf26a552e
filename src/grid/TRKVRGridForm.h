#pragma once
// The search dialog of the grid (F5, "Ricerca su campo Corrente"): the text to search (or
// a date range for date fields), the kind of search, upper case and the ordering. Every
// change of the text searches at once, or one second after the last change when
// search-as-you-type is on; "+" searches now; Enter searches and closes; Escape closes
// and cancels the search. A typed apostrophe becomes the acute accent "´", as stored
// texts have it.

#include "grid/ColumnSearch.h"
#include "grid/GridEngine.h"

#include <QDialog>
#include <QTimer>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace brivalo::forms {
class TEditData;
}

namespace brivalo::grid {

class TRKVRGridForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 1000;

    TRKVRGridForm(const SearchTarget& target, bool searchAsYouType, const SearchRequest& previous,
                  QWidget* parent = nullptr);

    /// What the controls ask for now.
    SearchRequest request() const;
    bool searchAsYouType() const { return m_searchAsYouType; }
    bool isSearchPending() const { return m_timer.isActive(); }
    /// Enter: searches now and closes, keeping the search.
    void confirm();
    /// Escape: closes and cancels the search.
    void cancel();

signals:
    void searchRequested(const brivalo::grid::SearchRequest& request);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited(const QString& text);
    void scheduleSearch();
    void searchNow();

    SearchTarget m_target;
    bool m_searchAsYouType;
    QTimer m_timer;
    QLabel* m_label = nullptr;
    QLineEdit* m_text = nullptr;
    QGroupBox* m_kindBox = nullptr;
    QButtonGroup* m_kinds = nullptr;
    QCheckBox* m_upper = nullptr;
    QButtonGroup* m_orderings = nullptr;
    QLabel* m_toLabel = nullptr;
    forms::TEditData* m_from = nullptr;
    forms::TEditData* m_to = nullptr;
    QCheckBox* m_generic = nullptr;
    QPushButton* m_plus = nullptr;
    QPushButton* m_run = nullptr;
};

} // namespace brivalo::grid
