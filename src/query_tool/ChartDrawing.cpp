/*
 * Turns chart points into a Qt Charts chart. ChartData first folds the points into a grid of
 * sorted labels by series. drawChart then picks the bar, line or pie drawing by the configured
 * kind and hands the grid to it. Bars and lines put the labels on a category axis and the values
 * on a value axis, swapped between left and bottom when labels go on the vertical axis. Lines also
 * add a hidden value axis that places each point under its category. Every series, set and axis is
 * made with new and handed to the chart.
 */
#include "query_tool/ChartDrawing.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLineSeries>
#include <QLinearGradient>
#include <QMap>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

namespace brivalo::query_tool {
namespace {

/// The points as a table: sorted labels, series in their first order, a value per cell.
struct ChartData {
    QStringList labels;
    QStringList series;
    QMap<QString, QMap<QString, double>> values; // series -> label -> value

    // Points sharing a series and a label are summed, not replaced; a cell never written reads as
    // 0 through value(). Example: ("A","s",2) and ("A","s",3) give 5 in cell s/A. Series keep the
    // order in which they first appear.
    explicit ChartData(const std::vector<ChartPoint>& points) {
        for (const ChartPoint& p : points) {
            if (!labels.contains(p.label))
                labels << p.label;
            if (!series.contains(p.series))
                series << p.series;
            values[p.series][p.label] += p.value;
        }
        // Plain string order, so "10" sorts before "9"; the zero-padded row numbers chartLabel
        // adds keep row order under this sort.
        std::sort(labels.begin(), labels.end());
    }
    double value(const QString& s, const QString& label) const { return values.value(s).value(label); }
    double total(const QString& label) const {
        double sum = 0;
        for (const QString& s : series)
            sum += value(s, label);
        return sum;
    }
};

// The vertical flag means labels on the vertical axis, which Qt draws with the horizontal series
// classes. Bars and any other kind fall through to plain bars.
QAbstractBarSeries* barSeries(ChartSeriesKind kind, bool vertical) {
    switch (kind) {
    case ChartSeriesKind::StackedBars:
        return vertical ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                        : new QStackedBarSeries;
    case ChartSeriesKind::PercentBars:
        return vertical ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries)
                        : new QPercentBarSeries;
    default:
        return vertical ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
    }
}

void attachAxes(QChart* chart, QAbstractSeries* series, const QStringList& labels, bool vertical,
                const ChartCaptions& captions) {
    auto* categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setTitleText(captions.x);
    auto* values = new QValueAxis;
    values->setTitleText(captions.y);
    chart->addAxis(categories, vertical ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, vertical ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
}

void drawBars(QChart* chart, const ChartData& data, const ChartConfiguration& c,
              const ChartCaptions& captions) {
    QAbstractBarSeries* bars = barSeries(c.kind, c.labelsOnVerticalAxis);
    for (const QString& s : data.series) {
        auto* set = new QBarSet(s);
        for (const QString& label : data.labels)
            *set << data.value(s, label);
        if (c.shaded) {
            QLinearGradient shade(0, 0, 1, 1);
            shade.setCoordinateMode(QGradient::ObjectMode);
            // The hue steps 70 degrees per set already added: the first set gets 0, the second 70,
            // the sixth 350, the seventh 420 % 360 = 60.
            const QColor base = QColor::fromHsv(int(bars->count()) * 70 % 360, 160, 220);
            shade.setColorAt(0, base.lighter(140));
            shade.setColorAt(1, base.darker(160));
            set->setBrush(shade);
        }
        bars->append(set);
    }
    chart->addSeries(bars);
    attachAxes(chart, bars, data.labels, c.labelsOnVerticalAxis, captions);
}

QLineSeries* lineOf(const ChartData& data, const QString& s, bool vertical) {
    auto* line = new QLineSeries;
    line->setName(s);
    for (qsizetype i = 0; i < data.labels.size(); ++i) {
        const double v = data.value(s, data.labels[i]);
        // The x value of a point is the label's index. When vertical, the index is put on y
        // instead.
        vertical ? line->append(v, double(i)) : line->append(double(i), v);
    }
    return line;
}

void drawLines(QChart* chart, const ChartData& data, const ChartConfiguration& c,
               const ChartCaptions& captions) {
    const bool vertical = c.labelsOnVerticalAxis;
    auto* categories = new QBarCategoryAxis;
    categories->append(data.labels);
    categories->setTitleText(captions.x);
    auto* values = new QValueAxis;
    values->setTitleText(captions.y);
    chart->addAxis(categories, vertical ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, vertical ? Qt::AlignBottom : Qt::AlignLeft);
    // A category axis places category i at i, so the lines meet the labels.
    auto* positions = new QValueAxis;
    // With n labels the range runs from -0.5 to n-0.5, so index i sits at the centre of category
    // i. With 3 labels the range is -0.5..2.5 and point 1 falls under the middle label.
    positions->setRange(-0.5, double(data.labels.size()) - 0.5);
    positions->setVisible(false);
    chart->addAxis(positions, vertical ? Qt::AlignRight : Qt::AlignTop);
    for (const QString& s : data.series) {
        QLineSeries* line = lineOf(data, s, vertical);
        QAbstractSeries* series = line;
        if (c.kind == ChartSeriesKind::Areas) {
            // The area is filled under the line, which serves as its upper boundary.
            auto* area = new QAreaSeries(line);
            area->setName(s);
            series = area;
        }
        chart->addSeries(series);
        // Series are attached to the value axis and the hidden positions axis only, never to the
        // category axis.
        series->attachAxis(values);
        series->attachAxis(positions);
    }
}

void drawPies(QChart* chart, const ChartData& data, const ChartConfiguration& c) {
    // A single pie draws only the first series. Negative values become 0-sized slices, since a pie
    // cannot show them.
    if (c.kind == ChartSeriesKind::Pie) {
        auto* pie = new QPieSeries;
        const QString s = data.series.value(0);
        for (const QString& label : data.labels)
            pie->append(label, std::max(0.0, data.value(s, label)))->setLabelVisible(true);
        chart->addSeries(pie);
        return;
    }
    // One pie per label, side by side; slices are the series.
    double largest = 0;
    // The largest absolute total over all labels is the scale for proportional pies.
    for (const QString& label : data.labels)
        largest = std::max(largest, std::abs(data.total(label)));
    // count is at least 1 so the width below never divides by zero; with no labels the loop draws
    // nothing.
    const qsizetype count = std::max<qsizetype>(1, data.labels.size());
    for (qsizetype i = 0; i < data.labels.size(); ++i) {
        auto* pie = new QPieSeries;
        pie->setName(data.labels[i]);
        for (const QString& s : data.series)
            pie->append(s, std::max(0.0, data.value(s, data.labels[i])));
        // Each pie gets an equal horizontal slot. With 4 labels the width is 0.25 and pie 2 is
        // centred at 0.625. Its size is 1.8 times the slot, capped at 0.9, which gives 0.45 here.
        const double width = 1.0 / double(count);
        pie->setHorizontalPosition(width * (double(i) + 0.5));
        double size = std::min(0.9, width * 1.8);
        if (c.proportionalPies && largest > 0)
            size *= std::sqrt(std::abs(data.total(data.labels[i])) / largest);
        pie->setPieSize(size);
        chart->addSeries(pie);
    }
}

} // namespace

ChartCaptions chartCaptions(const QString& title, const QString& x, const QString& y, const QString& z) {
    auto axis = [](const char* name, const QString& caption) {
        return caption.isEmpty() ? QString() : QString("Asse %1: %2").arg(name, caption);
    };
    // Empty axis captions stay empty rather than becoming "Asse X: ".
    return {title.isEmpty() ? QString("Senza titolo ") : title, axis("X", x), axis("Y", y), axis("Z", z)};
}

QChart* drawChart(const ChartConfiguration& configuration, const std::vector<ChartPoint>& points,
                  const ChartCaptions& captions) {
    auto* chart = new QChart;
    // The Z caption goes on a second title line, since no third axis is drawn.
    chart->setTitle(captions.z.isEmpty() ? captions.title : captions.title + "\n" + captions.z);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setDropShadowEnabled(configuration.shaded);
    const ChartData data(points);
    switch (configuration.kind) {
    case ChartSeriesKind::Bars:
    case ChartSeriesKind::StackedBars:
    case ChartSeriesKind::PercentBars:
        drawBars(chart, data, configuration, captions);
        break;
    case ChartSeriesKind::Lines:
    case ChartSeriesKind::Areas:
        drawLines(chart, data, configuration, captions);
        break;
    case ChartSeriesKind::Pie:
    case ChartSeriesKind::Pies:
        drawPies(chart, data, configuration);
        break;
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace brivalo::query_tool
