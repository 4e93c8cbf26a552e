/*
 * Reads a report definition into the layout structures. Lengths stored as thousandths of a
 * millimetre become millimetres. "True" flags, 0/1/2 alignments, fonts and frames are decoded,
 * with defaults for entries that are missing or unreadable. ReportLayout::fromDocument walks the
 * Object sections and keeps the first usable Table object and every Text object, in document
 * order.
 */
#include "ReportLayout.h"

#include <QStringList>

namespace brivalo::print::module {
namespace {

// "25400" gives 25.4; text that is not a number gives the fallback.
double millimetres(const QString& thousandths, double fallback) {
    bool ok = false;
    const double value = thousandths.trimmed().toDouble(&ok);
    return ok ? value / 1000.0 : fallback;
}

// Only "True", in any case and after trimming, counts; empty or any other text is false.
bool isTrue(const QString& value) {
    return value.trimmed().compare("True", Qt::CaseInsensitive) == 0;
}

// 1 gives centre and 2 right; any other value, including text that is not a number (read as 0),
// gives left.
ReportAlign alignOf(const QString& value) {
    switch (value.trimmed().toInt()) {
    case 1:
        return ReportAlign::Centre;
    case 2:
        return ReportAlign::Right;
    default:
        return ReportAlign::Left;
    }
}

// Starts from the fallback. The face (quotes stripped, so "\"Arial\"" gives Arial) and a positive
// size replace it only when present. Bold, italic and underline are always read from the section,
// so a missing entry turns them off.
ReportFont fontOf(const LstSection* section, const ReportFont& fallback) {
    ReportFont font = fallback;
    if (!section)
        return font;
    QString face = section->value("FaceName").trimmed();
    if (face.size() >= 2 && face.startsWith('"') && face.endsWith('"'))
        face = face.mid(1, face.size() - 2);
    if (!face.isEmpty())
        font.family = face;
    bool ok = false;
    const double size = section->value("Size").toDouble(&ok);
    if (ok && size > 0)
        font.size = size;
    font.bold = isTrue(section->value("Bold"));
    font.italic = isTrue(section->value("Italic"));
    font.underline = isTrue(section->value("Underline"));
    return font;
}

ReportFrame frameOf(const LstSection* section) {
    ReportFrame frame;
    if (!section)
        return frame;
    // A side without its own section keeps the frame's defaults; an unreadable Spacing keeps the
    // default padding.
    auto side = [&](const char* name, bool& line, double& padding) {
        if (const LstSection* s = section->child(name)) {
            line = isTrue(s->value("Line"));
            padding = millimetres(s->value("Spacing"), padding);
        }
    };
    side("Left", frame.left, frame.paddingLeft);
    side("Top", frame.top, frame.paddingTop);
    side("Right", frame.right, frame.paddingRight);
    side("Bottom", frame.bottom, frame.paddingBottom);
    return frame;
}

std::vector<ReportLine> linesOf(const LstSection* part, const ReportFont& defaultFont) {
    std::vector<ReportLine> lines;
    const LstSection* block = part ? part->child("Lines") : nullptr;
    if (!block)
        return lines;
    // A Line without Columns still yields a line, with no cells.
    for (const LstSection* line : block->children("Line")) {
        ReportLine out;
        if (const LstSection* columns = line->child("Columns"))
            for (const LstSection* column : columns->children("Column")) {
                ReportCell cell;
                cell.width = millimetres(column->value("Width"), cell.width);
                cell.align = alignOf(column->value("Align"));
                cell.wrap = column->value("LineWrap", "1").trimmed() != "0";
                cell.font = fontOf(column->child("Font"), defaultFont);
                cell.frame = frameOf(column->child("Frame"));
                cell.text = column->value("Text");
                out.cells.push_back(cell);
            }
        lines.push_back(out);
    }
    return lines;
}

QRectF areaOf(const LstSection& object) {
    return QRectF(millimetres(object.value("Position/Left"), 0), millimetres(object.value("Position/Top"), 0),
                  millimetres(object.value("Position/Width"), 0),
                  millimetres(object.value("Position/Height"), 0));
}

} // namespace

QFont ReportFont::toQFont() const {
    QFont font(family);
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The condition is not evaluated: only the word "False" (any case, trimmed) stops an object. Empty
// text, "True" and any other expression let it print.
bool conditionHolds(const QString& condition) {
    return condition.trimmed().compare("False", Qt::CaseInsensitive) != 0;
}

ReportLayout ReportLayout::fromDocument(const LstDocument& document) {
    const LstSection* page = document.first("Layout");
    if (!page)
        throw LstError("la definizione di stampa non ha la sezione [Layout]");
    ReportLayout layout;
    // Missing or unreadable sizes give 210 by 296.9 mm; an Orientation of "2" means landscape,
    // anything else portrait.
    layout.paper = QSizeF(millimetres(page->value("xSize"), 210), millimetres(page->value("ySize"), 296.9));
    layout.landscape = page->value("Orientation").trimmed() == "2";
    for (const LstSection* object : document.sections("Object")) {
        const QString kind = object->value("ObjectName");
        // Table objects after the one taken are ignored. A Table object without the table section
        // is skipped, so a later one can still be used.
        if (kind == "Table" && !layout.table) {
            const LstSection* table = object->find("@Tables/Tables/Table");
            if (!table)
                continue;
            ReportTable out;
            out.area = areaOf(*object);
            out.condition = object->value("Condition");
            ReportFont font;
            QString defaults = object->value("DefaultFont");
            // {(r,g,b),size,...,Face}: the second value is the size in points
            const QStringList parts = defaults.remove('{').remove('}').split(',');
            if (parts.size() > 3 && parts[3].toDouble() > 0)
                font.size = parts[3].toDouble();
            out.header = linesOf(table->child("Header"), font);
            out.body = linesOf(table->child("Body"), font);
            layout.table = out;
        } else if (kind == "Text") {
            ReportText out;
            out.area = areaOf(*object);
            out.condition = object->value("Condition");
            if (const LstSection* lines = object->find("@Lines/Lines"))
                for (const LstSection* line : lines->children("Line")) {
                    ReportTextLine text;
                    // Text lines default to Arial 12 pt, whereas table cells start from Arial 10
                    // pt with the object's DefaultFont size.
                    text.font = fontOf(line->child("Font"), ReportFont{"Arial", 12});
                    text.align = alignOf(line->value("Align"));
                    text.wrap = line->value("LineWrap", "1").trimmed() != "0";
                    text.text = line->value("Text");
                    out.lines.push_back(text);
                }
            layout.texts.push_back(out);
        }
    }
    return layout;
}

} // namespace brivalo::print::module
