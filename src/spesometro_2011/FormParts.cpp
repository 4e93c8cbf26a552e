#include "spesometro_2011/FormParts.h"

#include "environment/TTabXForm.h"
#include "forms_common/WindowSession.h"
#include "grid/ArchiveQuery.h"
#include "grid/TKVRGrid.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace brivalo::spesometro_2011 {

QPushButton* namedButton(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void MemoLines::line(const QString& text) {
    m_memo->appendPlainText(text);
}

void MemoLines::clear() {
    m_memo->clear();
}

void PanelProgress::setRange(qint64 maximum) {
    m_bar->setRange(0, int(maximum));
}

void PanelProgress::setValue(qint64 value) {
    m_bar->setValue(int(value));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PanelProgress::setStatus(const QString& text) {
    m_label->setText(text);
    m_panel->setVisible(!text.isEmpty());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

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
    grid.setSorgenteDati(&query);
}

} // namespace brivalo::spesometro_2011
