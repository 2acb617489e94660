#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

class QFont;
class QMimeData;
class TVnRowManager;

// The drag data of an account row taken up in a layout window's rows.
extern const QString kLayoutAccountRowMime;

// The height of a row of a compact list or grid: the given pixel height, or the font's ascent
// plus descent where that is larger, so that accents above capitals are never cut off.
int CompactRowHeight(const QFont& font, int pixelHeight);

// The rows of a layout as list items that the layout paints: the row captions of a worksheet (its
// table rows) or the visible rows of a layout window.
class TLayoutRowListModel : public QAbstractListModel
{
public:
    enum TRows { TableRows, VisibleRows };
    TLayoutRowListModel(TRows rows, QObject* parent);

    void SetRowManager(TVnRowManager* rowManager);
    // The layout's rows changed: the list asks for them again.
    void Reset();
    TVnRowManager* RowManager() const { return m_rowManager; }
    TRows Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    // The row's caption as the item's text.
    QVariant data(const QModelIndex& index, int role) const override;
    // Of a layout window's rows only account rows can be dragged: an account changes rows, the
    // rows themselves stay where they are.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    // The dragged account row's visible index and account number; nullptr for any other row.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The visible index and account number of an account row in drag data; false for other data.
    static bool DecodeAccountRow(const QMimeData* data, int& index, qint32& accountNo);

private:
    TRows m_rows;
    TVnRowManager* m_rowManager = nullptr;
};

// Paints an item of the list through the layout, in the item's selected, focused and hot state,
// 2 pixels in from the left (a layout window's rows also 1 pixel down), in rows of the given
// height or of the font's height where that is larger.
class TLayoutRowDelegate : public QStyledItemDelegate
{
public:
    TLayoutRowDelegate(TLayoutRowListModel* model, int rowHeight, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TLayoutRowListModel* m_model;
    int m_rowHeight;
};
