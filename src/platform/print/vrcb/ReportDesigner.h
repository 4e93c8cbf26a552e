#pragma once
// The report designer of the print module (a request of technical support): a plain
// dialog over the columns of a definition's table. Each column has a title (the header
// line's text), a field (the data line's text), a width in millimetres, an alignment and
// whether its text wraps; columns can be added, removed and moved. "Salva" writes the
// definition back to its file (a temporary file renamed when complete); "Annulla" leaves
// it as it was. The rest of the definition is kept as it is.

#include "platform/print/LstDocument.h"

#include <QDialog>
#include <QString>
#include <vector>

class QTableWidget;

namespace brivalo::print::module {

/// One column as the designer edits it.
struct DesignerColumn {
    QString title;
    QString field;
    int widthMm = 20;
    int align = 0; // 0 left, 1 centre, 2 right
    bool wrap = true;
    int origin = -1; // position of the column in the definition read, -1 for a new column
};

/// The columns of a definition's table (header and data lines paired by position).
std::vector<DesignerColumn> designerColumns(const LstDocument& document);
/// Rewrites the columns of a definition's table: the blocks of columns kept or moved keep
/// their other entries, new columns copy the last one. False when the definition has no table.
bool applyDesignerColumns(LstDocument& document, const std::vector<DesignerColumn>& columns);

class ReportDesigner : public QDialog {
public:
    ReportDesigner(LstDocument document, QString path, QWidget* parent = nullptr);

    std::vector<DesignerColumn> columns() const;
    /// "Salva": writes the definition and closes; throws std::runtime_error when it cannot write.
    void save();

private:
    void fill(const std::vector<DesignerColumn>& columns);
    void moveCurrent(int by);

    LstDocument m_document;
    QString m_path;
    QTableWidget* m_table = nullptr;
    QString m_failure;
};

/// Opens the designer on a definition file and returns when it closes. Throws
/// std::runtime_error when the file cannot be read or written.
void runDesigner(const QString& path);

} // namespace brivalo::print::module
