/*
 * Lays out, paints and handles the mouse for the scrolling item lists of the start page. A change
 * to the items leads through Changed to ArrangeItems, which sets the scroll range and gives each
 * item its rectangle; painting, hit testing and link detection then read those rectangles, so they
 * are valid only after a layout. The base class turns mouse input into hot and pressed indexes and
 * calls the virtual ItemReleased on mouse up. The list box uses that to run actions or report
 * files, and the content box to follow links, for which it tracks the pressed link separately.
 */
#include "shell/StartPageItemBoxes.h"

#include "platform/FormatSettings.h"
#include "shell/VnActions.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

// Timer intervals in milliseconds: the wait before a held arrow bar first repeats, then the pace
// of the later repeats.
constexpr int kItemBoxFirstRepeat = 500;
constexpr int kItemBoxNextRepeat = 40;
constexpr int kItemBoxBar = 16;
// The bar's 16 pixels plus a 2 pixel gap between the bar and the items.
constexpr int kItemBoxBarRoom = 18;
// Twice kItemBoxBarRoom, because a box that scrolls loses that room at the top and at the bottom.
constexpr int kItemBoxBarExtra = 36;
constexpr int kContentIndent = 16;
const QString kReadMore = QStringLiteral("Les mer");

int ItemBoxTextHeight(const QFont& font)
{
    return QFontMetrics(font).height();
}

// Fills with the painter's current brush and outlines with its pen, so the colours must be set
// first. The outline is one pixel smaller because drawRect with a one pixel pen reaches one pixel
// past the rectangle's width and height.
void ItemBoxFill(QPainter& painter, const QRect& rect)
{
    painter.fillRect(rect, painter.brush());
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// A TVnAction runs through its own Execute and reports that result; a plain QAction is triggered
// and counts as run. A null or disabled action gives false.
bool ExecuteStartPageAction(QAction* action)
{
    if (!action || !action->isEnabled())
        return false;
    if (auto* vnAction = qobject_cast<TVnAction*>(action))
        return vnAction->Execute();
    action->trigger();
    return true;
}

} // namespace

// ---- TStartPageCustomItemBox ----

TStartPageCustomItemBox::TStartPageCustomItemBox(QWidget* parent) : TStartPageCustomBox(parent)
{
    // Without tracking, Qt sends move events only while a button is down, and the hot item, the
    // hints and the bar hover would not follow the pointer.
    setMouseTracking(true);
    m_timer.setInterval(kItemBoxFirstRepeat);
    connect(&m_timer, &QTimer::timeout, this, [this] { RepeatTick(); });
}

TStartPageCustomItemBox::~TStartPageCustomItemBox() = default;

// Keeps the pointers, not copies, so both image lists must outlive their use here. Without
// disabled images, disabled actions that rely on an image index are drawn with no picture.
void TStartPageCustomItemBox::SetImages(const TStartPageImages* images, const TStartPageImages* disabledImages)
{
    m_images = images;
    m_disabledImages = disabledImages;
    update();
}

void TStartPageCustomItemBox::SetSelectable(bool value)
{
    m_selectable = value;
    update();
}

void TStartPageCustomItemBox::SetScrollable(bool value)
{
    m_scrollable = value;
    Changed();
}

// Calls nest: layout and repaint wait until the outermost EndUpdate. Until then newly inserted
// items have empty rectangles and cannot be hit.
void TStartPageCustomItemBox::BeginUpdate()
{
    ++m_updateLock;
}

void TStartPageCustomItemBox::EndUpdate()
{
    // The test for a positive count comes first so that a surplus EndUpdate is ignored instead of
    // driving the lock below zero.
    if (m_updateLock > 0 && --m_updateLock == 0)
        Changed();
}

void TStartPageCustomItemBox::Clear()
{
    m_items.clear();
    // Both are indexes into the list just emptied. The scroll position is left to the next layout,
    // which clamps it, so a refill between BeginUpdate and EndUpdate keeps the old position as far
    // as it still fits.
    m_hotItem = m_pressedItem = -1;
    Changed();
}

// Takes ownership of the item. An index that is negative or not below the item count appends,
// which is what the default of -1 relies on.
void TStartPageCustomItemBox::InsertItem(std::unique_ptr<TBaseItem> item, int index)
{
    if (index < 0 || index >= ItemCount())
        m_items.push_back(std::move(item));
    else
        m_items.insert(m_items.begin() + index, std::move(item));
    Changed();
}

void TStartPageCustomItemBox::Changed()
{
    if (m_updateLock > 0)
        return;
    ArrangeItems();
    update();
}

// Depends on m_maxScrollPos through HasArrowBars, so ArrangeItems must settle the scroll range
// before calling it.
int TStartPageCustomItemBox::ItemsTop() const
{
    return ClientRect().top() - m_scrollPos + (HasArrowBars() ? kItemBoxBarRoom : 0);
}

// Sets the range, clamps the position, then stacks the items from ItemsTop. With a client height
// of 200 and items totalling 260, the overflow is 60 and the maximum is 96. Scrolled to the end,
// the last item ends at 18 - 96 + 260 = 182, which leaves 18 pixels for the lower bar and its gap.
void TStartPageCustomItemBox::ArrangeItems()
{
    const QRect client = ClientRect();
    if (m_scrollable) {
        int total = 0;
        for (int i = 0; i < ItemCount(); ++i)
            total += GetItemHeight(i);
        const int overflow = std::max(0, total - client.height());
        m_maxScrollPos = overflow > 0 ? overflow + kItemBoxBarExtra : 0;
    } else {
        m_maxScrollPos = 0;
    }
    // The range may have shrunk since the last layout, for instance after items were removed or
    // the box grew.
    m_scrollPos = std::clamp(m_scrollPos, 0, m_maxScrollPos);
    int top = ItemsTop();
    for (int i = 0; i < ItemCount(); ++i) {
        const int h = GetItemHeight(i);
        m_items[size_t(i)]->Rect = QRect(client.left(), top, client.width(), h);
        top += h;
    }
}

QRect TStartPageCustomItemBox::UpBarRect() const
{
    const QRect client = ClientRect();
    return HasArrowBars() ? QRect(client.left(), client.top(), client.width(), kItemBoxBar) : QRect();
}

QRect TStartPageCustomItemBox::DownBarRect() const
{
    const QRect client = ClientRect();
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the edge from which the
    // bar height is taken.
    return HasArrowBars() ? QRect(client.left(), client.bottom() + 1 - kItemBoxBar, client.width(), kItemBoxBar)
                          : QRect();
}

int TStartPageCustomItemBox::ItemAtPos(int x, int y) const
{
    const QPoint point(x, y);
    // Scrolled items also lie beneath the arrow bars, so points on the bars are ruled out before
    // the item rectangles are searched.
    if (!ClientRect().contains(point) || UpBarRect().contains(point) || DownBarRect().contains(point))
        return -1;
    for (int i = 0; i < ItemCount(); ++i) {
        if (m_items[size_t(i)]->Rect.contains(point))
            return i;
    }
    return -1;
}

void TStartPageCustomItemBox::DrawItem(QPainter&, int) {}

QString TStartPageCustomItemBox::GetItemHint(int) const
{
    return QString();
}

// The fixed row height used by the list box, which does not override this; its 20 pixel icon cell
// fits with 2 pixels above and below.
int TStartPageCustomItemBox::GetItemHeight(int) const
{
    return 24;
}

// The pressed look applies only while the item is also hot, so dragging off a pressed item returns
// it to the background colour. The pen is set along with the brush because ItemBoxFill draws the
// outline with it.
void TStartPageCustomItemBox::SetItemColors(QPainter& painter, bool hot, bool pressed) const
{
    if (hot) {
        const QColor brush = pressed ? AdjustColor(HighlightColor(), -5) : HighlightColor();
        painter.setBrush(brush);
        painter.setPen(AdjustColor(HighlightColor(), pressed ? -15 : -10));
    } else {
        painter.setBrush(BackgroundColor());
        painter.setPen(BackgroundColor());
    }
}

void TStartPageCustomItemBox::PrepareItemColors(QPainter& painter, int index) const
{
    // In a box that is not selectable the hot item is still tracked for hints, but its row keeps
    // the background colour.
    SetItemColors(painter, m_selectable && index == m_hotItem, index == m_pressedItem);
}

void TStartPageCustomItemBox::DrawContent(QPainter& painter)
{
    const QRect client = ClientRect();
    // This outer save and restore confines the clip. The pairs inside the loop keep the pen, brush
    // and font of one item from reaching the next.
    painter.save();
    painter.setClipRect(client);
    for (int i = 0; i < ItemCount(); ++i) {
        const QRect rect = m_items[size_t(i)]->Rect;
        if (!rect.intersects(client))
            continue;
        painter.save();
        PrepareItemColors(painter, i);
        ItemBoxFill(painter, rect);
        painter.restore();
        painter.save();
        DrawItem(painter, i);
        painter.restore();
    }
    // The bars are painted after the items because partly scrolled items run underneath them.
    if (HasArrowBars()) {
        DrawArrowBar(painter, UpBarRect(), m_upHover, m_upPressed, true);
        DrawArrowBar(painter, DownBarRect(), m_downHover, m_downPressed, false);
        // Clears the 2 pixel gaps beside the bars: the 16 pixel bar rectangle is moved by 16 down
        // or 2 up and its height cut by 14, leaving a strip of 2 in which scrolled items would
        // otherwise show.
        painter.fillRect(UpBarRect().translated(0, kItemBoxBar).adjusted(0, 0, 0, 2 - kItemBoxBar), BackgroundColor());
        painter.fillRect(DownBarRect().translated(0, -2).adjusted(0, 0, 0, 2 - kItemBoxBar), BackgroundColor());
    }
    painter.restore();
}

void TStartPageCustomItemBox::DrawArrowBar(QPainter& painter, const QRect& bar, bool hover, bool pressed, bool up)
{
    painter.save();
    SetItemColors(painter, hover, pressed);
    // Replaces the outline that SetItemColors chose, so the bar keeps the same border in its hover
    // and pressed states.
    painter.setPen(AdjustColor(BackgroundColor(), -20));
    ItemBoxFill(painter, bar);
    painter.restore();
    startpage::DrawTriangle(painter, bar, 12, up ? Qt::UpArrow : Qt::DownArrow, AdjustColor(BackgroundColor(), -60));
}

int TStartPageCustomItemBox::StepHeight() const
{
    return ItemBoxTextHeight(font());
}

void TStartPageCustomItemBox::ScrollStep(bool down)
{
    const int old = m_scrollPos;
    if (down)
        m_scrollPos = std::min(m_scrollPos + StepHeight() + 4, m_maxScrollPos);
    else
        m_scrollPos = std::max(m_scrollPos - (StepHeight() - 4), 0);
    // At either end the position does not change, and the layout and repaint are skipped.
    if (m_scrollPos != old) {
        ArrangeItems();
        update();
    }
}

// Brings the item to the top of the view by using the summed heights of those before it as the
// position. With items of 60 pixels, index 3 gives 180, limited to the maximum, so one of the last
// items may stop lower down. A negative index scrolls to the start and one past the end to the
// last position.
void TStartPageCustomItemBox::ScrollToItem(int index)
{
    if (!HasArrowBars()) {
        m_scrollPos = 0;
    } else {
        int position = 0;
        for (int i = 0; i < std::min(index, ItemCount()); ++i)
            position += GetItemHeight(i);
        m_scrollPos = std::min(position, m_maxScrollPos);
    }
    ArrangeItems();
    update();
}

// Moves one step per call whatever the size of the delta; a negative delta scrolls down. A box
// with bars also returns true when it is already at an end, so the wheel does not then pass on to
// the parent.
bool TStartPageCustomItemBox::HandleWheel(int delta)
{
    if (!m_scrollable || !HasArrowBars() || delta == 0)
        return false;
    ScrollStep(delta < 0);
    return true;
}

void TStartPageCustomItemBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (UpBarRect().contains(point)) {
        m_upPressed = true;
        // A press on a bar must not leave an item pressed, or the release could count as a click
        // on it.
        m_pressedItem = -1;
        // The first step comes at once; the timer only supplies the repeats while the button is
        // held.
        ScrollStep(false);
        m_timer.start();
    } else if (DownBarRect().contains(point)) {
        m_downPressed = true;
        m_pressedItem = -1;
        ScrollStep(true);
        m_timer.start();
    } else {
        m_upPressed = m_downPressed = false;
        m_pressedItem = ItemAtPos(point.x(), point.y());
    }
    update();
}

void TStartPageCustomItemBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_upHover = UpBarRect().contains(point);
    m_downHover = DownBarRect().contains(point);
    const int hot = m_upHover || m_downHover ? -1 : ItemAtPos(point.x(), point.y());
    // The hint is rebuilt only when the hot item changes, so moving within one item does not make
    // it flicker. leaveEvent resets the hot item, so coming back to the same item shows its hint
    // again.
    if (hot != m_hotItem) {
        m_hotItem = hot;
        QToolTip::hideText();
        setToolTip(hot >= 0 ? GetItemHint(hot) : QString());
        if (!toolTip().isEmpty() && isVisible())
            QToolTip::showText(mapToGlobal(QPoint(0, 0)), toolTip(), this);
    }
    update();
}

void TStartPageCustomItemBox::mouseReleaseEvent(QMouseEvent* event)
{
    // Copied because the member is cleared before ItemReleased runs, and the handlers reached from
    // there should already find the box in its released state.
    const int pressed = m_pressedItem;
    m_upPressed = m_downPressed = false;
    m_pressedItem = -1;
    m_timer.stop();
    // RepeatTick shortened the interval, so the long first wait is put back for the next press.
    m_timer.setInterval(kItemBoxFirstRepeat);
    update();
    ItemReleased(pressed, event->position().toPoint());
}

void TStartPageCustomItemBox::ItemReleased(int, const QPoint&) {}

void TStartPageCustomItemBox::RepeatTick()
{
    if (m_upPressed && m_upHover)
        ScrollStep(false);
    else if (m_downHover)
        ScrollStep(true);
    // After the first wait of 500 ms the repeats come every 40 ms, until a release restores the
    // long wait.
    m_timer.setInterval(kItemBoxNextRepeat);
}

void TStartPageCustomItemBox::leaveEvent(QEvent*)
{
    m_upHover = m_downHover = false;
    m_hotItem = -1;
    m_timer.stop();
    update();
}

void TStartPageCustomItemBox::wheelEvent(QWheelEvent* event)
{
    if (HandleWheel(event->angleDelta().y()))
        event->accept();
    else
        event->ignore();
}

void TStartPageCustomItemBox::resizeEvent(QResizeEvent* event)
{
    TStartPageCustomBox::resizeEvent(event);
    int top = -1;
    // A new width can change the height of wrapped items, so a position in pixels would then show
    // different content. The item at the top is remembered by index instead. The old width is -1
    // on the first resize, when there is nothing to keep.
    if (event->oldSize().width() != width() && event->oldSize().width() > 0) {
        const QRect client = ClientRect();
        // Must come before ArrangeItems, while the rectangles still show the old layout. The bar
        // covers offsets 0 to 15, so offset 16 is the first point below it that can hit an item.
        top = ItemAtPos(client.left(), client.top() + (HasArrowBars() ? kItemBoxBar : 0));
    }
    ArrangeItems();
    if (top >= 0)
        ScrollToItem(top);
    update();
}

// ---- TStartPageListBox ----

TStartPageListBox::TStartPageListBox(QWidget* parent) : TStartPageCustomItemBox(parent)
{
    SetSelectable(true);
    // Without scrolling the maximum stays 0, so the box shows no arrow bars and leaves the wheel
    // to its parent.
    SetScrollable(false);
}

// The box does not own the action: the item holds a QPointer, which turns null if the action is
// deleted, and the row then stays but is drawn empty. An image index of -1 selects the action's
// own icon.
void TStartPageListBox::AddAction(QAction* action, int imageIndex)
{
    auto item = std::make_unique<TActionInfo>();
    item->Action = action;
    item->ImageIndex = imageIndex;
    InsertItem(std::move(item));
}

void TStartPageListBox::AddFile(const QString& fileName, const QString& text, const QDateTime& date)
{
    auto item = std::make_unique<TFileInfo>();
    item->FileName = fileName;
    item->Text = text;
    item->Date = date;
    InsertItem(std::move(item));
}

void TStartPageListBox::DrawItem(QPainter& painter, int index)
{
    TBaseItem* base = Items(index);
    if (auto* action = dynamic_cast<TActionInfo*>(base)) {
        DrawAction(painter, *action);
        return;
    }
    // Whatever is not an action is taken for a file, here and in the hint and click code, so no
    // other item type may be inserted into a list box.
    auto* file = static_cast<TFileInfo*>(base);
    const QRect rect = file->Rect.adjusted(4, 0, -4, 0);
    const QString date =
        file->Date.isValid() ? file->Date.date().toString(vn::FormatSettings::Current().ShortDateFormat) : QString();
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect, flags, date);
    QRect name = rect;
    // Only the left edge moves, so the right margin stays. A date 60 pixels wide puts the name 68
    // pixels in; an invalid date has no width and leaves just the 8.
    name.setLeft(rect.left() + painter.fontMetrics().horizontalAdvance(date) + 8);
    painter.drawText(
        name, flags,
        painter.fontMetrics().elidedText(QFileInfo(file->FileName).fileName(), Qt::ElideRight, name.width()));
}

void TStartPageListBox::DrawAction(QPainter& painter, const TActionInfo& item)
{
    QAction* action = item.Action;
    if (!action)
        return;
    const QRect rect = item.Rect;
    const bool enabled = action->isEnabled();
    // An index of -1 without an icon falls to the other branch, where the range check skips the
    // picture and only the caption is drawn.
    if (item.ImageIndex == -1 && !action->icon().isNull()) {
        const QRect cell(rect.left() + 2, rect.top() + 2, 20, 20);
        action->icon().paint(&painter, cell, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        painter.setPen(palette().color(QPalette::WindowText));
    } else {
        const TStartPageImages* images = enabled ? Images() : DisabledImages();
        painter.setPen(enabled ? QColor(Qt::black) : startpage::kGrayText);
        if (images && item.ImageIndex >= 0 && item.ImageIndex < images->size())
            painter.drawPixmap(rect.left() + 2, rect.top() + 2, images->at(item.ImageIndex));
    }
    const QRect text = StartPageRect(rect.left() + 32, rect.top(), rect.right() + 1 - 4, rect.bottom() + 1);
    // TextShowMnemonic is passed both to the drawing and to the shortening, so the & marker is
    // treated as an underline mark and not as a visible character in either.
    painter.drawText(
        text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
        painter.fontMetrics().elidedText(action->text(), Qt::ElideRight, text.width(), Qt::TextShowMnemonic));
}

// An action without a status tip gives an empty string, for which mouseMoveEvent shows no hint. A
// file shows its full name, with its text on a second line if there is one.
QString TStartPageListBox::GetItemHint(int index) const
{
    TBaseItem* base = Items(index);
    if (auto* action = dynamic_cast<TActionInfo*>(base))
        return action->Action ? action->Action->statusTip() : QString();
    auto* file = static_cast<TFileInfo*>(base);
    return file->Text.isEmpty() ? file->FileName : file->FileName + u'\n' + file->Text;
}

// Counts as a click only when the button is released on the item where it went down. The index is
// stored before the callbacks so that they can read ClickedItem, and any other release leaves it
// at -1. OnClick also follows a click on a disabled action, which itself does not run.
void TStartPageListBox::ItemReleased(int pressedItem, const QPoint& point)
{
    m_clickedItem = -1;
    if (pressedItem < 0 || ItemAtPos(point.x(), point.y()) != pressedItem)
        return;
    m_clickedItem = pressedItem;
    TBaseItem* base = Items(pressedItem);
    if (auto* action = dynamic_cast<TActionInfo*>(base))
        ExecuteStartPageAction(action->Action);
    else if (OnFileClick)
        OnFileClick(this, static_cast<TFileInfo*>(base)->FileName);
    if (OnClick)
        OnClick(this);
}

// Compares the character after the first & without regard to case: in "Ny &klient" the marker is
// at 3 and both k and K match. The loop does not stop at a match, so several actions with the same
// key all run.
bool TStartPageListBox::HandleDialogChar(QChar key)
{
    if (!isEnabled() || !isVisible())
        return false;
    bool handled = false;
    for (int i = 0; i < ItemCount(); ++i) {
        auto* item = dynamic_cast<TActionInfo*>(Items(i));
        if (!item || !item->Action || !item->Action->isEnabled())
            continue;
        const QString caption = item->Action->text();
        const qsizetype amp = caption.indexOf(u'&');
        if (amp >= 0 && amp + 1 < caption.size() && caption.at(amp + 1).toUpper() == key.toUpper()) {
            ExecuteStartPageAction(item->Action);
            handled = true;
        }
    }
    return handled;
}

// ---- TStartPageContentBox ----

TStartPageContentBox::TStartPageContentBox(QWidget* parent) : TStartPageCustomItemBox(parent)
{
    // Rows get no hover colour, since only the link inside an item reacts to a click.
    SetSelectable(false);
    SetScrollable(true);
}

void TStartPageContentBox::AddGroup(const QString& text)
{
    auto item = std::make_unique<TGroupItem>();
    item->Text = text;
    InsertItem(std::move(item));
}

// The data pointer is only stored: the box neither reads nor frees it, so its lifetime is the
// caller's concern.
void TStartPageContentBox::AddItem(const QString& title, const QString& text, void* data, quint8 iconIndex,
                                   const QString& link)
{
    auto item = std::make_unique<TItem>();
    item->Title = title;
    item->Text = text;
    item->Data = data;
    item->IconIndex = iconIndex;
    item->Link = link;
    InsertItem(std::move(item));
}

// Adds up title, wrapped text, link and padding. With a line height of 16 and three lines of text:
// 16 + 6 for the title, 48 + 6 for the text, 16 + 6 for the link and 12 at the end make 110. These
// paddings must stay in step with the offsets in DrawItem and LinkRect.
int TStartPageContentBox::ContentItemHeight(const TItem& item) const
{
    const QFont normal = startpage::SizedFont(font(), 10);
    const int line = ItemBoxTextHeight(normal);
    int height = std::max(line, 10) + 6;
    if (!item.Text.isEmpty()) {
        // The 24 are the two side margins of 4 and the indent of 16 used below headings. Without
        // headings the text is drawn wider than measured, so it needs no more lines than were
        // counted. The lower limit of 1 covers a box narrower than the margins.
        const int width = std::max(ClientRect().width() - 24, 1);
        height +=
            QFontMetrics(normal).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, item.Text).height() + 6;
    }
    if (!item.Link.isEmpty())
        height += line + 6;
    return height + 12;
}

// Runs before the base layout because that asks GetItemHeight, which returns the height cached
// here. The heights depend on the box width, so each layout measures them again.
void TStartPageContentBox::ArrangeItems()
{
    m_hasGroups = false;
    for (int i = 0; i < ItemCount(); ++i) {
        if (auto* item = dynamic_cast<TItem*>(Items(i)))
            item->Height = ContentItemHeight(*item);
        else
            m_hasGroups = true;
    }
    TStartPageCustomItemBox::ArrangeItems();
}

int TStartPageContentBox::GetItemHeight(int index) const
{
    if (auto* item = dynamic_cast<TItem*>(Items(index)))
        return item->Height;
    return int(std::nearbyint(ItemBoxTextHeight(startpage::SizedFont(font(), 12, true)) * 1.6));
}

// Measured up from the item's bottom, so the length of the text does not matter. In an item 110
// high with a line height of 16 the link spans 80 to 96. Drawing and hit testing both use this
// rectangle, so the visible link and the clickable area agree.
QRect TStartPageContentBox::LinkRect(int index) const
{
    auto* item = index >= 0 && index < ItemCount() ? dynamic_cast<TItem*>(Items(index)) : nullptr;
    if (!item || item->Link.isEmpty())
        return QRect();
    const QFontMetrics metrics(startpage::SizedFont(font(), 10));
    const int left = ClientRect().left() + 4 + (m_hasGroups ? kContentIndent : 0);
    const int bottom = item->Rect.bottom() + 1 - 14;
    return StartPageRect(left, bottom - metrics.height(), left + metrics.horizontalAdvance(kReadMore), bottom);
}

// Items without a link, and headings, give an empty rectangle that contains no point, so the loop
// needs no type check.
int TStartPageContentBox::LinkAtPos(const QPoint& point) const
{
    if (!ClientRect().contains(point) || UpBarRect().contains(point) || DownBarRect().contains(point))
        return -1;
    for (int i = 0; i < ItemCount(); ++i) {
        if (LinkRect(i).contains(point))
            return i;
    }
    return -1;
}

void TStartPageContentBox::DrawItem(QPainter& painter, int index)
{
    QRect rect = Items(index)->Rect.adjusted(4, 2, -4, -2);
    painter.setPen(Qt::black);
    if (auto* group = dynamic_cast<TGroupItem*>(Items(index))) {
        painter.setFont(startpage::SizedFont(font(), 12, true));
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(group->Text, Qt::ElideRight, rect.width()));
        return;
    }
    auto* item = static_cast<TItem*>(Items(index));
    // Headings stay at the margin and items move in beneath them; LinkRect adds the same indent.
    if (m_hasGroups)
        rect.setLeft(rect.left() + kContentIndent);
    // An icon index beyond the list draws no picture, but the title keeps its 20 pixel offset, so
    // titles line up either way.
    if (Images() && item->IconIndex < Images()->size())
        painter.drawPixmap(rect.topLeft(), Images()->at(item->IconIndex));
    const QFont bold = startpage::SizedFont(font(), 10, true);
    const int line = std::max(ItemBoxTextHeight(bold), 16);
    painter.setFont(bold);
    const QRect title(rect.left() + 20, rect.top(), rect.width() - 20, line);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(item->Title, Qt::ElideRight, title.width()));
    const QFont normal = startpage::SizedFont(font(), 10);
    painter.setFont(normal);
    const QRect text = StartPageRect(rect.left(), rect.top() + ItemBoxTextHeight(normal) + 6, rect.right() + 1,
                                     Items(index)->Rect.bottom() + 1 - 2);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item->Text);
    if (!item->Link.isEmpty()) {
        QFont link = normal;
        link.setUnderline(true);
        painter.setFont(link);
        painter.setPen(palette().color(QPalette::Link));
        painter.drawText(LinkRect(index), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, kReadMore);
    }
}

void TStartPageContentBox::mousePressEvent(QMouseEvent* event)
{
    // Remembered on its own because the base class only records which item was pressed, not
    // whether the press hit the link.
    m_pressedLink = LinkAtPos(event->position().toPoint());
    TStartPageCustomItemBox::mousePressEvent(event);
}

void TStartPageContentBox::mouseMoveEvent(QMouseEvent* event)
{
    m_hoverLink = LinkAtPos(event->position().toPoint());
    setCursor(m_hoverLink >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TStartPageCustomItemBox::mouseMoveEvent(event);
}

// Follows the link only if press and release hit the same one. The pressed link is cleared before
// the callback, so a later release without a new press on a link does nothing.
void TStartPageContentBox::ItemReleased(int, const QPoint& point)
{
    // The link under the release point counts, also when no move reported it.
    m_hoverLink = LinkAtPos(point);
    const int pressed = m_pressedLink;
    m_pressedLink = -1;
    if (pressed < 0 || pressed != m_hoverLink)
        return;
    auto* item = dynamic_cast<TItem*>(Items(pressed));
    if (item && OnLinkClick)
        OnLinkClick(this, item->Link);
}

#include "moc_StartPageItemBoxes.cpp"
