/*
 * Configures the spesometro archive grids in one place: user interface, technical log, project
 * 105, layout situation, user, table, BinDir and company. The query is attached only as the last
 * step.
 */
#include "spesometro_2011/FormParts.h"

#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"

namespace brivalo::spesometro_2011 {

void setUpGrid(grid::TKVRGrid& grid, grid::ArchiveQuery& query, environment::TTabXForm& environment,
               int situation, const QString& table) {
    grid.setUserInterface(environment.ui());
    grid::GridEngine& engine = grid.engine();
    engine.setTechnicalLog(&environment.technicalLog());
    engine.setCodiceProgetto(105);
    engine.setSituazione(situation);
    engine.setUtente(environment.GetNumUser());
    engine.setNomeTabella(table);
    engine.setTabellaPiccola(true);
    engine.setBinDir(environment.GetV("BinDir"));
    engine.setNomeDitta(environment.GetDitta());
    // The data source is attached after every engine setting is in place.
    grid.setSorgenteDati(&query);
}

} // namespace brivalo::spesometro_2011
