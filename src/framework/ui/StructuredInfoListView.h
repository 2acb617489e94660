#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class TStructuredInfo;

// The pixel width of a view column: a share in percent of the usable width, or millimetres at the
// screen's resolution; one pixel less for the grid line, never below 0.
int StructuredInfoPercentWidth(int usableWidth, int percent);
int StructuredInfoMmWidth(int millimetres, int dotsPerInch);

// The rows of a list as a table: each view column shows one list column (its tag); the texts are
// asked for only when a row is painted.
class TStructuredInfoTableModel : public QAbstractTableModel
{
public:
    struct TViewColumn
    {
        int Tag = -1;
        QString Caption;
        Qt::Alignment Alignment = Qt::AlignLeft;
    };

    explicit TStructuredInfoTableModel(QObject* parent) : QAbstractTableModel(parent) {}
    void SetList(TStructuredInfo* list) { m_list = list; }
    void SetColumns(std::vector<TViewColumn> columns);
    const std::vector<TViewColumn>& Columns() const { return m_columns; }
    // The number of rows shown; set again when the list's rows change.
    void SetItemCount(int count);
    // Every row is asked for again (after a sort).
    void Repaint();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TStructuredInfo* m_list = nullptr;
    std::vector<TViewColumn> m_columns;
    int m_itemCount = 0;
};

// The list view of the frames: its own type-ahead search asks the frame where to go.
class TStructuredInfoTableView : public QTableView
{
public:
    explicit TStructuredInfoTableView(QWidget* parent);
    std::function<int(const QString& text)> OnFindItem;
    void keyboardSearch(const QString& search) override;
};

// What the two list frames share: the caption and information strips, the list view with its
// columns, sorting by a column click, and selecting items.
class TStructuredInfoFrameBase : public QWidget
{
public:
    explicit TStructuredInfoFrameBase(QWidget* parent);

    QLabel* DataDescriptionLabel;
    QLabel* DataInformationLabel;
    QWidget* DataDescriptionShape;
    QWidget* DataInformationShape;
    QWidget* SearchShape;
    TStructuredInfoTableView* ListView;

    TStructuredInfo* List() const { return m_list; }
    void SetOnDblClick(std::function<void()> handler) { m_onDblClick = std::move(handler); }
    // The list view's current item, -1 when none is selected.
    int SelectedIndex() const;
    int TotalColumnWidth() const;
    int ItemCount() const { return m_model->rowCount(); }
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_ascending; }
    int InitialIndex() const { return m_initialIndex; }
    void SelectItem(int index);
    // Selects the item as the third visible row (the top rows for the first items).
    void SelectCentered(int index);
    // The header click: the first click anywhere sorts descending, a click on the sorted column
    // turns its direction, a click on another column sorts it ascending.
    void ColumnClick(int viewColumn);

protected:
    void SetupCommon(QWidget* panel, TStructuredInfo* list, bool multiSelect, const QString& informationText);
    void SetExplicitColumns(const QStringList& names, const std::vector<int>& widths);
    void SetSortColumnName(const QString& name);
    // Steps the frames share: caption, usable width, the view columns and the item count.
    void BuildViewColumns(bool explicitOnly);
    int UsableWidth() const;

    TStructuredInfoTableModel* m_model;
    TStructuredInfo* m_list = nullptr;
    QStringList m_names;
    std::vector<int> m_widths;
    int m_sortColumn = -1;
    int m_lastClickedColumn = -1;
    bool m_ascending = true;
    int m_initialIndex = 0;
    std::function<void()> m_onDblClick;
};
