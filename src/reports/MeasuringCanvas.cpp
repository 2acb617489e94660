#include "reports/MeasuringCanvas.h"

#include <QFontMetrics>

namespace {

// Dots per metre of 300 dots per inch.
constexpr int kDotsPerMetre = 11811;
// More fonts than a report uses; past it the metrics are made anew.
constexpr std::size_t kMeasuredFonts = 64;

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
