#pragma once
// The search dialog of the grid (F5, "Ricerca su campo Corrente"): the text to search (or
// a date range for date fields), the kind of search, upper case and the ordering. Every
// change of the text searches at once, or one second after the last change when
// search-as-you-type is on; "+" searches now; Enter searches and closes; Escape closes
// and cancels the search. A typed or pasted apostrophe becomes the acute accent "´", as
// stored texts have it. Where the grid allows it (query mode), "Generica" turns the dialog
// into a search over every column: only the text stays, and "Esegui" (or Enter) runs it.

#include "grid/ColumnSearch.h"
#include "grid/GridEngine.h"

#include <QDialog>
#include <QPoint>
#include <QTimer>
#include <optional>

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
    /// Enables "Generica" (query mode only).
    void setGenericEnabled(bool enabled);
    bool isGeneric() const;
    /// "Esegui": the search over every column.
    void ButtonEseguiClick();
    /// Places the dialog where it was last time when the user can reach it there, else centres
    /// it on the screen.
    void place(const std::optional<QPoint>& position);
    bool searchAsYouType() const { return m_searchAsYouType; }
    bool isSearchPending() const { return m_timer.isActive(); }
    /// Enter: searches now and closes, keeping the search.
    void confirm();
    /// Escape: closes and cancels the search.
    void cancel();

signals:
    void searchRequested(const brivalo::grid::SearchRequest& request);
    void genericSearchRequested(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textEdited(const QString& text);
    void genericToggled(bool on);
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
    QGroupBox* m_orderBox = nullptr;
    QCheckBox* m_generic = nullptr;
    QPushButton* m_plus = nullptr;
    QPushButton* m_run = nullptr;
};

} // namespace brivalo::grid
