/*
 * Divides a widget among child panes and lets the user drag the bars between them; swHorizontal
 * stacks the panes from top to bottom, swVertical sets them side by side. Sizes in a splitter
 * change along one path: the m_paneSize values are set, FitLastPane gives the last pane the rest
 * of the extent, and ArrangePanes turns sizes into geometry. The mouse handlers share m_dragBar,
 * which is -1 when no drag runs, and m_dragPosition; panes are resized at the release. Splitter
 * and panes point at each other, so whichever is destroyed first must undo the link.
 */
#include "System/Base/ui/SplitterWnd.h"

#include "System/Base/DecimalRounding.h"

#include <QBrush>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QRubberBand>
#include <QStyle>
#include <algorithm>

// The drag bar is an overlay over the splitter and its panes, so drawing and erasing it never
// touches the panes' pixels.
class TSplitterDragBand : public QRubberBand
{
public:
    TSplitterDragBand(TSplitterWnd* splitter) : QRubberBand(QRubberBand::Rectangle, splitter), m_splitter(splitter) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor colour = palette().color(QPalette::WindowText);
        // sbSolid fills the bar completely; the other style uses a half-dense pattern that leaves
        // gaps between its dots.
        painter.fillRect(rect(), m_splitter->BarStyle() == sbSolid ? QBrush(colour) : QBrush(colour, Qt::Dense4Pattern));
    }

private:
    TSplitterWnd* m_splitter;
};

namespace {
int SplitterRound(double value) { return int(RoundHalfEven(0, value)); }
} // namespace

TSplitterWnd::TSplitterWnd(QWidget* parent)
    : QFrame(parent)
{
    resize(400, 200);
    setFrameShape(QFrame::NoFrame);
    ApplyCursor();
}

TSplitterWnd::~TSplitterWnd()
{
    // The panes are children and are destroyed after this; they must not call back.
    for (TPane* pane : m_panes) {
        pane->m_splitter = nullptr;
        pane->m_paneIndex = -1;
    }
    m_panes.clear();
}

void TSplitterWnd::SetOrientation(TOrientation value)
{
    if (value == m_orientation)
        return;
    // Extent() depends on m_orientation, so the old value has to be read before the switch. In a
    // splitter of 400 by 200 going from swVertical to swHorizontal, a pane of 100 becomes 100 /
    // 400 * 200 = 50.
    const int oldExtent = Extent();
    m_orientation = value;
    const int newExtent = Extent();
    // From an extent of 0 there is no proportion to keep: the sizes stay as they are.
    if (oldExtent != 0)
        for (TPane* pane : m_panes)
            pane->m_paneSize = SplitterRound(double(pane->m_paneSize) / oldExtent * newExtent);
    ApplyCursor();
    FitLastPane();
    ArrangePanes();
}

void TSplitterWnd::SetThickness(quint8 value)
{
    // A thickness of 0 would leave no gap between the panes to grab, so 1 is the least.
    m_thickness = value == 0 ? 1 : value;
    ArrangePanes();
}

void TSplitterWnd::SetCursorHorz(Qt::CursorShape value)
{
    m_cursorHorz = value;
    ApplyCursor();
}

void TSplitterWnd::SetCursorVert(Qt::CursorShape value)
{
    m_cursorVert = value;
    ApplyCursor();
}

void TSplitterWnd::ApplyCursor() { setCursor(m_orientation == swHorizontal ? m_cursorHorz : m_cursorVert); }

TPane* TSplitterWnd::GetPane(int index) const
{
    return index >= 0 && index < GetPaneCount() ? m_panes[size_t(index)] : nullptr;
}

void TSplitterWnd::AddPane(TPane* pane)
{
    // Null, a pane already here and a pane beyond kMaxPanes are ignored without notice. The former
    // splitter's list is not touched here, so a pane must have left it first, as SetSplitterWnd
    // sees to.
    if (!pane || pane->m_splitter == this || GetPaneCount() >= kMaxPanes)
        return;
    if (pane->parentWidget() != this)
        pane->setParent(this);
    m_panes.push_back(pane);
    // A size set before the pane joined is kept; 0 means none was set and gets a default.
    if (pane->m_paneSize == 0)
        pane->m_paneSize = m_orientation == swHorizontal ? 50 : 75;
    pane->m_splitter = this;
    pane->m_paneIndex = GetPaneCount() - 1;
    // The other panes shrink to make room and the new one keeps its size: with a width of 400 and
    // one pane filling it, a second pane of 75 leaves 325 for the first. A first pane has nobody
    // to share with and gets the whole extent from FitLastPane.
    ResizeProportionally(false);
    // setParent hides a widget, so the pane must be shown again.
    pane->show();
}

void TSplitterWnd::RemovePane(TPane* pane)
{
    // Also reached from the pane's destructor, so the pane is just unlinked, neither hidden nor
    // given a new parent.
    auto it = std::find(m_panes.begin(), m_panes.end(), pane);
    if (it == m_panes.end())
        return;
    m_panes.erase(it);
    pane->m_splitter = nullptr;
    pane->m_paneIndex = -1;
    Renumber();
    // Proportional mode shares the freed room by size, otherwise the last pane takes it. Removing
    // the last of 100, 100 and 200 from an extent of 400 leaves 200 and 200, or else 100 and 300.
    if (m_proportionalResize)
        ResizeProportionally(true);
    else {
        FitLastPane();
        ArrangePanes();
    }
}

void TSplitterWnd::MovePane(TPane* pane, int newIndex)
{
    auto it = std::find(m_panes.begin(), m_panes.end(), pane);
    if (it == m_panes.end())
        return;
    m_panes.erase(it);
    // The range is taken after the erase, so the highest index puts the pane at the end: with
    // three panes, 9 becomes 2. Sizes travel with their panes and their sum stays the same, so no
    // refit is needed.
    newIndex = std::clamp(newIndex, 0, GetPaneCount());
    m_panes.insert(m_panes.begin() + newIndex, pane);
    Renumber();
    ArrangePanes();
}

void TSplitterWnd::Renumber()
{
    for (int i = 0; i < GetPaneCount(); ++i)
        m_panes[size_t(i)]->m_paneIndex = i;
}

int TSplitterWnd::GetMinPaneSize(const TPane* pane) const
{
    if (pane->m_minPaneSize != 0)
        return pane->m_minPaneSize;
    return 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TSplitterWnd::Extent() const { return m_orientation == swHorizontal ? height() : width(); }

// With LowHalf this splits the bar around its position: a thickness of 3 gives 1 before it and 2
// after it.
int TSplitterWnd::HighHalf() const { return SplitterRound(m_thickness / 2.0); }

int TSplitterWnd::BarPosition(int bar) const
{
    // Adds the sizes up to and including pane `bar`, so sizes 100, 50 and 50 put bar 1 at 150. A
    // bar of -1 gives 0, the near edge of the splitter, which mouseMoveEvent uses for the first
    // pane.
    int position = 0;
    for (int i = 0; i <= bar && i < GetPaneCount(); ++i)
        position += m_panes[size_t(i)]->m_paneSize;
    return position;
}

QRect TSplitterWnd::DragRectAt(int position) const
{
    // At position 100 and thickness 3 the rectangle starts at 99 and is 4 pixels long, across the
    // full breadth of the splitter.
    const int from = position - LowHalf();
    const int length = LowHalf() + HighHalf() + 1;
    return m_orientation == swHorizontal ? QRect(0, from, width(), length) : QRect(from, 0, length, height());
}

QRect TSplitterWnd::BarRect(int bar) const { return DragRectAt(BarPosition(bar)); }

int TSplitterWnd::Along(const QPoint& point) const { return m_orientation == swHorizontal ? point.y() : point.x(); }

void TSplitterWnd::FitLastPane()
{
    if (m_panes.empty())
        return;
    int others = 0;
    for (size_t i = 0; i + 1 < m_panes.size(); ++i)
        others += m_panes[i]->m_paneSize;
    // A pane size is never negative, even when the others already fill more than the extent.
    m_panes.back()->m_paneSize = std::max(0, Extent() - others);
}

void TSplitterWnd::SetPaneSizes(const std::vector<int>& sizes)
{
    // Surplus sizes are ignored and panes without a size in the list keep theirs. A size given for
    // the last pane is overwritten by FitLastPane.
    for (size_t i = 0; i < m_panes.size() && i < sizes.size(); ++i)
        m_panes[i]->m_paneSize = std::max(0, sizes[i]);
    FitLastPane();
    ArrangePanes();
}

void TSplitterWnd::ArrangePanes()
{
    if (m_panes.size() == 1) {
        m_panes.front()->setGeometry(rect());
        return;
    }
    const int t = m_thickness;
    int start = 0;
    for (size_t i = 0; i < m_panes.size(); ++i) {
        TPane* pane = m_panes[i];
        // A pane size includes its share of the bars, which is taken off here: LowHalf for the
        // first pane, HighHalf for the last, a full thickness for those between. Sizes 100, 50 and
        // 50 at thickness 3 give lengths 99, 47 and 48 starting at 0, 102 and 152, which end
        // exactly at 200.
        int length = pane->m_paneSize - (i == 0 ? LowHalf() : i + 1 == m_panes.size() ? HighHalf() : t);
        length = std::max(0, length);
        if (m_orientation == swHorizontal)
            pane->setGeometry(0, start, width(), length);
        else
            pane->setGeometry(start, 0, length, height());
        start += length + t;
    }
}

void TSplitterWnd::ResizeProportionally(bool includeLast)
{
    // Without the last pane, its size is taken off the target and the others share what remains.
    const size_t count = includeLast ? m_panes.size() : (m_panes.empty() ? 0 : m_panes.size() - 1);
    double target = Extent();
    if (!includeLast && !m_panes.empty())
        target -= m_panes.back()->m_paneSize;
    int sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += m_panes[i]->m_paneSize;
    // Panes that have no size yet cannot be scaled: they keep it rather than divide by zero.
    if (sum != 0)
        for (size_t i = 0; i < count; ++i)
            m_panes[i]->m_paneSize = SplitterRound(m_panes[i]->m_paneSize * target / sum);
    // Rounding can leave the sum a little off, and the last pane absorbs the difference: three
    // panes of 100 scaled to 400 become 133, 133 and 134.
    FitLastPane();
    ArrangePanes();
}

void TSplitterWnd::SetPaneSizeOf(TPane* pane, int value)
{
    const int index = pane->m_paneIndex;
    if (GetPaneCount() == 1) {
        pane->m_paneSize = Extent();
    } else if (index + 1 < GetPaneCount()) {
        TPane* next = m_panes[size_t(index + 1)];
        const int old = pane->m_paneSize;
        // The pane can grow until its neighbour is down to its minimum plus the bar. With two
        // panes of 100, thickness 3 and minimums of 20 the limit is 177: asking for 190 gives 177
        // and 23, asking for 5 gives 20 and 180.
        const int high = old + next->m_paneSize - m_thickness - GetMinPaneSize(next);
        int size = value;
        if (size > high)
            size = high;
        else if (size < GetMinPaneSize(pane))
            size = GetMinPaneSize(pane);
        next->m_paneSize = old + next->m_paneSize - size;
        pane->m_paneSize = size;
    }
    // For the last pane the requested value has no effect, because its size is what the others
    // leave.
    FitLastPane();
    ArrangePanes();
}

void TSplitterWnd::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Scaling to an extent of 0 would turn the sizes into 0, and their proportions could not be
    // recovered when the splitter grows again.
    if (event->size().width() == 0 || event->size().height() == 0)
        return;
    if (m_proportionalResize)
        ResizeProportionally(true);
    else {
        FitLastPane();
        ArrangePanes();
    }
}

void TSplitterWnd::DrawDragRect(const QRect& rect)
{
    bool ownerDraw = true;
    if (OnDrawDragRect)
        OnDrawDragRect(this, rect, ownerDraw);
    if (!ownerDraw)
        return;
    // The band is created at the first draw and then reused; as a child of the splitter it is
    // deleted with it. Raising it keeps it above panes added since.
    if (!m_dragBand)
        m_dragBand = new TSplitterDragBand(this);
    m_dragBand->setGeometry(rect);
    m_dragBand->raise();
    m_dragBand->show();
}

void TSplitterWnd::EraseDragRect(const QRect& rect)
{
    bool ownerDraw = true;
    if (OnEraseDragRect)
        OnEraseDragRect(this, rect, ownerDraw);
    if (ownerDraw && m_dragBand)
        m_dragBand->hide();
}

void TSplitterWnd::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (!m_allowSizing || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    m_dragBar = -1;
    for (int bar = 0; bar + 1 < GetPaneCount(); ++bar)
        if (BarRect(bar).contains(point))
            m_dragBar = bar; // overlapping bars: the later one wins
    if (m_dragBar < 0)
        return;
    m_dragPosition = Along(point);
    DrawDragRect(DragRectAt(m_dragPosition));
}

void TSplitterWnd::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    if (m_dragBar < 0)
        return;
    const TPane* before = m_panes[size_t(m_dragBar)];
    const TPane* after = m_panes[size_t(m_dragBar + 1)];
    int position = Along(event->position().toPoint());
    // The bar stays between its neighbours, leaving each adjoining pane its minimum. For sizes
    // 100, 50 and 50 with minimums of 20, bar 0 can move from 20 to 130. The upper limit is
    // applied last, so it wins when both cannot hold.
    position = std::max(position, BarPosition(m_dragBar - 1) + GetMinPaneSize(before));
    position = std::min(position, BarPosition(m_dragBar + 1) - GetMinPaneSize(after));
    if (position == m_dragPosition)
        return;
    EraseDragRect(DragRectAt(m_dragPosition));
    DrawDragRect(DragRectAt(position));
    m_dragPosition = position;
}

void TSplitterWnd::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_dragBar < 0)
        return;
    const int bar = m_dragBar;
    // The drag ends before the erase and resize callbacks run, so a handler finds no drag in
    // progress. The release of any button ends it.
    m_dragBar = -1;
    EraseDragRect(DragRectAt(m_dragPosition));
    TPane* pane = m_panes[size_t(bar)];
    // The pane changes by the distance the bar was moved: a pane of 50 whose bar goes from 150 to
    // 170 becomes 70. SetPaneSizeOf applies its own limits to the result.
    pane->SetPaneSize(pane->m_paneSize + m_dragPosition - BarPosition(bar));
    if (OnPaneResize)
        OnPaneResize(this);
}

TPane::TPane(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
}

TPane::~TPane()
{
    // The link is null here if the splitter went first; otherwise the remaining panes close the
    // gap.
    if (m_splitter)
        m_splitter->RemovePane(this);
}

void TPane::SetSplitterWnd(TSplitterWnd* splitter)
{
    if (splitter == m_splitter)
        return;
    if (m_splitter)
        m_splitter->RemovePane(this);
    if (splitter)
        splitter->AddPane(this);
}

void TPane::SetPaneIndex(int index)
{
    if (m_splitter)
        m_splitter->MovePane(this, index);
}

void TPane::SetPaneSize(int value)
{
    if (m_splitter)
        m_splitter->SetPaneSizeOf(this, value);
    else
        m_paneSize = value;
}

void TPane::SetEraseBkgnd(bool value)
{
    m_eraseBkgnd = value;
    viewport()->setAutoFillBackground(value);
    setAutoFillBackground(value);
}

#include "moc_SplitterWnd.cpp"
