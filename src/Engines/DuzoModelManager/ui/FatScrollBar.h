#pragma once

#include "Engines/DuzoModelManager/VifColorMap.h"

#include <QImage>
#include <QPolygon>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

enum TBrushStyle : int { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TScrollBarKind : int { sbHorizontal, sbVertical };

// The brush of one part of the scroll bar in its three states: cold (normal), hot (mouse over)
// and down (pressed). A pattern, when set, replaces colour and brush style.
class TStateStyleProperty
{
public:
    enum TState { stCold = 0, stHot = 1, stDown = 2 };

    TColor Color(int state) const { return m_color[std::size_t(state)]; }
    void SetColor(int state, TColor color);
    int Style(int state) const { return m_style[std::size_t(state)]; }
    void SetStyle(int state, int style);
    const QImage& Pattern(int state) const { return m_pattern[std::size_t(state)]; }
    void SetPattern(int state, const QImage& pattern);

    // Colour, style and pattern of the state as a brush.
    QBrush Brush(int state) const;

    std::function<void()> OnChange;

private:
    void Changed();

    std::array<TColor, 3> m_color{0, 0, 0};
    std::array<int, 3> m_style{bsSolid, bsSolid, bsSolid};
    std::array<QImage, 3> m_pattern;
};

// Border and fill of one kind of part.
class TStyleProperty
{
public:
    TStyleProperty();
    TStateStyleProperty& Border() { return m_border; }
    const TStateStyleProperty& Border() const { return m_border; }
    TStateStyleProperty& Fill() { return m_fill; }
    const TStateStyleProperty& Fill() const { return m_fill; }

    std::function<void()> OnChange;

private:
    TStateStyleProperty m_border;
    TStateStyleProperty m_fill;
};

// A scroll bar that paints all its parts itself, so the modern endless tables can give it the
// colours of the page style. Arrows and track areas repeat their step on a timer while held; the
// scroller is dragged proportionally.
class TFatScrollBar : public QWidget
{
    Q_OBJECT
public:
    // Parts: the two arrow buttons, the track before and after the scroller, the scroller.
    enum TPart { ptFirstArrow = 0, ptSecondArrow = 1, ptTrackBefore = 2, ptTrackAfter = 3, ptScroller = 4, ptNone = 5 };

    explicit TFatScrollBar(QWidget* parent = nullptr);

    int Kind() const { return m_kind; }
    void SetKind(int kind);
    int Min() const { return m_min; }
    void SetMin(int value);
    int Max() const { return m_max; }
    void SetMax(int value);
    int Position() const { return m_position; }
    void SetPosition(int value);
    int SmallChange() const { return m_smallChange; }
    void SetSmallChange(int value);
    int LargeChange() const { return m_largeChange; }
    void SetLargeChange(int value);
    int ArrowWidth() const { return m_arrowWidth; }
    void SetArrowWidth(int value);
    int ArrowStretch() const { return m_arrowStretch; }
    void SetArrowStretch(int value);
    int ScrollerWidth() const { return m_scrollerWidth; }
    void SetScrollerWidth(int value);
    int ScrollInterval() const { return m_timer.interval(); }
    void SetScrollInterval(int value);

    TStyleProperty& StyleArrow() { return m_styleArrow; }
    TStyleProperty& StyleArrowButton() { return m_styleArrowButton; }
    TStyleProperty& StyleTrack() { return m_styleTrack; }
    TStyleProperty& StyleScroller() { return m_styleScroller; }

    std::function<void()> OnChange;
    std::function<void()> OnMouseIn;
    std::function<void()> OnMouseOut;

    // A part's rectangle, its arrow (parts 0 and 1) and its state.
    QRect PartRect(int part) const
    {
        SyncGeometry();
        return m_parts[std::size_t(part)];
    }
    QPolygon Arrow(int part) const
    {
        SyncGeometry();
        return m_arrows[std::size_t(part)];
    }
    int PartState(int part) const { return m_states[std::size_t(part)]; }
    int PressedPart() const { return m_pressed; }
    bool IsRepeating() const { return m_timer.isActive(); }

public slots:
    // One step of the held part, run by the repeat timer.
    void RepeatStep();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int BarLength() const;
    // A hidden widget hears of a new size only when shown: the parts follow the size on use.
    void SyncGeometry() const;
    void BuildGeometry() const;
    void BuildTracks() const;
    void PaintPart(int part);
    void PaintAll();
    void SetPartState(int part, int state);
    void StartPart(int part, QPoint point);
    void HandleMove(Qt::MouseButtons buttons, QPoint point);
    void DragTo(QPoint point);
    const TStyleProperty& PartStyle(int part) const;

    int m_kind = sbHorizontal;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
    int m_smallChange = 1;
    int m_largeChange = 5;
    int m_arrowWidth = 18;
    int m_arrowStretch = 35;
    int m_scrollerWidth = 18;
    TStyleProperty m_styleArrow;
    TStyleProperty m_styleArrowButton;
    TStyleProperty m_styleTrack;
    TStyleProperty m_styleScroller;

    mutable std::array<QRect, 5> m_parts;
    mutable std::array<QPolygon, 2> m_arrows;
    mutable QSize m_builtSize;
    std::array<int, 5> m_states{0, 0, 0, 0, 0};
    int m_pressed = ptNone;
    bool m_dragging = false;
    QPoint m_grab;
    QTimer m_timer;
    int m_timerPart = ptNone;
    QPoint m_lastPoint;
    Qt::MouseButtons m_lastButtons;
    QImage m_bitmap;
};
