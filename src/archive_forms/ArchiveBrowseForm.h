#pragma once
// The browse window of one archive table: the family of the customer, supplier, journal,
// chart of accounts and causali windows. Each is one read-only grid over "SELECT * FROM"
// its table, run on a transaction of the window's own (concurrency, no wait), and a close
// button; the customer and supplier windows can also be opened modally by another window
// to pick a record ("return" mode, ButtonRitorna).
//
// The members of the family differ only in the values of a BrowseSpec; each has its own
// class (TClientiForm, ...) so that it carries its name. Closing the window (Ch&iudi,
// Ritorna, Escape or the window's own close) saves the grid's layout and the window's
// position through its WindowSession.

#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"

#include <QDialog>
#include <memory>
#include <optional>

class QPushButton;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::archive_forms {

struct BrowseSpec {
    const char* className;
    const char* designCaption;
    const char* table;
    const char* gridName;  // GridClienti
    const char* queryName; // QueryClienti
    int situation;         // the grid's layout key
    int windowCode;        // the window's position key
    bool returnMode;       // has ButtonRitorna
    int width;
    int height;
};

class ArchiveBrowseForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kProject = 105;
    static constexpr const char* kNoRecordSelected = "Nessun record selezionato";

    ArchiveBrowseForm(const BrowseSpec& spec, environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~ArchiveBrowseForm() override;

    const BrowseSpec& spec() const { return m_spec; }
    grid::TKVRGrid& grid() { return *m_grid; }
    grid::ArchiveQuery& query() { return *m_query; }
    QPushButton* buttonChiudi() const { return m_buttonChiudi; }
    QPushButton* buttonRitorna() const { return m_buttonRitorna; }

    /// Makes ButtonRitorna visible (the window is then shown modally by its opener).
    void setReturnMode(bool on);
    /// A field of the current record (after OK in return mode: the chosen one).
    QVariant currentValue(const QString& field) const;

    void ButtonChiudiClick();
    void ButtonRitornaClick();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void openQuery();

    BrowseSpec m_spec;
    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    grid::ArchiveQuery* m_query = nullptr;
    grid::TKVRGrid* m_grid = nullptr;
    QPushButton* m_buttonChiudi = nullptr;
    QPushButton* m_buttonRitorna = nullptr;
    bool m_closing = false;
};

} // namespace brivalo::archive_forms
