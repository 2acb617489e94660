/*
 * Draws the frames, marks and page backgrounds of form fields with QPainter and supplies the style
 * manager's display queries from Qt. TVifStylePainter picks a drawing by style kind and part, then
 * leaves the pixels to the free functions, which mostly build on DrawLineTo and FrameRectangle.
 * Colours travel as TColor and become QColor only at the point of painting. Rectangles are mostly
 * handled with exclusive right and bottom edges, unlike QRect's own right() and bottom().
 */
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "System/Base/ui/SystemColors.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <cmath>
#include <initializer_list>

namespace {

// Packs red into the lowest byte and blue into the third, the reverse of the usual RRGGBB order:
// red 0x12, green 0x34, blue 0x56 gives 0x563412. Alpha is dropped.
TColor FromQColor(const QColor& color)
{
    return TColor(color.red()) | (TColor(color.green()) << 8) | (TColor(color.blue()) << 16);
}

class TQtVifDisplay : public IVifDisplay
{
public:
    int ScreenDepth() const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a primary screen the depth falls back to 32 rather than dereferencing null.
        return screen ? screen->depth() : 32;
    }
    bool ThemesAvailable() const override { return true; }
    TColor SystemColorValue(int index) const override { return FromQColor(SystemColor(index)); }
    TColor ThemeBorderColor() const override
    {
        // The palette is read at each call, so a later change of the desktop colours is picked up.
        return FromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Mid));
    }
    TColor ThemeTabFillColor() const override
    {
        return FromQColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Window));
    }
};

// One past the last column, where QRect::right() would give the last column itself: left 10 and
// width 5 yield 15, not 14.
int RightOf(const QRect& rect) { return rect.left() + rect.width(); }
int BottomOf(const QRect& rect) { return rect.top() + rect.height(); }

// A line through each point to the next, the last point left out.
void Polyline(QPainter& painter, const QColor& color, std::initializer_list<QPoint> points)
{
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        // The first point only sets the start. Each later segment begins on the pixel the previous
        // one left out, so corners are painted once and only the very last point stays open.
        if (previous)
            DrawLineTo(painter, color, *previous, point);
        previous = &point;
    }
}

} // namespace

void InstallQtVifDisplay()
{
    // Ownership passes to the style manager's side with the unique_ptr.
    SetVifDisplay(std::make_unique<TQtVifDisplay>());
}

QColor ToQColor(TColor color)
{
    // Callers pass system colours such as clBtnFace, so the value is resolved to real RGB before
    // its bytes are split, red from the lowest.
    const TColor rgb = ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

void ApplyTextStyle(QFont& font, TColor& color, int style)
{
    const TTextStyleFont fontStyle = TextStyleFont(style);
    font.setFamily(fontStyle.Name == QLatin1String("Small Fonts") ? QStringLiteral("Liberation Sans") : fontStyle.Name);
    // Qt accepts only positive pixel sizes, so the sign of the height is removed: -11 and 11 both
    // give 11.
    font.setPixelSize(std::abs(fontStyle.Height));
    font.setBold(fontStyle.Bold);
    font.setItalic(fontStyle.Italic);
    font.setUnderline(fontStyle.Underline);
    color = fontStyle.Color;
}

void DrawLineTo(QPainter& painter, const QColor& color, QPoint from, QPoint to)
{
    // Must come first: with equal points the step below is zero and the excluded end pixel would
    // be painted after all.
    if (from == to)
        return;
    if (from.x() == to.x() || from.y() == to.y()) {
        // Axis-aligned lines as pixel runs, so no pen rule decides the end points.
        const int dx = (to.x() > from.x()) - (to.x() < from.x());
        const int dy = (to.y() > from.y()) - (to.y() < from.y());
        // Steps back one pixel from the end, in the direction of travel. From (2,5) to (6,5) this
        // fills x 2 to 5; the way back from (6,5) to (2,5) fills x 3 to 6.
        const QPoint last = to - QPoint(dx, dy);
        const QPoint topLeft(qMin(from.x(), last.x()), qMin(from.y(), last.y()));
        const QPoint bottomRight(qMax(from.x(), last.x()), qMax(from.y(), last.y()));
        painter.fillRect(QRect(topLeft, bottomRight), color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Width 0 makes a cosmetic pen, one pixel wide whatever the painter's scale.
    painter.setPen(QPen(color, 0));
    painter.drawLine(from, to);
    painter.restore();
}

void FrameRectangle(QPainter& painter, const QRect& rect, const QColor& pen, const QColor* fill)
{
    const int l = rect.left(), t = rect.top(), r = RightOf(rect), b = BottomOf(rect);
    if (r - l < 1 || b - t < 1)
        return;
    // The fill covers the whole rectangle, so it has to precede the edges or it would wipe them
    // out. A null fill leaves the interior as it was.
    if (fill)
        painter.fillRect(rect, *fill);
    painter.fillRect(QRect(l, t, r - l, 1), pen);
    painter.fillRect(QRect(l, b - 1, r - l, 1), pen);
    painter.fillRect(QRect(l, t, 1, b - t), pen);
    painter.fillRect(QRect(r - 1, t, 1, b - t), pen);
}

void DrawSunkenFrame(QPainter& painter, const QRect& rect, bool pressed, TColor color, bool fill)
{
    const int l = rect.left(), t = rect.top(), r = RightOf(rect), b = BottomOf(rect);
    if (fill) {
        const QColor inner = ToQColor(color);
        // Keeps clear of the two-pixel border: for l = 0 and r = 13 the fill spans columns 2 to
        // 10. In a rectangle too small for this, FrameRectangle returns without drawing.
        FrameRectangle(painter, QRect(QPoint(l + 2, t + 2), QPoint(r - 3, b - 3)), inner, &inner);
    }
    const QColor black(Qt::black);
    // The four lines work in pairs, inner ring then outer ring. Each line omits its last point,
    // which is the first point of its partner, so every corner gets exactly one colour.
    Polyline(painter, black, {{l + 1, b - 2}, {l + 1, t + 1}, {r - 2, t + 1}});
    Polyline(painter, pressed ? black : ToQColor(clBtnFace), {{r - 2, t + 1}, {r - 2, b - 2}, {l + 1, b - 2}});
    Polyline(painter, ToQColor(clBtnShadow), {{l, b - 1}, {l, t}, {r - 1, t}});
    Polyline(painter, ToQColor(clBtnHighlight), {{r - 1, t}, {r - 1, b - 1}, {l, b - 1}});
}

void DrawRadioFrame(QPainter& painter, const QRect& rect)
{
    const int l = rect.left(), t = rect.top(), r = RightOf(rect), b = BottomOf(rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect inner(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2));
    painter.setBrush(ToQColor(TVifStyleManager::GetInstance().GetColorMap().FieldColor));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(inner);
    // The halves meet at 45 and 225 degrees: dark above-left, light below-right.
    const auto arcs = [&painter](const QRect& box, const QColor& upper, const QColor& lower) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(upper, 0));
        // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock, so this
        // arc runs from 45 over the top left to 225 degrees.
        painter.drawArc(box, 45 * 16, 180 * 16);
        painter.setPen(QPen(lower, 0));
        painter.drawArc(box, 225 * 16, 180 * 16);
    };
    arcs(inner, Qt::black, ToQColor(clBtnFace));
    arcs(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), ToQColor(clBtnShadow), ToQColor(clBtnHighlight));
    painter.restore();
}

void DrawSpinButtons(QPainter& painter, const QRect& rect)
{
    const int l = rect.left(), t = rect.top(), r = RightOf(rect), b = BottomOf(rect);
    const QColor black(Qt::black), gray(0x80, 0x80, 0x80), silver(0xC0, 0xC0, 0xC0);
    FrameRectangle(painter, QRect(QPoint(l + 2, t + 2), QPoint(r - 2, b - 2)), silver, &silver);
    Polyline(painter, black, {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
    Polyline(painter, gray, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t}});
    const int m = (b - t) / 2;
    const int cx = l + (r - l) / 2;
    DrawLineTo(painter, gray, {l + 1, m}, {r - 1, m});
    DrawLineTo(painter, black, {l, m + 1}, {r, m + 1});
    DrawLineTo(painter, Qt::white, {l + 1, m + 2}, {r - 1, m + 2});
    // The upper arrow grows through widths 1, 3 and 5 while the lower one shrinks through 5, 3 and
    // 1, so they point away from each other.
    for (int row = 0; row < 3; ++row) {
        const int half = row;
        painter.fillRect(QRect(cx - half, m - 4 + row, 2 * half + 1, 1), black);
        painter.fillRect(QRect(cx - (2 - row), m + 4 + row, 2 * (2 - row) + 1, 1), black);
    }
}

void DrawDottedFrame(QPainter& painter, const QRect& rect)
{
    // Here r and b are the last column and row themselves, since the dots are placed on them
    // directly.
    const int l = rect.left(), t = rect.top(), r = RightOf(rect) - 1, b = BottomOf(rect) - 1;
    bool on = true;
    const auto dot = [&](int x, int y) {
        if (on)
            painter.fillRect(QRect(x, y, 1, 1), Qt::black);
        on = !on;
    };
    for (int x = l; x <= r; ++x)
        dot(x, t);
    for (int y = t; y <= b; ++y)
        dot(r, y);
    // Both paths start at the top left with a painted dot and have the same length, so they reach
    // the bottom right in the same phase. The corner between two sides is visited twice in a row,
    // so one of the visits paints it.
    on = true;
    for (int y = t; y <= b; ++y)
        dot(l, y);
    for (int x = l; x <= r; ++x)
        dot(x, b);
}

void DrawCornerMark(QPainter& painter, const QRect& rect)
{
    const int r = RightOf(rect), t = rect.top();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(Qt::red), 0));
    painter.setBrush(QColor(Qt::red));
    // A right-angled triangle in the top right corner, one pixel in from the edges: with r = 20
    // and t = 0 its points are (13,1), (19,1) and (19,7).
    painter.drawPolygon(QPolygon({QPoint(r - 7, t + 1), QPoint(r - 1, t + 1), QPoint(r - 1, t + 7)}));
    painter.restore();
}

// The style is fetched once at construction, and the methods below use m_style instead of asking
// the manager again.
TVifStylePainter::TVifStylePainter() : m_style(TVifStyleManager::GetInstance().Style()) {}

void TVifStylePainter::DrawFieldBox(QPainter& painter, const QRect& rect, TColor color, bool disabled,
                                    int part) const
{
    const TVifStyleKind kind = m_style.Kind();
    // Part 1 is the corner mark, part 2 the spin buttons and part 0 the box itself; other values
    // draw nothing. Colour and disabled state matter for part 0 alone.
    if (part == 1) {
        DrawCornerMark(painter, rect);
        return;
    }
    if (part == 2) {
        if (kind != TVifStyleKind::WindowsTheme)
            DrawSpinButtons(painter, rect);
        return;
    }
    if (part != 0)
        return;
    // Replaces the caller's colour before the style is chosen, so it holds for the sunken and the
    // flat box alike.
    if (disabled)
        color = m_style.ColorMap().DisabledFieldColor;
    if (kind == TVifStyleKind::Classic) {
        DrawSunkenFrame(painter, rect, false, color, true);
        return;
    }
    const QColor fill = ToQColor(color);
    FrameRectangle(painter, rect, ToQColor(m_style.ColorMap().FrameColor), &fill);
}

bool TVifStylePainter::DrawPageBackground(QPainter& painter, const QRect& rect) const
{
    // False means nothing was painted, and the background is left to the caller.
    if (m_style.Kind() != TVifStyleKind::WindowsTheme)
        return false;
    // The body of a tab page, as the desktop's style draws it.
    QStyleOptionTabWidgetFrame option;
    option.rect = rect;
    option.state = QStyle::State_Enabled;
    option.palette = QGuiApplication::palette();
    QApplication::style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter);
    return true;
}
