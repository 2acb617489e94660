/*
 * Holds the look of a box around printed text, works out the room its borders take and paints it.
 * Setters store a value only when it differs, then report the change through one handler, so
 * setting the same value again stays silent. A rounded or 3D frame must have all four borders, and
 * the setters enforce this together. Painting goes from back to front: white ground, shadow, then
 * borders and gray inside the box the shadow left over.
 */
#include "reports/ZolFrame.h"

#include "platform/Exception.h"

#include <QPainter>

namespace {

// Round(0.5 point) in 300-dpi units: the room kept between a border and the text.
constexpr int kFramePaddingGap = 2;

} // namespace

// The description is built once, on first use, and shared by all frames. Its properties are tied
// to the setters, so a value written through them meets the same checks and change call as one set
// in code.
const vn::ClassInfo& TZolFrame::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TZolFrame"), nullptr, vn::MakeFactory<TZolFrame>());
        c.Add(vn::MakeProperty(QStringLiteral("Border3D"), vn::PropKind::Boolean, &TZolFrame::Border3D,
                               &TZolFrame::SetBorder3D)).WithDefault(0);
        c.Add(vn::MakeProperty(QStringLiteral("Width3D"), vn::PropKind::Integer, &TZolFrame::Width3D,
                               &TZolFrame::SetWidth3D)).WithDefault(1);
        c.Add(vn::MakeProperty(QStringLiteral("RoundEdge"), vn::PropKind::Boolean, &TZolFrame::RoundEdge,
                               &TZolFrame::SetRoundEdge)).WithDefault(0);
        c.Add(vn::MakeProperty(QStringLiteral("BorderWidth"), vn::PropKind::Integer, &TZolFrame::BorderWidth,
                               &TZolFrame::SetBorderWidth)).WithDefault(1);
        c.Add(vn::MakeProperty(QStringLiteral("Borders"), vn::PropKind::Set, &TZolFrame::Borders,
                               &TZolFrame::SetBorders))
            .WithNames({QStringLiteral("bsLeft"), QStringLiteral("bsTop"), QStringLiteral("bsRight"),
                        QStringLiteral("bsBottom")})
            .WithOrdType(vn::OrdType::UByte)
            .WithDefault(0);
        c.Add(vn::MakeProperty(QStringLiteral("GrayBackground"), vn::PropKind::Integer,
                               &TZolFrame::GrayBackground, &TZolFrame::SetGrayBackground)).WithDefault(0);
        c.Add(vn::MakeProperty(QStringLiteral("Res"), vn::PropKind::Integer, &TZolFrame::Res, &TZolFrame::SetRes))
            .WithDefault(300);
        return c;
    }();
    return info;
}

void TZolFrame::Changed()
{
    // The handler is optional; without one the new value is simply kept.
    if (OnChange)
        OnChange(*this);
}

// Turning 3D on also switches on all four borders, before the handler runs, so it sees both
// changes in one call. Turning it off leaves the borders as they are.
void TZolFrame::SetBorder3D(bool value)
{
    if (value == m_border3D)
        return;
    m_border3D = value;
    if (value)
        m_borders = kAllBorders;
    Changed();
}

void TZolFrame::SetWidth3D(int value)
{
    if (value == m_width3D)
        return;
    // Thrown before anything is stored, so the frame keeps its old width and no change is
    // reported.
    if (value <= 0)
        throw EArgumentError(QStringLiteral("Error in TZolFrame.SetWidth3D: Width3D must be bigger than 0"));
    m_width3D = value;
    Changed();
}

void TZolFrame::SetRoundEdge(bool value)
{
    if (value == m_roundEdge)
        return;
    m_roundEdge = value;
    if (value)
        m_borders = kAllBorders;
    Changed();
}

void TZolFrame::SetBorderWidth(int value)
{
    if (value == m_borderWidth)
        return;
    if (value <= 0)
        throw EArgumentError(QStringLiteral("Error in TZolFrame.SetBorderWidth: BorderWidth must be bigger than 0"));
    m_borderWidth = value;
    Changed();
}

void TZolFrame::SetBorders(TBorderSet value)
{
    if (value == m_borders)
        return;
    // A partial set is refused while either style is on; to remove single borders, switch off both
    // RoundEdge and Border3D first.
    if ((m_roundEdge || m_border3D) && value != kAllBorders) {
        // Brings the full set back before throwing, so a caller that catches the error still holds
        // a frame that keeps the rule.
        if (m_borders != kAllBorders) {
            m_borders = kAllBorders;
            Changed();
        }
        throw EArgumentError(
            QStringLiteral("Error in TZolFrame.SetBorders: RoundEdge and Border3D must have all edges visible"));
    }
    m_borders = value;
    Changed();
}

void TZolFrame::SetGrayBackground(int value)
{
    if (value == m_grayBackground)
        return;
    // Both ends are allowed: 0 means no gray and 100 is the largest value, while -1 and 101 throw.
    if (value < 0 || value > 100)
        throw EArgumentError(
            QStringLiteral("Error in TZolFrame.SetGrayBackground: Background must have a value between 0 and 100"));
    m_grayBackground = value;
    Changed();
}

// The resolution matters to the line widths used in drawing; the paddings are worked out without
// it.
void TZolFrame::SetRes(int value)
{
    if (value == m_res)
        return;
    m_res = value;
    Changed();
}

// Copies the fields directly instead of through the setters, so no check or change call runs
// midway. The change handler is not copied: the caller has to attach its own to the new frame.
std::unique_ptr<TZolFrame> TZolFrame::Clone() const
{
    auto copy = std::make_unique<TZolFrame>();
    copy->m_border3D = m_border3D;
    copy->m_width3D = m_width3D;
    copy->m_roundEdge = m_roundEdge;
    copy->m_borderWidth = m_borderWidth;
    copy->m_borders = m_borders;
    copy->m_grayBackground = m_grayBackground;
    copy->m_res = m_res;
    return copy;
}

// Compares the same seven settings that Clone copies, so a fresh clone is equal; the change
// handler plays no part.
bool TZolFrame::Equals(const TZolFrame& other) const
{
    return m_border3D == other.m_border3D && m_width3D == other.m_width3D && m_roundEdge == other.m_roundEdge
        && m_borderWidth == other.m_borderWidth && m_borders == other.m_borders
        && m_grayBackground == other.m_grayBackground && m_res == other.m_res;
}

// A side without a border takes no room at all, not even the gap. With a border width of 1 the
// room is 2 + 1 = 3.
int TZolFrame::LeftPadding() const
{
    return BorderSetHas(m_borders, bsLeft) ? kFramePaddingGap + m_borderWidth : 0;
}

int TZolFrame::TopPadding() const
{
    return BorderSetHas(m_borders, bsTop) ? kFramePaddingGap + m_borderWidth : 0;
}

int TZolFrame::RightPadding() const
{
    if (!BorderSetHas(m_borders, bsRight))
        return 0;
    // The shadow falls to the right and below, so only these two sides add its width: border 1 and
    // shadow 1 give 2 + 1 + 1 = 4, against 3 on the left.
    return kFramePaddingGap + m_borderWidth + (m_border3D ? m_width3D : 0);
}

int TZolFrame::BottomPadding() const
{
    if (!BorderSetHas(m_borders, bsBottom))
        return 0;
    return kFramePaddingGap + m_borderWidth + (m_border3D ? m_width3D : 0);
}

void TZolFrame::Draw(QPainter& canvas, const QRect& rect) const
{
    // Without borders and gray nothing is painted, not even the white ground, so whatever lies
    // under the frame stays visible.
    if (m_borders == 0 && m_grayBackground == 0)
        return;
    const QBrush oldBrush = canvas.brush();
    const int bw = FrameLineWidth(m_borderWidth, m_res);
    QRect box = rect;
    // QRect's right and bottom are the last pixels inside, while the fill takes the edge just past
    // them, hence the + 1: a box from 0 with width 100 has right 99 and is filled up to 100.
    FrameFillEdges(canvas, box.left(), box.top(), box.right() + 1, box.bottom() + 1, Qt::white);
    if (m_border3D)
        DrawShadow(canvas, box, FrameLineWidth(m_width3D, m_res));
    // Taken after the shadow, which has shrunk the box, so borders and gray fit the smaller box.
    const QColor gray = FrameGrayColor(m_grayBackground);
    if (!m_roundEdge) {
        DrawSquareBorders(canvas, box, bw, gray);
    } else if (m_borders != 0) {
        FrameFillRounded(canvas, box.left(), box.top(), box.right() + 1, box.bottom() + 1, Qt::black);
        // The inner rounded box keeps a border of bw on every side.
        FrameFillRounded(canvas, box.left() + bw, box.top() + bw, box.right() - bw + 1, box.bottom() - bw + 1, gray);
    }
    // The canvas goes back with the brush it came with and a black pen.
    canvas.setPen(Qt::black);
    canvas.setBrush(oldBrush);
}

// Must run before the borders are drawn, because the box then covers the part of the shadow
// beneath it. The rect is changed in place: it comes back smaller by w3 on the right and at the
// bottom.
void TZolFrame::DrawShadow(QPainter& canvas, QRect& rect, int w3) const
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    if (m_roundEdge) {
        FrameFillRounded(canvas, l + w3, t + w3, r + 1, b + 1, Qt::black);
    } else {
        // With r = 99 and w3 = 3 the strip fills columns 96 to 99. The box then ends at column 96
        // and paints over it, which leaves three columns of shadow showing.
        FrameFillEdges(canvas, r - w3, t + w3, r + 1, b - w3 + 1, Qt::black);
        FrameFillEdges(canvas, l + w3, b - w3, r + 1, b + 1, Qt::black);
    }
    // The box itself stands clear of its shadow.
    rect.setRight(r - w3);
    rect.setBottom(b - w3);
}

void TZolFrame::DrawSquareBorders(QPainter& canvas, const QRect& rect, int bw, const QColor& gray) const
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    const bool left = BorderSetHas(m_borders, bsLeft);
    const bool top = BorderSetHas(m_borders, bsTop);
    const bool right = BorderSetHas(m_borders, bsRight);
    const bool bottom = BorderSetHas(m_borders, bsBottom);
    // The inner edges are the first and last pixels inside the borders. For l = 0, r = 99 and bw =
    // 2 they are 2 and 97, so the borders fill 0 to 1 and 98 to 99. A side without a border keeps
    // the outer edge, and the gray reaches right up to it.
    const int innerLeft = left ? l + bw : l;
    const int innerTop = top ? t + bw : t;
    const int innerRight = right ? r - bw : r;
    const int innerBottom = bottom ? b - bw : b;
    if (left)
        FrameFillEdges(canvas, l, t, innerLeft, b + 1, Qt::black);
    if (top)
        FrameFillEdges(canvas, l, t, r + 1, innerTop, Qt::black);
    if (right)
        FrameFillEdges(canvas, innerRight + 1, t, r + 1, b + 1, Qt::black);
    if (bottom)
        FrameFillEdges(canvas, l, innerBottom + 1, r + 1, b + 1, Qt::black);
    // At 0 the white ground painted by Draw stays as the background.
    if (m_grayBackground > 0)
        FrameFillEdges(canvas, innerLeft, innerTop, innerRight + 1, innerBottom + 1, gray);
}

// Draws a horizontal line as thick as the frame's borders, whichever borders are on; y is its top
// edge and the thickness grows downwards.
void TZolFrame::DrawRule(QPainter& canvas, const QRect& rect, int y) const
{
    FrameFillEdges(canvas, rect.left(), y, rect.right(), y + FrameLineWidth(m_borderWidth, m_res), Qt::black);
}
