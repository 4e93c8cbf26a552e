#pragma once
// "Elaborazioni avanzate" (TElabAvanForm) and the dialogs it opens: the visible columns
// (TIBCamVisForm) and the lock (TBloccaQForm); its side-by-side buttons change the field
// table through the side-by-side engine.

#include "query_tool/QueryLock.h"
#include "query_tool/VisibleColumns.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class TElabAvanForm : public QDialog {
    Q_OBJECT
public:
    TElabAvanForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                  QWidget* parent = nullptr);

    void campiVisibili();
    void bloccaQuery();
    void affianca();
    void togliAffiancata();

signals:
    /// The field table changed.
    void changed();

private:
    QueryDefinition& m_definition;
    QString m_company;
    ui::UserInterface& m_ui;
};

class TIBCamVisForm : public QDialog {
    Q_OBJECT
public:
    TIBCamVisForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                  QWidget* parent = nullptr);
    VisibleColumns& engine() { return m_engine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTables();
    void fillColumns();

    VisibleColumns m_engine;
    ui::UserInterface& m_ui;
    QListWidget* m_tables;
    QListWidget* m_columns;
};

class TBloccaQForm : public QDialog {
    Q_OBJECT
public:
    TBloccaQForm(QueryDefinition& definition, const QString& company, ui::UserInterface& ui,
                 QWidget* parent = nullptr);

private:
    void showKey();

    QueryLock m_lock;
    ui::UserInterface& m_ui;
    QCheckBox* m_locked;
    QCheckBox* m_withKey;
    QLineEdit* m_key;
    QPushButton* m_acceptKey;
};

} // namespace brivalo::query_tool
