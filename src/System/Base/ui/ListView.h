#pragma once

#include "System/Base/ui/FilterItems.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class TListView;

// The column header of TListView: every section is drawn by the list view, and a press on a
// section's filter button opens its filter list instead of clicking the section.
class TListViewHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit TListViewHeader(TListView* listView);

    int HotColumn() const { return m_hotColumn; }
    bool HotOnButton() const { return m_hotOnButton; }
    int PressedButton() const { return m_pressedButton; }
    int PressedSection() const { return m_pressedSection; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TListView* m_listView;
    int m_hotColumn = -1;
    bool m_hotOnButton = false;
    int m_pressedButton = -1;
    int m_pressedSection = -1;
};

// A report-style list with column filters chosen from a header button, sorting by a header click
// (dates and numbers in their true order), its own header drawing and moving items by dragging.
// The owner filters the rows itself when told a filter changed.
class TListView : public QTreeWidget
{
    Q_OBJECT
public:
    enum TGlyph { glSortAscending, glSortDescending, glFilter, glFilterActive };

    explicit TListView(QWidget* parent = nullptr);
    ~TListView() override;

    QTreeWidgetItem* GetTopItem() const;
    TListViewHeader* Header() const { return m_header; }

    bool GetFilterButton(int column) const;
    void SetFilterButton(int column, bool on);
    // The column's choices, created on first use.
    TFilterItems& GetFilterItems(int column);
    void SetFilterItems(int column, const TFilterItems& items);
    QString GetFilter(int column) const;
    // Stores the value and tells the owner, also when it did not change.
    void SetFilter(int column, const QString& value);

    int SortColumn() const { return m_sortColumn; }
    // 0 none, 1 ascending, 2 descending.
    int SortDirection() const { return m_sortDirection; }
    void SetSort(int column, int direction);
    void SortNow();
    bool AutoSort() const { return m_autoSort; }
    void SetAutoSort(bool value) { m_autoSort = value; }
    bool AllowItemMove() const { return m_allowItemMove; }
    void SetAllowItemMove(bool value);
    // The column takes the client width the other columns leave.
    void FitColumn(int column);
    // Filter buttons, filters, filter choices and sorting of another list view.
    void AssignFrom(const TListView& other);

    // Ascending order of two items by the sort column: the OnCompare handler when set, else the
    // texts as date-times, as numbers or as text.
    int CompareItems(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column) const;
    static int CompareColumnTexts(const QString& a, const QString& b);

    // The filter button of a column in header coordinates; empty when the column has none.
    QRect FilterButtonRect(int column) const;
    void OpenFilterList(int column);
    void AcceptFilterItem();
    void CloseFilterList();
    bool FilterListOpen() const { return m_filterListOpen; }
    int FilterListColumn() const { return m_filterColumn; }
    TFilterListBox* FilterListBox() const { return m_filterList; }

    virtual void DrawColumnHeader(QPainter* painter, const QRect& rect, int column, bool pressed);

    std::function<void(TListView* sender, int column, TFilterItems& items)> OnFilterDropDown;
    std::function<void(TListView* sender, int column)> OnFilterChange;
    std::function<void(TListView* sender, QPainter* canvas, bool& defaultDrawing, int stage, bool pressed,
                       const QRect& rect, int column)>
        OnDrawColumnHeader;
    std::function<void(TListView* sender, int fromIndex, int toIndex)> OnMoveItem;
    std::function<void(TListView* sender, int column, bool& sortNow, bool& allow, int direction)> OnSortChanging;
    std::function<int(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column)> OnCompare;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;

private:
    void HeaderClicked(int column);
    void DrawFilterButton(QPainter* painter, const QRect& button, int column, bool sectionPressed);
    void PlaceFilterList(int column);
    bool IsOwnMove(const QDropEvent* event) const;

    TListViewHeader* m_header;
    TFilterListBox* m_filterList;
    std::array<QPixmap, 4> m_glyphs;
    bool m_filterListOpen = false;
    int m_filterColumn = -1;
    int m_sortColumn = -1;
    int m_sortDirection = 0;
    bool m_autoSort = true;
    bool m_allowItemMove = false;
    QTreeWidgetItem* m_dropTarget = nullptr;
    std::vector<bool> m_filterButtons;
    std::vector<QString> m_filters;
    std::vector<std::unique_ptr<TFilterItems>> m_filterItems;
};

// Number of top-level items whose check box is ticked.
int CountCheckedItems(const QTreeWidget* items);
