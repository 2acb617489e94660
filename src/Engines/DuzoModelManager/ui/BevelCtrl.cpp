/*
 * Draws the lines, frames and filled areas of a form page and publishes their settings for
 * streaming. The setters that change the look ask for a repaint, and PaintControl then picks one
 * of two painters by the style. The coloured style fills the area from the current style's colour
 * map; the four line styles draw the sides chosen by the bits of the shape. Shape and style are
 * plain integers, so the painting code has to cope with values outside the enumerations.
 */
#include "Engines/DuzoModelManager/ui/BevelCtrl.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QPainter>

namespace {

// The cast is unchecked: a class that registers these properties has to derive from TBevelCtrl.
bool StoredWhenColored(const vn::Reflectable& object)
{
    return static_cast<const TBevelCtrl&>(object).Style() == bvlColored;
}

} // namespace

void TBevelCtrl::AddBevelProperties(vn::ClassInfo& c)
{
    using T = TBevelCtrl;
    using vn::MakeProperty;
    using vn::PropKind;
    c.Add(MakeProperty("Shape", PropKind::Integer, &T::Shape, &T::SetShape)).WithDefault(0);
    c.Add(MakeProperty("Style", PropKind::Enumeration, &T::Style, &T::SetStyle))
        .WithNames({"bvlRaised", "bvlLowered", "bvlLoweredBlack", "bvlLowered3D", "bvlColored", "bvlInvisible"})
        .WithDefault(bvlLowered);
    c.Add(MakeProperty("BevelColor", PropKind::Enumeration, &T::BevelColor, &T::SetBevelColor))
        .WithNames({"bcColor1", "bcColor2", "bcColor3"})
        .WithStored(StoredWhenColored);
    c.Add(MakeProperty("UseDots", PropKind::Boolean, &T::UseDots, &T::SetUseDots)).WithStored(StoredWhenColored);
}

const vn::ClassInfo& TBevelCtrl::StaticClassInfo()
{
    // Built once, on the first call; the parent's class info is fetched on the way, so it exists
    // before this one.
    static const vn::ClassInfo info = [] {
        using T = TBevelCtrl;
        using vn::MakeProperty;
        using vn::PropKind;
        vn::ClassInfo c("TBevelCtrl", &TPageControl::StaticClassInfo(), vn::MakeFactory<T>());
        AddControlProperties(c, ckBevel, true);
        c.Add(MakeProperty("Ident", PropKind::String, &T::Ident, &T::SetIdent));
        c.Add(MakeProperty("Align", PropKind::Enumeration, &T::Align, &T::SetAlign))
            .WithNames({"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"})
            .WithDefault(0);
        AddBevelProperties(c);
        return c;
    }();
    return info;
}

TBevelCtrl::TBevelCtrl(QWidget* parent) : TPageControl(parent)
{
    SetTag(ckBevel);
    resize(50, 50);
}

void TBevelCtrl::SetShape(int v)
{
    m_shape = v;
    update();
}

void TBevelCtrl::SetStyle(int v)
{
    m_style = v;
    update();
}

void TBevelCtrl::SetBevelColor(int v)
{
    m_bevelColor = v;
    update();
}

void TBevelCtrl::SetUseDots(bool v)
{
    m_useDots = v;
    update();
}

void TBevelCtrl::Assign(const TBevelCtrl& source)
{
    CopyControlBounds(*this, source);
    m_ident = source.m_ident;
    m_shape = source.m_shape;
    m_style = source.m_style;
    m_bevelColor = source.m_bevelColor;
    update();
}

QStringList TBevelCtrl::GetProperties() const
{
    return {QStringLiteral("Height"), QStringLiteral("Left"), QStringLiteral("Width"), QStringLiteral("Top")};
}

// Styles 0 to 3 go to PaintSides and 4 to PaintColored; bvlInvisible (5) matches neither test and
// leaves the area untouched.
void TBevelCtrl::PaintControl(QPainter& painter)
{
    // A style beyond the known ones has no colours to draw with.
    if (m_style == bvlColored)
        PaintColored(painter);
    else if (m_style >= bvlRaised && m_style < bvlColored)
        PaintSides(painter);
}

void TBevelCtrl::PaintColored(QPainter& painter) const
{
    const TVifBaseColorMap& map = TVifStyleManager::GetInstance().GetColorMap();
    const int w = width(), h = height();
    // AreaColor1 also serves a colour number outside the enumeration.
    TColor fill = map.AreaColor1;
    if (m_bevelColor == bcColor2)
        fill = map.AreaColor2;
    else if (m_bevelColor == bcColor3)
        fill = map.AreaColor3;
    // The rectangle (0, 0, W-1, H-1) with its outline in the brush colour as well.
    painter.fillRect(QRect(0, 0, w - 1, h - 1), ToQColor(fill));
    if (!m_useDots)
        return;
    // Every third pixel of the top row: for w = 10 the dots stand at 0, 3, 6 and 9. The bottom row
    // stops before the last column, giving 0, 3 and 6, and lies on row h - 1, just below the
    // filled rectangle.
    for (int x = 0; x < w; x += 3)
        painter.fillRect(QRect(x, 0, 1, 1), Qt::black);
    for (int x = 0; x < w - 1; x += 3)
        painter.fillRect(QRect(x, h - 1, 1, 1), Qt::black);
}

void TBevelCtrl::PaintSides(QPainter& painter) const
{
    const int w = width(), h = height();
    // c1 is the colour of the outer or upper line and c2 that of its partner; raised is lowered
    // with the two swapped.
    QColor c1 = ToQColor(clBtnShadow), c2 = ToQColor(clBtnHighlight);
    if (m_style == bvlRaised)
        std::swap(c1, c2);
    else if (m_style == bvlLoweredBlack)
        c1 = Qt::black;
    // The first colour takes the left and top sides, the second the right and bottom, which gives
    // the box its depth.
    const auto box = [&painter](int l, int t, int r, int b, const QColor& first, const QColor& second) {
        DrawLineTo(painter, first, {l, b}, {l, t});
        DrawLineTo(painter, first, {l, t}, {r, t});
        DrawLineTo(painter, second, {r, t}, {r, b});
        DrawLineTo(painter, second, {r, b}, {l, b});
    };
    if (m_shape == 0) {
        box(0, 0, w - 1, h - 1, c1, c2);
        return;
    }
    // All four sides make a double frame: the c2 box lies one pixel to the right and down, and the
    // c1 box is drawn last so that it wins where they cross. The 3D style goes through the single
    // sides instead.
    if (m_shape == 15 && m_style != bvlLowered3D) {
        box(1, 1, w - 1, h - 1, c2, c2);
        box(0, 0, w - 2, h - 2, c1, c1);
        return;
    }
    // The bits combine, so 5 draws left and right; a shape with none of the four bits, such as 16,
    // draws nothing.
    const bool left = m_shape & 1, top = m_shape & 2, right = m_shape & 4, bottom = m_shape & 8;
    const bool groove = m_style == bvlLowered3D;
    if (left) {
        // In the 3D style each side sets both colours again, because c1 and c2 carry over: with
        // shape 9 the left side leaves c2 black, and the bottom needs the highlight.
        if (groove)
            c1 = ToQColor(clBtnShadow), c2 = Qt::black;
        // Where two sides meet, one line ends or starts a pixel earlier or later so that the
        // corner keeps the right colour.
        DrawLineTo(painter, c1, {0, 0}, {0, bottom ? h - 1 : h});
        DrawLineTo(painter, c2, {1, 0}, {1, h});
    }
    if (top) {
        if (groove)
            c1 = ToQColor(clBtnShadow), c2 = Qt::black;
        DrawLineTo(painter, c1, {0, 0}, {right ? w - 1 : w, 0});
        DrawLineTo(painter, c2, {left ? 1 : 0, 1}, {w, 1});
    }
    if (right) {
        if (groove)
            c1 = ToQColor(clBtnShadow), c2 = ToQColor(clBtnHighlight);
        DrawLineTo(painter, c1, {w - 2, 0}, {w - 2, h});
        DrawLineTo(painter, c2, {w - 1, top ? 1 : 0}, {w - 1, h});
    }
    if (bottom) {
        if (groove)
            c1 = ToQColor(clBtnShadow), c2 = ToQColor(clBtnHighlight);
        DrawLineTo(painter, c1, {0, h - 2}, {right ? w - 1 : w, h - 2});
        DrawLineTo(painter, c2, {left ? 1 : 0, h - 1}, {w, h - 1});
    }
}

#include "moc_BevelCtrl.cpp"
