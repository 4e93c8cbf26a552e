#include "customer_supplier_list/YearGrid.h"

#include "customer_supplier_list/ListYear.h"
#include "environment/TTabXForm.h"
#include "platform/firebird/FirebirdError.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::customer_supplier_list {

YearGrid::YearGrid(QWidget* parent, const QString& objectName, const QString& table, int situation,
                   environment::TTabXForm& environment, firebird::Transaction& transaction)
    : m_grid(new grid::TKVRGrid(parent)), m_query(new grid::ArchiveQuery(transaction, parent)),
      m_environment(environment), m_table(table) {
    m_grid->setObjectName(objectName);
    m_query->setObjectName("Query" + table);
    m_grid->setUserInterface(environment.ui());
    grid::GridEngine& engine = m_grid->engine();
    engine.setTechnicalLog(&environment.technicalLog());
    engine.setCodiceProgetto(kProject);
    engine.setSituazione(situation);
    engine.setUtente(environment.GetNumUser());
    engine.setNomeTabella(table);
    engine.setTabellaPiccola(true);
    engine.setBinDir(environment.GetV("BinDir"));
    engine.setNomeDitta(environment.GetDitta());
    QObject::connect(&engine, &grid::GridEngine::OnInizioRicerca, m_grid, [this] { m_searching = true; });
    QObject::connect(&engine, &grid::GridEngine::OnFineRicerca, m_grid, [this] { m_searching = false; });
    m_grid->setSorgenteDati(m_query);
}

YearGrid::~YearGrid() {
    // The grid lets go of the query, and the query closes, before the window's transaction goes.
    m_grid->setSorgenteDati(nullptr);
    m_query->close();
}

void YearGrid::closeQuery() {
    if (!m_query->isOpen())
        return;
    if (!m_searching)
        m_grid->saveLayout();
    m_query->close();
}

void YearGrid::showYear(const QString& year) {
    closeQuery();
    if (!m_searching) {
        // The year is spliced only as four digits: the grid's searches add to this text.
        const QString literal = listYear(year) ? year : QString();
        const QStringList sql = {"SELECT * FROM " + m_table + " WHERE", "ANNO='" + literal + "'"};
        m_query->setSql(sql);
        m_grid->engine().setSQLIniziale(sql);
    }
    try {
        m_query->open();
    } catch (const firebird::Error& e) {
        m_environment.technicalLog().write("apertura griglia " + m_table, e.technical());
        m_environment.ui().error("Impossibile leggere la tabella " + m_table + " dell'archivio.");
    }
}

} // namespace brivalo::customer_supplier_list
