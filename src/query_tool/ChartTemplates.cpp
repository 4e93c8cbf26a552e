/*
 * Holds the fixed list of chart templates and answers the dialog's questions from it. chartItems
 * lists the entries of one group in table order. chartConfiguration maps a group, a position in
 * that list and an orientation back to the kind, the shading, the pie sizing, the template file
 * and the axis layout. The item index counts only the entries of its group, so the table's order
 * is the order of the dialog's lists.
 */
#include "query_tool/ChartTemplates.h"

#include <vector>

namespace brivalo::query_tool {

const std::vector<ChartTemplate>& chartTemplates() {
    using K = ChartSeriesKind;
    // Built on the first call and shared by later ones. Each entry holds the group, the item
    // caption, the horizontal and vertical template files, the series kind, the shaded flag and
    // the proportional-pies flag.
    static const std::vector<ChartTemplate> templates = {
        {ChartGroup::XY, "Normale", "QGr01N.RPT", "QGr01VN.RPT", K::Bars, false, false},
        {ChartGroup::XY, "Normale 3D", "QGr02N3.RPT", "QGr02VN3.RPT", K::Bars, true, false},
        {ChartGroup::XY, "A linee", "QGr03L.RPT", "QGr03VL.RPT", K::Lines, false, false},
        {ChartGroup::XY, "A barre", "QGr04B3.RPT", "QGr04B3.RPT", K::Bars, true, false},
        {ChartGroup::XY, "A torta", "QGr05T.RPT", "QGr05T.RPT", K::Pie, false, false},
        {ChartGroup::XYZ, "Normale", "QGr11N.RPT", "QGr11VN.RPT", K::Bars, false, false},
        {ChartGroup::XYZ, "Normale 3D", "QGr12N3.RPT", "QGr12VN3.RPT", K::Bars, true, false},
        {ChartGroup::XYZ, "In pila", "QGr13P.RPT", "QGr13VP.RPT", K::StackedBars, false, false},
        {ChartGroup::XYZ, "In pila 3D", "QGr14P3.RPT", "QGr14VP3.RPT", K::StackedBars, true, false},
        {ChartGroup::XYZ, "Percentuali", "QGr15P.RPT", "QGr15VP.RPT", K::PercentBars, false, false},
        {ChartGroup::XYZ, "Percentuali 3D", "QGr16P3.RPT", "QGr16VP3.RPT", K::PercentBars, true, false},
        {ChartGroup::XYZ, "A linee", "QGr17L.RPT", "QGr17VL.RPT", K::Lines, false, false},
        {ChartGroup::XYZ, "Area", "QGr18A.RPT", "QGr18VA.RPT", K::Areas, false, false},
        {ChartGroup::XYZ, "A barre 3D", "QGr19B.RPT", "QGr19B.RPT", K::Bars, true, false},
        {ChartGroup::XYZ, "A torta con torte a dim. fissa", "QGr20TF.RPT", "QGr20TF.RPT", K::Pies, false,
         false},
        {ChartGroup::XYZ, "A torta con torte a dim. proporz.", "QGr21TP.RPT", "QGr21TP.RPT", K::Pies, false,
         true},
    };
    return templates;
}

QStringList chartItems(ChartGroup group) {
    QStringList items;
    for (const ChartTemplate& t : chartTemplates())
        if (t.group == group)
            items << QString::fromUtf8(t.item);
    return items;
}

std::optional<ChartConfiguration> chartConfiguration(ChartGroup group, int item,
                                                     ChartOrientation orientation) {
    int index = 0;
    for (const ChartTemplate& t : chartTemplates()) {
        // index advances only on entries of the given group. For example, XYZ item 2 is "In pila".
        // An item that is negative or past the group's end gives nullopt.
        if (t.group != group || index++ != item)
            continue;
        const QString horizontal = QString::fromLatin1(t.horizontalFile);
        const QString vertical = QString::fromLatin1(t.verticalFile);
        ChartConfiguration c;
        c.kind = t.kind;
        c.shaded = t.shaded;
        c.proportionalPies = t.proportionalPies;
        c.templateFile = orientation == ChartOrientation::Horizontal ? horizontal : vertical;
        // A template that is the same for both orientations draws one way only.
        c.labelsOnVerticalAxis = orientation == ChartOrientation::Vertical && horizontal != vertical;
        return c;
    }
    return std::nullopt;
}

} // namespace brivalo::query_tool
