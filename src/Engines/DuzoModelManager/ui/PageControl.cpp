/*
 * Implements what the controls of a form page have in common: stored properties, visibility,
 * painting, and the helpers of the page printout. Screen and print painting meet in PaintControl,
 * which paintEvent calls with a painter on the widget and PaintInto with a painter from outside.
 * Visibility is held twice, as the stored property and as the widget's own state, and SetVisible
 * and event bring the two together once there is a parent. The free functions at the end copy,
 * order, map, place and frame controls without keeping any state.
 */
#include "Engines/DuzoModelManager/ui/PageControl.h"

#include <QEvent>
#include <QPainter>

const vn::ClassInfo& TControlMargins::StaticClassInfo()
{
    // Built on the first call and shared afterwards. The defaults of 3 repeat the initial values
    // of the four members, so the two have to change together.
    static const vn::ClassInfo info = [] {
        using T = TControlMargins;
        vn::ClassInfo c("TMargins", nullptr, vn::MakeFactory<T>());
        c.Add(vn::MakeProperty("Left", vn::PropKind::Integer, &T::Left, &T::SetLeft)).WithDefault(3);
        c.Add(vn::MakeProperty("Top", vn::PropKind::Integer, &T::Top, &T::SetTop)).WithDefault(3);
        c.Add(vn::MakeProperty("Right", vn::PropKind::Integer, &T::Right, &T::SetRight)).WithDefault(3);
        c.Add(vn::MakeProperty("Bottom", vn::PropKind::Integer, &T::Bottom, &T::SetBottom)).WithDefault(3);
        return c;
    }();
    return info;
}

TPageControl::TPageControl(QWidget* parent) : QWidget(parent), m_margins(std::make_unique<TControlMargins>())
{
    // Graphic controls: the page's shared editors take the keyboard focus, never these.
    setFocusPolicy(Qt::NoFocus);
}

TPageControl::~TPageControl() = default;

void TPageControl::SetHint(const QString& v)
{
    m_hint = v;
    setToolTip(v);
}

void TPageControl::SetVisible(bool v)
{
    m_visible = v;
    // Showing a widget without a parent would open it as a window of its own. Until there is a
    // parent only the property is kept, and event applies it later.
    if (parentWidget())
        setVisible(v);
}

// Taking the parent away raises the same event; the parentWidget test then leaves the control
// hidden instead of turning it into a window.
bool TPageControl::event(QEvent* event)
{
    // A widget that changes its parent is hidden; a page control shows as its property says.
    if (event->type() == QEvent::ParentChange && parentWidget())
        setVisible(m_visible);
    return QWidget::event(event);
}

void TPageControl::SetEnabled(bool v)
{
    setEnabled(v);
    update();
}

void TPageControl::PaintInto(QPainter& painter, int)
{
    // The mode is ignored here, so a class that does not override PaintInto looks the same on
    // paper as on the screen.
    PaintControl(painter);
}

void TPageControl::SetPaintRow(int) {}

vn::Reflectable* TPageControl::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    // The child is owned by the parameter and is destroyed as the exception leaves. A control that
    // takes children has to override this method.
    throw vn::EReadError(QStringLiteral("%1 cannot hold a %2").arg(ClassName(), child->ClassName()));
}

void TPageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintControl(painter);
}

const vn::ClassInfo& TPageControl::StaticClassInfo()
{
    // Has no factory, since PaintControl is pure virtual and the class cannot be created. It has
    // no properties either: AddControlProperties adds them to each concrete class, whose tag and
    // visibility defaults differ.
    static const vn::ClassInfo info("TControl", nullptr);
    return info;
}

void TPageControl::AddControlProperties(vn::ClassInfo& c, int tag, bool visible, const char* visibleName)
{
    using T = TPageControl;
    using vn::MakeProperty;
    using vn::PropKind;
    c.Add(MakeProperty("Left", PropKind::Integer, &T::Left, &T::SetLeft));
    c.Add(MakeProperty("Top", PropKind::Integer, &T::Top, &T::SetTop));
    c.Add(MakeProperty("Width", PropKind::Integer, &T::Width, &T::SetWidth));
    c.Add(MakeProperty("Height", PropKind::Integer, &T::Height, &T::SetHeight));
    c.Add(MakeProperty("Cursor", PropKind::Integer, &T::Cursor, &T::SetCursor)).WithDefault(0);
    c.Add(MakeProperty("Hint", PropKind::String, &T::Hint, &T::SetHint));
    c.Add(MakeProperty("HelpType", PropKind::Enumeration, &T::HelpType, &T::SetHelpType))
        .WithNames({"htKeyword", "htContext"})
        .WithDefault(1);
    c.Add(MakeProperty("HelpKeyword", PropKind::String, &T::HelpKeyword, &T::SetHelpKeyword));
    c.Add(MakeProperty("HelpContext", PropKind::Integer, &T::HelpContext, &T::SetHelpContext)).WithDefault(0);
    c.Add(MakeProperty("AlignWithMargins", PropKind::Boolean, &T::AlignWithMargins, &T::SetAlignWithMargins))
        .WithDefault(0);
    c.Add(vn::MakeObjectProperty("Margins", &T::Margins, TControlMargins::StaticClassInfo()));
    // This sets only the default in the class description. The member starts at 0, so the
    // constructor of a concrete class has to call SetTag with the same kind.
    c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(tag);
    c.Add(MakeProperty(QString::fromLatin1(visibleName), PropKind::Boolean, &T::Visible, &T::SetVisible)).WithDefault(visible ? 1 : 0);
}

void CopyControlBounds(TPageControl& target, const TPageControl& source)
{
    target.SetHeight(source.Height());
    target.SetLeft(source.Left());
    target.SetTop(source.Top());
    target.SetWidth(source.Width());
    target.SetCursor(source.Cursor());
    target.SetEnabled(source.Enabled());
    target.SetHint(source.Hint());
}

int CompareControlPosition(const QWidget& a, const QWidget& b)
{
    // Top decides first: a control at x 300, y 10 comes before one at x 0, y 12. Left counts only
    // when the tops are equal, and equal positions give 0.
    if (a.y() != b.y())
        return a.y() < b.y() ? -1 : 1;
    if (a.x() != b.x())
        return a.x() < b.x() ? -1 : 1;
    return 0;
}

void SetPrintMapping(QPainter& painter, QSize windowExtent, QSize viewportExtent, QPoint viewportOrigin)
{
    // The window keeps its top-left corner and changes only its extent. With that corner at 0, a
    // window 1000 wide on a viewport 2000 wide and an origin of 50, logical x 100 lands on device
    // x 50 + 100 * 2 = 250.
    painter.setWindow(QRect(painter.window().topLeft(), windowExtent));
    painter.setViewport(QRect(viewportOrigin, viewportExtent));
}

void PaintControlAt(QPainter& painter, TPageControl& control, QPoint offset, int mode)
{
    // Save and restore keep the shift, and whatever pen or font the control sets, from reaching
    // the next control.
    painter.save();
    painter.translate(offset);
    control.PaintInto(painter, mode);
    painter.restore();
}

void FrameControl(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen covers one pixel more than the rectangle's width and height. For 100 by 20
    // the outline is drawn as 99 by 19, so it stays inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

#include "moc_PageControl.cpp"
