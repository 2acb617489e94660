#pragma once

// What a chart shows: series of values with their legends and colours, the point labels, titles,
// axis texts and the divisor every value is shown divided by. The chart window draws it.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Series type codes and the charts they draw.
enum TGraphSeriesType : quint8 {
    gstLine = 0, gstBar = 1, gstBar2 = 2, gstStackedBar = 3, gstStackedPercentBar = 4, gstVariableRadiusPie = 5,
    gstStackedArea = 6, gstStackedPercentArea = 7, gstPie = 8, gstHalfPie = 9, gstLine2 = 10, gstDonut = 11,
    gstHalfDonut = 12, gstSpider = 13, gstHalfSpider = 14, gstHistogram = 15, gstLineHistogram = 16,
    gstCandleStick = 17, gstLineCandleStick = 18, gstLineBar = 19, gstBubble = 20,
};

// Colour arithmetic of the chart: each component moves p percent towards white or black.
QColor LightenColor(const QColor& color, int percent);
QColor DarkenColor(const QColor& color, int percent);
// The colour new series get in turn; the eleventh takes the first again.
QColor GraphPaletteColor(int position);

// One series of a chart.
class TSerie
{
public:
    std::vector<double> Values;
    QString Name;
    QString YAxisText;
    bool Visible = true;
    quint8 ChartType = gstLine;
    QColor BaseColor;
    int LineWidth = 2;
    // Width of a bar in percent of its slot.
    int BarWidth = 150;
    int BarShape = 0;
    // Set by the chart request's types 1 and 2 (unstacked, stacked bars).
    bool Stacked = false;

    std::unique_ptr<TSerie> Clone() const { return std::make_unique<TSerie>(*this); }
    std::vector<double> GetValues() const { return Values; }
    void SetValues(const std::vector<double>& values) { Values = values; }
    int PointCount() const { return int(Values.size()); }
};

class TDataCarrierForGraph
{
public:
    TDataCarrierForGraph();

    // Replaces all series: one per value list, padded with zeros to the longest list; a missing
    // name or Y-axis text counts as empty. Each takes the next palette colour and the current
    // series type.
    void SetDataSeries(const QStringList& names, const QStringList& yTexts,
                       const std::vector<std::vector<double>>& valueLists);
    // Series of the current type take the new one; then the carrier's type becomes the code.
    void SetSeriesType(quint8 code);
    void SetVisibleCount(int count);
    void SetFirstVisible(int first);
    // The point labels become the years up to Year, one per point, when 1900 < Year <= this year.
    void SetFirstYear(int year);
    // "Title; second title", each trimmed.
    void SetTitle(const QString& text);
    // 0 keeps 1.0.
    void SetDivisor(double divisor);

    double GetValue(int series, int index) const;
    bool IsSeriesVisible(int index) const;
    int SeriesCount() const { return int(m_series.size()); }
    TSerie& Serie(int index) const { return *m_series[size_t(index)]; }
    std::unique_ptr<TDataCarrierForGraph> Clone() const;

    int PointCount() const { return m_pointCount; }
    int VisibleCount() const { return m_visibleCount; }
    int FirstVisible() const { return m_firstVisible; }
    QStringList Labels;
    const QString& Title() const { return m_title; }
    const QString& SecondTitle() const { return m_secondTitle; }
    void SetSecondTitle(const QString& text) { m_secondTitle = text; }
    QString YAxisText;
    QString XAxisText;
    double Divisor() const { return m_divisor; }
    quint8 SeriesType() const { return m_seriesType; }
    bool Legend = true;
    QFont XAxisFont;
    QFont YAxisFont;
    // Where the Y axis stands: 2 shows an axis for every series.
    int YAxisPosition = 0;
    // The series whose Y axis and X axis are shown (the grid's series).
    int GridSeries = 0;

private:
    std::vector<std::unique_ptr<TSerie>> m_series;
    int m_pointCount = 0;
    int m_visibleCount = 0;
    int m_firstVisible = 0;
    QString m_title;
    QString m_secondTitle;
    double m_divisor = 1.0;
    quint8 m_seriesType = gstLine;
    int m_palettePosition = 0;
};
