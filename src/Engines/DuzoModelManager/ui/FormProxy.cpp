/*
 * Carries a form page inside a scroll area and steers the events of its controls. Reading fills
 * the published properties and hands over each control, then Loaded fetches the picture, docks the
 * panels, sizes the page and installs the event filters, so it has to come after the last control.
 * Loading, scaling and panel layout each end by fitting the page to its controls and refreshing
 * the cursor, because dragging depends on page size against viewport size. In eventFilter the
 * field clicks are tried first, and what is left on the page or viewport may start a drag. The
 * owner and the bridge may both be absent.
 */
#include "Engines/DuzoModelManager/ui/FormProxy.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/VifStyleManager.h"
#include "Engines/DuzoModelManager/ui/BackgroundPicture.h"
#include "Engines/DuzoModelManager/ui/ButtonCtrl.h"
#include "Engines/DuzoModelManager/ui/EndlessCtrl.h"
#include "Engines/DuzoModelManager/ui/FieldCtrl.h"
#include "Engines/DuzoModelManager/ui/PageControl.h"
#include "Engines/DuzoModelManager/ui/PanelCtrl.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace {

// The scroll step of a page at scale 100.
constexpr int kScrollIncrement = 21;

bool ModernStyle()
{
    return TVifStyleManager::GetInstance().Style().UsesModernControls();
}

// Controls whose own command runs, and the containers whose children are visited instead.
bool TakesPart(int tag)
{
    // Broadcast passes over a tag that neither this list nor IsContainerTag accepts, along with
    // everything below it, so a new control kind hears no command until it is added to one of
    // them.
    return (tag >= ckBitButton && tag <= 17) || tag == ckMemo || tag == ckSpeedButton || tag == ckToggle
           || tag == ckEnumField || tag == ckPanel;
}

bool IsContainerTag(int tag)
{
    return tag == ckEndlessColumn || tag == ckEndlessTable || tag == ckEndlessHeader;
}

} // namespace

// A null pointer gives -1 as well, since every cast then fails.
int PageControlTag(const QObject* control)
{
    if (const auto* page = dynamic_cast<const TPageControl*>(control))
        return page->Tag();
    if (const auto* button = dynamic_cast<const TButtonCtrl*>(control))
        return button->Tag();
    if (const auto* proxy = dynamic_cast<const TFormProxy*>(control))
        return proxy->Tag();
    return -1;
}

const vn::ClassInfo& TFormProxy::StaticClassInfo()
{
    // The lambda runs on the first call and the result is shared from then on; C++ initialises a
    // local static once even when several threads meet here.
    static const vn::ClassInfo info = [] {
        using T = TFormProxy;
        using vn::MakeProperty;
        using vn::PropKind;
        const vn::ClassInfo& strings = TPageStrings::StaticClassInfo();
        vn::ClassInfo c("TFormProxy", nullptr, vn::MakeFactory<T>());
        c.Add(MakeProperty("HideFlap", PropKind::Boolean, &T::HideFlap, &T::SetHideFlap)).WithDefault(0);
        c.Add(MakeProperty("Caption", PropKind::String, &T::Caption, &T::SetCaption));
        c.Add(MakeProperty("IsModal", PropKind::Boolean, &T::IsModal, &T::SetIsModal)).WithDefault(0);
        c.Add(MakeProperty("ModalPanelButtons", PropKind::Enumeration, &T::ModalPanelButtons, &T::SetModalPanelButtons))
            .WithNames({"mpbNone", "mpbOkCancel", "mpbOkCancelHelp"})
            .WithDefault(mpbNone);
        c.Add(MakeProperty("TabCaption", PropKind::String, &T::TabCaption, &T::SetTabCaption));
        // The defaults stated in this table equal the values a new proxy starts with, such as
        // ckPageProxy here and 100000 for AttrLast, so a member's initial value and its default
        // must change together.
        c.Add(MakeProperty("Tag", PropKind::Integer, &T::Tag, &T::SetTag)).WithDefault(ckPageProxy);
        c.Add(MakeProperty("ModuleNo", PropKind::Integer, &T::ModuleNo, &T::SetModuleNo)).WithDefault(0);
        c.Add(MakeProperty("ActualSizeX", PropKind::Integer, &T::ActualSizeX, &T::SetActualSizeX)).WithDefault(0);
        c.Add(MakeProperty("ActualSizeY", PropKind::Integer, &T::ActualSizeY, &T::SetActualSizeY)).WithDefault(0);
        c.Add(MakeProperty("WorkingName", PropKind::String, &T::WorkingName, &T::SetWorkingName));
        c.Add(vn::MakeObjectProperty("Attributes", &T::Attributes, strings));
        c.Add(vn::MakeObjectProperty("Comment", &T::Comment, strings));
        c.Add(vn::MakeObjectProperty("Handler", &T::Handler, strings));
        c.Add(MakeProperty("PageNumber", PropKind::Integer, &T::PageNumber, &T::SetPageNumber)).WithDefault(0);
        c.Add(MakeProperty("DocName", PropKind::String, &T::DocName, &T::SetDocName));
        c.Add(MakeProperty("FSHHint", PropKind::String, &T::FSHHint, &T::SetFSHHint));
        c.Add(MakeProperty("Background", PropKind::String, &T::Background, &T::SetBackground));
        // The names stand in order of value, counted from 0, so the default 3 is bsLeftTop and
        // inserting a name in the middle would shift the later ones.
        c.Add(MakeProperty("BackgroundAlign", PropKind::Enumeration, &T::BackgroundAlign, &T::SetBackgroundAlign))
            .WithNames({"bsTile", "bsStretch", "bsCenter", "bsLeftTop", "bsRightTop", "bsLeftBottom", "bsRightBottom"})
            .WithDefault(3);
        c.Add(MakeProperty("HelpTopicId", PropKind::String, &T::HelpTopicId, &T::SetHelpTopicId));
        c.Add(MakeProperty("AttrFirst", PropKind::Integer, &T::AttrFirst, &T::SetAttrFirst)).WithDefault(0);
        c.Add(MakeProperty("AttrLast", PropKind::Integer, &T::AttrLast, &T::SetAttrLast)).WithDefault(100000);
        c.Add(MakeProperty("PageIsVisibleAttr", PropKind::Integer, &T::PageIsVisibleAttr, &T::SetPageIsVisibleAttr));
        c.Add(MakeProperty("PageIsFocusedAttr", PropKind::Integer, &T::PageIsFocusedAttr, &T::SetPageIsFocusedAttr));
        c.Add(MakeProperty("CurrentField", PropKind::Integer, &T::CurrentField, &T::SetCurrentField));
        // The starting value depends on the active style, so there is no fixed default to state.
        c.Add(MakeProperty("VIFColor", PropKind::Enumeration, &T::VIFColor, &T::SetVIFColor))
            .WithNames({"vcClassic", "vcModern", "vcModernWithPanels"});
        return c;
    }();
    return info;
}

TFormProxy::TFormProxy(QWidget* parent)
    : QScrollArea(parent), m_tag(ckPageProxy), m_attributes(std::make_unique<TPageStrings>()),
      m_comment(std::make_unique<TPageStrings>()), m_handler(std::make_unique<TPageStrings>()),
      m_docName(QStringLiteral("<void>"))
{
    // The page is created without a parent; setWidget below makes the scroll area its owner.
    m_page = new QWidget;
    // Held by the proxy, not the page: the picture is no page control and is never printed.
    m_picture = new TBackgroundPicture(this);
    m_page->setAutoFillBackground(true);
    setWidget(m_page);
    setFrameShape(QFrame::NoFrame);
    // The page keeps the size that Loaded, ScaleBy and LayoutPanels give it instead of following
    // the window, which is what lets CanDrag compare the two.
    setWidgetResizable(false);
    setVisible(false);
    verticalScrollBar()->setSingleStep(kScrollIncrement);
    horizontalScrollBar()->setSingleStep(kScrollIncrement);
    m_vifColor = ModernStyle() ? vcModern : vcClassic;
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, ToQColor(TVifStyleManager::GetInstance().GetColorMap().PageColor));
    m_page->setPalette(palette);
    // Both widgets are watched because a page smaller than the window leaves part of the viewport
    // uncovered.
    viewport()->installEventFilter(this);
    m_page->installEventFilter(this);
}

TFormProxy::~TFormProxy()
{
    // The page and viewport are deleted later, by the base destructors, so the cursors can still
    // be reset here.
    EndDrag();
}

void TFormProxy::ThemeChanged()
{
    const TVifBaseColorMap& map = TVifStyleManager::GetInstance().GetColorMap();
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, ToQColor(m_vifColor == vcModernWithPanels ? map.PanelPageColor : map.PageColor));
    m_page->setPalette(palette);
    // findChildren searches the whole tree, so controls inside panels repaint too.
    for (QWidget* widget : m_page->findChildren<QWidget*>())
        widget->update();
    m_page->update();
}

// The active style limits the value: without modern controls it becomes vcClassic whatever was
// asked. With them, 0 and anything above 2 become vcModern, so a page stored as vcClassic turns
// from 0 into 1, while 1 and 2 stay. The classic case returns before the palette is touched.
void TFormProxy::SetVIFColor(int v)
{
    if (!ModernStyle())
        v = vcClassic;
    else if (v == 0 || v > 2)
        v = vcModern;
    m_vifColor = v;
    if (v == vcClassic)
        return;
    const TVifBaseColorMap& map = TVifStyleManager::GetInstance().GetColorMap();
    QPalette palette = m_page->palette();
    palette.setColor(QPalette::Window, ToQColor(v == vcModern ? map.PageColor : map.PanelPageColor));
    m_page->setPalette(palette);
}

std::vector<const vn::Reflectable*> TFormProxy::StreamChildren() const
{
    // Only direct children of the page are returned, in Qt's child order, and plain widgets
    // without reflection are left out.
    std::vector<const Reflectable*> out;
    for (QObject* child : m_page->children())
        if (auto* control = dynamic_cast<const vn::Reflectable*>(child))
            out.push_back(control);
    return out;
}

// Ownership passes from the unique_ptr to the page. The type is checked first, so when the error
// is thrown the unique_ptr still owns the child and deletes it. After setParent Qt owns the
// widget, and the returned pointer is only a reference to it.
vn::Reflectable* TFormProxy::AddStreamChild(std::unique_ptr<Reflectable> child)
{
    auto* widget = dynamic_cast<QWidget*>(child.get());
    if (!widget)
        throw vn::EReadError(QStringLiteral("TFormProxy cannot hold a %1").arg(child->ClassName()));
    widget->setParent(m_page);
    return child.release();
}

void TFormProxy::Loaded()
{
    // A missing library or bitmap leaves the background empty.
    QImage background;
    if (!m_background.isEmpty())
        LoadLibraryBitmap(m_background, background);
    m_picture->SetPicture(std::move(background));
    // Controls read without a parent are shown only once they stand on the page.
    for (QObject* child : m_page->children())
        if (auto* control = dynamic_cast<TPageControl*>(child))
            control->setVisible(control->Visible());
    // The order matters: DockPanels creates the container that LayoutContainer sizes, and
    // DesignSize can only measure the page once both have finished.
    DockPanels();
    LayoutContainer();
    // The filters installed next may already sit on direct children through the ChildAdded branch
    // of eventFilter. Qt moves a filter that is installed again rather than doubling it, so each
    // click is still seen once.
    m_page->resize(DesignSize());
    // Double and right clicks on any control of the page, panels' children included, reach the
    // proxy before the control's own handling.
    for (QWidget* widget : m_page->findChildren<QWidget*>())
        if (dynamic_cast<IDuzoControl*>(widget))
            widget->installEventFilter(this);
    UpdateCursor();
}

// Takes the far edges of the box rather than its width, so the gap before the first control
// counts: a lone control at x 10 and 50 wide has its right edge at 59 and gives a page 60 wide.
// Hidden widgets are included. An empty page has an edge of -1 and gives 0 by 0.
QSize TFormProxy::DesignSize() const
{
    QRect box;
    for (QObject* child : m_page->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            box |= widget->geometry();
    return QSize(qMax(0, box.right() + 1), qMax(0, box.bottom() + 1));
}

// Works from the present geometry, so calls multiply: 125/100 applied twice takes a width of 100
// to 125 and then to 156. A denominator of zero or less, or two equal numbers, changes nothing,
// ScaleNumerator included.
void TFormProxy::ScaleBy(int numerator, int denominator)
{
    if (denominator <= 0 || numerator == denominator)
        return;
    const auto scale = [numerator, denominator](int v) {
        // Rounds halves away from zero, so positions left of or above the origin mirror the
        // positive ones: at 125/100, 21 becomes 26 and -21 becomes -26. The 64-bit product keeps
        // large values from overflowing.
        return int((qint64(v) * numerator + (v >= 0 ? denominator / 2 : -denominator / 2)) / denominator);
    };
    for (QObject* child : m_page->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        const QRect r = widget->geometry();
        widget->setGeometry(scale(r.x()), scale(r.y()), scale(r.width()), scale(r.height()));
        // A QFont holds its size either in pixels or in points and reports -1 for the other, so
        // whichever is set gets scaled. A pixel size never falls below 1.
        QFont font = widget->font();
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, scale(font.pixelSize())));
        else if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * numerator / denominator);
        widget->setFont(font);
        // This loop reaches direct children only, so panels and tables are told the scale
        // themselves: a panel gets the fraction, a table a percentage, such as 150 for 3/2.
        if (auto* panel = qobject_cast<TPanelCtrl*>(widget))
            panel->SetScale(numerator, denominator);
        else if (auto* table = qobject_cast<TEndlessCtrl*>(widget))
            table->SetScale(scale(100));
    }
    m_scaleNumerator = numerator;
    verticalScrollBar()->setSingleStep(scale(kScrollIncrement));
    horizontalScrollBar()->setSingleStep(scale(kScrollIncrement));
    m_page->resize(DesignSize());
    UpdateCursor();
}

// Only dcInit matters, and it is how m_owner gets set. The owner is kept as a plain pointer and
// used at later right clicks, so it must outlive them. The answer 0 lets a broadcast go on.
int TFormProxy::Execute(quint8 command, TObject* param)
{
    if (command == dcInit)
        if (auto* init = dynamic_cast<TInitControlParam*>(param))
            m_owner = init->Owner;
    return 0;
}

// Walks depth first, a control before its children. A container does not run the command itself
// but passes it down, and a non-zero answer at any depth ends the walk and is returned unchanged.
int TFormProxy::Broadcast(QObject* control, quint8 command, TObject* param)
{
    const int tag = PageControlTag(control);
    const bool container = IsContainerTag(tag);
    if (!container && !TakesPart(tag))
        return 0;
    int answer = 0;
    if (!container)
        if (auto* duzo = dynamic_cast<IDuzoControl*>(control))
            answer = duzo->Execute(command, param);
    if (answer == 0 && qobject_cast<QWidget*>(control)) {
        for (QObject* child : control->children()) {
            answer = Broadcast(child, command, param);
            if (answer != 0)
                break;
        }
    }
    return answer;
}

int TFormProxy::BroadcastToPage(quint8 command, TObject* param) const
{
    for (QObject* child : m_page->children())
        if (const int answer = Broadcast(child, command, param))
            return answer;
    return 0;
}

// Requests made before the timer fires fold into one layout. The proxy is the timer's context
// object, so nothing runs if it has been destroyed by then.
void TFormProxy::SetLayoutPending()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QTimer::singleShot(0, this, [this] { IdleLayout(); });
}

void TFormProxy::IdleLayout()
{
    if (!m_layoutPending)
        return;
    // Cleared before the layout, so a request raised by the commands that LayoutPanels sends
    // queues another pass instead of being lost.
    m_layoutPending = false;
    LayoutPanels();
}

bool TFormProxy::CanDrag() const
{
    const QSize visible = viewport()->size();
    return m_page->width() > visible.width() || m_page->height() > visible.height();
}

void TFormProxy::UpdateCursor()
{
    const Qt::CursorShape shape = CanDrag() ? Qt::OpenHandCursor : Qt::ArrowCursor;
    viewport()->setCursor(shape);
    m_page->setCursor(shape);
    // Panels standing directly on the page get the shape through SetCursorDeep; other controls are
    // not touched here.
    for (QObject* child : m_page->children())
        if (PageControlTag(child) == ckPanel)
            SetCursorDeep(static_cast<QWidget*>(child), shape);
}

void TFormProxy::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A new window size can change the answer of CanDrag, and with it the cursor.
    UpdateCursor();
}

bool TFormProxy::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Paint) {
        // Over the page colour, aligned to the whole page as it scrolls with it.
        QPainter painter(m_page);
        m_picture->DrawBackground(painter, 0, m_backgroundAlign, m_page->height(), m_page->width(), 0);
        // Returning false lets the page's own painting go on; the children paint afterwards and so
        // lie above the picture.
        return false;
    }
    if (watched == m_page && event->type() == QEvent::ChildAdded) {
        // A control placed on the page after reading hears the clicks as those read with it.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType() && dynamic_cast<IDuzoControl*>(child))
            child->installEventFilter(this);
    }
    // Field clicks go first: a right press is taken here, while a left press falls through to the
    // drag handling.
    if (HandleFieldClick(watched, event))
        return true;
    if ((watched == viewport() || watched == m_page) && HandleMouse(event))
        return true;
    // The base filter must still see the page's events, since it follows a resize of the page to
    // adjust the scroll bars.
    return QScrollArea::eventFilter(watched, event);
}

bool TFormProxy::HandleFieldClick(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* field = qobject_cast<TFieldCtrl*>(watched);
        // The event is swallowed only if the bridge accepts the double click; otherwise the
        // control handles it as usual.
        return field && m_bridge && m_bridge->FieldDoubleClick(field->GetFieldNo());
    }
    if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
        return false;
    // A table knows the cell under the mouse and offers that cell's menu itself.
    if (PageControlTag(watched) == ckEndlessTable)
        return false;
    // The enabled control under the mouse takes the focus, then the bridge offers its menu.
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Climbs from the innermost widget under the mouse to the nearest enabled control and stops at
    // the page. Over a disabled field, an enabled control around it is chosen instead.
    IDuzoControl* control = nullptr;
    for (QWidget* w = m_page->childAt(m_page->mapFromGlobal(global)); w && w != m_page && !control; w = w->parentWidget())
        if (w->isEnabled())
            control = dynamic_cast<IDuzoControl*>(w);
    // Field number 0 stands for a click that met no enabled control; the bridge is still asked for
    // a menu then.
    const int fieldNo = control ? control->GetFieldNo() : 0;
    if (control && m_owner) {
        TAskForFocusParam ask(control, fieldNo);
        m_owner->Notify(ocAskForFocus, &ask);
    }
    if (m_bridge)
        m_bridge->FieldContextMenu(fieldNo);
    // Taken even without a bridge. If it were let through, the press could travel on to a parent
    // widget that is filtered too and offer the menu a second time.
    return true;
}

bool TFormProxy::HandleMouse(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !CanDrag())
            return false;
        m_dragging = true;
        // Global coordinates are needed because the page moves under the mouse while it scrolls,
        // which would shift local ones.
        m_lastPoint = mouse->globalPosition().toPoint();
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_page->setCursor(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_dragging)
            return false;
        const QPoint point = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        const int oldH = h->value();
        const int oldV = v->value();
        // The page follows the hand, so the bars move the opposite way: a mouse going from x 200
        // to 180 raises the horizontal value by 20.
        h->setValue(oldH + m_lastPoint.x() - point.x());
        v->setValue(oldV + m_lastPoint.y() - point.y());
        // The bars clamp at their ends, and the open hand shows that this move scrolled nothing.
        const Qt::CursorShape shape = (h->value() == oldH && v->value() == oldV) ? Qt::OpenHandCursor : Qt::ClosedHandCursor;
        viewport()->setCursor(shape);
        m_page->setCursor(shape);
        // Updated even at the end of the range, so turning back scrolls at once without first
        // covering the overshoot.
        m_lastPoint = point;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        EndDrag();
        return true;
    default:
        return false;
    }
}

void TFormProxy::EndDrag()
{
    // Without a drag this does nothing, which lets the destructor call it unconditionally.
    if (!m_dragging)
        return;
    m_dragging = false;
    UpdateCursor();
}

#include "moc_FormProxy.cpp"
