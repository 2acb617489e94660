#pragma once

// The paint engine behind TPdfPageWriter, shared by the files that write the document's objects
// and the page streams (PdfPageWriter.cpp) and its text and embedded fonts (PdfPageText.cpp).

#include "reports/PdfFontSubset.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QHash>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

QT_BEGIN_NAMESPACE
class QFontEngine;
struct QFixedPoint;
QT_END_NAMESPACE

namespace PdfSyntax {

// A page stream holds tens of thousands of short operators. It grows in one buffer that keeps its
// capacity from page to page and is written through a raw pointer: QByteArray::append goes out of
// line through insert() on every call, which cost more than the writing itself.
class TStreamBuffer
{
public:
    void clear() { m_size = 0; }
    void reserve(qsizetype capacity)
    {
        if (capacity > m_capacity)
            Grow(capacity - m_size);
    }
    qsizetype size() const { return m_size; }
    const char* constData() const { return m_data.get(); }
    TStreamBuffer& append(const char* text, qsizetype length)
    {
        if (m_size + length > m_capacity)
            Grow(length);
        std::memcpy(m_data.get() + m_size, text, std::size_t(length));
        m_size += length;
        return *this;
    }
    TStreamBuffer& append(const char* text) { return append(text, qsizetype(std::strlen(text))); }
    TStreamBuffer& append(const QByteArray& text) { return append(text.constData(), text.size()); }
    TStreamBuffer& append(char c)
    {
        if (m_size == m_capacity)
            Grow(1);
        m_data[std::size_t(m_size++)] = c;
        return *this;
    }

private:
    void Grow(qsizetype extra)
    {
        const qsizetype capacity = std::max(m_capacity * 2, m_size + extra + 256);
        std::unique_ptr<char[]> data(new char[std::size_t(capacity)]);
        if (m_size > 0)
            std::memcpy(data.get(), m_data.get(), std::size_t(m_size));
        m_data = std::move(data);
        m_capacity = capacity;
    }

    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// std::llround, without a call into the maths library for every number: a number less its
// truncation is exact, so halves are rounded away from zero by hand to the same integer.
inline long long RoundedInteger(double value)
{
    if (!(std::abs(value) < 4.0e15))
        return std::llround(value);
    auto whole = static_cast<long long>(value);
    const double rest = value - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// A number with up to `decimals` decimals (trailing zeros dropped) and a space. Two decimals of a
// device unit are far below a dot at printing resolutions.
template <class TOut>
inline void AppendNumber(TOut& out, double value, int decimals = 2)
{
    static constexpr double kScales[] = {1, 10, 100, 1000, 10000, 100000};
    char buffer[40];
    char* at = buffer + sizeof buffer;
    *--at = ' ';
    long long scaled = RoundedInteger(value * kScales[decimals]);
    const bool negative = scaled < 0;
    if (negative)
        scaled = -scaled;
    int shown = decimals;
    while (shown > 0 && scaled % 10 == 0) {
        scaled /= 10;
        --shown;
    }
    for (int i = 0; i < shown; ++i) {
        *--at = char('0' + scaled % 10);
        scaled /= 10;
    }
    if (shown > 0)
        *--at = '.';
    do {
        *--at = char('0' + scaled % 10);
        scaled /= 10;
    } while (scaled != 0);
    if (negative)
        *--at = '-';
    out.append(at, buffer + sizeof buffer - at);
}

template <class TOut>
inline void AppendInteger(TOut& out, long long value)
{
    char buffer[24];
    char* at = buffer + sizeof buffer;
    const bool negative = value < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    do {
        *--at = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        *--at = '-';
    out.append(at, buffer + sizeof buffer - at);
}

template <class TOut>
inline void AppendHexGlyph(TOut& out, std::uint32_t glyph)
{
    static const char digits[] = "0123456789ABCDEF";
    const char text[4] = {digits[glyph >> 12 & 0xF], digits[glyph >> 8 & 0xF], digits[glyph >> 4 & 0xF],
                          digits[glyph & 0xF]};
    out.append(text, 4);
}

} // namespace PdfSyntax

class TPdfPageEngine : public QPaintEngine
{
public:
    TPdfPageEngine()
        : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths | Antialiasing | AlphaBlend |
                       ConstantOpacity)
    {
    }

    QString m_fileName;
    QIODevice* m_device = nullptr;
    QPageLayout m_layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()};
    int m_resolution = 1200;
    QString m_title;
    QString m_creator;
    // The system's error number of the file's open or last write that failed; 0 when none did.
    int m_systemError = 0;

    bool begin(QPaintDevice*) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    void drawPath(const QPainterPath& path) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& sr) override;
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    Type type() const override { return User; }

    bool NewPage();
    int Metric(QPaintDevice::PaintDeviceMetric metric) const;

private:
    struct TFont
    {
        std::unique_ptr<TPdfFontSubset> Subset;
        QByteArray Name;
        int Object = 0;
    };
    // What the page stream has set, so that nothing is written again unchanged.
    struct TWritten
    {
        QRgb Fill = qRgb(0, 0, 0);
        QRgb Stroke = qRgb(0, 0, 0);
        double LineWidth = 1;
        int Cap = 0;
        int Join = 0;
        double Miter = 10;
        QByteArray Dash;
        int Alpha = -1;
        int Font = -1;
        double FontSize = -1;
    };

    void Write(const QByteArray& data);
    int NewObject();
    void BeginObject(int number);
    void WriteStreamObject(int number, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void StartPage();
    void FinishPage();
    void WriteResources();
    void WriteFont(const TFont& font);

    void ApplyClip();
    // Every drawing but a plain fill of rectangles first writes the fills held back.
    void BeginDrawing()
    {
        if (m_inText) {
            m_page.append("ET\n");
            m_inText = false;
        }
        if (!m_fills.empty())
            WriteFills();
        ApplyClip();
    }
    // Texts drawn one after another share one text object: a clip or any other drawing ends it.
    void BeginText()
    {
        if (!m_fills.empty())
            WriteFills();
        if (m_clipDirty)
            BeginDrawing();
        if (!m_inText) {
            m_page.append("BT\n");
            m_inText = true;
        }
    }
    bool AddFills(const QRectF* rects, int count);
    void MergeFill(double left, double top, double right, double bottom);
    void WriteFills();
    int AlphaKey(double stroke, double fill) const;
    void SetColor(QRgb& written, const QColor& color, const char* op);
    void SetFillColor(const QColor& color);
    void SetStrokeColor(const QColor& color);
    void SetAlpha(double stroke, double fill);
    void SetPen();
    void SetBrush();
    void AppendPoint(double x, double y);
    void AppendPath(const QPainterPath& path, bool forStroke);
    // Fills with the brush and strokes with the pen what the stream's current path describes.
    void PaintPath(bool closed, bool windingFill);
    bool HasPen() const { return m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush; }
    bool HasBrush() const { return m_brush.style() != Qt::NoBrush; }
    int FontFor(QFontEngine* engine);
    // Text whose font cannot be embedded is filled as glyph outlines in the pen's colour.
    void FillGlyphOutlines(const QPainterPath& outlines);
    void SelectFont(int font, double size);
    // Where the glyphs of one baseline begin, and how far the reader's pen has moved from there.
    struct TTextLine
    {
        double BaseX = 0;
        double BaseY = 0;
        double Pen = 0;
    };
    TTextLine StartTextLine(double x, double y, double slant);
    // The four numbers of the text matrix last written, and their text: every text of a page
    // has the same ones.
    double m_textMatrix[4] = {0, 0, 0, 0};
    char m_textMatrixText[96] = {};
    qsizetype m_textMatrixLength = 0;
    bool m_inText = false;
    void WriteGlyphs(TFont& font, const std::uint32_t* glyphs, const QFixedPoint* positions, qsizetype count,
                     double size, double slant);
    int ImageFor(const QImage& image);
    void DrawImageObject(const QRectF& r, int image);

    qint64 m_position = 0;
    std::unique_ptr<QFile> m_file;
    QByteArray m_output;
    std::vector<qint64> m_offsets;
    std::vector<int> m_pages;
    PdfSyntax::TStreamBuffer m_page;
    QPageLayout m_pageLayout;
    TWritten m_written;

    QTransform m_matrix;
    QPen m_pen;
    QBrush m_brush;
    double m_opacity = 1;
    bool m_clipEnabled = false;
    bool m_clipDirty = false;
    std::vector<std::pair<QPainterPath, bool>> m_clips;

    std::vector<TFont> m_fonts;
    QHash<QByteArray, int> m_fontIndex;
    QFontEngine* m_lastEngine = nullptr;
    int m_lastFont = -1;
    std::vector<int> m_images;
    QHash<qint64, int> m_imageIndex;
    QHash<qint64, int> m_pixmapIndex;
    std::vector<std::pair<int, int>> m_alphas;

    // Rectangles filled in one colour without a pen, held back so that a worksheet's cell rules,
    // drawn row by row, are written as one rule per column and row: the union filled is the same.
    // Edges are in the painter's units, where the rules of neighbouring cells meet exactly.
    struct TFillRect
    {
        double Left;
        double Top;
        double Right;
        double Bottom;
    };
    struct TEdgePair
    {
        double First;
        double Second;
        bool operator==(const TEdgePair& other) const { return First == other.First && Second == other.Second; }
    };
    struct TEdgePairHash
    {
        std::size_t operator()(const TEdgePair& pair) const
        {
            std::uint64_t a;
            std::uint64_t b;
            std::memcpy(&a, &pair.First, sizeof a);
            std::memcpy(&b, &pair.Second, sizeof b);
            return std::size_t((a * 0x9E3779B97F4A7C15ULL) ^ (b + (a >> 29)));
        }
    };
    std::vector<TFillRect> m_fills;
    // The latest rectangle spanning the same columns, and the same rows.
    std::unordered_map<TEdgePair, std::size_t, TEdgePairHash> m_fillColumns;
    std::unordered_map<TEdgePair, std::size_t, TEdgePairHash> m_fillRows;
    QTransform m_fillMatrix;
};
