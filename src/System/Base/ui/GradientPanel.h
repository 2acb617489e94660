#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class QRubberBand;

enum TWhoToMove { mwNone, mwSelf, mwParent };
enum TGradientStyle { gsHorizontal, gsVertical, gsVerticalCenter, gsHorizontalCenter, gsElliptic, gsRectangle };
enum TBevelCut { bvNone, bvLowered, bvRaised };

// Windows' MulDiv: a * b / c taken to the nearest integer (halves away from zero); -1 when c is 0.
int MulDiv(int a, int b, int c);

// A caption panel painted as a colour gradient, with its caption and bevels; a left-button drag
// on it can move the panel or its parent.
class TGradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget* parent = nullptr);
    ~TGradientPanel() override;

    bool LargeHeaderPanel() const { return m_largeHeaderPanel; }
    void SetLargeHeaderPanel(bool value) { m_largeHeaderPanel = value; }
    TWhoToMove MoveWho() const { return m_moveWho; }
    void SetMoveWho(TWhoToMove value) { m_moveWho = value; }
    QColor BeginColor() const { return m_beginColor; }
    void SetBeginColor(const QColor& value);
    QColor EndColor() const { return m_endColor; }
    void SetEndColor(const QColor& value);
    TGradientStyle GradientStyle() const { return m_gradientStyle; }
    void SetGradientStyle(TGradientStyle value);
    int TextIndent() const { return m_textIndent; }
    void SetTextIndent(int value);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    // Left, right or centred (the default) caption.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment value);
    QColor FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& value);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int value);

    // The panel's picture at its current size, as it is painted.
    QImage RenderPanel() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void PaintGradient(QPainter& painter) const;
    void PaintCaption(QPainter& painter) const;
    void PaintBevels(QPainter& painter) const;
    QWidget* MovedControl() const;

    bool m_largeHeaderPanel = false;
    TWhoToMove m_moveWho = mwNone;
    QColor m_beginColor = QColor(0x00, 0x80, 0x80);
    QColor m_endColor = QColor(0x00, 0x80, 0x00);
    TGradientStyle m_gradientStyle = gsVertical;
    int m_textIndent = 0;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_fontColor = Qt::black;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;

    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_dragLast;
    QRect m_dragOutline;
    QPointer<QRubberBand> m_outline;
};
