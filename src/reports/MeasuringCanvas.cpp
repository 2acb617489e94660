#include "reports/MeasuringCanvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

// Dots per metre of 300 dots per inch.
constexpr int kDotsPerMetre = 11811;
// More fonts than a report uses; past it the metrics are made anew.
constexpr std::size_t kMeasuredFonts = 64;
// Fonts and texts whose drawn widths are kept; past them the oldest font's, or the font's
// widths, are dropped.
constexpr std::size_t kDrawnWidthFonts = 8;
constexpr qsizetype kDrawnWidthsPerFont = 8192;

} // namespace

TMeasuringCanvas::TMeasuringCanvas() : m_image(1, 1, QImage::Format_RGB32)
{
    m_image.setDotsPerMeterX(kDotsPerMetre);
    m_image.setDotsPerMeterY(kDotsPerMetre);
    SetFont(QFont());
}

TMeasuringCanvas::~TMeasuringCanvas() = default;

void TMeasuringCanvas::SetFont(const QFont& font)
{
    for (const auto& [made, metrics] : m_made) {
        if (made == font) {
            m_metrics = metrics.get();
            return;
        }
    }
    if (m_made.size() >= kMeasuredFonts)
        m_made.clear();
    m_made.emplace_back(font, std::make_unique<QFontMetrics>(font, &m_image));
    m_metrics = m_made.back().second.get();
}

int TMeasuringCanvas::TextWidth(const QString& text) const
{
    return m_metrics->horizontalAdvance(text);
}

int TMeasuringCanvas::Ascent() const
{
    return m_metrics->ascent();
}

int TMeasuringCanvas::Descent() const
{
    return m_metrics->descent();
}

int TMeasuringCanvas::ExternalLeading() const
{
    return m_metrics->leading();
}

int TMeasuringCanvas::AverageCharWidth() const
{
    return m_metrics->averageCharWidth();
}

double TDrawnTextWidths::Measure(const QPainter& canvas, const QString& text, bool whole)
{
    const QFont& font = canvas.font();
    QPaintDevice* device = canvas.device();
    const int dpi = device->logicalDpiY();
    auto entry = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const TFontWidths& widths) {
        return widths.Whole == whole && widths.Dpi == dpi && widths.Font.isCopyOf(font);
    });
    if (entry == m_fonts.end()) {
        if (m_fonts.size() >= kDrawnWidthFonts)
            m_fonts.erase(m_fonts.begin());
        m_fonts.push_back({font, dpi, whole, {}});
        entry = std::prev(m_fonts.end());
    }
    if (const auto found = entry->Widths.constFind(text); found != entry->Widths.cend())
        return *found;
    if (entry->Widths.size() >= kDrawnWidthsPerFont)
        entry->Widths.clear();
    const double width = whole ? QFontMetrics(font, device).horizontalAdvance(text)
                               : QFontMetricsF(font, device).horizontalAdvance(text);
    entry->Widths.insert(text, width);
    return width;
}
