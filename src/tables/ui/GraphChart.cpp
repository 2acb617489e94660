/*
 * Turns the data carrier of a graph into a Qt chart, or paints it directly for the variable-radius
 * pie and the bubble chart. CollectPoints first cuts the carrier down to the labels and values on
 * show, and both routes draw from that. FillChart passes the visible series one by one to
 * TChartFiller, which adds lines, areas, candles and pies at once but gathers bars until
 * AddBarSeries. SetUpAxes comes last, because a series can be attached to an axis only when both
 * are in the chart. TGraphPainterView keeps a pointer to the carrier and collects the points again
 * at each paint.
 */
#include "tables/ui/GraphChart.h"

#include "tables/GraphCarrier.h"
#include "tables/ui/GraphView.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPolarChart>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kFillLighten = 10;
constexpr int kFillToDarken = 45;
constexpr int kLineDarken = 30;
constexpr double kDonutHole = 0.45;
const QColor kGraphBackground(255, 255, 251);
const QColor kGraphBackgroundTo(239, 239, 239);

// The first visible series decides for the whole chart: painter view or chart, polar or cartesian,
// axes or none. With every series hidden the carrier's own type is the answer.
int FirstVisibleType(const TDataCarrierForGraph& carrier)
{
    for (int i = 0; i < carrier.SeriesCount(); ++i) {
        if (carrier.IsSeriesVisible(i))
            return carrier.Serie(i).ChartType;
    }
    return carrier.SeriesType();
}

// The kinds that AddPie draws as a QPieSeries. The variable-radius pie is left out because
// UsesPainterView sends it to the painter view.
bool IsPieType(int type)
{
    return type == gstPie || type == gstHalfPie || type == gstDonut || type == gstHalfDonut;
}

// The points a series shows: the visible positions that have a label.
struct TGraphPoints
{
    QStringList Labels;
    std::vector<std::vector<double>> Values; // per series, in series order (hidden ones empty)
    // Both extremes start at zero, so the range they span includes zero: values 3 and 5 give 5 and
    // 0, values -4 and -2 give 0 and -4. Smallest is therefore never positive and Largest never
    // negative.
    double Largest = 0;
    double Smallest = 0;
};

TGraphPoints CollectPoints(const TDataCarrierForGraph& carrier)
{
    TGraphPoints points;
    const int first = carrier.FirstVisible();
    // The visible window is cut off where the labels end: with 6 labels, a first position of 3 and
    // a visible count of 5, only positions 3, 4 and 5 are taken.
    for (int p = 0; p < carrier.VisibleCount() && first + p < carrier.Labels.size(); ++p)
        points.Labels << carrier.Labels.at(first + p);
    for (int s = 0; s < carrier.SeriesCount(); ++s) {
        // A hidden series gets its empty vector too, so that an index into Values is the same as
        // the carrier's series index. AddSeries, AddArea and the painter view rely on this.
        std::vector<double>& values = points.Values.emplace_back();
        if (!carrier.IsSeriesVisible(s))
            continue;
        for (int p = 0; p < points.Labels.size(); ++p) {
            const double value = carrier.GetValue(s, first + p);
            values.push_back(value);
            points.Largest = std::max(points.Largest, value);
            points.Smallest = std::min(points.Smallest, value);
        }
    }
    return points;
}

QLinearGradient FillOf(const QColor& base)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // In object mode the coordinates 0 to 1 are relative to the shape being painted, so each bar,
    // slice or area runs from light at its top to dark at its bottom, whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, LightenColor(base, kFillLighten));
    gradient.setColorAt(1, DarkenColor(base, kFillToDarken));
    return gradient;
}

QPen LineOf(const TSerie& serie)
{
    return QPen(DarkenColor(serie.BaseColor, kLineDarken), serie.LineWidth);
}

// Builds the series of a cartesian or polar chart; the bar kinds share one bar series each.
class TChartFiller
{
public:
    // Only references are kept: the chart, the carrier and the points must outlive the filler.
    TChartFiller(QChart& chart, const TDataCarrierForGraph& carrier, const TGraphPoints& points)
        : m_chart(chart), m_carrier(carrier), m_points(points)
    {
    }
    void AddSeries(int index);
    void AddBarSeries();
    // Every series put into the chart, in the order of adding; SetUpAxes attaches the axes to
    // these.
    std::vector<QAbstractSeries*> Added;

private:
    QAbstractBarSeries* BarSeries(int kind);
    void AddLine(const TSerie& serie, const std::vector<double>& values, bool stepped);
    void AddArea(const TSerie& serie, int index, bool percent);
    void AddCandles(const TSerie& serie, const std::vector<double>& values);
    void AddPie(const TSerie& serie, const std::vector<double>& values, int slot);

    QChart& m_chart;
    const TDataCarrierForGraph& m_carrier;
    const TGraphPoints& m_points;
    // One bar series per kind, filled by AddSeries. They are not in the chart, and so not owned by
    // it, until AddBarSeries has run.
    std::map<int, QAbstractBarSeries*> m_bars;
    // The height reached so far at each point by the areas already added; the next area starts
    // there. Plain and percent areas share it.
    std::vector<double> m_areaBase;
    // Counts the pies added so far, which gives each its place from left to right.
    int m_pieSlot = 0;
};

QAbstractBarSeries* TChartFiller::BarSeries(int kind)
{
    // A kind asked for the first time gets a null entry in the map, and the reference lets the new
    // series be stored straight into it. Later calls for that kind return the same series, so its
    // sets are grouped or stacked together.
    QAbstractBarSeries*& bars = m_bars[kind];
    if (!bars) {
        if (kind == gstStackedBar)
            bars = new QStackedBarSeries();
        else if (kind == gstStackedPercentBar)
            bars = new QPercentBarSeries();
        else
            bars = new QBarSeries();
        // A width of 1.0 fills the whole category, so that the columns of a histogram touch; other
        // bars leave a gap.
        bars->setBarWidth(kind == gstHistogram ? 1.0 : 0.7);
    }
    return bars;
}

void TChartFiller::AddLine(const TSerie& serie, const std::vector<double>& values, bool stepped)
{
    auto* line = new QLineSeries();
    line->setName(serie.Name);
    line->setPen(LineOf(serie));
    for (size_t p = 0; p < values.size(); ++p) {
        // A step covers its whole category: value 4 at point 2 becomes (1.5, 4) and (2.5, 4). The
        // next point starts at x 2.5 as well, which draws the vertical edge between the two
        // levels.
        if (stepped) {
            line->append(double(p) - 0.5, values[p]);
            line->append(double(p) + 0.5, values[p]);
        } else {
            line->append(double(p), values[p]);
        }
    }
    m_chart.addSeries(line);
    Added.push_back(line);
}

void TChartFiller::AddArea(const TSerie& serie, int index, bool percent)
{
    const std::vector<double>& values = m_points.Values[size_t(index)];
    // Visible series all have one value per label, so the first area sizes the base with zeros and
    // later calls leave it as it is.
    m_areaBase.resize(values.size(), 0.0);
    auto* lower = new QLineSeries();
    auto* upper = new QLineSeries();
    for (size_t p = 0; p < values.size(); ++p) {
        // The total is taken over the magnitudes of all visible series at this point, also those
        // that are not areas. Values 30 and -10 give a total of 40 and shares of 75 and 25
        // percent. A total of zero gives a share of 0 instead of a division by zero.
        double total = 0;
        for (size_t s = 0; s < m_points.Values.size(); ++s)
            total += p < m_points.Values[s].size() ? std::abs(m_points.Values[s][p]) : 0;
        const double value = percent ? (total != 0 ? std::abs(values[p]) * 100 / total : 0) : values[p];
        // The lower edge must be read before the base is raised: with a base of 10 and a value of
        // 5 the area lies between 10 and 15, and 15 is the lower edge of the next one.
        lower->append(double(p), m_areaBase[p]);
        m_areaBase[p] += value;
        upper->append(double(p), m_areaBase[p]);
    }
    auto* area = new QAreaSeries(upper, lower);
    area->setName(serie.Name);
    area->setBrush(FillOf(serie.BaseColor));
    area->setPen(LineOf(serie));
    m_chart.addSeries(area);
    Added.push_back(area);
}

// A candle per point: from the point before to this one, the wicks at the larger and smaller.
void TChartFiller::AddCandles(const TSerie& serie, const std::vector<double>& values)
{
    auto* candles = new QCandlestickSeries();
    candles->setName(serie.Name);
    candles->setIncreasingColor(LightenColor(serie.BaseColor, kFillLighten));
    candles->setDecreasingColor(DarkenColor(serie.BaseColor, kFillToDarken));
    for (size_t p = 0; p < values.size(); ++p) {
        // The first point has none before it and opens at its own value, a flat candle. Values 5,
        // 8, 6 give candles 5 to 5, 5 to 8 (increasing) and 8 to 6 (decreasing).
        const double open = p > 0 ? values[p - 1] : values[p];
        candles->append(new QCandlestickSet(open, std::max(open, values[p]), std::min(open, values[p]), values[p],
                                            double(p)));
    }
    m_chart.addSeries(candles);
    Added.push_back(candles);
}

void TChartFiller::AddPie(const TSerie& serie, const std::vector<double>& values, int slot)
{
    auto* pie = new QPieSeries();
    pie->setName(serie.Name);
    const int type = serie.ChartType;
    // Qt measures pie angles clockwise from twelve o'clock, so -90 to 90 is the upper half.
    if (type == gstHalfPie || type == gstHalfDonut) {
        pie->setPieStartAngle(-90);
        pie->setPieEndAngle(90);
    }
    if (type == gstDonut || type == gstHalfDonut)
        pie->setHoleSize(kDonutHole);
    // The pies share the width of the chart equally, so only visible series of a pie kind count.
    // Two pies get a width of 0.5 each, with centres at 0.25 and 0.75 and a size of 0.475; a
    // single pie is centred at 0.5 and held to a size of 0.8.
    int visibleSeries = 0;
    for (int s = 0; s < m_carrier.SeriesCount(); ++s)
        visibleSeries += m_carrier.IsSeriesVisible(s) && IsPieType(m_carrier.Serie(s).ChartType) ? 1 : 0;
    const double width = 1.0 / std::max(1, visibleSeries);
    pie->setHorizontalPosition(width * (slot + 0.5));
    pie->setPieSize(std::min(0.8, width * 0.95));
    for (size_t p = 0; p < values.size(); ++p) {
        // A slice has no sign, so a negative value is drawn by its magnitude. The colours follow
        // the point and not the series, since the slices of one pie must differ from each other.
        QPieSlice* slice = pie->append(m_points.Labels.value(qsizetype(p)), std::abs(values[p]));
        const QColor base = GraphPaletteColor(int(p));
        slice->setBrush(FillOf(base));
        slice->setBorderColor(DarkenColor(base, kLineDarken));
    }
    m_chart.addSeries(pie);
    Added.push_back(pie);
}

void TChartFiller::AddSeries(int index)
{
    const TSerie& serie = m_carrier.Serie(index);
    const std::vector<double>& values = m_points.Values[size_t(index)];
    switch (serie.ChartType) {
    case gstBar:
    case gstBar2:
    case gstStackedBar:
    case gstStackedPercentBar:
    case gstHistogram:
    case gstLineBar: {
        // A line-bar and the second bar kind join the plain bars, so they stand in the same
        // groups. The Stacked flag then moves plain bars to the stacked series; the other kinds
        // ignore it.
        int kind = serie.ChartType == gstLineBar || serie.ChartType == gstBar2 ? int(gstBar) : int(serie.ChartType);
        if (kind == gstBar && serie.Stacked)
            kind = gstStackedBar;
        auto* set = new QBarSet(serie.Name);
        for (double value : values)
            set->append(value);
        set->setBrush(FillOf(serie.BaseColor));
        set->setBorderColor(DarkenColor(serie.BaseColor, kLineDarken));
        BarSeries(kind)->append(set);
        // The line goes into the chart now, while its bars wait in m_bars for AddBarSeries.
        if (serie.ChartType == gstLineBar)
            AddLine(serie, values, false);
        break;
    }
    case gstStackedArea: AddArea(serie, index, false); break;
    case gstStackedPercentArea: AddArea(serie, index, true); break;
    case gstPie:
    case gstHalfPie:
    case gstDonut:
    case gstHalfDonut: AddPie(serie, values, m_pieSlot++); break;
    case gstLineHistogram: AddLine(serie, values, true); break;
    // The line is added first and the candles of the same values follow by falling through.
    case gstLineCandleStick: AddLine(serie, values, false); [[fallthrough]];
    case gstCandleStick: AddCandles(serie, values); break;
    // Also the way of the spider kinds: they are ordinary lines, which the polar chart bends round
    // its centre.
    default: AddLine(serie, values, false); break;
    }
}

// Call this once, after the last AddSeries, when the bar series have all their sets. From here the
// chart owns them.
void TChartFiller::AddBarSeries()
{
    for (const auto& [kind, bars] : m_bars) {
        m_chart.addSeries(bars);
        Added.push_back(bars);
    }
}

void SetUpAxes(QChart& chart, const TDataCarrierForGraph& carrier, const TGraphPoints& points,
               const std::vector<QAbstractSeries*>& series, TGraphChartResult& result)
{
    // The chart object itself tells whether it is polar, so it must have been created according to
    // NeedsPolarChart.
    const bool polar = dynamic_cast<QPolarChart*>(&chart) != nullptr;
    QAbstractAxis* xAxis = nullptr;
    if (polar) {
        auto* angular = new QCategoryAxis();
        const bool half = FirstVisibleType(carrier) == gstHalfSpider;
        const int count = int(points.Labels.size());
        // A full spider divides the circle by the number of points. A half spider with 5 points
        // gets the range 0 to 8, so that points 0 to 4 fill exactly half of it. The lower limit of
        // 1 keeps the range from being empty or negative with one point or none.
        angular->setRange(0, half ? std::max(1, 2 * (count - 1)) : std::max(1, count));
        for (int p = 0; p < count; ++p)
            angular->append(points.Labels.at(p), p + 0.5);
        angular->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        static_cast<QPolarChart&>(chart).addAxis(angular, QPolarChart::PolarOrientationAngular);
        xAxis = angular;
    } else {
        auto* categories = new QBarCategoryAxis();
        categories->append(points.Labels);
        categories->setTitleText(carrier.XAxisText);
        categories->setLabelsFont(carrier.XAxisFont);
        chart.addAxis(categories, Qt::AlignBottom);
        xAxis = categories;
    }
    auto* values = new QValueAxis();
    values->setTitleText(carrier.YAxisText);
    values->setLabelsFont(carrier.YAxisFont);
    // A chart of only positive values starts at zero.
    const double low = points.Smallest >= 0 ? 0 : points.Smallest;
    // When every value is zero, low and Largest are both 0 and the axis runs from 0 to 1 instead
    // of having no length. With only negative values the upper end is 0.
    const double high = points.Largest > low ? points.Largest : low + 1;
    values->setRange(low, high);
    values->applyNiceNumbers();
    result.LabelDecimals = GraphLabelDecimals(points.Largest, points.Smallest);
    // Two decimals give the format %.2f; the answer -1 stands for whole numbers.
    values->setLabelFormat(result.LabelDecimals >= 0 ? QStringLiteral("%.%1f").arg(result.LabelDecimals)
                                                      : QStringLiteral("%.0f"));
    if (polar)
        static_cast<QPolarChart&>(chart).addAxis(values, QPolarChart::PolarOrientationRadial);
    else
        chart.addAxis(values, Qt::AlignLeft);
    // Read after applyNiceNumbers, which may have widened the range, so the result holds the ends
    // that the axis really shows.
    result.AxisMin = values->min();
    result.AxisMax = values->max();
    for (QAbstractSeries* added : series) {
        // A pie has no axes, but it can be here when the first visible series is of another kind.
        if (added->type() == QAbstractSeries::SeriesTypePie)
            continue;
        added->attachAxis(xAxis);
        added->attachAxis(values);
    }
}

} // namespace

bool UsesPainterView(const TDataCarrierForGraph& carrier)
{
    const int type = FirstVisibleType(carrier);
    return type == gstVariableRadiusPie || type == gstBubble;
}

bool NeedsPolarChart(const TDataCarrierForGraph& carrier)
{
    const int type = FirstVisibleType(carrier);
    return type == gstSpider || type == gstHalfSpider;
}

void FillChart(QChart& chart, const TDataCarrierForGraph& carrier, TGraphChartResult& result)
{
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes())
        chart.removeAxis(axis);
    chart.setTitle(carrier.Title());
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectMode);
    background.setColorAt(0, kGraphBackground);
    background.setColorAt(1, kGraphBackgroundTo);
    chart.setBackgroundBrush(background);
    // Hidden series count too: two series with one of them hidden still show the legend.
    result.LegendShown = carrier.SeriesCount() > 1 && carrier.Legend;
    chart.legend()->setVisible(result.LegendShown);
    chart.legend()->setAlignment(Qt::AlignTop);
    // Declared before the filler, which refers to it until the end of the build.
    const TGraphPoints points = CollectPoints(carrier);
    TChartFiller filler(chart, carrier, points);
    for (int s = 0; s < carrier.SeriesCount(); ++s) {
        if (carrier.IsSeriesVisible(s))
            filler.AddSeries(s);
    }
    filler.AddBarSeries();
    // With a pie first there are no axes to set up, and the result keeps the axis limits it came
    // with.
    if (IsPieType(FirstVisibleType(carrier))) {
        result.LabelDecimals = GraphLabelDecimals(points.Largest, points.Smallest);
        return;
    }
    SetUpAxes(chart, carrier, points, filler.Added, result);
}

// ---------------------------------------------------------------------------------------------
// TGraphPainterView

void TGraphPainterView::SetCarrier(const TDataCarrierForGraph* carrier, TGraphChartResult& result)
{
    // The carrier is not copied: it must live as long as the view may paint it. Null leaves an
    // empty background and an untouched result.
    m_carrier = carrier;
    if (carrier) {
        const TGraphPoints points = CollectPoints(*carrier);
        result.LegendShown = carrier->SeriesCount() > 1 && carrier->Legend;
        result.LabelDecimals = GraphLabelDecimals(points.Largest, points.Smallest);
        // These are the plain extremes of the data, not rounded as in FillChart, because nothing
        // here draws a value axis.
        result.AxisMin = points.Smallest;
        result.AxisMax = points.Largest;
    }
    update();
}

void TGraphPainterView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kGraphBackground);
    if (!m_carrier)
        return;
    const QFontMetrics metrics(font());
    painter.drawText(QRect(0, 4, width(), metrics.height()), Qt::AlignHCenter, m_carrier->Title());
    // Leaves room for the title line above and, below, for the labels that PaintBubbles writes
    // under its base line.
    const QRectF area = QRectF(rect()).adjusted(20, metrics.height() + 12, -20, -metrics.height() - 12);
    if (FirstVisibleType(*m_carrier) == gstBubble)
        PaintBubbles(painter, area);
    else
        PaintPie(painter, area);
}

void TGraphPainterView::PaintPie(QPainter& painter, const QRectF& area) const
{
    const TGraphPoints points = CollectPoints(*m_carrier);
    int series = 0;
    while (series < m_carrier->SeriesCount() && !m_carrier->IsSeriesVisible(series))
        ++series;
    // Only the first visible series is drawn. Without labels there are no values either, and the
    // angle below would be divided by zero.
    if (series >= m_carrier->SeriesCount() || points.Labels.isEmpty())
        return;
    const std::vector<double>& values = points.Values[size_t(series)];
    double largest = 0;
    for (double value : values)
        largest = std::max(largest, std::abs(value));
    const double full = std::min(area.width(), area.height()) / 2;
    const double step = 360.0 / double(values.size());
    for (size_t p = 0; p < values.size(); ++p) {
        // The radius itself, not the area, follows the magnitude: with 100 pixels available,
        // values 10 and -5 get radii of 100 and 50.
        const double radius = largest > 0 ? full * std::abs(values[p]) / largest : 0;
        const QRectF box(area.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        const QColor base = GraphPaletteColor(int(p));
        painter.setBrush(LightenColor(base, kFillLighten));
        painter.setPen(DarkenColor(base, kLineDarken));
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Four values give a step of 90 degrees, passed as 1440.
        painter.drawPie(box, int(std::lround(p * step * 16)), int(std::lround(step * 16)));
    }
}

void TGraphPainterView::PaintBubbles(QPainter& painter, const QRectF& area) const
{
    const TGraphPoints points = CollectPoints(*m_carrier);
    const int count = int(points.Labels.size());
    if (count == 0)
        return;
    const double low = std::min(0.0, points.Smallest);
    // The floor keeps the division below defined when all values are zero; the bubbles then have
    // no radius and lie on the base line.
    const double span = std::max(points.Largest - low, 1e-9);
    const double largest = std::max(std::abs(points.Largest), std::abs(points.Smallest));
    const double slot = area.width() / count;
    painter.setPen(Qt::black);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    for (int p = 0; p < count; ++p)
        painter.drawText(QRectF(area.left() + p * slot, area.bottom() + 2, slot, 16), Qt::AlignHCenter,
                         points.Labels.at(p));
    for (int s = 0; s < m_carrier->SeriesCount(); ++s) {
        const TSerie& serie = m_carrier->Serie(s);
        painter.setBrush(LightenColor(serie.BaseColor, kFillLighten));
        painter.setPen(DarkenColor(serie.BaseColor, kLineDarken));
        // Empty for a hidden series, which therefore draws nothing.
        const std::vector<double>& values = points.Values[size_t(s)];
        for (size_t p = 0; p < values.size(); ++p) {
            // The largest magnitude gets half a slot, so bubbles side by side can touch but not
            // overlap. In an area 400 wide with 4 points and a largest value of 8, value 4 at
            // point 1 has radius 25 and its centre 150 from the left; with no negative values it
            // sits at half the height.
            const double radius = largest > 0 ? slot / 2 * std::abs(values[p]) / largest : 0;
            const QPointF centre(area.left() + (double(p) + 0.5) * slot,
                                 area.bottom() - (values[p] - low) / span * area.height());
            painter.drawEllipse(centre, radius, radius);
        }
    }
}
