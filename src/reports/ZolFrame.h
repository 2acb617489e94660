#pragma once

#include "reports/FrameTypes.h"
#include "platform/Reflect.h"

#include <QRect>
#include <functional>
#include <memory>

class QPainter;

// The box around one printed field or text: chosen borders, border width, an optional 3D shadow,
// rounded corners and a gray background. It also tells the layout how much room its borders take
// inside the box. Lengths are device units of 300 per inch unless Res says otherwise; band
// layouts stream the published properties.
class TZolFrame : public vn::Reflectable
{
    VN_REFLECTABLE
public:
    TZolFrame() = default;
    TZolFrame(const TZolFrame&) = delete;
    TZolFrame& operator=(const TZolFrame&) = delete;

    bool Border3D() const { return m_border3D; }
    // True also turns on all four borders.
    void SetBorder3D(bool value);
    int Width3D() const { return m_width3D; }
    void SetWidth3D(int value);
    bool RoundEdge() const { return m_roundEdge; }
    // True also turns on all four borders.
    void SetRoundEdge(bool value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int value);
    TBorderSet Borders() const { return m_borders; }
    // While RoundEdge or Border3D is set only all four sides are allowed: any other set leaves
    // all four and raises.
    void SetBorders(TBorderSet value);
    int GrayBackground() const { return m_grayBackground; }
    void SetGrayBackground(int value);
    // Dots per inch of the canvas drawn on.
    int Res() const { return m_res; }
    void SetRes(int value);

    // Fired after every effective change.
    std::function<void(TZolFrame&)> OnChange;

    // A new frame with the same seven values (no change handler).
    std::unique_ptr<TZolFrame> Clone() const;
    bool Equals(const TZolFrame& other) const;

    int LeftPadding() const;
    int TopPadding() const;
    int RightPadding() const;
    int BottomPadding() const;

    // Draws the frame in rect, whose right() and bottom() are the box's last column and row
    // (build it as QRect(QPoint(left, top), QPoint(right, bottom))). Leaves a black pen and
    // restores the canvas's brush.
    void Draw(QPainter& canvas, const QRect& rect) const;
    // A black bar of the border width from rect's left up to its right, starting at y.
    void DrawRule(QPainter& canvas, const QRect& rect, int y) const;

private:
    void Changed();
    void DrawShadow(QPainter& canvas, QRect& rect, int w3) const;
    void DrawSquareBorders(QPainter& canvas, const QRect& rect, int bw, const QColor& gray) const;

    bool m_border3D = false;
    int m_width3D = 1;
    bool m_roundEdge = false;
    int m_borderWidth = 1;
    TBorderSet m_borders = 0;
    int m_grayBackground = 0;
    int m_res = 300;
};
