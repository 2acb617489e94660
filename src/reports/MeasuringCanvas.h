#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QFontMetrics;
class QPainter;

// What the report engine measures text with: the width of a text and the metrics of the font set
// on the canvas, in the canvas's device units. Generation measures on a 300-dpi canvas, so every
// length comes out in report units.
class IMeasuringCanvas
{
public:
    virtual ~IMeasuringCanvas() = default;

    virtual void SetFont(const QFont& font) = 0;
    virtual int TextWidth(const QString& text) const = 0;
    virtual int Ascent() const = 0;
    virtual int Descent() const = 0;
    virtual int ExternalLeading() const = 0;
    virtual int AverageCharWidth() const = 0;
};

// Measures with the font metrics of a 300-dpi image.
class TMeasuringCanvas : public IMeasuringCanvas
{
public:
    static constexpr int kResolution = 300;

    TMeasuringCanvas();
    ~TMeasuringCanvas() override;

    void SetFont(const QFont& font) override;
    int TextWidth(const QString& text) const override;
    int Ascent() const override;
    int Descent() const override;
    int ExternalLeading() const override;
    int AverageCharWidth() const override;

private:
    // A font set so far with its metrics, its measures and the widths of the texts measured in
    // it: a report sets the font of every text it places, making metrics looks the font up
    // anew, and row captions are measured again on every page.
    struct TMeasuredFont
    {
        QFont Font;
        std::unique_ptr<QFontMetrics> Metrics;
        int Ascent = 0;
        int Descent = 0;
        int ExternalLeading = 0;
        QHash<QString, int> Widths;
    };

    QImage m_image;
    std::vector<std::unique_ptr<TMeasuredFont>> m_made;
    TMeasuredFont* m_current = nullptr;
};

// Widths of texts as a painter draws them: in the font it holds, on a device of its resolution,
// as QFontMetricsF (Width) or QFontMetrics (WholeWidth) measure them. Pages repeat the same
// amounts and zeros, and measuring a text shapes it as drawing does, so each width is measured
// once per font and resolution.
class TDrawnTextWidths
{
public:
    double Width(const QPainter& canvas, const QString& text) { return Measure(canvas, text, false); }
    int WholeWidth(const QPainter& canvas, const QString& text) { return int(Measure(canvas, text, true)); }

private:
    double Measure(const QPainter& canvas, const QString& text, bool whole);

    struct TFontWidths
    {
        // A copy of the painter's font of the last look-up: fonts are never changed in place, so
        // a font that is a copy of it is the same font; other fonts are compared by value.
        QFont Font;
        int Dpi = 0;
        bool Whole = false;
        QHash<QString, double> Widths;
    };
    std::vector<TFontWidths> m_fonts;
};
