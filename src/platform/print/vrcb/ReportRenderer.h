#pragma once
// Lays out the pages of a report and paints them: the text objects of the definition on
// every page, and its table with the header lines at the top of the table's area on every
// page and one block of data lines per row below, as many as fit; a row is never split
// across pages. Cells wrap their text inside their width or cut it at the edge, as the
// definition says. With a break field, a new page starts whenever its value changes
// (one page per value when the definition has no table).

#include "ReportLayout.h"
#include "platform/print/ReportExpression.h"

#include <QPageLayout>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace brivalo::print::module {

/// The rows of a report: field names and every value as the text to print.
struct ReportData {
    QStringList fields;
    std::vector<QStringList> rows;

    /// Index of a field by name (case-insensitive), -1 when absent.
    int fieldIndex(const QString& name) const;
};

class ReportRenderer {
public:
    ReportRenderer(const ReportLayout& layout, const ReportData& data, QString breakField = {});

    /// A4 in the definition's orientation, without margins: positions are from the paper's corner.
    QPageLayout pageLayout() const;
    /// Paints every page on the device (its page layout already set); returns the page count.
    /// Throws ExpressionError when a text names a field the data do not have.
    int paint(QPagedPaintDevice& device) const;

private:
    struct Page {
        int group = 0;
        int firstRow = -1; // the rows of the table on this page: [firstRow, endRow)
        int endRow = -1;
    };

    std::vector<std::pair<int, int>> groups() const;
    std::vector<Page> plan(QPainter& painter) const;
    double rowHeight(QPainter& painter, const std::vector<ReportLine>& lines, int row) const;
    double paintLines(QPainter& painter, const std::vector<ReportLine>& lines, int row, double top, int page,
                      int pages) const;
    void paintTexts(QPainter& painter, int row, int page, int pages) const;
    print::ExpressionContext contextFor(int row, int page, int pages) const;
    QString evaluateFor(const QString& expression, int row, int page, int pages) const;

    const ReportLayout& m_layout;
    const ReportData& m_data;
    QString m_breakField;
};

} // namespace brivalo::print::module
