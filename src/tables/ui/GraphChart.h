#pragma once

// How a data carrier becomes a chart: the chart library's series for the chart types it has, and
// a small view of our own for the variable-radius pie and the bubble chart, which it has not.

#include <QWidget>

class QChart;
class TDataCarrierForGraph;

// What a build chose, for the frame to answer.
struct TGraphChartResult
{
    bool LegendShown = false;
    int LabelDecimals = -1;
    double AxisMin = 0;
    double AxisMax = 0;
};

// The chart types of the first visible series decide the kind of chart.
bool UsesPainterView(const TDataCarrierForGraph& carrier);
bool NeedsPolarChart(const TDataCarrierForGraph& carrier);
// Replaces the chart's series, axes and texts by those of the carrier.
void FillChart(QChart& chart, const TDataCarrierForGraph& carrier, TGraphChartResult& result);

// Draws a variable-radius pie (equal angles, radius by value) or bubbles (one per point, radius by
// value) of the carrier's visible series.
class TGraphPainterView : public QWidget
{
public:
    explicit TGraphPainterView(QWidget* parent = nullptr) : QWidget(parent) {}
    void SetCarrier(const TDataCarrierForGraph* carrier, TGraphChartResult& result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintPie(QPainter& painter, const QRectF& area) const;
    void PaintBubbles(QPainter& painter, const QRectF& area) const;
    const TDataCarrierForGraph* m_carrier = nullptr;
};
