/*
 * Shows a layout's rows in a list view without copying them: the model asks the row manager for
 * counts and captions each time, and the delegate lets the manager do the painting. Since nothing
 * is stored, the owner must call Reset after the rows change and SetRowManager when the manager is
 * replaced or goes away. An account row is dragged as a short text that DecodeAccountRow reads
 * back.
 */
#include "tables/ui/LayoutRowList.h"

#include "group/VnRowDrawing.h"
#include "group/VnRowManager.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>

const QString kLayoutAccountRowMime = QStringLiteral("application/x-vantrel-layout-account-row");

namespace {
// The account row a visible row is, when it may be dragged; nullptr otherwise.
const TVnAccountRow* DraggableAccount(const TVnRowManager* rowManager, int index)
{
    // The cast gives nullptr for a missing row as well as for a row of another kind.
    const auto* account = rowManager ? dynamic_cast<const TVnAccountRow*>(rowManager->GetVisibleRow(index)) : nullptr;
    return account && account->CanDrag() ? account : nullptr;
}
} // namespace

int CompactRowHeight(const QFont& font, int pixelHeight)
{
    const QFontMetrics metrics(font);
    // With an ascent of 13 and a descent of 4, a wanted height of 15 becomes 17, while 20 stays
    // 20.
    return qMax(pixelHeight, metrics.ascent() + metrics.descent());
}

TLayoutRowListModel::TLayoutRowListModel(TRows rows, QObject* parent) : QAbstractListModel(parent), m_rows(rows)
{
}

void TLayoutRowListModel::SetRowManager(TVnRowManager* rowManager)
{
    beginResetModel();
    m_rowManager = rowManager;
    endResetModel();
}

void TLayoutRowListModel::Reset()
{
    // Nothing needs changing between the two calls; they only make the views drop their indexes
    // and ask again.
    beginResetModel();
    endResetModel();
}

int TLayoutRowListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_rowManager)
        return 0;
    // data() and the delegate's paint() make the same choice, and must, because an item's row
    // number counts in this one of the two sets.
    return m_rows == TableRows ? m_rowManager->TableRowCount() : m_rowManager->VisibleRowCount();
}

QVariant TLayoutRowListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !m_rowManager)
        return {};
    const TRMRow* row = m_rows == TableRows ? m_rowManager->TableRowAt(index.row())
                                            : m_rowManager->GetVisibleRow(index.row());
    return row ? row->Caption() : QString();
}

Qt::ItemFlags TLayoutRowListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (m_rows == VisibleRows && index.isValid() && DraggableAccount(m_rowManager, index.row()))
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList TLayoutRowListModel::mimeTypes() const
{
    return {kLayoutAccountRowMime};
}

QMimeData* TLayoutRowListModel::mimeData(const QModelIndexList& indexes) const
{
    // One row per drag, as the format has room for a single index and account.
    if (m_rows != VisibleRows || indexes.size() != 1)
        return nullptr;
    const TVnAccountRow* account = DraggableAccount(m_rowManager, indexes.first().row());
    if (!account)
        return nullptr;
    auto* data = new QMimeData;
    // Visible row 4 with account 1920 becomes "4,1920".
    data->setData(kLayoutAccountRowMime,
                  QStringLiteral("%1,%2").arg(indexes.first().row()).arg(account->AccountNo()).toLatin1());
    return data;
}

bool TLayoutRowListModel::DecodeAccountRow(const QMimeData* data, int& index, qint32& accountNo)
{
    if (!data || !data->hasFormat(kLayoutAccountRowMime))
        return false;
    const QList<QByteArray> parts = data->data(kLayoutAccountRowMime).split(',');
    bool indexOk = false;
    bool numberOk = false;
    if (parts.size() != 2)
        return false;
    // Both results are written before they are checked, so they count only when the function
    // returns true.
    index = parts[0].toInt(&indexOk);
    accountNo = parts[1].toInt(&numberOk);
    // "-1,1920" is refused, but there is no layout here to check an upper limit against: the
    // caller must still see whether the row exists.
    return indexOk && numberOk && index >= 0;
}

TLayoutRowDelegate::TLayoutRowDelegate(TLayoutRowListModel* model, int rowHeight, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model), m_rowHeight(rowHeight)
{
}

void TLayoutRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    TVnRowManager* rowManager = m_model->RowManager();
    if (!rowManager)
        return;
    // The states are separate bits, so a row can be selected, focused and hot at once.
    int state = 0;
    if (option.state & QStyle::State_Selected)
        state |= kRowStateSelected;
    if (option.state & QStyle::State_HasFocus)
        state |= kRowStateFocused;
    if (option.state & QStyle::State_MouseOver)
        state |= kRowStateHot;
    painter->save();
    // The rectangle is moved without being narrowed, so a row 200 wide would reach 2 pixels into
    // what lies to its right; the clip cuts that off, and restore() lifts it for the next item.
    painter->setClipRect(option.rect);
    if (m_model->Rows() == TLayoutRowListModel::TableRows)
        rowManager->DrawTableRow(index.row(), option.rect.translated(2, 0), state, painter);
    else
        rowManager->DrawRow(index.row(), option.rect.translated(2, 1), state, painter);
    painter->restore();
}

QSize TLayoutRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // The height depends on the font and the given height, not on the item, so rows in one font
    // are equally high.
    return {100, CompactRowHeight(option.font, m_rowHeight)};
}
