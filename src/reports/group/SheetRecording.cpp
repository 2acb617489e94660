/*
 * Records what a QPainter draws on a virtual sheet and replays it on another canvas. A painter
 * opened on the recorder draws through its engine, which maps geometry to sheet pixels and
 * collects texts and shapes in one recording. Taking the recording empties the engine's copy;
 * until then, further painters on the same sheet add to it.
 */
#include "reports/group/SheetRecording.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <climits>
#include <cmath>
#include <utility>

// Keeps each primitive in device pixels: the transform of the painter state is applied here, so
// nothing of the recording's own mapping is left to replay.
class TSheetRecorderEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter hand over transforms, pens and brushes as they are
    // instead of emulating them.
    TSheetRecorderEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        // Only the flagged parts of the state are new; the members keep the rest for the
        // primitives that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
    }

    void drawTextItem(const QPointF& point, const QTextItem& item) override
    {
        QFont font = item.font();
        // The sheet's pixels are the recording's unit: the font's size follows the mapping.
        const qreal scale = std::sqrt(std::abs(m_transform.determinant()));
        // pixelSize() is -1 for a font set in points, so points are converted at 96 per inch: 12
        // pt gives 16 pixels, and a mapping that doubles both axes (determinant 4, scale 2)
        // records 32.
        const qreal pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72.0;
        font.setPixelSize(std::max(1, qRound(pixels * scale)));
        m_recording.m_texts.push_back({m_transform.map(point), item.text(), font, m_pen});
    }

    void drawPath(const QPainterPath& path) override
    {
        m_recording.m_shapes.push_back({m_transform.map(path), m_pen, m_brush});
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode != PolylineMode)
            path.closeSubpath();
        // A polyline stays open and loses the brush, because QPainter would fill an open path as
        // if it were closed.
        m_recording.m_shapes.push_back(
            {m_transform.map(path), m_pen, mode == PolylineMode ? QBrush() : m_brush});
    }

    // Images are dropped; a recording holds only texts and outlines.
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

    TSheetRecording Take() { return std::exchange(m_recording, TSheetRecording()); }

private:
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    TSheetRecording m_recording;
};

// Shapes go first and texts last, so texts lie on top whatever order they were drawn in.
void TSheetRecording::Play(QPainter& canvas, const QPointF& offset) const
{
    canvas.save();
    canvas.translate(offset);
    for (const TShape& shape : m_shapes) {
        QPen pen = shape.Pen;
        // Hairlines stay hairlines on paper too.
        if (pen.widthF() <= 1)
            pen.setWidthF(pen.style() == Qt::NoPen ? 0 : 2);
        canvas.setPen(pen);
        canvas.setBrush(shape.Brush);
        canvas.drawPath(shape.Path);
    }
    for (const TText& text : m_texts) {
        canvas.setPen(text.Pen);
        canvas.setFont(text.Font);
        canvas.drawText(text.Baseline, text.Text);
    }
    canvas.restore();
}

TSheetRecorder::TSheetRecorder(int width, int height, int dpi)
    : m_width(width), m_height(height), m_dpi(dpi), m_engine(std::make_unique<TSheetRecorderEngine>())
{
}

// Defined here because the unique_ptr needs the complete engine type to delete it.
TSheetRecorder::~TSheetRecorder() = default;

QPaintEngine* TSheetRecorder::paintEngine() const
{
    return m_engine.get();
}

TSheetRecording TSheetRecorder::TakeRecording()
{
    return m_engine->Take();
}

int TSheetRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_width;
    case PdmHeight:
        return m_height;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmWidthMM:
        // Whole millimetres, rounded down: 2100 pixels at 254 dpi give 210. The resolution must
        // not be zero.
        return m_width * 254 / (m_dpi * 10);
    case PdmHeightMM:
        return m_height * 254 / (m_dpi * 10);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}
