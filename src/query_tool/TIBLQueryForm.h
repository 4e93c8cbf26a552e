#pragma once
// The query tool's window (TIBLQueryForm), modal, in two views. The definition view shows
// the field table and the panel of definition buttons and key hints; its keys (F3 to F10)
// and pop-up menu open the small dialogs. The result view shows the result grid, the bar of
// result buttons (N.Rec., Somma, Ord./Tot., Grafico, Stampa, Esporta, Ritorna a Query,
// Chiudi, font, one record) and its key hints (F3 hides a column, F4 shows the first
// layout again, F5 cycles the digit grouping, F7 the one-record view). Everything it does
// to the field table, the statement and the result goes through the tool's engines.

#include "query_tool/QuandorSettings.h"
#include "query_tool/QueryDefinition.h"
#include "query_tool/QueryResult.h"
#include "query_tool/QueryToolRequest.h"
#include "query_tool/ViewCodes.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::query_tool {

class FieldTableModel;
class QuerySession;
class ResultModel;

class TIBLQueryForm : public QDialog {
    Q_OBJECT
public:
    /// The request as the opener resolved it (BinDir and archive path filled in).
    TIBLQueryForm(QuerySession& session, const QueryToolRequest& request, ui::UserInterface& ui,
                  QWidget* parent = nullptr);
    ~TIBLQueryForm() override;

    QueryDefinition& definition() { return m_definition; }
    QueryResult& result() { return *m_result; }
    ViewCodes& codes() { return m_codes; }
    QTableView* fieldGrid() const { return m_fieldGrid; }
    QTableView* resultGrid() const { return m_resultGrid; }
    bool resultShown() const;
    bool oneRecordShown() const;

    /// The current row of the field table (-1 when none); selecting one (tests, the host).
    int currentRow() const;
    void setCurrentRow(int row);
    /// A key of the definition view on the current row (Qt::Key_F3 ... Qt::Key_F10).
    void definitionKey(int key);
    /// A key of the result view on the current column (Qt::Key_F3, F4, F5, F7).
    void resultKey(int key);

    // The buttons of both views.
    void EseguiQuery();
    void SelezionaTutto(bool shown);
    void AggiungiTabella();
    void EliminaTabella();
    void ElabAvanzate();
    void CopiaSql();
    void InserisciSomma();
    void NumeroRecord();
    void Somma();
    void OrdinaTotali();
    void Grafico();
    void Stampa();
    void Esporta();
    void RitornaQuery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildDefinitionView();
    QWidget* buildResultView();
    QAction* keyAction(const char* name, int key);
    void fieldTableChanged();
    void SettaFormRisposta();
    void fitConditionColumn();
    void showOneRecord(bool shown);
    void applyResultLayout();
    QString archiveFolder() const;

    QuerySession& m_session;
    QueryToolRequest m_request;
    ui::UserInterface& m_ui;
    QueryDefinition m_definition;
    QuandorSettings m_settings;
    std::unique_ptr<QueryResult> m_result;
    ViewCodes m_codes;
    FieldTableModel* m_fieldModel;
    ResultModel* m_resultModel;
    QStackedWidget* m_views;
    QTableView* m_fieldGrid;
    QTableView* m_resultGrid;
    QTableWidget* m_oneRecord;
    QMenu* m_fieldMenu;
    QList<QWidget*> m_hiddenInOneRecord;
};

} // namespace brivalo::query_tool
