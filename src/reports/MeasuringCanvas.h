#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QFontMetrics;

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
    QImage m_image;
    // The metrics of each font set so far: a report sets the font of every text it measures, and
    // making metrics looks the font up anew.
    std::vector<std::pair<QFont, std::unique_ptr<QFontMetrics>>> m_made;
    const QFontMetrics* m_metrics = nullptr;
};
