/*
 * Paints the start page's own controls: boxes with a title band, a group box with tabs and caption
 * buttons, and a flat push button. The base control draws into a bitmap through DrawControl and
 * copies it to the screen; derived classes extend that drawing step by step. Rectangles are worked
 * out afresh from the widget size, and the same rectangle functions serve drawing and hit testing,
 * so the two agree. Mouse handlers only change hover and pressed state and ask for a repaint,
 * while clicks are reported through callbacks. TStartPageGroupBox::Changed must follow whatever
 * alters tabs or size, as it recomputes the overflow and the margins.
 */
#include "shell/StartPageControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>

namespace {

constexpr int kStartPageBoxLeft = 32;
constexpr int kStartPageTabStrip = 24;
constexpr int kStartPageFirstRepeat = 500;
constexpr int kStartPageNextRepeat = 200;

// The width is held at 0 or more, because a rectangle left over beside a long caption can come out
// negative.
QString StartPageElided(const QFontMetrics& metrics, const QString& text, int width)
{
    return metrics.elidedText(text, Qt::ElideRight, std::max(width, 0));
}

} // namespace

// Right and bottom are exclusive here, whereas QRect::right() and bottom() give the last pixel
// inside. StartPageRect(0, 8, 368, 40) has right() 367 and bottom() 39, which is why the callers
// add 1 when they turn an edge back into a limit.
QRect StartPageRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

namespace startpage {

QFont SizedFont(const QFont& base, int points, bool bold)
{
    QFont font(base);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// The triangle is about width across its base and half of that deep. With width 8 a right arrow
// has its tip 2 pixels right of the centre and its base 2 pixels left of it, reaching 4 pixels up
// and down. Directions other than left, right and up point down.
void DrawTriangle(QPainter& painter, const QRect& rect, int width, Qt::ArrowType direction, const QColor& colour)
{
    const QPoint c = rect.center();
    const int half = width / 2;
    QPolygon shape;
    switch (direction) {
    case Qt::LeftArrow:
        shape << QPoint(c.x() - half / 2, c.y()) << QPoint(c.x() + half / 2, c.y() - half)
              << QPoint(c.x() + half / 2, c.y() + half);
        break;
    case Qt::RightArrow:
        shape << QPoint(c.x() + half / 2, c.y()) << QPoint(c.x() - half / 2, c.y() - half)
              << QPoint(c.x() - half / 2, c.y() + half);
        break;
    case Qt::UpArrow:
        shape << QPoint(c.x(), c.y() - half / 2) << QPoint(c.x() - half, c.y() + half / 2)
              << QPoint(c.x() + half, c.y() + half / 2);
        break;
    default:
        shape << QPoint(c.x(), c.y() + half / 2) << QPoint(c.x() - half, c.y() - half / 2)
              << QPoint(c.x() + half, c.y() - half / 2);
        break;
    }
    // Saved and restored so that the caller's pen and brush survive.
    painter.save();
    painter.setPen(colour);
    painter.setBrush(colour);
    painter.drawPolygon(shape);
    painter.restore();
}

} // namespace startpage

// ---- TStartPageCustomControl ----

TStartPageCustomControl::TStartPageCustomControl(QWidget* parent) : QWidget(parent)
{
    // The bitmap covers every pixel: nothing is erased before it is copied.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TStartPageCustomControl::SetBackgroundColor(const QColor& colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void TStartPageCustomControl::SetHighlightColor(const QColor& colour)
{
    if (colour == m_highlight)
        return;
    m_highlight = colour;
    update();
}

// Draws the same picture as paintEvent, but into an image of its own, so neither the screen nor
// the kept bitmap is touched.
QImage TStartPageCustomControl::RenderImage()
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(ParentColour());
    QPainter painter(&image);
    DrawControl(painter);
    return image;
}

void TStartPageCustomControl::DrawControl(QPainter&) {}

void TStartPageCustomControl::paintEvent(QPaintEvent*)
{
    // The bitmap is kept between paints and made anew only when the size differs. It is filled
    // each time, since DrawControl need not cover every pixel.
    if (m_bitmap.size() != size())
        m_bitmap = QPixmap(size());
    m_bitmap.fill(ParentColour());
    {
        // The inner block ends this painter before the bitmap is drawn: a pixmap should not be the
        // source while it is still being painted on.
        QPainter painter(&m_bitmap);
        DrawControl(painter);
    }
    QPainter(this).drawPixmap(0, 0, m_bitmap);
}

QColor TStartPageCustomControl::ParentColour() const
{
    const QWidget* parent = parentWidget();
    return parent ? parent->palette().color(QPalette::Window) : QColor(Qt::white);
}

// ---- TStartPageCustomBox ----

TStartPageCustomBox::TStartPageCustomBox(QWidget* parent) : TStartPageCustomControl(parent) {}

void TStartPageCustomBox::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void TStartPageCustomBox::SetIcon(const QPixmap& icon)
{
    // The icon changes where the title text starts, so this goes through Changed.
    m_icon = icon;
    Changed();
}

void TStartPageCustomBox::SetNotice(const QString& notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Changed();
}

void TStartPageCustomBox::SetThemeColor(TStartPageThemeColor theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    Changed();
}

void TStartPageCustomBox::Changed()
{
    update();
}

// The box leaves 32 pixels free at the left, where the title band sticks out beyond it.
QRect TStartPageCustomBox::GetBoxRect() const
{
    return StartPageRect(kStartPageBoxLeft, 0, width(), height());
}

// The band is 32 pixels high, from y 8 to 39. It starts at the widget's left edge and stops 32
// pixels before the right one, so it is shifted left against the box.
QRect TStartPageCustomBox::TitleBandRect() const
{
    return StartPageRect(0, 8, width() - kStartPageBoxLeft, 40);
}

// With an icon the text starts 36 pixels into the band, past the icon cell; without one it starts
// after 8.
QRect TStartPageCustomBox::TitleTextRect() const
{
    const QRect band = TitleBandRect();
    if (!m_icon.isNull())
        return StartPageRect(band.left() + 32 + 4, band.top() + 2, band.right() + 1 - 4, band.bottom() + 1 - 2);
    return StartPageRect(band.left() + 8, band.top() + 2, band.right() + 1 - 8, band.bottom() + 1 - 2);
}

// The space for content, 8 pixels inside the box and below the band. In a widget 400 wide it runs
// from x 40 to 391 and starts at y 48.
QRect TStartPageCustomBox::ClientRect() const
{
    const QRect box = GetBoxRect();
    return StartPageRect(box.left() + 8, TitleBandRect().bottom() + 1 + 8, box.right() + 1 - 8, box.bottom() + 1 - 8);
}

void TStartPageCustomBox::DrawControl(QPainter& painter)
{
    painter.setFont(font());
    painter.fillRect(StartPageRect(0, 0, kStartPageBoxLeft, height()), ParentColour());
    // The box comes first and the band after it, because the band lies across the box's upper
    // part.
    startpage::DrawBox(painter, GetBoxRect(), BackgroundColor(), AdjustColor(BackgroundColor(), -20));
    const QColor theme = ::ThemeColor(m_theme);
    const QRect band = TitleBandRect();
    startpage::DrawBox(painter, band, theme, AdjustColor(theme, -20));
    if (!m_icon.isNull()) {
        // A cell of 24 by 24 pixels in which the icon is centred. A 16 pixel icon is moved in by
        // (24 - 16) / 2 = 4. A larger icon is not scaled and runs over the cell evenly.
        const QRect cell = StartPageRect(band.left() + 4, band.top() + 4, band.left() + 28, band.bottom() + 1 - 4);
        painter.drawPixmap(cell.left() + (cell.width() - m_icon.width()) / 2,
                           cell.top() + (cell.height() - m_icon.height()) / 2, m_icon);
    }
    QRect text = TitleTextRect();
    painter.setFont(startpage::SizedFont(font(), 12));
    painter.setPen(Qt::white);
    const QString caption = StartPageElided(painter.fontMetrics(), m_caption, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
    if (!m_notice.isEmpty()) {
        // The notice takes what the caption leaves over, after a gap of 4 + 4 pixels, and sits one
        // pixel lower. The caption is elided first, so it has priority and the notice shrinks.
        text.setLeft(text.left() + painter.fontMetrics().horizontalAdvance(caption) + 4);
        text.adjust(4, 1, -4, 1);
        painter.setFont(startpage::SizedFont(font(), 8));
        painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         StartPageElided(painter.fontMetrics(), m_notice, text.width()));
    }
    // DrawContent starts with the widget's font, not the small one used for the title.
    painter.setFont(font());
    DrawContent(painter);
}

void TStartPageCustomBox::DrawContent(QPainter&) {}

// ---- TStartPageGroupBox ----

TStartPageGroupBox::TStartPageGroupBox(QWidget* parent) : TStartPageCustomBox(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unseen.
    setMouseTracking(true);
    m_timer.setInterval(kStartPageFirstRepeat);
    connect(&m_timer, &QTimer::timeout, this, [this] { RepeatTick(); });
}

void TStartPageGroupBox::SetTabs(const QStringList& tabs)
{
    m_tabs = tabs;
    // Keeps the scroll position on an existing tab: scrolled to tab 7 and then given three tabs,
    // it becomes 2. An empty list gives 0.
    m_firstTab = std::clamp(m_firstTab, 0, std::max<int>(0, int(m_tabs.size()) - 1));
    Changed();
}

void TStartPageGroupBox::SetTabIndex(int index)
{
    if (index != m_tabIndex) {
        m_tabIndex = index;
        // The index is stored before the callback, so a handler reads the new tab. Setting the
        // same index again, or a negative one, calls nothing.
        if (index >= 0 && OnTabChange)
            OnTabChange(this, index);
    }
    update();
}

bool TStartPageGroupBox::HasButton(TStartPageButtonType button) const
{
    return m_buttons.contains(button);
}

void TStartPageGroupBox::SetButtons(const QList<TStartPageButtonType>& buttons)
{
    m_buttons = buttons;
    update();
}

void TStartPageGroupBox::SetInnerBorder(bool value)
{
    m_innerBorder = value;
    update();
}

QRect TStartPageGroupBox::GetBoxRect() const
{
    QRect box = TStartPageCustomBox::GetBoxRect();
    // The tab strip comes off the bottom. At height 300 the box then ends at row 275 and the strip
    // begins at 276.
    if (ShowsTabs())
        box.setBottom(box.bottom() - kStartPageTabStrip);
    return box;
}

// Measured in the same 8 point font that DrawTabs uses; if the two differed, captions would no
// longer fit. The 12 extra pixels cover the text's margin of 4 on each side and 4 to spare. The
// index must be valid.
int TStartPageGroupBox::TabWidth(int index) const
{
    return QFontMetrics(startpage::SizedFont(font(), 8)).horizontalAdvance(m_tabs.at(index)) + 12;
}

void TStartPageGroupBox::Changed()
{
    int total = 0;
    for (int i = 0; i < m_tabs.size(); ++i)
        total += TabWidth(i);
    // The overflow is the width the tabs lack: 420 pixels of tabs over a box of 368 give 52. Above
    // 0 it turns on the scroll arrows, and all mouse handling of the arrows depends on it.
    m_overflow = ShowsTabs() ? std::max(0, total - GetBoxRect().width()) : 0;
    // Child controls fill the client rectangle.
    const QRect client = ClientRect();
    // QRect's right and bottom are the last pixels inside, hence the extra 1. A client rectangle
    // ending at 391 in a width of 400 gives a margin of 8.
    setContentsMargins(client.left(), client.top(), width() - client.right() - 1, height() - client.bottom() - 1);
    update();
}

void TStartPageGroupBox::resizeEvent(QResizeEvent* event)
{
    TStartPageCustomBox::resizeEvent(event);
    Changed();
}

QRect TStartPageGroupBox::LeftArrowRect() const
{
    return StartPageRect(kStartPageBoxLeft, height() - 25, 55, height() - 2);
}

QRect TStartPageGroupBox::RightArrowRect() const
{
    return StartPageRect(width() - 23, height() - 25, width(), height() - 2);
}

// Tabs scrolled off to the left, and indexes past the end, give an empty rectangle. The right side
// is not clipped here; TabAt and DrawTabs do that themselves. With widths of 60 and 50, no
// overflow and no scrolling, tab 1 covers x 92 to 141.
QRect TStartPageGroupBox::TabRect(int index) const
{
    if (!ShowsTabs() || index < m_firstTab || index >= m_tabs.size())
        return QRect();
    // With arrows shown, the first tab starts on the left arrow's last pixel column, so their
    // borders coincide.
    int left = m_overflow > 0 ? LeftArrowRect().right() + 1 - 1 : kStartPageBoxLeft;
    for (int i = m_firstTab; i < index; ++i)
        left += TabWidth(i);
    return StartPageRect(left, height() - kStartPageTabStrip, left + TabWidth(index), height());
}

// Both buttons stand in the free space right of the band, 8 pixels away from it. The close button
// lines up with the band's top, the other kind with its bottom, leaving 2 pixels between them.
QRect TStartPageGroupBox::ButtonRect(TStartPageButtonType button) const
{
    const QRect band = TitleBandRect();
    const int left = band.right() + 1 + 8;
    if (button == TStartPageButtonType::spbClose)
        return StartPageRect(left, band.top(), left + 16, band.top() + 15);
    return StartPageRect(left, band.bottom() + 1 - 15, left + 16, band.bottom() + 1);
}

int TStartPageGroupBox::TabAt(const QPoint& point) const
{
    for (int i = m_firstTab; i < m_tabs.size(); ++i) {
        QRect tab = TabRect(i);
        // The part of a tab beneath the right arrow must not react as that tab.
        if (m_overflow > 0)
            tab.setRight(std::min(tab.right(), RightArrowRect().left() - 1));
        if (tab.contains(point))
            return i;
    }
    return -1;
}

void TStartPageGroupBox::ScrollTabs(int direction)
{
    if (direction < 0) {
        m_firstTab = std::max(0, m_firstTab - 1);
    } else if (!m_tabs.isEmpty()) {
        // Moves on by one tab only while the last tab still ends beyond the visible area. In a
        // width of 400 with arrows that limit is 377.
        const int limit = m_overflow > 0 ? RightArrowRect().left() : width();
        if (TabRect(int(m_tabs.size()) - 1).right() + 1 > limit)
            ++m_firstTab;
    }
    update();
}

// A press shows only while the mouse is over the element; dragged away, it looks idle.
QColor TStartPageGroupBox::StateBrush(bool hover, bool pressed) const
{
    if (hover && pressed)
        return AdjustColor(HighlightColor(), -5);
    return hover ? HighlightColor() : BackgroundColor();
}

void TStartPageGroupBox::DrawControl(QPainter& painter)
{
    TStartPageCustomBox::DrawControl(painter);
    for (TStartPageButtonType button : m_buttons)
        DrawCaptionButton(painter, button);
    if (m_innerBorder) {
        painter.setPen(AdjustColor(BackgroundColor(), -20));
        painter.setBrush(Qt::NoBrush);
        // drawRect's outline reaches one pixel past the given size, so this frame lies just
        // outside the client rectangle on all four sides and child controls do not cover it.
        painter.drawRect(ClientRect().adjusted(-1, -1, 0, 0));
    }
    if (ShowsTabs())
        DrawTabs(painter);
}

void TStartPageGroupBox::DrawTabs(QPainter& painter)
{
    painter.fillRect(StartPageRect(kStartPageBoxLeft, height() - kStartPageTabStrip, width(), height()), Qt::white);
    painter.setFont(startpage::SizedFont(font(), 8));
    const QColor pen = AdjustColor(BackgroundColor(), -20);
    const int clip = m_overflow > 0 ? RightArrowRect().left() : width();
    for (int i = m_firstTab; i < m_tabs.size(); ++i) {
        QRect tab = TabRect(i);
        if (tab.left() >= clip)
            break;
        // The last visible tab may be cut by the right arrow. Trimming it here also makes its
        // caption elide to the part that shows.
        tab.setRight(std::min(tab.right(), clip - 1));
        const bool active = i == m_tabIndex;
        // The active tab grows one pixel up into the box's bottom row and so looks joined to it;
        // the others end 2 pixels higher at the bottom. The top edge stays open, except under the
        // mouse on the active tab.
        if (active)
            tab.setTop(tab.top() - 1);
        else
            tab.setBottom(tab.bottom() - 2);
        const bool hover = i == m_hoverTab;
        painter.fillRect(tab, StateBrush(hover, hover && i == m_pressedTab));
        painter.setPen(pen);
        painter.drawLine(tab.topLeft(), tab.bottomLeft());
        painter.drawLine(tab.bottomLeft(), tab.bottomRight());
        painter.drawLine(tab.topRight(), tab.bottomRight());
        if (active && hover) {
            painter.setPen(AdjustColor(HighlightColor(), -20));
            painter.drawLine(tab.topLeft(), tab.topRight());
        }
        painter.setPen(Qt::black);
        const QRect text = tab.adjusted(4, 2, -4, -2);
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                         StartPageElided(painter.fontMetrics(), m_tabs.at(i), text.width()));
    }
    // Drawn last, so the arrows lie over the tab edge that shares a column with the left one.
    if (m_overflow > 0) {
        DrawArrow(painter, LeftArrowRect(), m_left, true);
        DrawArrow(painter, RightArrowRect(), m_right, false);
    }
}

void TStartPageGroupBox::DrawArrow(QPainter& painter, const QRect& rect, const TFlags& flags, bool left)
{
    const QColor pen = AdjustColor(BackgroundColor(), -20);
    startpage::DrawBox(painter, rect, StateBrush(flags.Hover, flags.Pressed), pen);
    startpage::DrawTriangle(painter, rect, 8, left ? Qt::LeftArrow : Qt::RightArrow, pen.darker(200));
}

void TStartPageGroupBox::DrawCaptionButton(QPainter& painter, TStartPageButtonType button)
{
    const TFlags& flags = m_buttonFlags[int(button)];
    const QRect rect = ButtonRect(button);
    const QColor theme = ::ThemeColor(ThemeColor());
    QColor glyph = theme;
    // Idle, the sign has the theme colour on the box background. Under the mouse this is reversed
    // to white on the theme colour, and a press darkens it.
    if (flags.Hover) {
        const QColor brush = flags.Pressed ? AdjustColor(theme, -20) : theme;
        startpage::DrawBox(painter, rect, brush, AdjustColor(brush, -20));
        glyph = Qt::white;
    } else {
        painter.fillRect(rect, BackgroundColor());
    }
    const QRect area = rect.adjusted(4, 4, -4, -4);
    painter.save();
    if (button == TStartPageButtonType::spbClose) {
        painter.setPen(QPen(glyph, 2));
        painter.drawLine(area.topLeft(), area.bottomRight());
        painter.drawLine(area.topRight(), area.bottomLeft());
    } else {
        painter.setPen(glyph);
        painter.setBrush(Qt::NoBrush);
        // The sign is a small window: an outline whose top edge is doubled by the next line. The
        // size is reduced by 1 because drawRect's outline extends past it.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.drawLine(area.left(), area.top() + 1, area.right() - 1, area.top() + 1);
    }
    painter.restore();
}

void TStartPageGroupBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The arrows are tested first because tabs reach beneath them. A press scrolls at once and
    // starts the repeat timer, and clearing m_pressedTab keeps the release from selecting a tab.
    if (m_overflow > 0 && LeftArrowRect().contains(point)) {
        m_left.Pressed = true;
        m_pressedTab = -1;
        ScrollTabs(-1);
        m_timer.start();
    } else if (m_overflow > 0 && RightArrowRect().contains(point)) {
        m_right.Pressed = true;
        m_pressedTab = -1;
        ScrollTabs(1);
        m_timer.start();
    } else {
        m_left.Pressed = m_right.Pressed = false;
        for (TStartPageButtonType button : m_buttons)
            m_buttonFlags[int(button)].Pressed = ButtonRect(button).contains(point);
        // Only remembered here; the tab is selected on release.
        m_pressedTab = TabAt(point);
    }
    update();
}

void TStartPageGroupBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_left.Hover = m_overflow > 0 && LeftArrowRect().contains(point);
    m_right.Hover = m_overflow > 0 && RightArrowRect().contains(point);
    for (TStartPageButtonType button : m_buttons)
        m_buttonFlags[int(button)].Hover = ButtonRect(button).contains(point);
    // Over an arrow no tab counts as hovered, so the two are not highlighted together.
    m_hoverTab = m_left.Hover || m_right.Hover ? -1 : TabAt(point);
    update();
}

void TStartPageGroupBox::mouseReleaseEvent(QMouseEvent*)
{
    for (TStartPageButtonType button : m_buttons) {
        if (m_buttonFlags[int(button)].Pressed && OnButtonClick)
            OnButtonClick(this, button);
    }
    // A tab is chosen only when the mouse was last seen over the tab it pressed, so dragging off
    // it cancels the click.
    if (m_pressedTab >= 0 && m_pressedTab == m_hoverTab)
        SetTabIndex(m_pressedTab);
    for (TFlags& flags : m_buttonFlags)
        flags.Pressed = false;
    m_left.Pressed = m_right.Pressed = false;
    m_pressedTab = -1;
    m_timer.stop();
    // RepeatTick has shortened the interval; without this the next hold would skip its longer
    // first wait.
    m_timer.setInterval(kStartPageFirstRepeat);
    update();
}

void TStartPageGroupBox::RepeatTick()
{
    if (m_left.Pressed && m_left.Hover)
        ScrollTabs(-1);
    else if (m_right.Hover)
        ScrollTabs(1);
    // After the first wait of 500 ms the scrolling repeats every 200 ms.
    m_timer.setInterval(kStartPageNextRepeat);
}

// Only hover state is dropped; pressed state lasts until the button is released.
void TStartPageGroupBox::leaveEvent(QEvent*)
{
    m_left.Hover = m_right.Hover = false;
    for (TFlags& flags : m_buttonFlags)
        flags.Hover = false;
    m_hoverTab = -1;
    update();
}

// ---- TStartPageButton ----

TStartPageButton::TStartPageButton(QWidget* parent) : TStartPageCustomControl(parent)
{
    resize(100, 25);
}

void TStartPageButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

// Only the pointers are kept, so both lists must live as long as the button uses them. Without a
// disabled list, a disabled button shows the normal image.
void TStartPageButton::SetImages(const TStartPageImages* images, const TStartPageImages* disabledImages)
{
    m_images = images;
    m_disabledImages = disabledImages;
    update();
}

void TStartPageButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    update();
}

void TStartPageButton::SetFontColor(const QColor& colour)
{
    m_fontColour = colour;
    update();
}

void TStartPageButton::DrawControl(QPainter& painter)
{
    QColor brush = BackgroundColor();
    QColor pen = BackgroundColor();
    if (m_hover && m_pressed) {
        brush = AdjustColor(HighlightColor(), -5);
        pen = AdjustColor(brush, -15);
    } else if (m_hover) {
        brush = HighlightColor();
        pen = AdjustColor(brush, -10);
    }
    QRect rect = this->rect();
    startpage::DrawBox(painter, rect, brush, pen);
    rect.adjust(4, 4, -4, -4);
    painter.setFont(font());
    painter.setPen(isEnabled() ? m_fontColour : startpage::kGrayText);
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::AlignHCenter;
    if (m_images) {
        // A button with an image list aligns its caption left, even when the index is out of range
        // and no image is drawn.
        flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::AlignLeft;
        const TStartPageImages* list = isEnabled() || !m_disabledImages ? m_images : m_disabledImages;
        if (m_imageIndex >= 0 && m_imageIndex < list->size()) {
            const QPixmap& image = list->at(m_imageIndex);
            painter.drawPixmap(rect.left(), rect.top() + (rect.height() - image.height()) / 2, image);
            // The caption keeps the rest of the width. On a button of 100 by 25 a 16 pixel image
            // stands at x 4 and the text begins at 4 + 16 + 8 = 28.
            rect.setLeft(rect.left() + image.width() + 8);
        }
    }
    painter.drawText(rect, flags, StartPageElided(painter.fontMetrics(), m_caption, rect.width()));
}

void TStartPageButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void TStartPageButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void TStartPageButton::mousePressEvent(QMouseEvent*)
{
    m_pressed = true;
    update();
}

// A click needs both press and release inside the button. The state is reset before OnClick runs,
// so a handler that opens a dialog finds the button released.
void TStartPageButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (click && OnClick)
        OnClick();
}

#include "moc_StartPageControls.cpp"
