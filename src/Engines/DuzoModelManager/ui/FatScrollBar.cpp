/*
 * Implements a scroll bar made of five parts: two arrow buttons, a scroller and the track on both
 * sides of it. BuildGeometry lays out the arrows and BuildTracks the rest from the position;
 * PaintPart draws a part into an off-screen image, and paintEvent copies that image to the screen.
 * Mouse events set a cold, hot or down state for each part, and holding an arrow or a track starts
 * a timer that steps the position. Position changes go through SetPosition, which moves the parts,
 * repaints them and then calls OnChange. The layout is cached for one widget size, so code that
 * reads the parts calls SyncGeometry first.
 */
#include "Engines/DuzoModelManager/ui/FatScrollBar.h"

#include "Engines/DuzoModelManager/ui/VifStylePainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// A rectangle from its left, top, right and bottom, right and bottom not included.
QRect Bounds(int l, int t, int r, int b)
{
    // Edges that cross give a size of 0, not a negative one: Bounds(10, 0, 4, 5) is 0 wide. Such a
    // part holds no point and PaintPart skips it.
    return QRect(l, t, qMax(0, r - l), qMax(0, b - t));
}

// QRect::right() and bottom() give the last pixel inside, one less than the edge needed here.
int RightEdge(const QRect& rect) { return rect.x() + rect.width(); }
int BottomEdge(const QRect& rect) { return rect.y() + rect.height(); }

// round(v / 100 * p), halves to the even neighbour.
int Percent(int v, int p)
{
    // The product is taken in 64 bits so that a large v cannot overflow. Percent(15, 50) is 750,
    // so 7 with a rest of 50, and the odd 7 goes up to 8; Percent(17, 50) is 850, and the even 8
    // stays. The negative branch mirrors this.
    const qint64 n = qint64(v) * p;
    qint64 q = n / 100;
    const qint64 r = n % 100;
    if (r > 50 || (r == 50 && (q & 1)))
        ++q;
    else if (r < -50 || (r == -50 && (q & 1)))
        --q;
    return int(q);
}

int RoundEven(double value)
{
    // In the default rounding mode halves go to the even neighbour, as in Percent: 2.5 gives 2 and
    // 3.5 gives 4.
    return int(std::nearbyint(value));
}

Qt::BrushStyle ToQtBrushStyle(int style)
{
    switch (style) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

void SetStates(TStateStyleProperty& property, TColor cold, TColor hot, TColor down)
{
    property.SetColor(TStateStyleProperty::stCold, cold);
    property.SetColor(TStateStyleProperty::stHot, hot);
    property.SetColor(TStateStyleProperty::stDown, down);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TStateStyleProperty::SetColor(int state, TColor color)
{
    // An unchanged colour returns early, so it causes no repaint.
    if (m_color[std::size_t(state)] == color)
        return;
    m_color[std::size_t(state)] = color;
    Changed();
}

void TStateStyleProperty::SetStyle(int state, int style)
{
    if (m_style[std::size_t(state)] == style)
        return;
    m_style[std::size_t(state)] = style;
    Changed();
}

void TStateStyleProperty::SetPattern(int state, const QImage& pattern)
{
    // copy() makes a deep copy, so later changes to the caller's image do not show here. Images
    // are not compared, so a call notifies even with the same picture.
    m_pattern[std::size_t(state)] = pattern.copy();
    Changed();
}

QBrush TStateStyleProperty::Brush(int state) const
{
    // A pattern image wins over both the colour and the brush style of the state.
    const QImage& pattern = m_pattern[std::size_t(state)];
    if (!pattern.isNull())
        return QBrush(pattern);
    return QBrush(ToQColor(m_color[std::size_t(state)]), ToQtBrushStyle(m_style[std::size_t(state)]));
}

void TStateStyleProperty::Changed()
{
    if (OnChange)
        OnChange();
}

TStyleProperty::TStyleProperty()
{
    // The lambda looks up OnChange when it runs, so a handler set after construction, as the
    // scroll bar does, is still reached. It holds the address of this object, which must therefore
    // stay where it is.
    m_border.OnChange = [this] {
        if (OnChange)
            OnChange();
    };
    m_fill.OnChange = m_border.OnChange;
}

// ---------------------------------------------------------------------------------------------

TFatScrollBar::TFatScrollBar(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves would arrive just while a button is held, and no part could turn hot
    // under a free pointer.
    setMouseTracking(true);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &TFatScrollBar::RepeatStep);
    // The colours are set before the OnChange handlers are attached below, so this setup does not
    // trigger repaints.
    SetStates(m_styleArrow.Border(), clWindowText, clWindow, clWindow);
    SetStates(m_styleArrow.Fill(), clWindowText, clWindow, clWindow);
    for (TStyleProperty* style : {&m_styleArrowButton, &m_styleScroller}) {
        SetStates(style->Border(), clBtnShadow, clBtnShadow, clWindow);
        SetStates(style->Fill(), clBtnFace, clBtnShadow, clWindowText);
    }
    SetStates(m_styleTrack.Border(), clBtnShadow, clBtnShadow, clWindow);
    SetStates(m_styleTrack.Fill(), clWindow, clBtnShadow, clWindowText);
    for (TStyleProperty* style : {&m_styleArrow, &m_styleArrowButton, &m_styleTrack, &m_styleScroller})
        style->OnChange = [this] { PaintAll(); };
    resize(150, m_arrowWidth);
    // Qt may hold back the resize event until the widget is shown, so the layout is built here to
    // be valid at once.
    BuildGeometry();
}

int TFatScrollBar::BarLength() const
{
    return m_kind == sbHorizontal ? width() : height();
}

void TFatScrollBar::SetKind(int kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    BuildGeometry();
    PaintAll();
}

// Values outside 0 to Max are ignored. To go from the range 0..100 to 200..300, set Max first, or
// the new Min is refused.
void TFatScrollBar::SetMin(int value)
{
    if (value == m_min || value < 0 || value > m_max)
        return;
    m_min = value;
    BuildTracks();
    PaintAll();
}

void TFatScrollBar::SetMax(int value)
{
    if (value == m_max || value < 0 || value < m_min)
        return;
    m_max = value;
    // Brings the position inside the new limit before the tracks are built. With position 80, a
    // new Max of 50 moves it to 50, and OnChange is called.
    SetPosition(qMin(m_position, m_max));
    BuildTracks();
    PaintAll();
}

void TFatScrollBar::SetPosition(int value)
{
    if (value == m_position)
        return;
    m_position = qBound(m_min, value, m_max);
    BuildTracks();
    // The arrows do not depend on the position. These three parts fill the space between them, so
    // the old place of the scroller is painted over.
    PaintPart(ptTrackBefore);
    PaintPart(ptScroller);
    PaintPart(ptTrackAfter);
    // Called last, so the listener finds the position and the layout already up to date.
    if (OnChange)
        OnChange();
}

// The small step must stay below the large one, and SetLargeChange refuses values below the small
// one. To raise both, set the large step first.
void TFatScrollBar::SetSmallChange(int value)
{
    if (value == m_smallChange || value <= 0 || value >= m_largeChange)
        return;
    m_smallChange = value;
}

void TFatScrollBar::SetLargeChange(int value)
{
    if (value == m_largeChange || value <= 0 || value < m_smallChange)
        return;
    m_largeChange = value;
}

void TFatScrollBar::SetArrowWidth(int value)
{
    if (value == m_arrowWidth)
        return;
    // At least 2 pixels, and at most half the bar, so that the two arrows do not overlap: a bar of
    // 150 allows 75.
    m_arrowWidth = value <= 1 ? 2 : qMin(value, BarLength() / 2);
    BuildGeometry();
    PaintAll();
}

void TFatScrollBar::SetArrowStretch(int value)
{
    if (value == m_arrowStretch)
        return;
    m_arrowStretch = qBound(1, value, 100);
    BuildGeometry();
    PaintAll();
}

void TFatScrollBar::SetScrollerWidth(int value)
{
    if (value == m_scrollerWidth)
        return;
    // Leaves at least one pixel of track when the bar is long enough: with a bar of 150 and arrows
    // of 17 the limit is 150 - 34 - 1 = 115.
    m_scrollerWidth = value <= 1 ? 2 : qMin(value, BarLength() - 2 * m_arrowWidth - 1);
    BuildTracks();
    PaintAll();
}

void TFatScrollBar::SetScrollInterval(int value)
{
    // The interval is in milliseconds; values outside 1 to 9999 are ignored.
    if (value > 0 && value < 10000)
        m_timer.setInterval(value);
}

void TFatScrollBar::SyncGeometry() const
{
    if (m_builtSize != size())
        BuildGeometry();
}

void TFatScrollBar::BuildGeometry() const
{
    // The size must be recorded before BuildTracks is called below: that method calls
    // SyncGeometry, which would otherwise come back here without end.
    m_builtSize = size();
    const int a = m_arrowWidth, s = m_arrowStretch, w = width(), h = height();
    if (m_kind == sbHorizontal) {
        m_parts[ptFirstArrow] = Bounds(0, 0, a, h);
        m_parts[ptSecondArrow] = Bounds(w - a, 0, w, h);
        // The first point is the tip, the other two are the base. With a = 20, h = 20 and s = 30
        // the tip is (6, 10) and the base runs from (14, 6) to (14, 14), an arrow pointing left.
        m_arrows[0] = QPolygon({QPoint(Percent(a, s), Percent(h, 50)), QPoint(Percent(a, 100 - s), Percent(h, s)),
                                QPoint(Percent(a, 100 - s), Percent(h, 100 - s))});
        m_arrows[1] = QPolygon({QPoint(Percent(a, 100 - s), Percent(h, 50)), QPoint(Percent(a, s), Percent(h, s)),
                                QPoint(Percent(a, s), Percent(h, 100 - s))});
        // The second arrow is computed as if its button began at 0, then moved to the button's
        // real place.
        m_arrows[1].translate(w - a, 0);
    } else {
        m_parts[ptFirstArrow] = Bounds(0, 0, w, a);
        m_parts[ptSecondArrow] = Bounds(0, h - a, w, h);
        m_arrows[0] = QPolygon({QPoint(Percent(w, 50), Percent(a, s)), QPoint(Percent(w, s), Percent(a, 100 - s)),
                                QPoint(Percent(w, 100 - s), Percent(a, 100 - s))});
        m_arrows[1] = QPolygon({QPoint(Percent(w, 50), Percent(a, 100 - s)), QPoint(Percent(w, s), Percent(a, s)),
                                QPoint(Percent(w, 100 - s), Percent(a, s))});
        m_arrows[1].translate(0, h - a);
    }
    BuildTracks();
}

void TFatScrollBar::BuildTracks() const
{
    SyncGeometry();
    // Min does not enter the proportion.
    const double p = m_max == 0 ? 0.0 : double(m_position) / m_max * 100.0;
    // A Max of 0 has been given the proportion 0 above, which avoids a division by zero and puts
    // the scroller at the start.
    const QRect& first = m_parts[ptFirstArrow];
    const QRect& second = m_parts[ptSecondArrow];
    if (m_kind == sbHorizontal) {
        // The free way is the gap between the arrows less the scroller. With a width of 150,
        // arrows of 17 and a scroller of 20 it is 133 - 17 - 20 = 96, so position 25 of 100 gives
        // 24 + 17 = 41.
        const int left = RoundEven((second.x() - RightEdge(first) - m_scrollerWidth) * p / 100.0) + RightEdge(first);
        m_parts[ptScroller] = QRect(left, 0, m_scrollerWidth, height());
        m_parts[ptTrackBefore] = Bounds(RightEdge(first), 0, left, height());
        m_parts[ptTrackAfter] = Bounds(left + m_scrollerWidth, 0, second.x(), height());
    } else {
        const int top = RoundEven((second.y() - BottomEdge(first) - m_scrollerWidth) * p / 100.0) + BottomEdge(first);
        m_parts[ptScroller] = QRect(0, top, width(), m_scrollerWidth);
        m_parts[ptTrackBefore] = Bounds(0, BottomEdge(first), width(), top);
        m_parts[ptTrackAfter] = Bounds(0, top + m_scrollerWidth, width(), second.y());
    }
}

// Gives the style of the part's face; the triangle on an arrow button is drawn with m_styleArrow
// instead.
const TStyleProperty& TFatScrollBar::PartStyle(int part) const
{
    if (part == ptFirstArrow || part == ptSecondArrow)
        return m_styleArrowButton;
    if (part == ptTrackBefore || part == ptTrackAfter)
        return m_styleTrack;
    return m_styleScroller;
}

void TFatScrollBar::PaintPart(int part)
{
    SyncGeometry();
    // Until the image fits the widget there is nothing to draw on; resizeEvent or paintEvent makes
    // a new one and then paints the five parts.
    if (m_bitmap.size() != size() || m_bitmap.isNull())
        return;
    const QRect rect = m_parts[std::size_t(part)];
    if (rect.isEmpty())
        return;
    const int state = m_states[std::size_t(part)];
    const TStyleProperty& style = PartStyle(part);
    QPainter painter(&m_bitmap);
    painter.fillRect(rect, style.Fill().Brush(state));
    // A one-pixel frame in the border brush.
    const QBrush border = style.Border().Brush(state);
    // Filled strips are used in place of a pen, so that a pattern image in the border style shows
    // as well.
    painter.fillRect(QRect(rect.x(), rect.y(), rect.width(), 1), border);
    painter.fillRect(QRect(rect.x(), BottomEdge(rect) - 1, rect.width(), 1), border);
    painter.fillRect(QRect(rect.x(), rect.y(), 1, rect.height()), border);
    painter.fillRect(QRect(RightEdge(rect) - 1, rect.y(), 1, rect.height()), border);
    if (part == ptFirstArrow || part == ptSecondArrow) {
        painter.setBrush(m_styleArrow.Fill().Brush(state));
        painter.setPen(QPen(ToQColor(m_styleArrow.Border().Color(state)), 0));
        // The part number is also the index into m_arrows, so the two arrow parts must keep the
        // values 0 and 1.
        painter.drawPolygon(m_arrows[std::size_t(part)]);
    }
    painter.end();
    update(rect);
}

void TFatScrollBar::PaintAll()
{
    // Like the other loops over the parts, this needs the part numbers to run without a gap from
    // ptFirstArrow to ptScroller.
    for (int part = ptFirstArrow; part <= ptScroller; ++part)
        PaintPart(part);
}

void TFatScrollBar::paintEvent(QPaintEvent*)
{
    if (m_bitmap.size() != size()) {
        m_bitmap = QImage(size(), QImage::Format_RGB32);
        m_bitmap.fill(Qt::white);
        PaintAll();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}

void TFatScrollBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bitmap = QImage(size(), QImage::Format_RGB32);
    m_bitmap.fill(Qt::white);
    BuildGeometry();
    PaintAll();
}

void TFatScrollBar::SetPartState(int part, int state)
{
    // Mouse moves set the states again and again; this test keeps them from repainting when
    // nothing changed.
    if (m_states[std::size_t(part)] == state)
        return;
    m_states[std::size_t(part)] = state;
    PaintPart(part);
}

void TFatScrollBar::StartPart(int part, QPoint point)
{
    if (part == ptScroller) {
        m_dragging = true;
        // Keeps where inside the scroller it was taken, so that it does not jump to the pointer
        // when the drag begins.
        m_grab = point - m_parts[ptScroller].topLeft();
        return;
    }
    m_timerPart = part;
    // Already running: the held part keeps its rhythm.
    if (!m_timer.isActive())
        m_timer.start();
}

void TFatScrollBar::mousePressEvent(QMouseEvent* event)
{
    SyncGeometry();
    m_lastButtons = event->buttons();
    m_lastPoint = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
    const bool left = event->buttons() & Qt::LeftButton;
    for (int part = ptFirstArrow; part <= ptScroller; ++part) {
        if (m_parts[std::size_t(part)].contains(m_lastPoint)) {
            if (left) {
                // Set before StartPart, because RepeatStep stops the timer when the timed part is
                // not the pressed one.
                m_pressed = part;
                StartPart(part, m_lastPoint);
            }
            SetPartState(part, left ? TStateStyleProperty::stDown : TStateStyleProperty::stHot);
        } else if (m_states[std::size_t(part)] != TStateStyleProperty::stCold) {
            SetPartState(part, TStateStyleProperty::stCold);
        }
    }
}

void TFatScrollBar::HandleMove(Qt::MouseButtons buttons, QPoint point)
{
    SyncGeometry();
    m_lastButtons = buttons;
    m_lastPoint = point;
    const bool left = buttons & Qt::LeftButton;
    // A drag skips the hit test below, so the scroller keeps following a pointer that strays off
    // the bar.
    if (left && m_pressed == ptScroller) {
        DragTo(point);
        return;
    }
    for (int part = ptFirstArrow; part <= ptScroller; ++part) {
        if (!m_parts[std::size_t(part)].contains(point)) {
            SetPartState(part, TStateStyleProperty::stCold);
        } else if (left && part == m_pressed) {
            // The pointer is on the held part, perhaps back after leaving it, so the timer is
            // started again if it had stopped. Other parts under a held button just turn hot.
            StartPart(part, point);
            SetPartState(part, TStateStyleProperty::stDown);
        } else {
            SetPartState(part, TStateStyleProperty::stHot);
        }
    }
}

void TFatScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    HandleMove(event->buttons(), event->position().toPoint());
}

void TFatScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    SyncGeometry();
    m_lastButtons = event->buttons();
    m_lastPoint = event->position().toPoint();
    // Stops the stepping wherever the pointer is, even off the parts.
    if (event->button() == Qt::LeftButton)
        m_timer.stop();
    for (int part = ptFirstArrow; part <= ptScroller; ++part) {
        if (!m_parts[std::size_t(part)].contains(m_lastPoint)) {
            SetPartState(part, TStateStyleProperty::stCold);
            continue;
        }
        if (part == m_pressed) {
            m_dragging = false;
            m_timer.stop();
            m_pressed = ptNone;
        }
        SetPartState(part, TStateStyleProperty::stHot);
    }
}

void TFatScrollBar::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (OnMouseIn)
        OnMouseIn();
}

void TFatScrollBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // No part contains the point (-1, -1), so the five parts turn cold, unless the scroller is
    // being dragged.
    HandleMove(Qt::NoButton, QPoint(-1, -1));
    if (OnMouseOut)
        OnMouseOut();
}

void TFatScrollBar::RepeatStep()
{
    SyncGeometry();
    // Checked on each tick against the present layout. Paging moves the scroller towards the
    // pointer, and once the held track no longer reaches the pointer, the stepping ends there.
    if (m_timerPart != m_pressed || m_timerPart == ptNone ||
        !m_parts[std::size_t(m_timerPart)].contains(m_lastPoint)) {
        // The mouse left the held part: the states follow it again until it comes back.
        m_timer.stop();
        HandleMove(m_lastButtons, m_lastPoint);
        return;
    }
    switch (m_timerPart) {
    // The limit cuts the last step short: from position 3 with a small step of 5 and Min 0 the
    // result is 0. The arrows use the small step, the tracks the large one.
    case ptFirstArrow: SetPosition(qMax(m_min, m_position - m_smallChange)); break;
    case ptSecondArrow: SetPosition(qMin(m_max, m_position + m_smallChange)); break;
    case ptTrackBefore: SetPosition(qMax(m_min, m_position - m_largeChange)); break;
    case ptTrackAfter: SetPosition(qMin(m_max, m_position + m_largeChange)); break;
    default: break;
    }
}

// The reverse of BuildTracks. With a width of 150, arrows of 17 and a scroller of 20 the span is
// 96; a pointer at 46 that took the scroller 5 pixels in gives 46 - 17 - 5 = 24, which is 25
// percent, or position 25 when Max is 100.
void TFatScrollBar::DragTo(QPoint point)
{
    SyncGeometry();
    const int a = m_arrowWidth;
    const bool horizontal = m_kind == sbHorizontal;
    const int span = (horizontal ? width() : height()) - 2 * a - m_scrollerWidth;
    // With no free way there is nothing to drag along, and the division below would fail at 0.
    if (span <= 0)
        return;
    const int offset = horizontal ? point.x() - a - m_grab.x() : point.y() - a - m_grab.y();
    const double p = double(offset) / span * 100.0;
    // A pointer beyond the ends gives a value out of range, which SetPosition brings back between
    // Min and Max.
    SetPosition(RoundEven(m_max * p / 100.0));
}

#include "moc_FatScrollBar.cpp"
