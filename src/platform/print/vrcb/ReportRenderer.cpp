#include "ReportRenderer.h"

#include "platform/print/ReportExpression.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <stdexcept>

namespace brivalo::print::module {
namespace {

/// Millimetres to the painter's device pixels.
double px(const QPainter& painter, double mm) {
    return mm * painter.device()->logicalDpiY() / 25.4;
}

/// The longest beginning of a text that fits a width.
QString cutToWidth(const QString& text, const QFontMetricsF& metrics, double width) {
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    qsizetype low = 0, high = text.size();
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return text.left(low);
}

/// A text broken into the lines it prints as, in a given width.
struct TextLines {
    QStringList lines;
    double lineHeight = 0;
    double ascent = 0;
    double height() const { return double(lines.size()) * lineHeight; }
};

TextLines layoutText(const QString& text, const QFont& font, QPaintDevice* device, double width, bool wrap) {
    const QFontMetricsF metrics(font, device);
    TextLines out;
    out.lineHeight = metrics.lineSpacing();
    out.ascent = metrics.ascent();
    if (!wrap) {
        out.lines << cutToWidth(text.section('\n', 0, 0), metrics, width);
        return out;
    }
    QString prepared = text;
    prepared.replace("\r\n", "\n").replace('\n', QChar::LineSeparator);
    QTextLayout layout(prepared, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        QString piece = prepared.mid(line.textStart(), line.textLength());
        piece.remove(QChar::LineSeparator);
        while (piece.endsWith(' '))
            piece.chop(1);
        out.lines << piece;
    }
    layout.endLayout();
    if (out.lines.isEmpty())
        out.lines << QString();
    return out;
}

void paintText(QPainter& painter, const TextLines& text, const QFont& font, const QRectF& box,
               ReportAlign align) {
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    double y = box.top();
    for (const QString& line : text.lines) {
        const double advance = metrics.horizontalAdvance(line);
        double x = box.left();
        if (align == ReportAlign::Centre)
            x += (box.width() - advance) / 2;
        else if (align == ReportAlign::Right)
            x += box.width() - advance;
        painter.drawText(QPointF(x, y + text.ascent), line);
        y += text.lineHeight;
    }
}

void paintFrame(QPainter& painter, const ReportFrame& frame, const QRectF& r) {
    if (frame.left)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame.top)
        painter.drawLine(r.topLeft(), r.topRight());
    if (frame.right)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (frame.bottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

int ReportData::fieldIndex(const QString& name) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ReportRenderer::ReportRenderer(const ReportLayout& layout, const ReportData& data, QString breakField)
    : m_layout(layout), m_data(data), m_breakField(std::move(breakField)) {}

QPageLayout ReportRenderer::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4),
                       m_layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

std::vector<std::pair<int, int>> ReportRenderer::groups() const {
    const int rows = int(m_data.rows.size());
    const int field = m_breakField.isEmpty() ? -1 : m_data.fieldIndex(m_breakField);
    std::vector<std::pair<int, int>> out;
    if (field < 0 || rows == 0) {
        out.emplace_back(0, rows);
        return out;
    }
    int start = 0;
    for (int r = 1; r <= rows; ++r)
        if (r == rows || m_data.rows[size_t(r)].value(field) != m_data.rows[size_t(start)].value(field)) {
            out.emplace_back(start, r);
            start = r;
        }
    return out;
}

QString ReportRenderer::evaluateFor(const QString& expression, int row, int page, int pages) const {
    return evaluate(expression, contextFor(row, page, pages));
}

print::ExpressionContext ReportRenderer::contextFor(int row, int page, int pages) const {
    ExpressionContext context;
    context.page = page;
    context.totalPages = pages;
    context.field = [this, row](const QString& name) -> std::optional<QString> {
        const int field = m_data.fieldIndex(name);
        if (field < 0)
            return std::nullopt;
        if (row < 0 || row >= int(m_data.rows.size()))
            return QString();
        return m_data.rows[size_t(row)].value(field);
    };
    return context;
}

double ReportRenderer::rowHeight(QPainter& painter, const std::vector<ReportLine>& lines, int row) const {
    double total = 0;
    for (const ReportLine& line : lines) {
        double height = 0;
        for (const ReportCell& cell : line.cells) {
            const double inner = px(painter, cell.width - cell.frame.paddingLeft - cell.frame.paddingRight);
            const TextLines text = layoutText(evaluateFor(cell.text, row, 1, 1), cell.font.toQFont(),
                                              painter.device(), inner, cell.wrap);
            height = std::max(height,
                              text.height() + px(painter, cell.frame.paddingTop + cell.frame.paddingBottom));
        }
        total += height;
    }
    return total;
}

double ReportRenderer::paintLines(QPainter& painter, const std::vector<ReportLine>& lines, int row,
                                  double top, int page, int pages) const {
    const QRectF area = m_layout.table->area;
    double y = top;
    for (const ReportLine& line : lines) {
        struct Cell {
            const ReportCell* cell;
            QRectF box;
            TextLines text;
        };
        std::vector<Cell> cells;
        double x = px(painter, area.left());
        double height = 0;
        for (const ReportCell& cell : line.cells) {
            const double width = px(painter, cell.width);
            const double inner = px(painter, cell.width - cell.frame.paddingLeft - cell.frame.paddingRight);
            TextLines text = layoutText(evaluateFor(cell.text, row, page, pages), cell.font.toQFont(),
                                        painter.device(), inner, cell.wrap);
            height = std::max(height,
                              text.height() + px(painter, cell.frame.paddingTop + cell.frame.paddingBottom));
            cells.push_back({&cell, QRectF(x, y, width, 0), std::move(text)});
            x += width;
        }
        for (Cell& c : cells) {
            c.box.setHeight(height);
            const ReportFrame& f = c.cell->frame;
            const QRectF content =
                c.box.adjusted(px(painter, f.paddingLeft), px(painter, f.paddingTop),
                               -px(painter, f.paddingRight), -px(painter, f.paddingBottom));
            paintText(painter, c.text, c.cell->font.toQFont(), content, c.cell->align);
            paintFrame(painter, f, c.box);
        }
        y += height;
    }
    return y;
}

void ReportRenderer::paintTexts(QPainter& painter, int row, int page, int pages) const {
    for (const ReportText& object : m_layout.texts) {
        // A text's condition is read on the page's record: one definition can show
        // different texts on different kinds of page.
        if (!print::conditionHolds(object.condition, contextFor(row, page, pages)))
            continue;
        const QRectF box(px(painter, object.area.left()), px(painter, object.area.top()),
                         px(painter, object.area.width()), px(painter, object.area.height()));
        double y = box.top();
        for (const ReportTextLine& line : object.lines) {
            const QFont font = line.font.toQFont();
            const TextLines text = layoutText(evaluateFor(line.text, row, page, pages), font,
                                              painter.device(), box.width(), line.wrap);
            paintText(painter, text, font, QRectF(box.left(), y, box.width(), text.height()), line.align);
            y += text.height();
        }
    }
}

std::vector<ReportRenderer::Page> ReportRenderer::plan(QPainter& painter) const {
    std::vector<Page> pages;
    const auto all = groups();
    const bool table = m_layout.table && conditionHolds(m_layout.table->condition);
    for (size_t g = 0; g < all.size(); ++g) {
        const auto [first, end] = all[g];
        if (!table) {
            pages.push_back({int(g), first, first});
            continue;
        }
        const double room =
            px(painter, m_layout.table->area.height()) - rowHeight(painter, m_layout.table->header, first);
        Page current{int(g), first, first};
        double used = 0;
        for (int r = first; r < end; ++r) {
            const double height = rowHeight(painter, m_layout.table->body, r);
            if (current.endRow > current.firstRow && used + height > room) {
                pages.push_back(current);
                current = {int(g), r, r};
                used = 0;
            }
            current.endRow = r + 1;
            used += height;
        }
        pages.push_back(current);
    }
    return pages;
}

int ReportRenderer::paint(QPagedPaintDevice& device) const {
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("impossibile preparare le pagine della stampa");
    QPen pen(Qt::black);
    pen.setWidthF(px(painter, 0.1));
    painter.setPen(pen);
    const std::vector<Page> pages = plan(painter);
    const int count = int(pages.size());
    const auto all = groups();
    for (int i = 0; i < count; ++i) {
        const Page& page = pages[size_t(i)];
        if (i > 0)
            device.newPage();
        const int groupFirst = all[size_t(page.group)].first;
        const int current = page.endRow > page.firstRow ? page.firstRow : groupFirst;
        paintTexts(painter, current < int(m_data.rows.size()) ? current : -1, i + 1, count);
        if (m_layout.table && conditionHolds(m_layout.table->condition)) {
            const QRectF area = m_layout.table->area;
            painter.save();
            painter.setClipRect(QRectF(px(painter, area.left()), px(painter, area.top()),
                                       px(painter, area.width()), px(painter, area.height())));
            double y =
                paintLines(painter, m_layout.table->header, current, px(painter, area.top()), i + 1, count);
            for (int r = page.firstRow; r < page.endRow; ++r)
                y = paintLines(painter, m_layout.table->body, r, y, i + 1, count);
            painter.restore();
        }
    }
    painter.end();
    return count;
}

} // namespace brivalo::print::module
