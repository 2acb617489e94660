/*
 * Shows a TStructuredInfo list in a Qt table and holds what the list frames have in common.
 * SetupCommon ties the frame to its panel and list, the explicit columns and sort column may
 * follow, and BuildViewColumns then fills the model with columns, widths and the row count. The
 * model stores no texts: data() fetches each one from the list by row number and column tag.
 * Sorting is done by the list too; a header click passes on column and direction and has the cells
 * read again. View columns and list columns are numbered separately, and the tag links them.
 */
#include "framework/ui/StructuredInfoListView.h"

#include "framework/StructuredInfo.h"
#include "platform/Exception.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Adding the label to the layout makes it a child of the strip, so hiding the strip hides the
// label too. A null label gives an empty strip.
QWidget* MakeStrip(QWidget* parent, int height, QLabel* label)
{
    auto* strip = new QWidget(parent);
    strip->setFixedHeight(height);
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(6, 0, 6, 0);
    if (label)
        layout->addWidget(label);
    return strip;
}

Qt::Alignment ViewAlignment(std::uint8_t alignment)
{
    switch (alignment) {
    case siAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    case siAlignCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

int StructuredInfoPercentWidth(int usableWidth, int percent)
{
    // The division by 100 is an integer one and drops the fraction: 33 percent of 557 is 18381,
    // giving 183 and then 182 pixels. At 0 percent the result would be -1, which the max turns
    // into 0.
    return std::max(0, int(std::lround(double(usableWidth) * percent)) / 100 - 1);
}

int StructuredInfoMmWidth(int millimetres, int dotsPerInch)
{
    // Rounds to the nearest pixel before taking one off: 25 mm at 96 dots per inch is 94.49, so 94
    // and then 93.
    return std::max(0, int(std::lround(millimetres / 25.4 * dotsPerInch)) - 1);
}

void TStructuredInfoTableModel::SetColumns(std::vector<TViewColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

// The reset also clears the view's selection and current item, so a row has to be selected again
// afterwards.
void TStructuredInfoTableModel::SetItemCount(int count)
{
    beginResetModel();
    m_itemCount = count;
    endResetModel();
}

void TStructuredInfoTableModel::Repaint()
{
    // Unlike a reset, dataChanged leaves selection and scroll position alone. The selection
    // therefore stays on the same row number, even if a sort has moved another row there. The test
    // avoids invalid indexes for an empty table.
    if (m_itemCount > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_itemCount - 1, int(m_columns.size()) - 1));
}

int TStructuredInfoTableModel::rowCount(const QModelIndex& parent) const
{
    // Without columns the table reports no rows, so ItemCount() is 0 and SelectItem does nothing
    // until BuildViewColumns has run. A valid parent gets 0 because table cells have no children.
    return parent.isValid() || m_columns.empty() ? 0 : m_itemCount;
}

int TStructuredInfoTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TStructuredInfoTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_list || !index.isValid() || index.column() >= columnCount())
        return {};
    // Column is the position in the view; the list is asked with the Tag, which can differ.
    const TViewColumn& column = m_columns[std::size_t(index.column())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.Alignment);
    if (role != Qt::DisplayRole)
        return {};
    QString text;
    try {
        if (TStructuredInfoRow* row = m_list->GetRow(index.row()))
            row->GetText(column.Tag, text);
    } catch (const Exception&) {
        // A calculated value that cannot be found shows as nothing; painting must go on.
        text.clear();
    }
    return text;
}

QVariant TStructuredInfoTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const TViewColumn& column = m_columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return column.Caption;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.Alignment);
    return {};
}

TStructuredInfoTableView::TStructuredInfoTableView(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("ListView"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Always showing the bar keeps the usable width independent of the number of rows, which
    // UsableWidth relies on when it subtracts the bar.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
}

// Replaces Qt's own search, which would compare the texts of the cells. Qt passes the text of a
// single key press, and the base class that would join several is not called. An answer outside
// the rows, such as -1, leaves the current item as it is.
void TStructuredInfoTableView::keyboardSearch(const QString& search)
{
    if (!OnFindItem)
        return;
    const int index = OnFindItem(search);
    if (index >= 0 && index < model()->rowCount())
        setCurrentIndex(model()->index(index, 0));
}

TStructuredInfoFrameBase::TStructuredInfoFrameBase(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(578, 411);
    DataDescriptionLabel = new QLabel(QStringLiteral("<caption>"), this);
    DataDescriptionLabel->setObjectName(QStringLiteral("DataDescriptionLabel"));
    DataDescriptionLabel->setTextFormat(Qt::PlainText);
    QFont bold = DataDescriptionLabel->font();
    bold.setBold(true);
    DataDescriptionLabel->setFont(bold);
    DataInformationLabel = new QLabel(QStringLiteral("<information>"), this);
    DataInformationLabel->setObjectName(QStringLiteral("DataInformationLabel"));
    DataInformationLabel->setTextFormat(Qt::PlainText);
    DataDescriptionShape = MakeStrip(this, 28, DataDescriptionLabel);
    DataInformationShape = MakeStrip(this, 20, DataInformationLabel);
    SearchShape = MakeStrip(this, 25, nullptr);
    ListView = new TStructuredInfoTableView(this);
    m_model = new TStructuredInfoTableModel(this);
    // Later lists are swapped in through SetList while this model stays in place, so connections
    // made to the view's model and selection model remain valid.
    ListView->setModel(m_model);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(DataDescriptionShape);
    layout->addWidget(DataInformationShape);
    layout->addWidget(SearchShape);
    layout->addWidget(ListView, 1);
    connect(ListView->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { ColumnClick(section); });
    // The handler is read at the time of the click, so SetOnDblClick may be called at any point
    // after construction.
    connect(ListView, &QAbstractItemView::doubleClicked, this, [this] {
        if (m_onDblClick)
            m_onDblClick();
    });
    ListView->OnFindItem = [this](const QString& text) {
        int index = -1;
        if (m_list)
            m_list->FindRow(text, index);
        return index;
    };
}

void TStructuredInfoFrameBase::SetupCommon(QWidget* panel, TStructuredInfo* list, bool multiSelect,
                                           const QString& informationText)
{
    setParent(panel);
    if (panel) {
        if (!panel->layout()) {
            auto* layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        panel->layout()->addWidget(this);
        // The layout has not placed the frame yet. Without this resize, UsableWidth would work
        // from the constructor's 578 pixels instead of the panel's width.
        resize(panel->size());
    }
    m_list = list;
    m_model->SetList(list);
    // A cached list keeps the direction it was last sorted in.
    m_ascending = !list || list->Ascending();
    ListView->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    DataInformationLabel->setText(informationText);
    DataInformationShape->setVisible(!informationText.isEmpty());
}

void TStructuredInfoFrameBase::SetExplicitColumns(const QStringList& names, const std::vector<int>& widths)
{
    // Names and widths count only as a pair. If either is empty both are ignored, and
    // BuildViewColumns can fall back on the list's own visible columns.
    if (names.isEmpty() || widths.empty())
        return;
    m_names = names;
    m_widths = widths;
}

void TStructuredInfoFrameBase::SetSortColumnName(const QString& name)
{
    if (name.isEmpty() || !m_list)
        return;
    // This is the list's column number, the same numbering as Tag, not the position in the view.
    // ColumnClick compares the two.
    m_sortColumn = m_list->ColumnIndex(name);
    m_list->SetSortColumn(m_sortColumn);
}

int TStructuredInfoFrameBase::UsableWidth() const
{
    // Until the view is visible its viewport has no dependable size, so the width comes from the
    // frame less the scroll bar: 574 with a bar of 17 gives 557.
    return ListView->viewport()->width() > 0 && ListView->isVisible()
               ? ListView->viewport()->width()
               : width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TStructuredInfoFrameBase::BuildViewColumns(bool explicitOnly)
{
    const QString caption = m_list ? m_list->GetCaption() : QString();
    DataDescriptionLabel->setText(caption);
    DataDescriptionShape->setVisible(!caption.isEmpty());
    const int usable = UsableWidth();
    std::vector<TStructuredInfoTableModel::TViewColumn> columns;
    std::vector<int> pixels;
    // Named columns win whenever there are any. With explicitOnly and no names, neither loop adds
    // a column and the table stays empty.
    const bool useExplicit = explicitOnly || !m_names.isEmpty();
    for (int i = 0; useExplicit && i < m_names.size(); ++i) {
        TStructuredInfoTableModel::TViewColumn view;
        const int index = m_list ? m_list->ColumnIndex(m_names[i]) : -1;
        // A name without a list column still gets a view column, with Tag -1 and no caption, so
        // that the following names keep their own widths.
        if (const TStructuredInfoColumn* column = m_list ? m_list->GetColumn(index) : nullptr) {
            view = {index, column->Caption, ViewAlignment(column->Alignment)};
        }
        columns.push_back(view);
        // A name beyond the end of the widths counts as 0 percent. With 557 usable pixels, widths
        // of 30 and 70 give 166 and 388.
        pixels.push_back(StructuredInfoPercentWidth(usable, i < int(m_widths.size()) ? m_widths[std::size_t(i)] : 0));
    }
    for (int i = 0; !useExplicit && m_list && i < m_list->ColumnCount(); ++i) {
        const TStructuredInfoColumn* column = m_list->GetColumn(i);
        if (!column->Visible)
            continue;
        // The tag keeps the list's number when hidden columns are skipped: if column 1 of three is
        // hidden, view column 1 carries Tag 2.
        columns.push_back({i, column->Caption, ViewAlignment(column->Alignment)});
        pixels.push_back(m_list->GetWidthUnit() == siWidthMm ? StructuredInfoMmWidth(column->Width, logicalDpiX())
                                                             : StructuredInfoPercentWidth(usable, column->Width));
    }
    m_model->SetColumns(std::move(columns));
    // The header has sections to resize only after SetColumns has reset the model, so the widths
    // are collected first and applied here.
    for (int i = 0; i < int(pixels.size()); ++i)
        ListView->horizontalHeader()->resizeSection(i, pixels[std::size_t(i)]);
    m_model->SetItemCount(m_list ? m_list->RowCount() : 0);
}

int TStructuredInfoFrameBase::SelectedIndex() const
{
    const QModelIndexList rows = ListView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const QModelIndex current = ListView->currentIndex();
    // With several rows selected the current one is preferred, but a Ctrl click can deselect the
    // row and leave it current. With rows 2 and 5 selected and 5 current the answer is 5; once 5
    // is deselected it is 2.
    return current.isValid() && ListView->selectionModel()->isRowSelected(current.row()) ? current.row()
                                                                                           : rows.first().row();
}

int TStructuredInfoFrameBase::TotalColumnWidth() const
{
    int total = 0;
    // Reads the sizes the header really uses, which may differ from the ones requested.
    for (int i = 0; i < m_model->columnCount(); ++i)
        total += ListView->horizontalHeader()->sectionSize(i);
    return total;
}

void TStructuredInfoFrameBase::SelectItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    const QModelIndex item = m_model->index(index, 0);
    // The explicit flags replace any earlier selection with this whole row, in both selection
    // modes.
    ListView->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ListView->scrollTo(item);
}

void TStructuredInfoFrameBase::SelectCentered(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    ListView->scrollToBottom();
    // Puts the row two above the item at the top: for item 10 that is row 8, for items 0 to 2 it
    // is row 0. Near the end of the list the view cannot scroll that far, and the item appears
    // lower down.
    ListView->scrollTo(m_model->index(index < 3 ? 0 : index - 2, 0), QAbstractItemView::PositionAtTop);
    const QModelIndex item = m_model->index(index, 0);
    ListView->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TStructuredInfoFrameBase::ColumnClick(int viewColumn)
{
    if (!m_list || viewColumn < 0 || viewColumn >= m_model->columnCount())
        return;
    const int tag = m_model->Columns()[std::size_t(viewColumn)].Tag;
    // Starting with no click, clicks on tags 2, 2, 0, 0 give descending, ascending, ascending,
    // descending. The first click sorts descending even on a column that was not sorted before.
    m_ascending = !(m_lastClickedColumn == -1 || (tag == m_sortColumn && m_ascending));
    m_list->SetAscending(m_ascending);
    // Only whether this is still -1 matters here; the comparison with the sorted column uses the
    // tag.
    m_lastClickedColumn = viewColumn;
    m_sortColumn = tag;
    m_list->SetSortColumn(tag);
    ListView->horizontalHeader()->setSortIndicatorShown(true);
    // The indicator is just drawn, since Qt's own sorting is not switched on. It takes the view
    // position, whereas the list was given the tag.
    ListView->horizontalHeader()->setSortIndicator(viewColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_model->Repaint();
}
