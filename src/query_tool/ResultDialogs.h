#pragma once
// The dialogs of the result view: "Ordinamento e Totali" (TOrdETotForm), "Calcolo somma"
// (TSommaForm) and the support window that shows the composed statement (TIBFQuerForm).

#include <QDialog>
#include <QList>
#include <QSet>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QRadioButton;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class QueryResult;
class ViewCodes;

class TOrdETotForm : public QDialog {
    Q_OBJECT
public:
    TOrdETotForm(const QueryResult& result, const ViewCodes& codes, ui::UserInterface& ui,
                 QWidget* parent = nullptr);

    /// Moves a column (by its position in the result) into the key or out of it.
    void moveToKey(int column);
    void moveOutOfKey(int column);
    void toggleTotal(int column);

    QList<int> key() const;
    bool descending() const;
    QSet<int> totals() const;

private:
    static void moveItem(QListWidget* from, QListWidget* to, QListWidgetItem* item);

    ui::UserInterface& m_ui;
    QListWidget* m_available;
    QListWidget* m_key;
    QRadioButton* m_ascending;
    QRadioButton* m_descending;
    QListWidget* m_numeric;
    QListWidget* m_totals;
};

class TSommaForm : public QDialog {
    Q_OBJECT
public:
    TSommaForm(QueryResult& result, ui::UserInterface& ui, QWidget* parent = nullptr);
    /// "&Calcola somma": the text shown ("%.2n", empty for zero).
    QString calcolaSomma();

private:
    QueryResult& m_result;
    ui::UserInterface& m_ui;
    QComboBox* m_columns;
    QList<int> m_columnIndexes;
};

class TIBFQuerForm : public QDialog {
    Q_OBJECT
public:
    TIBFQuerForm(const QString& text, QWidget* parent = nullptr);

private:
    QPlainTextEdit* m_memo;
};

} // namespace brivalo::query_tool
