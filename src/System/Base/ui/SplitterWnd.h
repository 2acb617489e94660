#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <functional>
#include <vector>

class TPane;
class TSplitterDragBand;

enum TOrientation { swHorizontal, swVertical };
enum TBarStyle { sbCheckered, sbSolid };

class TSplitterWnd;
// Called before the drag bar is drawn or erased; ownerDraw arrives true, and when it is still
// true afterwards the splitter draws (or removes) the bar itself.
using TDrawDragRectEvent = std::function<void(TSplitterWnd* sender, const QRect& drawRect, bool& ownerDraw)>;

// A panel divided into panes along one direction, with a bar between neighbours that the user
// drags to move space from one pane to the next. Pane sizes are kept; the pane windows' places
// are always derived from them, and the sizes always add up to the splitter's extent.
class TSplitterWnd : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxPanes = 255;

    explicit TSplitterWnd(QWidget* parent = nullptr);
    ~TSplitterWnd() override;

    TOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TOrientation value);
    quint8 Thickness() const { return m_thickness; }
    void SetThickness(quint8 value);
    Qt::CursorShape CursorHorz() const { return m_cursorHorz; }
    void SetCursorHorz(Qt::CursorShape value);
    Qt::CursorShape CursorVert() const { return m_cursorVert; }
    void SetCursorVert(Qt::CursorShape value);
    bool ProportionalResize() const { return m_proportionalResize; }
    void SetProportionalResize(bool value) { m_proportionalResize = value; }
    TBarStyle BarStyle() const { return m_barStyle; }
    void SetBarStyle(TBarStyle value) { m_barStyle = value; }
    bool AllowSizing() const { return m_allowSizing; }
    void SetAllowSizing(bool value) { m_allowSizing = value; }

    TDrawDragRectEvent OnDrawDragRect;
    TDrawDragRectEvent OnEraseDragRect;
    std::function<void(TSplitterWnd* sender)> OnPaneResize;

    TPane* GetPane(int index) const;
    int GetPaneCount() const { return int(m_panes.size()); }

    void AddPane(TPane* pane);
    void RemovePane(TPane* pane);
    void MovePane(TPane* pane, int newIndex);

    // MinPaneSize when set, else twice the scroll-bar extent across the splitter's direction.
    int GetMinPaneSize(const TPane* pane) const;
    // Height for swHorizontal, width for swVertical.
    int Extent() const;
    // The rectangle of the bar after pane `bar`.
    QRect BarRect(int bar) const;

    void FitLastPane();
    void ArrangePanes();
    // Gives the panes these sizes at once, in order (none below 0), the last one the rest of the
    // extent: setting them one by one moves room only between neighbours.
    void SetPaneSizes(const std::vector<int>& sizes);
    // Scales the panes (all, or all but the last) into the extent (less the last pane's size).
    void ResizeProportionally(bool includeLast);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TPane;
    void SetPaneSizeOf(TPane* pane, int value);
    void Renumber();
    int LowHalf() const { return m_thickness / 2; }
    int HighHalf() const;
    int BarPosition(int bar) const;
    int Along(const QPoint& point) const;
    QRect DragRectAt(int position) const;
    void DrawDragRect(const QRect& rect);
    void EraseDragRect(const QRect& rect);
    void ApplyCursor();

    TOrientation m_orientation = swVertical;
    quint8 m_thickness = 3;
    Qt::CursorShape m_cursorHorz = Qt::SplitVCursor;
    Qt::CursorShape m_cursorVert = Qt::SplitHCursor;
    bool m_proportionalResize = true;
    TBarStyle m_barStyle = sbCheckered;
    bool m_allowSizing = true;
    std::vector<TPane*> m_panes;
    int m_dragBar = -1;
    int m_dragPosition = 0;
    TSplitterDragBand* m_dragBand = nullptr;
};

// One pane of a splitter: a scroll box whose place the splitter decides.
class TPane : public QScrollArea
{
    Q_OBJECT
public:
    explicit TPane(QWidget* parent = nullptr);
    ~TPane() override;

    TSplitterWnd* SplitterWnd() const { return m_splitter; }
    // Leaves the old splitter and is appended to the new one, which becomes its parent.
    void SetSplitterWnd(TSplitterWnd* splitter);
    int PaneIndex() const { return m_paneIndex; }
    void SetPaneIndex(int index);
    int PaneSize() const { return m_paneSize; }
    void SetPaneSize(int value);
    int MinPaneSize() const { return m_minPaneSize; }
    void SetMinPaneSize(quint16 value) { m_minPaneSize = value; }
    bool EraseBkgnd() const { return m_eraseBkgnd; }
    void SetEraseBkgnd(bool value);

private:
    friend class TSplitterWnd;
    TSplitterWnd* m_splitter = nullptr;
    int m_paneIndex = -1;
    int m_paneSize = 0;
    int m_minPaneSize = 0;
    bool m_eraseBkgnd = true;
};
