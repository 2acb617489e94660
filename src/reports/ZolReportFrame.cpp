/*
 * Holds the border settings of a report page, turns them into the distances the layout must keep
 * free, and draws the lines into that space. Insets apply at the edges of the page, extras between
 * header, body and footer. Draw computes its coordinates from the same insets and extras, so a
 * change to one of those formulas must be matched in Draw, or lines will run through text.
 * Distances are sums of the border width, the fixed gap and, with Border3D, the shadow width.
 */
#include "reports/ZolReportFrame.h"

#include "reports/ZolFrame.h"
#include "platform/Exception.h"

namespace {

// The gap between a frame line and the content it frames.
constexpr int kReportFrameGap = 60;

} // namespace

const vn::ClassInfo& TZolReportFrame::StaticClassInfo()
{
    static const vn::ClassInfo info = [] {
        vn::ClassInfo c(QStringLiteral("TZolReportFrame"), nullptr, vn::MakeFactory<TZolReportFrame>());
        c.Add(vn::MakeProperty(QStringLiteral("Border3D"), vn::PropKind::Boolean, &TZolReportFrame::Border3D,
                               &TZolReportFrame::SetBorder3D)).WithDefault(0);
        c.Add(vn::MakeProperty(QStringLiteral("RoundEdge"), vn::PropKind::Boolean, &TZolReportFrame::RoundEdge,
                               &TZolReportFrame::SetRoundEdge)).WithDefault(0);
        // The names follow the order of TBorderOnReport, whose values are the bit positions:
        // borOnBody is item 3 and so bit 8.
        c.Add(vn::MakeProperty(QStringLiteral("Borders"), vn::PropKind::Set, &TZolReportFrame::Borders,
                               &TZolReportFrame::SetBorders))
            .WithNames({QStringLiteral("borAroundReport"), QStringLiteral("borLinesBetweenParts"),
                        QStringLiteral("borOnHeader"), QStringLiteral("borOnBody"), QStringLiteral("borOnFooter")})
            .WithOrdType(vn::OrdType::UByte)
            .WithDefault(0);
        return c;
    }();
    return info;
}

// The setters return early on an unchanged value, so setting the same value twice calls the
// handler once.
void TZolReportFrame::Changed()
{
    if (OnChange)
        OnChange(*this);
}

void TZolReportFrame::SetBorder3D(bool value)
{
    if (value == m_border3D)
        return;
    m_border3D = value;
    Changed();
}

void TZolReportFrame::SetRoundEdge(bool value)
{
    if (value == m_roundEdge)
        return;
    m_roundEdge = value;
    Changed();
}

void TZolReportFrame::SetBorders(TBorderOnReportSet value)
{
    if (value == m_borders)
        return;
    const TBorderOnReportSet whole = BorderOnReportOf(borAroundReport) | BorderOnReportOf(borLinesBetweenParts);
    const TBorderOnReportSet boxes =
        BorderOnReportOf(borOnHeader) | BorderOnReportOf(borOnBody) | BorderOnReportOf(borOnFooter);
    // Checked before the assignment, so a refused set leaves the old borders in place and fires
    // nothing. The whole-page items make up 3 and the boxes 28: 3 or 12 is accepted, while 5
    // (around the report plus header box) throws.
    if ((value & whole) != 0 && (value & boxes) != 0)
        throw EArgumentError(QStringLiteral("Error in TZolReportFrame.SetBorders: Can not mix items in that way"));
    m_borders = value;
    Changed();
}

// Only the frame built in Draw receives this value; insets and extras do not scale with it.
void TZolReportFrame::SetResolution(int res)
{
    m_res = res;
}

// OnChange is not copied, so changes to the clone do not reach the handler of the original.
std::unique_ptr<TZolReportFrame> TZolReportFrame::Clone() const
{
    auto copy = std::make_unique<TZolReportFrame>();
    copy->m_border3D = m_border3D;
    copy->m_roundEdge = m_roundEdge;
    copy->m_borders = m_borders;
    copy->m_width3D = m_width3D;
    copy->m_borderWidth = m_borderWidth;
    copy->m_res = m_res;
    return copy;
}

bool TZolReportFrame::Equals(const TZolReportFrame& other) const
{
    return m_border3D == other.m_border3D && m_roundEdge == other.m_roundEdge && m_borders == other.m_borders
        && m_width3D == other.m_width3D && m_borderWidth == other.m_borderWidth && m_res == other.m_res;
}

// One box is enough to indent the whole page, which keeps header, body and footer on the same left
// edge. With the default width this is 2 + 60 = 62; rules between the parts alone need no inset.
int TZolReportFrame::LeftInset() const
{
    const bool framed = Has(borAroundReport) || Has(borOnHeader) || Has(borOnBody) || Has(borOnFooter);
    return framed ? m_borderWidth + kReportFrameGap : 0;
}

// The shadow adds to the right and bottom only: 6 + 2 + 60 = 68 with Border3D, 62 without.
int TZolReportFrame::RightInset() const
{
    return LeftInset() == 0 ? 0 : ShadowWidth() + m_borderWidth + kReportFrameGap;
}

int TZolReportFrame::TopInset() const
{
    return Has(borAroundReport) || Has(borOnHeader) ? m_borderWidth + kReportFrameGap : 0;
}

int TZolReportFrame::BottomInset() const
{
    return Has(borAroundReport) || Has(borOnFooter) ? ShadowWidth() + m_borderWidth + kReportFrameGap : 0;
}

// Rules alone take 2 + 2 * 60 = 122, the line with a gap on either side. Header and body boxes
// without shadow take 24 + 62 + 74 = 160. SetBorders refuses to mix rules with boxes, so the two
// sums do not add up.
int TZolReportFrame::TopExtra() const
{
    int extra = Has(borLinesBetweenParts) ? m_borderWidth + 2 * kReportFrameGap : 0;
    if (Has(borOnHeader) || Has(borOnBody)) {
        extra += Has(borOnHeader) && Has(borOnBody) ? 24 : kReportFrameGap;
        if (Has(borOnHeader))
            extra += ShadowWidth() + m_borderWidth + kReportFrameGap;
        if (Has(borOnBody))
            extra += m_borderWidth + 72;
    }
    return extra;
}

// Body and footer boxes without shadow take 24 + 62 + 62 = 148; either box alone takes 60 + 62 =
// 122.
int TZolReportFrame::BottomExtra() const
{
    int extra = Has(borLinesBetweenParts) ? m_borderWidth + 2 * kReportFrameGap : 0;
    if (Has(borOnBody) || Has(borOnFooter)) {
        extra += Has(borOnBody) && Has(borOnFooter) ? 24 : kReportFrameGap;
        if (Has(borOnBody))
            extra += ShadowWidth() + m_borderWidth + kReportFrameGap;
        if (Has(borOnFooter))
            extra += m_borderWidth + kReportFrameGap;
    }
    return extra;
}

void TZolReportFrame::Draw(QPainter& canvas, const QRect& rect, int footerHeight, int bodyTop) const
{
    TZolFrame box;
    box.SetBorders(kAllBorders);
    box.SetBorderWidth(m_borderWidth);
    box.SetRoundEdge(m_roundEdge);
    box.SetWidth3D(m_width3D);
    box.SetBorder3D(m_border3D);
    box.SetRes(m_res);
    const int bw = m_borderWidth;
    const int w3 = ShadowWidth();
    const int l = rect.left();
    const int r = rect.right();
    // Built from two corner points because QRect then treats right and bottom as inclusive, as the
    // caller's rectangle does.
    auto drawBox = [&](int top, int bottom) { box.Draw(canvas, QRect(QPoint(l, top), QPoint(r, bottom))); };

    if (Has(borAroundReport))
        drawBox(rect.top(), rect.bottom());
    if (Has(borLinesBetweenParts)) {
        // A height of 0 means there is no header to separate, and the rule is left out; the footer
        // rule below works the same way.
        if (bodyTop != 0)
            box.DrawRule(canvas, rect, TopInset() + rect.top() + bodyTop + kReportFrameGap);
        if (footerHeight != 0)
            box.DrawRule(canvas, rect, rect.bottom() - BottomInset() - footerHeight - BottomExtra() + kReportFrameGap);
    }
    if (Has(borOnHeader))
        drawBox(rect.top(), TopInset() + rect.top() + bodyTop + bw + w3 + kReportFrameGap);
    // With header and body boxes, no shadow, rect.top() 0 and bodyTop 200, the header box ends at
    // 62 + 200 + 2 + 60 = 324, the body box starts at 62 + 200 + 160 - 2 - 60 = 360, and the body
    // text at 422.
    if (Has(borOnBody)) {
        drawBox(TopInset() + rect.top() + bodyTop + TopExtra() - bw - kReportFrameGap,
                rect.bottom() + bw + w3 - BottomInset() - footerHeight - BottomExtra() + kReportFrameGap);
    }
    // With body and footer boxes, no shadow, rect.bottom() 3000 and a footer of 100, this box
    // starts at 2776 and the body box ends at 2752, which leaves the 24 that BottomExtra reserves.
    if (Has(borOnFooter))
        drawBox(rect.bottom() - BottomInset() - footerHeight - bw - kReportFrameGap, rect.bottom());
}
