#pragma once
// The behaviour of the data grid (TKVRGrid) without widgets: it binds a data set of one
// of three kinds (archive query, archive table, in-memory table), orders a query before
// it opens (the saved sort, else the table's primary key), applies the user's stored
// layout after it opens, sorts on title double-clicks (several columns with Ctrl),
// searches on a column and cancels the search, and saves the layout when it changes.
// Sorting and searching run in the database for archive data sets, with every searched
// value bound as a parameter, and in the table for in-memory data sets.
//
// Columns are numbered as the user sees them (GridColumns); the widget maps its events
// to these calls and shows what the signals announce.
//
// Typical use by a window (the widget TKVRGrid forwards the same calls):
//   engine.setCodiceProgetto(105); engine.setSituazione(1); engine.setUtente(user);
//   engine.setNomeTabella("CLIENTI"); engine.setTabellaPiccola(true);
//   engine.setSorgenteDati(&query);        // hooks the query's opening
//   query.setSql({"SELECT * FROM CLIENTI"}); engine.setSQLIniziale(query.sql());
//   query.open();                          // ordered, then laid out
//   ... at close: engine.saveLayout();

#include "grid/ColumnSearch.h"
#include "grid/GridColumns.h"
#include "grid/GridDataSet.h"
#include "grid/GridReportDefinition.h"
#include "grid/GridSettings.h"
#include "grid/GridSort.h"

#include <QColor>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace brivalo::environment {
class TechnicalLog;
}
namespace brivalo::firebird {
class Attachment;
}
namespace brivalo::ui {
class UserInterface;
}

namespace brivalo::grid {

class ArchiveTable;
class LayoutStore;

/// What the grid hands to its printing (the query's text and the grid's identity).
struct GridPrintRequest {
    int project = 0;
    int situation = 0; // absolute value
    int user = 0;
    QString tableName;
    QString sql;
    /// Values of the SQL's "?" markers (a search's values).
    QVariantList parameters;
    /// The columns the grid shows, in its order (hidden ones left out).
    std::vector<GridPrintColumn> columns;
    QString binDir;
    firebird::Attachment* settingsDatabase = nullptr;
};

/// The column a search works on.
struct SearchTarget {
    int column = -1;
    QString field;      // upper case
    QString expression; // what the condition names
    FieldClass fieldClass = FieldClass::Text;
    int fieldSize = 0; // characters a text field holds (0 when unknown)
    QString title;     // "Ricerca su " + the column's title
};

class GridEngine : public QObject {
    Q_OBJECT
public:
    using PrintHandler = std::function<void(const GridPrintRequest&)>;
    using ActionHandler = std::function<void()>;

    explicit GridEngine(ui::UserInterface& ui, QObject* parent = nullptr);
    ~GridEngine() override;

    void setUserInterface(ui::UserInterface& ui) { m_ui = &ui; }
    ui::UserInterface& userInterface() const { return *m_ui; }
    void setTechnicalLog(const environment::TechnicalLog* log) { m_log = log; }
    const environment::TechnicalLog* technicalLog() const { return m_log; }

    // ---- published properties ---------------------------------------------------------
    QStringList SQLIniziale() const { return m_sqlIniziale; }
    void setSQLIniziale(const QStringList& lines);
    bool TabellaPiccola() const { return m_tabellaPiccola; }
    void setTabellaPiccola(bool small) { m_tabellaPiccola = small; }
    QString TabellaAspettoGriglia() const { return m_tabellaAspettoGriglia; }
    void setTabellaAspettoGriglia(const QString& table);
    /// Where the layout and settings tables are; null means the data set's own database.
    firebird::Attachment* DatabaseImpostazioni() const { return m_databaseImpostazioni; }
    void setDatabaseImpostazioni(firebird::Attachment* database);
    /// The situation code (absolute value); the layout key may be its negation (see positions).
    int Situazione() const { return std::abs(m_situazione); }
    void setSituazione(int situation) { m_situazione = situation; }
    int Utente() const { return m_utente; }
    void setUtente(int user) { m_utente = user; }
    /// 0 query, 1 table, 2 in-memory table (-1 with no data set).
    int TipoTabella() const;
    int CodiceProgetto() const { return m_codiceProgetto; }
    void setCodiceProgetto(int project) { m_codiceProgetto = project; }
    QString TabellaPosizioneFinestre() const { return m_tabellaPosizioneFinestre; }
    void setTabellaPosizioneFinestre(const QString& table) { m_tabellaPosizioneFinestre = table; }
    QString TabellaAspettoGriglie() const { return m_tabellaAspettoGriglie; }
    void setTabellaAspettoGriglie(const QString& table) { m_tabellaAspettoGriglie = table; }
    QColor ColoreRecordSelezionato() const { return colourFromWindows(m_settings.selectedRecordColour); }
    QString CampiIndicizzati() const { return m_campiIndicizzati; }
    void setCampiIndicizzati(const QString& fields) { m_campiIndicizzati = fields; }
    GridDataSet* SorgenteDati() const { return m_dataSet; }
    /// Binds a data set: unhooks the previous one, hooks this one's opening, reads the settings.
    void setSorgenteDati(GridDataSet* dataSet);
    bool OrderBy() const { return m_orderBy; }
    void setOrderBy(bool orderBy) { m_orderBy = orderBy; }
    ArchiveTable* TabellaAppoggio() const { return m_tabellaAppoggio; }
    void setTabellaAppoggio(ArchiveTable* table) { m_tabellaAppoggio = table; }
    QStringList CampiPersonalizzati() const { return m_campiPersonalizzati; }
    void setCampiPersonalizzati(const QStringList& names) { m_campiPersonalizzati = names; }
    QStringList CampiPersonalizzatiDecodifica() const { return m_campiPersonalizzatiDecodifica; }
    void setCampiPersonalizzatiDecodifica(const QStringList& expressions) {
        m_campiPersonalizzatiDecodifica = expressions;
    }

    // ---- public fields set by the windows -------------------------------------------------
    QString nomeTabella() const { return m_nomeTabella; }
    void setNomeTabella(const QString& table) { m_nomeTabella = table; }
    QString binDir() const { return m_binDir; }
    void setBinDir(const QString& binDir) { m_binDir = binDir; }
    QString nomeDitta() const { return m_nomeDitta; }
    void setNomeDitta(const QString& company) { m_nomeDitta = company; }

    // ---- state ------------------------------------------------------------------------------
    const GridSettings& settings() const { return m_settings; }
    const GridColumns& columns() const { return m_columns; }
    const GridSort& sort() const { return m_sort; }
    /// The situation code the layout is stored under (negative while positions are not kept).
    int layoutSituation() const { return m_situazione; }
    bool isOpen() const { return m_dataSet && m_dataSet->isOpen(); }
    /// The condition of the current search (query and table modes), if any.
    std::optional<SqlCondition> searchClause() const { return m_searchClause; }
    bool isSearchDialogOpen() const { return m_searchDialogOpen; }
    /// The last request searched (text, upper case, kind), remembered for the next search.
    const SearchRequest& lastSearch() const { return m_lastSearch; }

    // ---- layout --------------------------------------------------------------------------
    /// Writes the layout when it differs from the stored one (only while the data set is open).
    void saveLayout();
    /// Applies the stored layout to the columns (only while the data set is open).
    void loadLayout();
    void moveColumn(int from, int to);
    void resizeColumn(int column, int width);
    /// "Dimezza larghezza colonna" (F9).
    void halveColumn(int column);

    // ---- sort and search ---------------------------------------------------------------------
    /// The column check of large tables; shows its warning and returns false on refusal.
    bool columnAllowed(int column);
    /// Double click on a column title, Ctrl held or not.
    void titleDoubleClicked(int column, bool ctrl);
    /// Opens a search on a column (F5): raises OnInizioRicerca, checks the column, saves the
    /// layout. Nothing when the column is refused (OnFineRicerca is then raised).
    std::optional<SearchTarget> beginSearch(int column);
    /// Runs a search on the column of beginSearch() (each change of the text, Enter, "+").
    void search(const SearchRequest& request);
    /// The search dialog closed: Escape (cancelled) drops the search; raises OnFineRicerca.
    void endSearch(bool cancelled);
    /// "Annulla ricerca" (F6).
    void cancelSearch();
    /// The generic search ("Generica", query mode): rows where any field with an origin
    /// contains the text (upper-cased); the search clause is dropped.
    void searchAllFields(const QString& text);

    // ---- colours -----------------------------------------------------------------------
    /// The title colour of a column (invalid for the default).
    QColor titleColour(int column) const;
    /// The cell colour of a column (invalid for the grid's colour).
    QColor columnColour(int column) const;

    // ---- menu --------------------------------------------------------------------------
    bool canOpenQueryTool() const;
    bool printVisible() const { return TipoTabella() == int(GridDataSet::Kind::Query); }
    bool canPrint() const { return isOpen() && printVisible() && !m_nomeTabella.isEmpty(); }
    /// "Stampa": in query mode saves the layout and hands the request to the print handler.
    void print();
    /// "Query" (F8).
    void openQueryTool();
    /// "Personalizza Griglia": saves the layout, runs the layout dialog, reloads the layout.
    void customizeLayout();
    /// "Aspetto Base": deletes the grid's stored layout (nothing else), reopens the data set
    /// without the search and stores the design layout it shows.
    void resetLayout();
    /// The database of the layout and position tables (the settings database, else the data set's).
    firebird::Attachment* layoutDatabase() const { return settingsDatabase(); }
    /// The table the query tool works on: the table name, or the first quoted name after FROM.
    QString queryToolTable() const;

    /// Later windows plug in here; until then each says that it is not available yet.
    void setPrintHandler(PrintHandler handler) { m_printHandler = std::move(handler); }
    void setQueryToolHandler(ActionHandler handler) { m_queryToolHandler = std::move(handler); }
    void setLayoutDialogHandler(ActionHandler handler) { m_layoutDialogHandler = std::move(handler); }

signals:
    void OnInizioRicerca();
    void OnFineRicerca();
    /// Order, widths, titles, colours or visibility of the columns changed.
    void columnsChanged();
    /// The title colours changed (sort, settings).
    void titleColoursChanged();
    /// The grid should put its cursor on this column.
    void columnRequested(int column);

private:
    void beforeOpen();
    void afterOpen();
    /// Applies the stored layout; `announce` tells the observers (not while the data set opens).
    void applyStoredLayout(bool announce);
    firebird::Attachment* settingsDatabase() const;
    LayoutStore* layoutStore();
    LayoutKey layoutKey() const { return {m_codiceProgetto, m_situazione, m_utente}; }
    QString expressionOf(const QString& field, const QString& origin) const;
    std::optional<SortEntry> entryForColumn(int column) const;
    /// Origins of the base SQL's fields (the statement is prepared, not run; kept per text).
    const QStringList& baseOrigins();
    bool isCustomField(const QString& field) const;
    QString sortOrderLine();
    QString primaryKeyOrderLine();
    void reopenQuery(const QStringList& sql, const QVariantList& parameters);
    void reportFailure(const QString& context, const std::exception& e);
    /// Reopens the open data set without the search's restriction (query, table or memory).
    void dropSearch();
    bool isIndexed(const QString& field) const;

    ui::UserInterface* m_ui;
    const environment::TechnicalLog* m_log = nullptr;

    QStringList m_sqlIniziale;
    bool m_tabellaPiccola = false;
    QString m_tabellaAspettoGriglia = "STOASP1";
    firebird::Attachment* m_databaseImpostazioni = nullptr;
    int m_situazione = 0;
    int m_utente = 0;
    int m_codiceProgetto = 0;
    QString m_tabellaPosizioneFinestre = "STOPOS1";
    QString m_tabellaAspettoGriglie = "SETGRID";
    QString m_campiIndicizzati;
    QPointer<GridDataSet> m_dataSet;
    GridDataSet::OpenHandlers m_previousHandlers;
    bool m_orderBy = true;
    ArchiveTable* m_tabellaAppoggio = nullptr;
    QStringList m_campiPersonalizzati;
    QStringList m_campiPersonalizzatiDecodifica;
    QString m_nomeTabella;
    QString m_binDir;
    QString m_nomeDitta;

    GridSettings m_settings;
    bool m_positionsDisabled = false;
    GridColumns m_columns;
    GridSort m_sort;
    std::optional<SearchTarget> m_searchTarget;
    std::optional<SqlCondition> m_searchClause;
    SearchRequest m_lastSearch;
    bool m_searchDialogOpen = false;
    bool m_searchLeftClosed = false; // the last search failed to open the data set again
    std::optional<std::vector<LayoutRow>> m_rowsOfThisOpening; // read before an opening, applied after it
    std::unique_ptr<LayoutStore> m_layoutStore;
    firebird::Attachment* m_layoutStoreDatabase = nullptr;
    QMap<QString, QStringList> m_baseOrigins;

    PrintHandler m_printHandler;
    ActionHandler m_queryToolHandler;
    ActionHandler m_layoutDialogHandler;
};

} // namespace brivalo::grid
