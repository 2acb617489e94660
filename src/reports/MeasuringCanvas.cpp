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
// Texts whose widths are kept per font; past them the font's widths are dropped.
constexpr qsizetype kMeasuredWidthsPerFont = 8192;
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
    // The report hands over copies of the few fonts it made, so the same object comes first.
    if (m_current && m_current->Font.isCopyOf(font))
        return;
    for (const auto& made : m_made) {
        if (made->Font.isCopyOf(font) || made->Font == font) {
            m_current = made.get();
            return;
        }
    }
    if (m_made.size() >= kMeasuredFonts)
        m_made.clear();
    auto made = std::make_unique<TMeasuredFont>();
    made->Font = font;
    made->Metrics = std::make_unique<QFontMetrics>(font, &m_image);
    made->Ascent = made->Metrics->ascent();
    made->Descent = made->Metrics->descent();
    made->ExternalLeading = made->Metrics->leading();
    m_current = made.get();
    m_made.push_back(std::move(made));
}

int TMeasuringCanvas::TextWidth(const QString& text) const
{
    QHash<QString, int>& widths = m_current->Widths;
    if (const auto found = widths.constFind(text); found != widths.cend())
        return *found;
    if (widths.size() >= kMeasuredWidthsPerFont)
        widths.clear();
    const int width = m_current->Metrics->horizontalAdvance(text);
    widths.insert(text, width);
    return width;
}

int TMeasuringCanvas::Ascent() const
{
    return m_current->Ascent;
}

int TMeasuringCanvas::Descent() const
{
    return m_current->Descent;
}

int TMeasuringCanvas::ExternalLeading() const
{
    return m_current->ExternalLeading;
}

int TMeasuringCanvas::AverageCharWidth() const
{
    return m_current->Metrics->averageCharWidth();
}

double TDrawnTextWidths::Measure(const QPainter& canvas, const QString& text, bool whole)
{
    const QFont& font = canvas.font();
    QPaintDevice* device = canvas.device();
    const int dpi = device->logicalDpiY();
    // The painter makes a new font object each time it is given a font, so a font switched away
    // from and back is found by its value; the copy kept then makes the next look-up quick.
    auto entry = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const TFontWidths& widths) {
        return widths.Whole == whole && widths.Dpi == dpi && widths.Font.isCopyOf(font);
    });
    if (entry == m_fonts.end()) {
        entry = std::find_if(m_fonts.begin(), m_fonts.end(), [&](const TFontWidths& widths) {
            return widths.Whole == whole && widths.Dpi == dpi && widths.Font == font;
        });
        if (entry != m_fonts.end())
            entry->Font = font;
    }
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
