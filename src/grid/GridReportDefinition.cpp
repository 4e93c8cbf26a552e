#include "grid/GridReportDefinition.h"

#include "platform/print/ReportExpression.h"

namespace brivalo::grid {
namespace {

using print::LstDocument;
using print::LstSection;

struct Geometry {
    const char* paperX;
    const char* paperY;
    const char* tableSize; // DefaultSize.Objecttype6
    const char* tableWidth;
    const char* tableHeight;
    const char* headingWidth;
    const char* pageNumberLeft;
    const char* pageNumberTop;
    const char* orientation;
    const char* objectCount;
    const char* tableLinkTest;
    const char* headingLinkTest;
    const char* pageNumberLinkTest;
    const char* titleAlign; // the column titles
};

constexpr Geometry kPortrait{"210000", "296900", "(0,0,195000,257600)",
                             "195000", "257600", "194900",
                             "125300", "282500", "1",
                             "2",      "-27934", "-13081",
                             "-29119", "1"};
constexpr Geometry kLandscape{"296900", "210000", "(0,0,282600,173200)",
                              "282600", "173200", "282500",
                              "213300", "197500", "2",
                              "3",      "-17025", "-21085",
                              "-19101", "0"};

void addFrameSides(LstSection& frame) {
    for (const auto& [side, spacing] :
         {std::pair{"Left", "1000"}, {"Top", "500"}, {"Right", "1000"}, {"Bottom", "500"}}) {
        LstSection& s = frame.section(side);
        s.add("Spacing", spacing).add("Line", "True");
        s.section("Line").add("Color", "RGB(0,0,0)").add("LineType", "0");
        s.add("LineWidth", "0");
    }
}

/// The "[Font]" block of a column or a text line: Arial, plain, black.
void addFont(LstSection& owner, const char* isDefault, int size, const char* pitchAndFamily,
             const char* outPrecision) {
    owner.section("Font")
        .add("Default", isDefault)
        .add("FaceName", "\"Arial\"")
        .add("GdiCharSet", "0")
        .add("Size", QString::number(size))
        .add("Width", "0")
        .add("Bold", "False")
        .add("Italic", "False")
        .add("Underline", "False")
        .add("Strikeout", "False")
        .add("Color", "RGB(0,0,0)")
        .add("PitchAndFamily", pitchAndFamily)
        .add("OutPrecision", outPrecision);
}

void addLineOptions(LstSection& line) {
    LstSection& options = line.section("Options");
    for (const char* frame : {"Frame0", "Frame1", "Frame2", "Frame3"})
        options.section(frame).add("SpaceOut", "0");
    options.add("LFont", "default")
        .add("LCondition", "")
        .add("IgnoreEmpty", "TRUE")
        .add("Description", "Line Definition  1")
        .add("DisplayInDesigner", "TRUE");
}

void addColumns(LstSection& line, const std::vector<PrintedColumn>& columns, const GridPrintOptions& options,
                const Geometry& g, bool titles) {
    LstSection& block = line.section("Columns");
    block.add("Columns", QString::number(columns.size()));
    for (size_t i = 0; i < columns.size(); ++i) {
        const PrintedColumn& c = columns[i];
        const bool last = i + 1 == columns.size();
        LstSection& column = block.section("Column");
        column.add("Width", QString::number(c.widthMm * 1000))
            .add("Height", "10000")
            .add("bIsotropic", "True")
            .add("PlainTextFormat", "True")
            .add("Align", titles ? g.titleAlign : "0")
            .add("AlignDecPosition", "-10000")
            .add("VAlign", "0")
            .add("Adjusted", "False")
            .add("LineWrap", options.truncateTexts || (last && options.forceLastColumn) ? "0" : "1")
            .add("bFill", "False")
            .add("BkColor", "RGB(224,224,224)")
            .add("Raster", "1")
            .add("FgColor", "RGB(0,0,0)")
            .add("SpaceOptimization", "True")
            .add("Link.URL", "")
            .add("WithText", "False");
        LstSection& frame = column.section("Frame");
        frame.add("Default", "True").add("Layout", "1");
        addFrameSides(frame);
        addFont(column, "False", options.fontSize, "34", "3");
        column.add("OutputFormatter", "")
            .add("Direction", "0")
            .add("Text", titles ? print::literalExpression(c.title) : c.field);
    }
    addLineOptions(line);
}

void addTablePart(LstSection& table, const char* name, const std::vector<PrintedColumn>& columns,
                  const GridPrintOptions& options, const Geometry& g, bool titles) {
    LstSection& part = table.section(name);
    part.section("Options");
    LstSection& line = part.section("Lines").section("Line");
    line.add("LineID", "0");
    addColumns(line, columns, options, g, titles);
}

void addObjectHead(LstSection& object, const char* id, const char* name, const char* link,
                   const char* linkTest, const QString& condition) {
    object.add("ObjectID", id)
        .add("ObjectName", name)
        .add("Locked", "FALSE")
        .add("LinkID", link)
        .add("LinkToID", "0")
        .add("LinkMode", "32")
        .add("LinkTest", linkTest)
        .add("LayerID", "0")
        .add("GroupID", "0")
        .add("Identifier", "")
        .add("Condition", condition)
        .add("UserLocked", "False")
        .add("WrapBefore", "False");
}

void addPosition(LstSection& object, const char* left, const char* top, const char* width,
                 const char* height) {
    object.add("Position/Left", left)
        .add("Position/Top", top)
        .add("Position/Width", width)
        .add("Position/Height", height)
        .add("Direction", "0");
}

void addTableObject(LstDocument& document, const std::vector<PrintedColumn>& columns,
                    const GridPrintOptions& options, const Geometry& g) {
    LstSection& object = document.section("Object");
    addObjectHead(object, "6", "Table", "3", g.tableLinkTest, "True");
    addPosition(object, "7300", "21200", g.tableWidth, g.tableHeight);
    object.add("bFooterOnBottom", "False")
        .add("bFillBottom", "False")
        .add("DefaultFont", "{(0,0,0),10,-13,0,0,0,400,0,0,0,0,3,2,1,34,Arial}")
        .add("FgColor", "RGB(0,0,0)")
        .add("bFill", "False")
        .add("BkColor", "RGB(255,255,255)");
    LstSection& table = object.section("@Tables").section("Tables").section("Table");
    table.add("TableID", "").add("RelationID", "");
    table.section("GroupHeaderLines").add("bConcatDataLines", "True");
    table.section("GroupFooterLines").add("bAlsoOnEmptyGroup", "False");
    table.section("DataLines")
        .add("bKeepTogether", "True")
        .add("bSuppress", "False")
        .add("bForceSumCalculation", "False");
    table.add("ZebraPattern", "False");
    table.section("ZebraPattern").add("Color", "RGB(0,0,0)").add("Pattern", "6");
    table.section("FooterLines").add("bKeepTogether", "False");
    table.add("PageBreakCondition", "False");
    LstSection& frame = table.section("DefaultFrame");
    frame.add("Layout", "1");
    addFrameSides(frame);
    addTablePart(table, "Body", columns, options, g, false);
    addTablePart(table, "Header", columns, options, g, true);
    table.section("Footer");
    table.section("GroupHeader");
    table.section("GroupFooter");
}

void addTextLine(LstSection& lines, const QString& align, bool wrap, const char* paragraph,
                 const QString& text) {
    LstSection& line = lines.section("Line");
    addFont(line, "True", 12, "0", "4");
    line.add("Align", align)
        .add("Adjusted", "False")
        .add("Uneraseable", "False")
        .add("LineWrap", wrap ? "1" : "0")
        .add("PageWrapAllowed", "True")
        .add("SpaceOptimization", "True")
        .add("Spacing.Paragraph", paragraph)
        .add("Spacing.Line", "0")
        .add("OutputFormatter", "")
        .add("Text", text)
        .add("Tab", "0")
        .add("TabAlign", "0");
}

LstSection& addTextObject(LstDocument& document, const char* link, const char* linkTest,
                          const QString& condition, const char* left, const char* top, const char* width,
                          const char* height) {
    LstSection& object = document.section("Object");
    addObjectHead(object, "1", "Text", link, linkTest, condition);
    addPosition(object, left, top, width, height);
    object.add("bFill", "False")
        .add("BkColor", "RGB(0,0,0)")
        .add("Frame/Layout", "0")
        .add("Frame/Left/Line", "False")
        .add("Frame/Top/Line", "False")
        .add("Frame/Right/Line", "False")
        .add("Frame/Bottom/Line", "False")
        .add("bPageWrap", "False")
        .add("bBottomAligned", "False");
    return object.section("@Lines").section("Lines");
}

void addLayout(LstDocument& document, const Geometry& g) {
    LstSection& layout = document.section("Layout");
    layout.add("P1.Template", "").add("P2.Template", "");
    layout.add("xOffset", "0").add("yOffset", "0").add("xSize", g.paperX).add("ySize", g.paperY);
    for (const QString page : {"P1", "P2"})
        layout.add(page + ".xOffset", "0")
            .add(page + ".yOffset", "0")
            .add(page + ".xSize", g.paperX)
            .add(page + ".ySize", g.paperY);
    for (const QString page : {"P1", "P2"})
        layout.add(page + ".nPaperFormat", "9")
            .add(page + ".xPaperSize", g.paperX)
            .add(page + ".yPaperSize", g.paperY)
            .add(page + ".ForcePaperFormat", "TRUE");
    layout.add("xGrid", "1000")
        .add("yGrid", "1000")
        .add("GridShow", "FALSE")
        .add("GridSnap", "FALSE")
        .add("PhysicalPage", "TRUE")
        .add("P1.PhysicalPage", "TRUE")
        .add("P2.PhysicalPage", "TRUE")
        .add("Orientation", g.orientation)
        .add("P1.Orientation", g.orientation)
        .add("P2.Orientation", g.orientation)
        .add("EnhancedExpressions", "TRUE")
        .add("EnhancedOldExpressions", "FALSE")
        .add("Decimals", "2")
        .add("DefFont", "{(0,0,0),12,-16,0,0,0,400,0,0,0,0,4,0,5,0,Arial}")
        .add("HelpLines.Horizontal", "")
        .add("HelpLines.Vertical", "")
        .add("PDF.MaxOutlineDepth", "2")
        .add("DefaultSize.Objecttype1", "(0,0,76500,6000)")
        .add("DefaultSize.Objecttype6", g.tableSize)
        .add("ObjectCount", g.objectCount);
}

} // namespace

int columnRoomMm(bool landscape) {
    return landscape ? 282 : 195;
}

int widthInMillimetres(int pixels) {
    return qRound(pixels / kPixelsPerMillimetre);
}

std::vector<PrintedColumn> chooseColumns(const std::vector<GridPrintColumn>& visible,
                                         const GridPrintOptions& options) {
    const int room = columnRoomMm(options.landscape);
    std::vector<PrintedColumn> printed;
    int used = 0;
    for (const GridPrintColumn& c : visible) {
        const int width = widthInMillimetres(c.widthPixels);
        if (used + width > room) {
            // Forced, the column takes the room left (none left: no column to add).
            if ((options.forceLastColumn && used < room) || printed.empty())
                printed.push_back({c.field, c.title, width});
            break;
        }
        printed.push_back({c.field, c.title, width});
        used += width;
    }
    if (!printed.empty() && (options.forceLastColumn || printed.back().widthMm > room)) {
        int others = 0;
        for (size_t i = 0; i + 1 < printed.size(); ++i)
            others += printed[i].widthMm;
        printed.back().widthMm = room - others;
    }
    return printed;
}

print::LstDocument gridReportDefinition(const std::vector<PrintedColumn>& columns,
                                        const GridPrintOptions& options) {
    const Geometry& g = options.landscape ? kLandscape : kPortrait;
    LstDocument document;
    document.section("List description");
    document.section("Description")
        .add("Text", "? (default)")
        .add("FileVersion", "6")
        .add("Units", "SCM-Units")
        .add("Metric", "0")
        .add("TextQuote.Start", "1")
        .add("TextQuote.End", "1")
        .add("RepresentationCode.CondStart", "171")
        .add("RepresentationCode.CondSep", "166")
        .add("RepresentationCode.CondEnd", "187")
        .add("RepresentationCode.Tab", "247")
        .add("RepresentationCode.Ret", "182")
        .add("RepresentationCode.PhantomSpace", "2")
        .add("RepresentationCode.LockNextChar", "3")
        .add("RepresentationCode.ExprSep", "164")
        .add("LCID", "16");
    addLayout(document, g);
    document.section("UserSection");
    document.section("SumVariables");
    document.section("Layer")
        .add("Name", "Base")
        .add("Condition", "")
        .add("WorkspaceColor", "(0,0,0)")
        .add("Visible", "TRUE")
        .add("LayerID", "0");
    addTableObject(document, columns, options, g);

    const QString align = QString::number(options.headingAlign);
    LstSection& heading =
        addTextObject(document, "5", g.headingLinkTest, "True", "7400", "7700", g.headingWidth, "10400");
    addTextLine(heading, align, !options.truncateTexts, "1", print::literalExpression(options.heading1));
    addTextLine(heading, align, !options.truncateTexts, "0", print::literalExpression(options.heading2));

    LstSection& pageNumber =
        addTextObject(document, "16", g.pageNumberLinkTest, options.pageNumbers ? "True" : "False",
                      g.pageNumberLeft, g.pageNumberTop, "76500", "6000");
    addTextLine(pageNumber, "2", true, "0", "\"Pag. \"+Page$()+\" di \"+TotalPages$()");

    document.section("UserVariables");
    document.section("Parameters").section("@Parameters").section("Parameters");
    return document;
}

} // namespace brivalo::grid
