#pragma once
// The print dialog of a grid (TStKVRGridForm, the grid's "Stampa"): two heading lines and
// their alignment, the page orientation, page numbers, cutting the texts that exceed
// their column, forcing the last column onto the page, and the data font. "Anteprima"
// copies the options into the print job and prints with the preview; the dialog's popup
// menu "Apri editazione report (assistenza tecnica)" opens the designer instead. The
// dialog stays open, so the user can print again with other options; "Chiudi" closes it.

#include "grid/TKVRGridStampa.h"

#include <QDialog>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace brivalo::grid {

class TStKVRGridForm : public QDialog {
    Q_OBJECT
public:
    TStKVRGridForm(TKVRGridStampa& job, QWidget* parent = nullptr);

    /// The dialog's options as the controls hold them.
    GridPrintOptions options() const;
    /// "Anteprima".
    void ButtonAnteprimaClick();
    /// "Apri editazione report (assistenza tecnica)".
    void EditazioneReportClick();
    QAction* editReportAction() const { return m_editReport; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TKVRGridStampa& m_job;
    QLineEdit* m_heading1 = nullptr;
    QLineEdit* m_heading2 = nullptr;
    QButtonGroup* m_headingAlign = nullptr;
    QButtonGroup* m_orientation = nullptr;
    QCheckBox* m_pageNumbers = nullptr;
    QCheckBox* m_truncate = nullptr;
    QCheckBox* m_forceLast = nullptr;
    QButtonGroup* m_fontSize = nullptr;
    QAction* m_editReport = nullptr;
};

} // namespace brivalo::grid
