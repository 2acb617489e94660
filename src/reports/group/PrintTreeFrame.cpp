/*
 * Shows a tree of printouts in which the user ticks what to print, types the number of copies and
 * opens the settings of a printout. The model turns the TPrintNode tree into rows, and the
 * delegate draws the cells and supplies the copies editor. Key presses, clicks and edited text all
 * end up in the frame, which changes the node's Copies, lets ApplyTreeRules bring folders and
 * children into line, repaints and emits Changed. The nodes hold the state and belong to the
 * caller; the model keeps only pointers to them.
 */
#include "reports/group/PrintTreeFrame.h"

#include "System/Base/ZolSettings.h"
#include "reports/PrintTree.h"

#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Widths by column, used as the first widths and as the fallback for stored ones. They add up to
// 621, the width the frame gives itself in its constructor.
constexpr int kDesignWidths[] = {300, 40, 35, 246};
constexpr int kMinimumWidth = 20;
// The highest count with two digits, in step with the two characters the copies editor accepts.
constexpr int kMaxCopies = 99;

// Only the caption and settings columns have a stored width. Any other column would land on the
// settings column's key, so callers must pass just those two.
QString WidthKey(int column)
{
    return column == TPrintTreeModel::ColCaption ? QStringLiteral("Col0Width") : QStringLiteral("Col3Width");
}

// The node itself is left out, so a folder without copies of its own can still show that something
// beneath it is chosen.
bool AnyChosenBelow(const TPrintNode* node)
{
    for (int i = 0; i < node->Count(); ++i)
        if (AnySelected(node->Child(i)))
            return true;
    return false;
}

// Draws the check box and caption, the "Edit" button, and edits the number of copies as text.
class TPrintTreeDelegate : public QStyledItemDelegate
{
public:
    TPrintTreeDelegate(TPrintTreeFrame& frame) : QStyledItemDelegate(&frame), m_frame(frame) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TPrintNode* node = m_frame.Model()->NodeOf(index);
        // The copies and settings cells take the default drawing from the model's data; only the
        // caption and Edit cells are drawn by hand.
        if (!node || (index.column() != TPrintTreeModel::ColCaption && index.column() != TPrintTreeModel::ColEdit)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (index.column() == TPrintTreeModel::ColEdit) {
            PaintEditButton(painter, option, *node);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
        int textLeft = option.rect.left() + 2;
        if (IsPrintable(node)) {
            // TPrintTreeView tests mouse clicks against the same rectangle, which keeps the drawn
            // box and the clickable area together.
            const QRect box = TPrintTreeFrame::CheckBoxRect(option.rect);
            painter->setPen(Qt::black);
            painter->setBrush(Qt::white);
            painter->drawRect(box);
            // A cross means that the node itself has copies; a grey filling means that it has none
            // but something below it does.
            if (node->Copies > 0) {
                painter->drawLine(box.topLeft(), box.bottomRight());
                painter->drawLine(box.topRight(), box.bottomLeft());
            } else if (AnyChosenBelow(node)) {
                painter->fillRect(box.adjusted(2, 2, -1, -1), QColor(192, 192, 192));
            }
            textLeft = box.right() + 3;
        }
        painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        const QRect textRect(textLeft, option.rect.top(), option.rect.right() - textLeft, option.rect.height());
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, node->Caption);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Returning null keeps an editor from opening in the other columns.
        if (index.column() != TPrintTreeModel::ColCopies)
            return nullptr;
        auto* editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignRight);
        editor->setMaxLength(2);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The text goes to the frame and not to the model, because a new count also has to pass
        // through the tree rules.
        m_frame.SetCopiesText(m_frame.Model()->NodeOf(index), static_cast<QLineEdit*>(editor)->text());
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        // The button is only painted and gets no events of its own, so its click is caught here as
        // a mouse release in the cell. Returning true tells the view that the event is dealt with.
        if (index.column() == TPrintTreeModel::ColEdit && event->type() == QEvent::MouseButtonRelease) {
            TPrintNode* node = m_frame.Model()->NodeOf(index);
            if (node && node->HasSettings()) {
                m_frame.EditSettings(node);
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    static void PaintEditButton(QPainter* painter, const QStyleOptionViewItem& option, const TPrintNode& node)
    {
        if (!node.HasSettings())
            return;
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    TPrintTreeFrame& m_frame;
};

} // namespace

// ---- TPrintTreeModel ----

struct TPrintTreeModel::TRow
{
    // Null only in the top row, which stands for the invisible root.
    TPrintNode* Node = nullptr;
    // Not owned; the parent owns its children through the vector below.
    TRow* Parent = nullptr;
    // Each row is allocated by itself, so its address, which the model indexes carry as their
    // internal pointer, stays the same when the vector grows.
    std::vector<std::unique_ptr<TRow>> Children;
};

TPrintTreeModel::TPrintTreeModel(QObject* parent) : QAbstractItemModel(parent), m_top(std::make_unique<TRow>()) {}

TPrintTreeModel::~TPrintTreeModel() = default;

// A node without a caption gets no row, and neither does the root, which has no parent. Their
// children attach to the nearest row above instead: if folder F holds an uncaptioned node with
// children A and B, then A and B show directly under F.
void TPrintTreeModel::AddRows(TPrintNode* node, TRow* parentRow)
{
    TRow* childParent = parentRow;
    if (!node->Caption.isEmpty() && node->Parent) {
        auto row = std::make_unique<TRow>();
        row->Node = node;
        row->Parent = parentRow;
        // Taken before the move on the next line empties row.
        childParent = row.get();
        parentRow->Children.push_back(std::move(row));
    }
    for (int i = 0; i < node->Count(); ++i)
        AddRows(node->Child(i), childParent);
}

void TPrintTreeModel::SetTree(TPrintNode* tree)
{
    // Indexes handed out earlier point to rows that are about to be freed; the reset makes the
    // view drop them.
    beginResetModel();
    m_top = std::make_unique<TRow>();
    if (tree)
        AddRows(tree, m_top.get());
    endResetModel();
}

TPrintTreeModel::TRow* TPrintTreeModel::RowOf(const QModelIndex& index) const
{
    // Qt uses the invalid index for the root, which here is the top row.
    return index.isValid() ? static_cast<TRow*>(index.internalPointer()) : m_top.get();
}

TPrintNode* TPrintTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? RowOf(index)->Node : nullptr;
}

TPrintTreeModel::TRow* TPrintTreeModel::FindRow(const TPrintNode* node) const
{
    std::vector<TRow*> pending{m_top.get()};
    while (!pending.empty()) {
        TRow* row = pending.back();
        pending.pop_back();
        // The top row's node is null, so without the second test a search for null would find it.
        // A row that is found therefore has a parent, which IndexOf relies on.
        if (row->Node == node && node)
            return row;
        for (const auto& child : row->Children)
            pending.push_back(child.get());
    }
    return nullptr;
}

QModelIndex TPrintTreeModel::IndexOf(const TPrintNode* node, int column) const
{
    TRow* row = FindRow(node);
    if (!row)
        return {};
    const auto& siblings = row->Parent->Children;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == row)
            return createIndex(int(i), column, row);
    return {};
}

TPrintNode* TPrintTreeModel::RowParent(const TPrintNode* node) const
{
    TRow* row = FindRow(node);
    // A row at the top level gives null too, because the top row has no node. The climb in
    // ApplyTreeRules ends on that.
    return row && row->Parent ? row->Parent->Node : nullptr;
}

std::vector<TPrintNode*> TPrintTreeModel::RowChildren(const TPrintNode* node) const
{
    std::vector<TPrintNode*> children;
    if (TRow* row = FindRow(node))
        for (const auto& child : row->Children)
            children.push_back(child->Node);
    return children;
}

TPrintNode* TPrintTreeModel::FirstLeaf() const
{
    std::vector<TRow*> pending{m_top.get()};
    while (!pending.empty()) {
        TRow* row = pending.back();
        pending.pop_back();
        if (row->Node && !row->Node->IsFolder)
            return row->Node;
        // Pushed in reverse so that the first child is popped first: A, B, C go in as C, B, A, and
        // A is looked at next. The search thus follows the order on the screen.
        for (auto it = row->Children.rbegin(); it != row->Children.rend(); ++it)
            pending.push_back(it->get());
    }
    return nullptr;
}

void TPrintTreeModel::RepaintAll()
{
    std::vector<TRow*> pending{m_top.get()};
    while (!pending.empty()) {
        TRow* row = pending.back();
        pending.pop_back();
        if (!row->Children.empty()) {
            const int last = int(row->Children.size()) - 1;
            // A dataChanged range must lie under one parent, so each group of siblings is reported
            // by itself.
            emit dataChanged(createIndex(0, 0, row->Children.front().get()),
                             createIndex(last, ColCount - 1, row->Children.back().get()));
        }
        for (const auto& child : row->Children)
            pending.push_back(child.get());
    }
}

QModelIndex TPrintTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    TRow* parentRow = RowOf(parent);
    if (row < 0 || row >= int(parentRow->Children.size()) || column < 0 || column >= ColCount)
        return {};
    return createIndex(row, column, parentRow->Children[std::size_t(row)].get());
}

QModelIndex TPrintTreeModel::parent(const QModelIndex& child) const
{
    TRow* row = RowOf(child);
    // Rows directly under the top row have no visible parent, so Qt gets the invalid index for
    // them.
    if (!child.isValid() || !row->Parent || row->Parent == m_top.get())
        return {};
    return IndexOf(row->Parent->Node);
}

int TPrintTreeModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the first column has children.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(RowOf(parent)->Children.size());
}

int TPrintTreeModel::columnCount(const QModelIndex&) const
{
    return ColCount;
}

QVariant TPrintTreeModel::data(const QModelIndex& index, int role) const
{
    TPrintNode* node = NodeOf(index);
    if (!node)
        return {};
    if (role == Qt::TextAlignmentRole && index.column() == ColCopies)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // A caption or settings text longer than its column reads whole in its tooltip.
    if (role == Qt::ToolTipRole && index.column() == ColCaption)
        return node->Caption;
    if (role == Qt::ToolTipRole && index.column() == ColSettings)
        return node->HasSettings() ? node->SettingsText : QString();
    // The copies editor is filled from the edit role, so it gets the same value as the display.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case ColCaption:
        return node->Caption;
    case ColCopies:
        // The empty value leaves the cell blank for a row that cannot be printed, where a 0 would
        // look like a choice.
        return IsPrintable(node) ? QVariant(node->Copies) : QVariant();
    case ColSettings:
        return node->HasSettings() ? node->SettingsText : QString();
    default:
        return {};
    }
}

QVariant TPrintTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In column order, with one caption for each column up to ColCount.
    static const char* const captions[] = {"Available printouts", "No", "Edit", "Settings"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColCount)
        return {};
    return QString::fromLatin1(captions[section]);
}

Qt::ItemFlags TPrintTreeModel::flags(const QModelIndex& index) const
{
    TPrintNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The view opens an editor only where this flag is set, so a count can be typed only for a
    // printable row.
    if (index.column() == ColCopies && IsPrintable(node))
        result |= Qt::ItemIsEditable;
    return result;
}

// ---- TPrintTreeView ----

TPrintTreeView::TPrintTreeView(TPrintTreeFrame& frame) : QTreeView(&frame), m_frame(frame) {}

void TPrintTreeView::keyPressEvent(QKeyEvent* event)
{
    TPrintNode* node = m_frame.FocusedNode();
    const bool printable = m_frame.Tree() && IsPrintable(node);
    const int column = currentIndex().column();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a count is being edited, the keys are left to the base class. Otherwise Space toggles
    // from any column, but Enter only from the caption column.
    if (printable && state() != EditingState &&
        (event->key() == Qt::Key_Space || (enter && column == TPrintTreeModel::ColCaption))) {
        m_frame.Toggle(node);
        return;
    }
    // Enter on the Edit column is used up here even when the node has no settings, so it does not
    // reach the base class.
    if (printable && state() != EditingState && enter && column == TPrintTreeModel::ColEdit) {
        if (node->HasSettings())
            m_frame.EditSettings(node);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TPrintTreeView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    TPrintNode* node = m_frame.Model()->NodeOf(index);
    if (event->button() == Qt::LeftButton && m_frame.Tree() && index.column() == TPrintTreeModel::ColCaption &&
        IsPrintable(node) && TPrintTreeFrame::CheckBoxRect(visualRect(index)).contains(event->position().toPoint())) {
        // The base class does not see this press, so the cell has to be made current here.
        setCurrentIndex(index);
        m_frame.Toggle(node);
        return;
    }
    QTreeView::mousePressEvent(event);
}

// ---- TPrintTreeFrame ----

TPrintTreeFrame::TPrintTreeFrame(QWidget* parent)
    : QWidget(parent), m_model(new TPrintTreeModel(this)), m_view(new TPrintTreeView(*this))
{
    m_view->setObjectName(QStringLiteral("dxTreeList"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new TPrintTreeDelegate(*this));
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Cells are selected one at a time because Enter acts differently depending on the current
    // column.
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setAllColumnsShowFocus(false);
    QHeaderView* header = m_view->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(kMinimumWidth);
    for (int column = 0; column < TPrintTreeModel::ColCount; ++column) {
        header->resizeSection(column, kDesignWidths[column]);
        const bool sizable = column == TPrintTreeModel::ColCaption || column == TPrintTreeModel::ColSettings;
        header->setSectionResizeMode(column, sizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    // Connected after the design widths are set, so those are not stored as if the user had chosen
    // them. m_restoring does the same for later changes made by code.
    connect(header, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (!m_restoring && (column == TPrintTreeModel::ColCaption || column == TPrintTreeModel::ColSettings))
            StoreColumnWidth(column, width);
    });
    // Hiding the scroll bar does not stop the view from scrolling sideways, for instance to bring
    // a cell into sight, so a shift is turned back. Setting 0 sends the signal once more, and the
    // test ends it there.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != 0)
            m_view->horizontalScrollBar()->setValue(0);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(621, 300);
}

TPrintTreeFrame::~TPrintTreeFrame() = default;

QRect TPrintTreeFrame::CheckBoxRect(const QRect& cell)
{
    // A cell 20 high gives a box 17 wide and 16 high, one pixel in from the left and two down from
    // the top.
    const int side = cell.height() - 3;
    return QRect(cell.left() + 1, cell.top() + 2, side, cell.height() - 4);
}

bool TPrintTreeFrame::ShowTree(TPrintNode* tree)
{
    // The old tree is let go first, so after a return of false the view is empty and Toggle,
    // SetCopiesText and EditSettings do nothing.
    m_tree = nullptr;
    m_model->SetTree(nullptr);
    if (!tree)
        return false;
    // This changes the caller's tree. If no children are left afterwards, there is nothing to
    // show.
    PruneEmptyFolders(tree);
    if (tree->Count() == 0)
        return false;
    // The frame and the model keep plain pointers to the nodes, so the tree must outlive its
    // display.
    m_tree = tree;
    m_model->SetTree(tree);
    std::vector<TPrintNode*> pending{tree};
    while (!pending.empty()) {
        TPrintNode* node = pending.back();
        pending.pop_back();
        // A node without a row has no index, but its children may have one, so the walk goes on
        // through it.
        const QModelIndex index = m_model->IndexOf(node);
        if (index.isValid())
            m_view->setExpanded(index, node->Expanded);
        for (int i = 0; i < node->Count(); ++i)
            pending.push_back(node->Child(i));
    }
    // The order matters: fitting measures only the rows that expansion has made visible, and it
    // widens from the restored width.
    RestoreColumnWidths();
    FitCaptionColumn();
    if (TPrintNode* focused = m_model->FirstLeaf()) {
        const QModelIndex index = m_model->IndexOf(focused);
        m_view->setCurrentIndex(index);
        TPrintNode* parentRow = m_model->RowParent(focused);
        // Scrolling to the parent row brings the heading above the first printout into sight.
        m_view->scrollTo(parentRow ? m_model->IndexOf(parentRow) : index);
    }
    m_view->setFocus();
    return true;
}

void TPrintTreeFrame::Refresh()
{
    m_model->RepaintAll();
    m_view->viewport()->update();
}

TPrintNode* TPrintTreeFrame::FocusedNode() const
{
    return m_model->NodeOf(m_view->currentIndex());
}

void TPrintTreeFrame::RestoreColumnWidths()
{
    // Keeps the resize handler from writing the widths straight back to the settings.
    m_restoring = true;
    for (int column : {int(TPrintTreeModel::ColCaption), int(TPrintTreeModel::ColSettings)}) {
        const int width = TZOLSettings::GetInstance().ReadInteger(kPrintDlgSection, WidthKey(column), true,
                                                                  kDesignWidths[column]);
        m_view->header()->resizeSection(column, std::max(width, kMinimumWidth));
    }
    m_restoring = false;
}

// The caption column widens to its widest shown caption (indent, check box and text), as far as
// the view leaves room beside the other columns; what is still longer reads in its tooltip.
void TPrintTreeFrame::FitCaptionColumn()
{
    QHeaderView* header = m_view->header();
    int needed = 0;
    std::vector<TPrintNode*> pending{m_tree};
    while (!pending.empty()) {
        TPrintNode* node = pending.back();
        pending.pop_back();
        const QModelIndex index = m_model->IndexOf(node);
        if (index.isValid()) {
            const QRect cell = m_view->visualRect(index);
            // The tree pushes a cell in by its level, and this is the distance from the column's
            // left edge.
            const int indent = cell.left() - header->sectionViewportPosition(TPrintTreeModel::ColCaption);
            const int box = IsPrintable(node) ? CheckBoxRect(cell).width() + 3 : 2;
            needed = std::max(needed, indent + 1 + box + m_view->fontMetrics().horizontalAdvance(node->Caption) + 4);
        }
        // Rows in collapsed branches are not shown and do not count. A node without a row hides
        // nothing, so its children are measured.
        if (!index.isValid() || m_view->isExpanded(index))
            for (int i = 0; i < node->Count(); ++i)
                pending.push_back(node->Child(i));
    }
    int others = 0;
    // The settings column counts with half its design width, since it may be partly covered. With
    // 40 + 35 + 123 = 198 for the others and a viewport of 621, the caption may take 423: a need
    // of 500 gives 423, a need of 350 gives 350, and a column already 300 wide stays so for a need
    // of 250.
    for (int column = 0; column < TPrintTreeModel::ColCount; ++column)
        if (column != TPrintTreeModel::ColCaption)
            others += column == TPrintTreeModel::ColSettings ? kDesignWidths[column] / 2 : header->sectionSize(column);
    const int room = std::max(header->sectionSize(TPrintTreeModel::ColCaption), m_view->viewport()->width() - others);
    const int width = std::min(needed, room);
    if (width > header->sectionSize(TPrintTreeModel::ColCaption)) {
        // The fitted width depends on this tree's captions, so it is not stored as the user's
        // choice.
        m_restoring = true;
        header->resizeSection(TPrintTreeModel::ColCaption, width);
        m_restoring = false;
    }
}

void TPrintTreeFrame::StoreColumnWidth(int column, int width)
{
    TZOLSettings::GetInstance().WriteInteger(kPrintDlgSection, WidthKey(column), true, width);
}

void TPrintTreeFrame::ApplyTreeRules(TPrintNode* node)
{
    // First downwards: a printable folder passes its own count on to everything below it, or
    // clears it all.
    if (node->IsFolder && IsPrintable(node)) {
        if (node->Copies <= 0)
            ClearAllCopies(node);
        else
            SetAllCopies(node, node->Copies);
    }
    // Then upwards: a folder cannot stay ticked when something in it is not, so the printable rows
    // above are cleared, up to the first that is not printable.
    if (node->Copies == 0) {
        for (TPrintNode* up = m_model->RowParent(node); up && IsPrintable(up); up = m_model->RowParent(up))
            if (up->Copies > 0)
                up->Copies = 0;
    }
    TPrintNode* parent = m_model->RowParent(node);
    // Last, a folder is ticked when all its rows are. With A at 1 and B going from 0 to 2, the
    // folder gets 1 while A and B keep their counts. Only the nearest folder is looked at, not
    // those above it.
    if (parent && IsPrintable(parent)) {
        const std::vector<TPrintNode*> siblings = m_model->RowChildren(parent);
        if (std::all_of(siblings.begin(), siblings.end(), [](const TPrintNode* n) { return n->Copies > 0; }))
            parent->Copies = 1;
    }
}

void TPrintTreeFrame::Toggle(TPrintNode* node)
{
    if (!m_tree || !IsPrintable(node))
        return;
    // Any count above zero becomes 0, so a node with 3 copies comes back with 1 after two toggles.
    node->Copies = node->Copies <= 0 ? 1 : 0;
    ApplyTreeRules(node);
    Refresh();
    emit Changed();
}

void TPrintTreeFrame::SetCopiesText(TPrintNode* node, const QString& text)
{
    if (!m_tree || !IsPrintable(node))
        return;
    bool ok = false;
    const int copies = text.trimmed().toInt(&ok);
    // Text that is not a number, the empty text included, counts as 0. "-5" also gives 0, and
    // "150" gives 99.
    node->Copies = ok ? std::clamp(copies, 0, kMaxCopies) : 0;
    // The count has already changed when the rules run, so the view is repainted even if they
    // throw. Changed is not emitted in that case.
    try {
        ApplyTreeRules(node);
    } catch (...) {
        Refresh();
        throw;
    }
    Refresh();
    emit Changed();
}

void TPrintTreeFrame::EditSettings(TPrintNode* node)
{
    // The node's own EditSettings runs last in this test; when it returns false, nothing is
    // repainted or reported.
    if (!m_tree || !node || !node->HasSettings() || !node->EditSettings())
        return;
    // Changed settings also choose the printout: a node without copies gets one, and the folders
    // follow. A count that is already set is kept.
    if (node->Copies == 0) {
        node->Copies = 1;
        ApplyTreeRules(node);
    }
    Refresh();
    emit Changed();
}

#include "moc_PrintTreeFrame.cpp"
