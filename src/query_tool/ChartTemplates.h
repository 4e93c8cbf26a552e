#pragma once
// The chart types of "Elaborazione grafici": two groups (one value column, x/y; further
// value columns, x/y/z), each item with its report template per orientation, and how the
// library draws it. Each template becomes a chart configuration:
//   - the kind of series (bars side by side, stacked, percentage, lines, areas, a pie, one
//     pie per x label);
//   - whether the x labels run along the horizontal axis ("Orizzontale") or down the
//     vertical one ("Verticale"); the templates that are the same for both orientations
//     ignore it;
//   - the "3D" templates drawn as shaded bars over the chart's shadow (the chart library
//     draws in the plane);
//   - for several pies, whether their sizes are equal or follow each label's total.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace brivalo::query_tool {

enum class ChartGroup { XY, XYZ };
enum class ChartOrientation { Horizontal, Vertical };
enum class ChartOrdering { Sorted, Original };
enum class ChartSeriesKind { Bars, StackedBars, PercentBars, Lines, Areas, Pie, Pies };

struct ChartConfiguration {
    ChartSeriesKind kind = ChartSeriesKind::Bars;
    bool labelsOnVerticalAxis = false; ///< the x labels run down the vertical axis
    bool shaded = false;               ///< a "3D" template
    bool proportionalPies = false;     ///< "A torta con torte a dim. proporz."
    QString templateFile;              ///< the template the choice names ("QGr01N.RPT")
};

struct ChartTemplate {
    ChartGroup group;
    const char* item;
    const char* horizontalFile;
    const char* verticalFile;
    ChartSeriesKind kind;
    bool shaded;
    bool proportionalPies;
};

/// Every item of both groups, in the dialog's order.
const std::vector<ChartTemplate>& chartTemplates();
/// The items of a group, as the dialog lists them.
QStringList chartItems(ChartGroup group);
/// The configuration of an item of a group (by index) in an orientation.
std::optional<ChartConfiguration> chartConfiguration(ChartGroup group, int item,
                                                     ChartOrientation orientation);

} // namespace brivalo::query_tool
