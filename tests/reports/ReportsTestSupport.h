#pragma once

#include "reports/ReportTypes.h"

#include <QTest>

// Failure output of margin comparisons.
inline char* toString(const TMargins& m)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(m.Left).arg(m.Top).arg(m.Right).arg(m.Bottom));
}

Q_DECLARE_METATYPE(TMargins)

// An undefined margin, short for the tables of cases.
constexpr double U = kUndefinedMargin;

#include "reports/MeasuringCanvas.h"

#include <QImage>

// A measuring canvas with fixed character widths, so text layout tests do not depend on fonts:
// every character is CharWidth wide except '.', which is 1 wide (for widths between multiples).
class FixedWidthCanvas : public IMeasuringCanvas
{
public:
    explicit FixedWidthCanvas(int charWidth = 10) : CharWidth(charWidth) {}

    void SetFont(const QFont&) override {}
    int TextWidth(const QString& text) const override
    {
        int width = 0;
        for (const QChar c : text)
            width += c == u'.' ? 1 : CharWidth;
        return width;
    }
    int Ascent() const override { return 4 * CharWidth; }
    int Descent() const override { return CharWidth; }
    int ExternalLeading() const override { return 0; }
    int AverageCharWidth() const override { return CharWidth; }

    int CharWidth;
};

// A white image to draw frames on.
inline QImage WhiteCanvasImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The gray level (red channel) of a pixel.
inline int PixelLevel(const QImage& image, int x, int y)
{
    return qRed(image.pixel(x, y));
}
