#pragma once

#include <QFont>
#include <QLineF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPen>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class TSheetRecorderEngine;

// What a widget drew on a sheet, kept in the sheet's pixels with every mapping of the drawing
// already applied: texts, lines and outlines. Played onto any canvas whose units are those
// pixels, it keeps its size there however that canvas maps its units to the device, and its
// texts stay texts (a PDF file keeps them searchable).
class TSheetRecording
{
public:
    struct TText
    {
        QPointF Baseline;
        QString Text;
        QFont Font;
        QPen Pen;
    };
    struct TShape
    {
        QPainterPath Path;
        QPen Pen;
        QBrush Brush;
    };

    void Play(QPainter& canvas, const QPointF& offset) const;
    bool IsEmpty() const { return m_texts.empty() && m_shapes.empty(); }
    const std::vector<TText>& Texts() const { return m_texts; }

private:
    friend class TSheetRecorderEngine;
    std::vector<TText> m_texts;
    std::vector<TShape> m_shapes;
};

// A sheet of the given size and resolution that records into a TSheetRecording.
class TSheetRecorder : public QPaintDevice
{
public:
    TSheetRecorder(int width, int height, int dpi);
    ~TSheetRecorder() override;

    QPaintEngine* paintEngine() const override;
    TSheetRecording TakeRecording();

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    int m_width;
    int m_height;
    int m_dpi;
    std::unique_ptr<TSheetRecorderEngine> m_engine;
};
