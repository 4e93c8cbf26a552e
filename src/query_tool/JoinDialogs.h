#pragma once
// The dialogs that join a table to the query ("Aggiungi tabella", TIBAggForm) and remove a
// joined table ("Elimina tabella collegata", TEliminaForm). The tables and columns offered
// come from the archive's metadata; the field table is changed by the join engine.

#include "query_tool/JoinEditing.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class TIBAggForm : public QDialog {
    Q_OBJECT
public:
    TIBAggForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
               QWidget* parent = nullptr);

    /// The table chosen (what "Apri" of the table list does).
    void chooseTable(const QString& table);
    /// "Aggiungi alla tabella".
    void toggleLink();
    /// F3 or double click on a column to bring in.
    void toggleColumn(int row);
    void markAll(bool marked);
    /// "&Riporta": true when the table was joined (the dialog then closes).
    bool riporta();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showJoinSettings(bool shown);
    void fillLinks();

    QueryDefinition& m_definition;
    ui::UserInterface& m_ui;
    QLineEdit* m_tableName;
    QLineEdit* m_path;
    QWidget* m_settings;
    QComboBox* m_mainColumns;
    QComboBox* m_joinedColumns;
    QListWidget* m_links;
    QListWidget* m_columns;
    QRadioButton* m_left;
    QRadioButton* m_right;
    QRadioButton* m_leftConditionsFirst;
    QList<QPair<QString, QString>> m_linkPairs;
};

/// The list of the archive's tables that "Tabella da aggiungere" opens.
class TableListDialog : public QDialog {
    Q_OBJECT
public:
    TableListDialog(const QStringList& tables, QWidget* parent = nullptr);
    QString chosen() const;

private:
    QListWidget* m_list;
};

class TEliminaForm : public QDialog {
    Q_OBJECT
public:
    TEliminaForm(QueryDefinition& definition, ui::UserInterface& ui, QWidget* parent = nullptr);
    /// "OK": the checks, the question and the removal; true when the table went.
    bool remove();

private:
    QueryDefinition& m_definition;
    ui::UserInterface& m_ui;
    QComboBox* m_tables;
};

} // namespace brivalo::query_tool
