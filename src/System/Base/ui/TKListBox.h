#pragma once

#include <QListView>
#include <QStyle>
#include <functional>

class QAbstractItemModel;
class QStringListModel;
class TCountOnlyModel;

enum TRowZone { rzTop, rzMiddle, rzBottom };
// A set of row zones, one bit per zone.
using TRowZones = quint8;
constexpr TRowZones RowZoneBit(TRowZone zone) { return TRowZones(1u << zone); }

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// A list box whose drag-and-drop events know which part of a row (top edge, middle, bottom edge)
// the mouse is over. Without strings it is virtual: it holds only a count and the owner draws
// the rows.
class TTKListBox : public QListView
{
    Q_OBJECT
public:
    using TExDragOverEvent = std::function<void(TTKListBox* sender, QObject* source, int x, int y, TDragState state,
                                                TRowZones& acceptedZones)>;
    using TExDragDropEvent = std::function<void(TTKListBox* sender, QObject* source, int x, int y, TRowZone zone)>;
    // Draws row `index`; the state carries the focus flag on every row while the list has the
    // focus, and no focus rectangle is drawn for the current row.
    using TDrawItemEvent = std::function<void(TTKListBox* sender, QPainter* painter, int index, const QRect& rect,
                                              QStyle::State state)>;

    explicit TTKListBox(QWidget* parent = nullptr);
    ~TTKListBox() override;

    TExDragOverEvent OnDragOver;
    TExDragDropEvent OnDragDrop;
    TDrawItemEvent OnDrawItem;

    bool ShowScrollbars() const { return m_showScrollbars; }
    void SetShowScrollbars(bool value);
    bool HandleStrings() const { return m_handleStrings; }
    // Switching recreates the list: the rows are gone afterwards.
    void SetHandleStrings(bool value);

    QStringListModel* Strings() const { return m_strings; }
    int GetCount() const;
    // Virtual: the count. With strings: empty strings appended or the last ones deleted.
    void SetCount(int count);

    // The zone of a row a y position lies in, among the accepted ones.
    static TRowZone RowZoneAt(int y, const QRect& row, TRowZones accepted);
    int MarkedRow() const { return m_markedRow; }
    TRowZone MarkedZone() const { return m_markedZone; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TRowZones AskAcceptedZones(QObject* source, const QPoint& point, TDragState state);
    void SetMarker(int row, TRowZone zone);

    QStringListModel* m_strings;
    TCountOnlyModel* m_countModel;
    bool m_showScrollbars = true;
    bool m_handleStrings = true;
    int m_markedRow = -1;
    TRowZone m_markedZone = rzMiddle;
};
