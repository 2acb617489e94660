/*
 * Holds the data a chart draws and works out its colours. Loading series sets the point count, and
 * the visible range and year labels are measured against it, so series have to be loaded before
 * those are set. Values stay stored undivided, and the divisor is applied as GetValue reads them.
 * The palette position and series type outlive a load and shape the next one.
 */
#include "tables/GraphCarrier.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace {
const QColor kGraphPalette[] = {
    {25, 131, 206}, {255, 172, 0}, {0, 128, 0},   {255, 0, 0},   {255, 255, 0},
    {128, 0, 128},  {255, 0, 255}, {0, 255, 0},   {0, 255, 255}, {35, 194, 158},
};
constexpr int kGraphPaletteSize = int(std::size(kGraphPalette));

int Component(int value)
{
    return std::clamp(value, 0, 255);
}
} // namespace

// Each component covers that share of its distance to 255: 25 at 40 percent gains 92 and becomes
// 117. The result is opaque, as alpha is not carried over.
QColor LightenColor(const QColor& color, int percent)
{
    auto up = [percent](int c) { return Component(c + int(std::lround((255 - c) * percent / 100.0))); };
    return QColor(up(color.red()), up(color.green()), up(color.blue()));
}

QColor DarkenColor(const QColor& color, int percent)
{
    auto down = [percent](int c) { return Component(c - int(std::lround(c * percent / 100.0))); };
    return QColor(down(color.red()), down(color.green()), down(color.blue()));
}

QColor GraphPaletteColor(int position)
{
    // The remainder of a negative number is negative in C++, so the size is added before the
    // second remainder: -1 gives 9, the last colour.
    return kGraphPalette[((position % kGraphPaletteSize) + kGraphPaletteSize) % kGraphPaletteSize];
}

TDataCarrierForGraph::TDataCarrierForGraph()
    : XAxisFont(QStringLiteral("Arial"), 8), YAxisFont(QStringLiteral("Arial"), 8)
{
}

void TDataCarrierForGraph::SetDataSeries(const QStringList& names, const QStringList& yTexts,
                                         const std::vector<std::vector<double>>& valueLists)
{
    m_series.clear();
    size_t longest = 0;
    for (const std::vector<double>& values : valueLists)
        longest = std::max(longest, values.size());
    for (size_t i = 0; i < valueLists.size(); ++i) {
        auto serie = std::make_unique<TSerie>();
        serie->Name = names.value(qsizetype(i));
        serie->YAxisText = yTexts.value(qsizetype(i));
        serie->BaseColor = GraphPaletteColor(m_palettePosition);
        // Not reset between loads: after a first load of three series, the next load starts at the
        // fourth colour.
        m_palettePosition = (m_palettePosition + 1) % kGraphPaletteSize;
        serie->ChartType = m_seriesType;
        serie->Values = valueLists[i];
        serie->Values.resize(longest, 0.0);
        m_series.push_back(std::move(serie));
    }
    m_pointCount = int(longest);
    m_visibleCount = m_pointCount;
}

void TDataCarrierForGraph::SetSeriesType(quint8 code)
{
    for (const auto& serie : m_series) {
        // Compared with the old type, so m_seriesType may change only after the loop. A series
        // given a type of its own keeps it.
        if (serie->ChartType == m_seriesType)
            serie->ChartType = code;
    }
    m_seriesType = code;
}

void TDataCarrierForGraph::SetVisibleCount(int count)
{
    if (count > m_pointCount)
        m_visibleCount = count <= 1 ? 2 : m_pointCount;
    else
        m_visibleCount = count;
}

void TDataCarrierForGraph::SetFirstVisible(int first)
{
    // With no points the inner max keeps the upper bound at 0; std::clamp is undefined when it
    // lies below the lower one.
    m_firstVisible = std::clamp(first, 0, std::max(0, m_pointCount - 1));
}

void TDataCarrierForGraph::SetFirstYear(int year)
{
    if (year <= 1900 || year > QDate::currentDate().year())
        return;
    Labels.clear();
    // With three points, 2020 gives 2018, 2019 and 2020.
    for (int y = year - m_pointCount + 1; y <= year; ++y)
        Labels << QString::number(y);
}

void TDataCarrierForGraph::SetTitle(const QString& text)
{
    const qsizetype split = text.indexOf(u';');
    // Without a semicolon the second title keeps its earlier text.
    if (split < 0) {
        m_title = text.trimmed();
        return;
    }
    m_title = text.left(split).trimmed();
    // Later semicolons stay in the second title: "A; B; C" gives "A" and "B; C".
    m_secondTitle = text.mid(split + 1).trimmed();
}

void TDataCarrierForGraph::SetDivisor(double divisor)
{
    m_divisor = divisor != 0 ? divisor : 1.0;
}

double TDataCarrierForGraph::GetValue(int series, int index) const
{
    if (series < 0 || series >= SeriesCount())
        return 0;
    const std::vector<double>& values = m_series[size_t(series)]->Values;
    if (index < 0 || index >= int(values.size()))
        return 0;
    return values[size_t(index)] / m_divisor;
}

bool TDataCarrierForGraph::IsSeriesVisible(int index) const
{
    return index >= 0 && index < SeriesCount() && m_series[size_t(index)]->Visible;
}

// The series are held by unique_ptr, so each is cloned and the copy shares none with the original.
// A field added to the carrier must be added here too.
std::unique_ptr<TDataCarrierForGraph> TDataCarrierForGraph::Clone() const
{
    auto copy = std::make_unique<TDataCarrierForGraph>();
    copy->Labels = Labels;
    copy->YAxisText = YAxisText;
    copy->XAxisText = XAxisText;
    copy->Legend = Legend;
    copy->XAxisFont = XAxisFont;
    copy->YAxisFont = YAxisFont;
    copy->YAxisPosition = YAxisPosition;
    copy->GridSeries = GridSeries;
    copy->m_pointCount = m_pointCount;
    copy->m_visibleCount = m_visibleCount;
    copy->m_firstVisible = m_firstVisible;
    copy->m_title = m_title;
    copy->m_secondTitle = m_secondTitle;
    copy->m_divisor = m_divisor;
    copy->m_seriesType = m_seriesType;
    copy->m_palettePosition = m_palettePosition;
    for (const auto& serie : m_series)
        copy->m_series.push_back(serie->Clone());
    return copy;
}
