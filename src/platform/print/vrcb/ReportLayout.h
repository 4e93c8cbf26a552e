#pragma once
// What the print module takes from a report definition (LstDocument) to lay out pages:
// the paper and its orientation, the text objects (each a box of lines) and the table
// object (its area, its header lines and its data lines, each a row of cells with width,
// alignment, wrapping, font and frame). Lengths are in millimetres; the definition keeps
// them in thousandths of a millimetre.

#include "platform/print/LstDocument.h"

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace brivalo::print::module {

struct ReportFont {
    QString family = "Arial";
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    QFont toQFont() const;
};

/// Alignment as the definition writes it: 0 left, 1 centre, 2 right.
enum class ReportAlign { Left = 0, Centre = 1, Right = 2 };

struct ReportFrame {
    bool left = false, top = false, right = false, bottom = false;
    double paddingLeft = 1, paddingTop = 0.5, paddingRight = 1, paddingBottom = 0.5;
};

struct ReportCell {
    double width = 20;
    ReportAlign align = ReportAlign::Left;
    bool wrap = true; // false: the text is cut at the cell's edge
    ReportFont font;
    ReportFrame frame;
    QString text; // expression
};

struct ReportLine {
    std::vector<ReportCell> cells;
};

struct ReportTable {
    QRectF area;
    QString condition;
    std::vector<ReportLine> header;
    std::vector<ReportLine> body;
};

struct ReportTextLine {
    QString text; // expression
    ReportAlign align = ReportAlign::Left;
    bool wrap = true;
    ReportFont font;
};

struct ReportText {
    QRectF area;
    QString condition;
    std::vector<ReportTextLine> lines;
};

struct ReportLayout {
    QSizeF paper{210, 296.9};
    bool landscape = false;
    std::optional<ReportTable> table;
    std::vector<ReportText> texts;

    /// Reads the layout of a definition; throws LstError when it has no "[Layout]".
    static ReportLayout fromDocument(const LstDocument& document);
};

/// Whether an object's condition lets it print ("False" does not; empty and "True" do).
bool conditionHolds(const QString& condition);

} // namespace brivalo::print::module
