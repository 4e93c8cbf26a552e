#pragma once
// A chart of the chart table's points drawn with Qt Charts, as the chosen template
// describes it (ChartConfiguration): the x labels in sorted order as categories (with
// "Originale" their number prefixes keep the result's order), one series per value column,
// the title and the axis captions. "3D" templates get shaded bars and the chart's shadow.
// Several pies stand side by side, one per x label, equal or sized by the label's total.

#include "query_tool/ChartTable.h"
#include "query_tool/ChartTemplates.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace brivalo::query_tool {

struct ChartCaptions {
    QString title; ///< "Senza titolo " when none was typed
    QString x;     ///< "Asse X: ..." or empty
    QString y;
    QString z;
};

/// The captions the templates show: the title, or "Senza titolo "; "Asse X: " + caption, or nothing.
ChartCaptions chartCaptions(const QString& title, const QString& x, const QString& y, const QString& z);

/// A new chart (the caller owns it).
QChart* drawChart(const ChartConfiguration& configuration, const std::vector<ChartPoint>& points,
                  const ChartCaptions& captions);

} // namespace brivalo::query_tool
