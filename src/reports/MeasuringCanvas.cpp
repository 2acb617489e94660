#include "reports/MeasuringCanvas.h"

#include <QFontMetrics>

namespace {

// Dots per metre of 300 dots per inch.
constexpr int kDotsPerMetre = 11811;

} // namespace

TMeasuringCanvas::TMeasuringCanvas() : m_image(1, 1, QImage::Format_RGB32)
{
    m_image.setDotsPerMeterX(kDotsPerMetre);
    m_image.setDotsPerMeterY(kDotsPerMetre);
    m_metrics = std::make_unique<QFontMetrics>(QFont(), &m_image);
}

TMeasuringCanvas::~TMeasuringCanvas() = default;

void TMeasuringCanvas::SetFont(const QFont& font)
{
    m_metrics = std::make_unique<QFontMetrics>(font, &m_image);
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
