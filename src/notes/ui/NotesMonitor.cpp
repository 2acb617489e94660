/*
 * Shows one note of a TNoNoteManager as a tree and lets the user type eliminations. SetManager
 * builds the columns, then fills the note chooser, which in turn fills the tree; a change of
 * chosen note repeats only the last step. Rows carry just a name and a raw pointer to the XML
 * object behind them, and the delegate fetches amounts from that object while painting. An edit
 * therefore writes to the field and repaints, while a change of the notes themselves needs the
 * rows rebuilt. The pointers are borrowed, so rows and chooser entries must not outlive the
 * manager's notes.
 */
#include "notes/ui/NotesMonitor.h"

#include "System/Base/ui/FieldNoteHintWindow.h"
#include "group/CompanyList.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "notes/NoteTableManager.h"
#include "notes/ui/NoteMatchingForm.h"
#include "tables/ui/NoValorFrame.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNotesNameColumnWidth = 300;
constexpr int kNotesCompanyColumnWidth = 100;
constexpr int kNotesRowHeight = 17;
constexpr int kNotesBandBarHeight = 20;

// The captions of the bands above the column headers: the name column, "Selskap" over the
// company columns and "Resultat" over the elimination and the sum.
class TNoNotesBandBar : public QWidget
{
public:
    TNoNotesBandBar(QTreeWidget& tree, QWidget* parent) : QWidget(parent), m_tree(tree)
    {
        setFixedHeight(kNotesBandBarHeight);
        QHeaderView* header = m_tree.header();
        // The bands are laid out from the header's section positions, so a change in the header
        // must repaint this separate widget. qOverload<>() picks the update() without arguments,
        // and the signals' own arguments are dropped.
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionCountChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QHeaderView* header = m_tree.header();
        const int columns = header->count();
        if (columns < 3)
            return;
        // Section positions count from the left edge of the tree's viewport, while painting here
        // counts from the left edge of this bar. The difference, taken through global coordinates,
        // lines the bands up with the columns.
        const int offset = m_tree.viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        const auto band = [&](int first, int last, const QString& caption) {
            const int left = offset + header->sectionViewportPosition(first);
            const int right = offset + header->sectionViewportPosition(last) + header->sectionSize(last);
            const QRect rect(left, 0, right - left, height());
            painter.fillRect(rect, palette().button());
            painter.setPen(QColor(213, 213, 213));
            // drawRect paints its outline one pixel beyond the given width and height, so the
            // rectangle is shrunk by one to keep the right and bottom lines inside the band.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
        };
        band(0, 0, QString());
        // With exactly three columns (name, elimination, sum) there is no company to span. With a
        // parent and two subsidiaries there are six columns: "Selskap" covers 1 to 3 and
        // "Resultat" 4 to 5.
        if (columns > 3)
            band(1, columns - 3, QStringLiteral("Selskap"));
        band(columns - 2, columns - 1, QStringLiteral("Resultat"));
    }

private:
    QTreeWidget& m_tree;
};

// Fills a new TFieldNote from the field's note, so the hint window shares ownership of an object
// of its own instead of pointing into the field.
std::shared_ptr<TFieldNote> NoteTableSharedNote(const TConsolidatedDataVantrolNoteFieldXml& field)
{
    auto note = std::make_shared<TFieldNote>();
    note->Assign(field.FieldNote());
    return note;
}

} // namespace

// ---- navigation --------------------------------------------------------------------------------

TNoteTableDocumentNavigator::TNoteTableDocumentNavigator(int rootId, QString actionName, std::uint8_t kind)
    : TVnBaseDocumentNavigator(rootId, std::move(actionName)), m_kind(kind)
{
}

bool TNoteTableDocumentNavigator::IsSameAs(TVnBaseDocumentNavigator* other)
{
    // The cast gives null for null and for other navigator types, which ends the comparison before
    // the base is asked. The kind must match too: with the same root, kind 2 and kind 3 are
    // different places.
    auto* same = dynamic_cast<TNoteTableDocumentNavigator*>(other);
    return same && TVnBaseDocumentNavigator::IsSameAs(other) && same->m_kind == m_kind;
}

bool NoteTableParseAmount(const QString& text, double& value)
{
    // An emptied cell clears the amount.
    if (text.trimmed().isEmpty()) {
        value = 0;
        return true;
    }
    // Reads into a local so that the caller's value stays untouched when the text is no number.
    double read = 0;
    if (!ReadScreenAmount(text, read))
        return false;
    value = read;
    return true;
}

// ---- the window --------------------------------------------------------------------------------

TNoNotesMonitor::TNoNotesMonitor(QWidget* owner, TNoNoteManager* manager) : TProtoMonitor(owner)
{
    // Create must run first, because SetManager fills the widgets it makes. SetManager is virtual,
    // but when called from a constructor it is this class's version that runs, not an override.
    Create();
    SetManager(manager);
}

TNoNotesMonitor::TNoNotesMonitor(QWidget* owner, TNoNoteManager* manager, TProtoMonitor* parentMonitor,
                                 QWidget* host)
    : TProtoMonitor(owner, parentMonitor, QStringLiteral("NoNotesMonitor"), host)
{
    Create();
    SetManager(manager);
}

TNoNotesMonitor::~TNoNotesMonitor()
{
    // A manager whose group document closed first has detached this view already.
    if (m_manager && Group() == m_manager)
        m_manager->OnValueScaleChange = nullptr;
}

void TNoNotesMonitor::Create()
{
    setObjectName(QStringLiteral("NoNotesMonitor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(top);
    m_noteCombo = new QComboBox(m_toolBar);
    m_noteCombo->setObjectName(QStringLiteral("NoteComboBox"));
    m_noteCombo->setFixedWidth(300);
    m_toolBar->addWidget(m_noteCombo);
    m_toolBar->addSeparator();
    m_connectionsAction = new QAction(QStringLiteral("Koble noter"), this);
    m_connectionsAction->setObjectName(QStringLiteral("ConnectionsAction"));
    m_connectionsAction->setToolTip(QStringLiteral("Koble noter"));
    m_toolBar->addAction(m_connectionsAction);
    topLayout->addWidget(m_toolBar);
    topLayout->addStretch();
    m_valor = new TNoValorFrame(top);
    m_valor->setFixedWidth(140);
    topLayout->addWidget(m_valor);
    layout->addWidget(top);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeList"));
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setUniformRowHeights(true);
    // Without tracking, Qt sends mouse moves only while a button is down, and the field note hint
    // would not appear on hovering.
    m_tree->setMouseTracking(true);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    // A view does not take ownership of its delegate; the delegate's constructor makes the monitor
    // its parent, and that is what deletes it.
    m_tree->setItemDelegate(new TNoNotesCellDelegate(*this));
    m_tree->header()->setStretchLastSection(false);
    m_tree->installEventFilter(this);
    // Both objects are filtered: key presses reach the tree itself, while mouse and context menu
    // events reach its viewport.
    m_tree->viewport()->installEventFilter(this);
    m_bandBar = new TNoNotesBandBar(*m_tree, this);
    layout->addWidget(m_bandBar);
    layout->addWidget(m_tree, 1);

    m_fieldNoteAction = new QAction(QStringLiteral("Feltanmerkning"), this);
    m_fieldNoteAction->setObjectName(QStringLiteral("FieldNoteAction"));
    m_popup = new QMenu(this);
    m_popup->addAction(m_fieldNoteAction);
    m_hint = new TFieldNoteHintWindow(this);
    m_hint->hide();

    connect(m_connectionsAction, &QAction::triggered, this, [this] { ConnectionsActionExecute(); });
    connect(m_fieldNoteAction, &QAction::triggered, this, [this] { FieldNoteActionExecute(); });
    connect(m_noteCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Refilling the chooser emits index changes as well; m_filling keeps those from being
        // taken for a choice by the user.
        if (!m_filling)
            NoteComboBoxChange(index);
    });
}

void TNoNotesMonitor::SetManager(TNoNoteManager* manager)
{
    if (m_manager && m_manager != manager)
        m_manager->OnValueScaleChange = nullptr;
    m_manager = manager;
    SetGroup(manager);
    if (!manager)
        return;
    // Amounts are formatted while painting, so a new unit needs a repaint but no new rows.
    manager->OnValueScaleChange = [this](TNoNoteManager*) { m_tree->viewport()->update(); };
    const bool cashFlow = manager->CashFlowMode();
    // In cash-flow mode the toolbar is hidden together with the chooser, but the chooser is still
    // filled, since FillTree takes its note from there.
    m_toolBar->setVisible(!cashFlow);
    setWindowTitle(cashFlow ? QStringLiteral("Kontantstrøm") : QStringLiteral("Noter"));
    // The columns come before the rows: BuildCompanyColumns clears the tree, and the elimination
    // and sum columns are found by counting from the last column.
    BuildCompanyColumns();
    FillNoteComboBox();
    m_valor->SetRoot(manager->Root());
    m_valor->Update();
    // The selector shows the statements' unit; the note tables show theirs in the same.
    if (m_valor->ValorComboBox()->currentIndex() >= 0)
        manager->SetValueScale(m_valor->ValorComboBox()->currentIndex());
    ConnectionsActionUpdate();
    // The action name and the kind both follow the mode, so the history can tell the notes table
    // and the cash-flow table of one root apart.
    if (TVnRoot* root = manager->Root())
        AddToNavigationHistory(std::make_unique<TNoteTableDocumentNavigator>(
            root->RootId(), cashFlow ? QStringLiteral("ShowTableCashFlowAction") : QStringLiteral("ShowTableNotesAction"),
            cashFlow ? 3 : 2));
}

void TNoNotesMonitor::Replace(TProtoGroup* document, std::intptr_t)
{
    SetManager(dynamic_cast<TNoNoteManager*>(document));
    show();
}

int TNoNotesMonitor::Exec(QWidget*)
{
    // Shows the window and returns at once; it does not run a modal loop.
    show();
    return 0;
}

void TNoNotesMonitor::Notify(TProtoGroup* sender, int event, std::intptr_t data)
{
    // The manager replaced its notes: the rows must not keep showing the old ones.
    if (m_manager && sender == m_manager && event == TNoNoteManager::kNotesChanged) {
        // The columns are rebuilt as well, and first, so that the new rows land in a tree that
        // matches the current company list. The event ends here and is not passed to the base
        // class.
        BuildCompanyColumns();
        FillNoteComboBox();
        ConnectionsActionUpdate();
        return;
    }
    TProtoMonitor::Notify(sender, event, data);
}

int TNoNotesMonitor::EliminationColumn() const
{
    // Relies on BuildCompanyColumns appending elimination and sum last. With a parent and two
    // subsidiaries there are six columns, which makes elimination column 4 and sum column 5.
    return m_tree->columnCount() - 2;
}

void TNoNotesMonitor::BuildCompanyColumns()
{
    QStringList captions{QStringLiteral("Navn")};
    TCompanyList* companies = m_manager ? m_manager->CompanyList() : nullptr;
    // Column 1 is the parent company and the subsidiaries follow in list order; AmountText depends
    // on this when it turns a column into a company index. Without a parent company the
    // subsidiaries are left out too.
    if (TJuridicalPerson* parent = companies ? companies->GetParentCompany() : nullptr) {
        captions << parent->ShortName();
        for (int j = 0; j < companies->GetChildCount(); ++j)
            captions << companies->GetChildCompany(j)->ShortName();
    }
    captions << QStringLiteral("Eliminering") << QStringLiteral("Sum");
    m_tree->clear();
    // setHeaderLabels can raise the column count but does not lower it, so the count is set
    // explicitly for the case where there are now fewer companies.
    m_tree->setColumnCount(int(captions.size()));
    m_tree->setHeaderLabels(captions);
    m_tree->setColumnWidth(0, kNotesNameColumnWidth);
    for (int c = 1; c < captions.size(); ++c) {
        m_tree->setColumnWidth(c, kNotesCompanyColumnWidth);
        m_tree->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_bandBar->update();
}

void TNoNotesMonitor::FillNoteComboBox()
{
    // Clearing the list and adding the first entry both change the current index. Unguarded, that
    // would overwrite the manager's selected note before it is read below.
    m_filling = true;
    m_noteCombo->clear();
    for (int i = 0; m_manager && i < m_manager->NoteCount(); ++i) {
        TConsolidatedDataVantrolNoteXml* note = m_manager->GetNote(i);
        // Notes that do not belong to the current mode are skipped, so a position in the chooser
        // can differ from the note's index in the manager. The note is therefore found through the
        // pointer stored with the entry.
        if (note && m_manager->ShownInMode(*note))
            m_noteCombo->addItem(QStringLiteral("%1 - %2").arg(note->NoteNumber()).arg(note->Name()),
                                 QVariant::fromValue(quintptr(note)));
    }
    int chosen = -1;
    if (m_noteCombo->count() > 0) {
        // SelectedNote is used as a position in the filtered chooser, the same number
        // NoteComboBoxChange stores. If it is 5 and only three notes are listed, nothing is chosen
        // and the tree stays empty.
        const int wanted = m_manager->CashFlowMode() ? 0 : m_manager->SelectedNote();
        chosen = wanted >= 0 && wanted < m_noteCombo->count() ? wanted : -1;
    }
    m_noteCombo->setCurrentIndex(chosen);
    m_filling = false;
    // Called directly because the change handler was held back while filling.
    FillTree();
}

void TNoNotesMonitor::NoteComboBoxChange(int index)
{
    // The cash-flow table leaves the remembered selection alone, so it still holds the choice made
    // in notes mode.
    if (m_manager && !m_manager->CashFlowMode())
        m_manager->SetSelectedNote(index);
    FillTree();
}

void TNoNotesMonitor::FillTree()
{
    m_tree->clear();
    // The hint may belong to a row that has just been removed.
    m_hint->hide();
    const int index = m_noteCombo->currentIndex();
    if (index < 0)
        return;
    auto* note = reinterpret_cast<TConsolidatedDataVantrolNoteXml*>(m_noteCombo->itemData(index).value<quintptr>());
    AddRows(*note, nullptr);
    // The user cannot expand items in this tree, so the rows under a group have to be opened here.
    m_tree->expandAll();
}

void TNoNotesMonitor::AddRows(const TXmlObject& container, QTreeWidgetItem* parent)
{
    for (int i = 0; i < container.GetChildCount(); ++i) {
        TXmlObject* child = container.GetChild(i);
        QString name;
        auto* group = dynamic_cast<TConsolidatedDataNoteGroupXml*>(child);
        auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(child);
        // An empty group is skipped together with its contents, as is an empty field. Children
        // that are neither a group nor a field get no row.
        if (group && !group->IsEmpty())
            name = group->Name();
        else if (field && !field->IsEmpty())
            name = field->Name();
        else
            continue;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        // The address is stored as that of a TXmlObject and must be read back as that type before
        // any dynamic_cast; casting the number straight to a derived class could give a wrong
        // address. Only column 0 holds it, so readers go to that column first.
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(child)));
        item->setText(0, name);
        // Item flags apply to the whole row; the delegate's createEditor narrows editing to the
        // elimination column.
        if (field)
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (group)
            AddRows(*group, item);
    }
}

TXmlObject* TNoNotesMonitor::RowObject(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TXmlObject*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

TConsolidatedDataVantrolNoteFieldXml* TNoNotesMonitor::RowField(const QTreeWidgetItem* item)
{
    // Gives null for a group row as well as for a missing item, which callers use to ignore both.
    return dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(RowObject(item));
}

QString TNoNotesMonitor::CellText(const QTreeWidgetItem* item, int column) const
{
    return column == 0 ? (item ? item->text(0) : QString()) : AmountText(RowField(item), column);
}

QString TNoNotesMonitor::AmountText(const TConsolidatedDataVantrolNoteFieldXml* field, int column) const
{
    if (!field || !m_manager || column <= 0)
        return QString();
    // The sum is held in ten-thousandths, so 12345000 becomes 1234.5, while the other amounts are
    // used as they come. Company columns start at 1 and company indexes at 0: column 1 asks for
    // company 0, the parent, and column 2 for company 1, the first subsidiary.
    const double value = column == EliminationColumn() ? field->Elimination()
                         : column == SumColumn()       ? double(field->GetAmount()) / 10000.0
                                                       : field->GetCompanyAmount(column - 1);
    return value == 0 ? QString() : m_manager->FormatAmount(value);
}

void TNoNotesMonitor::TreeListEdited(TConsolidatedDataVantrolNoteFieldXml* field, const QString& text)
{
    double value = 0;
    // Text that is no number leaves the old elimination in place, whereas an emptied cell counts
    // as 0 and clears it.
    if (!field || !NoteTableParseAmount(text, value))
        return;
    field->SetElimination(value);
    // The repaint covers the whole viewport because the sum cell of the row is read from the field
    // again too.
    m_tree->viewport()->update();
}

// ---- commands ----------------------------------------------------------------------------------

void TNoNotesMonitor::ConnectionsActionUpdate()
{
    TCompanyList* companies = m_manager ? m_manager->CompanyList() : nullptr;
    // Linking needs at least one subsidiary; a parent company alone keeps the command disabled.
    m_connectionsAction->setEnabled(companies && companies->GetChildCount() > 0);
}

void TNoNotesMonitor::ConnectionsActionExecute()
{
    // The state is worked out again here, since the company list may have changed since the action
    // was last updated.
    ConnectionsActionUpdate();
    if (!m_manager || !m_connectionsAction->isEnabled())
        return;
    // Only OK leads to a rebuild. The chooser is refilled after it, so that entries and rows point
    // to the manager's notes as they are after Rebuild.
    if (RunNoteMatching(*m_manager)) {
        m_manager->Rebuild();
        FillNoteComboBox();
    }
}

void TNoNotesMonitor::FieldNoteActionExecute()
{
    TConsolidatedDataVantrolNoteFieldXml* field = RowField(m_tree->currentItem());
    if (!field || !m_manager)
        return;
    m_manager->EditFieldNote(*field);
    // The note's mark may have changed even when the elimination did not.
    m_tree->viewport()->update();
}

bool TNoNotesMonitor::TreeListContextPopup(const QPoint& viewportPos, bool exec)
{
    const QModelIndex index = m_tree->indexAt(viewportPos);
    if (!index.isValid() || index.column() != EliminationColumn())
        return false;
    // The menu command works on the tree's current item, so the clicked cell must become current
    // before the menu opens. With exec false the cell is still selected but no menu is shown.
    m_tree->setCurrentIndex(index);
    if (exec)
        m_popup->exec(m_tree->viewport()->mapToGlobal(viewportPos));
    return true;
}

void TNoNotesMonitor::TreeListMouseMove(const QPoint& viewportPos)
{
    const QModelIndex index = m_tree->indexAt(viewportPos);
    TConsolidatedDataVantrolNoteFieldXml* field =
        index.isValid() && index.column() == EliminationColumn()
            ? dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(
                  reinterpret_cast<TXmlObject*>(index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>()))
            : nullptr;
    // Covers other columns, group rows, empty space and fields without a note: in these cases a
    // hint left from the previous cell is taken away.
    if (!field || field->FieldNote().IsEmpty()) {
        m_hint->hide();
        return;
    }
    const QRect cell = m_tree->visualRect(index);
    // The hint is placed at the cell's bottom edge, 16 pixels in from its left side, in global
    // coordinates.
    const QPoint at = m_tree->viewport()->mapToGlobal(QPoint(cell.left() + 16, cell.bottom()));
    m_hint->ShowNoteHint(at.x(), at.y(), NoteTableSharedNote(*field));
}

bool TNoNotesMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Return and Enter open the editor on the current cell. The event is consumed so that
            // the tree does not handle the key as well.
            m_tree->edit(m_tree->currentIndex());
            return true;
        }
    }
    if (watched == m_tree->viewport()) {
        // Moves and leaves are only observed and go on to the base filter; a context menu event is
        // consumed when the click was on an elimination cell.
        if (event->type() == QEvent::MouseMove)
            TreeListMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (event->type() == QEvent::Leave)
            m_hint->hide();
        else if (event->type() == QEvent::ContextMenu)
            return TreeListContextPopup(static_cast<QContextMenuEvent*>(event)->pos());
    }
    return TProtoMonitor::eventFilter(watched, event);
}

// ---- cells -------------------------------------------------------------------------------------

TNoNotesCellDelegate::TNoNotesCellDelegate(TNoNotesMonitor& monitor) : QStyledItemDelegate(&monitor), m_monitor(monitor)
{
}

void TNoNotesCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();
    const int elimination = m_monitor.EliminationColumn();
    auto* object = reinterpret_cast<TXmlObject*>(index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>());
    auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(object);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool focused = selected && (option.state & QStyle::State_HasFocus);
    // Company columns get the button colour, which sets them apart from the name, elimination and
    // sum columns. Selection overrides this below: the highlight colours are for a selected cell
    // with focus, and other selected cells use the button colours.
    QColor background = column > 0 && column < elimination ? palette.color(QPalette::Button) : palette.color(QPalette::Base);
    QColor text = palette.color(QPalette::Text);
    if (selected) {
        background = focused ? palette.color(QPalette::Highlight) : palette.color(QPalette::Button);
        text = focused ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::ButtonText);
    }
    // The view paints its cells with one shared painter, so the font, pen and brush set here must
    // not leak into the next cell.
    painter->save();
    painter->fillRect(option.rect, background);
    QFont font = option.font;
    // Rows without a field are groups, and their names stand out in bold.
    font.setBold(!field);
    painter->setFont(font);
    painter->setPen(text);
    const QRect area = option.rect.adjusted(4, 2, -4, -2);
    const QString shown = column == 0 ? index.data(Qt::DisplayRole).toString() : m_monitor.AmountText(field, column);
    const Qt::Alignment align = (column == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    painter->drawText(area, int(align), QFontMetrics(font).elidedText(shown, Qt::ElideRight, area.width()));
    // A small red triangle in the upper right corner marks an elimination with a field note. In a
    // cell whose right edge is 99 and top is 0, its corners are (98,0), (94,0) and (98,4).
    if (column == elimination && field && !field->FieldNote().IsEmpty()) {
        const QRect r = option.rect;
        const QPoint corner[] = {{r.right() - 1, r.top()}, {r.right() - 5, r.top()}, {r.right() - 1, r.top() + 4}};
        painter->setPen(Qt::red);
        painter->setBrush(Qt::red);
        painter->drawPolygon(corner, 3);
    }
    painter->restore();
}

QSize TNoNotesCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kNotesRowHeight);
}

QWidget* TNoNotesCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* object = reinterpret_cast<TXmlObject*>(index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>());
    // Returning null means the cell cannot be edited, so company amounts, the sum, names and group
    // rows stay read-only.
    if (index.column() != m_monitor.EliminationColumn() || !dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(object))
        return nullptr;
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setAlignment(Qt::AlignRight);
    return editor;
}

void TNoNotesCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(
        reinterpret_cast<TXmlObject*>(index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>()));
    // Zero opens as an empty editor, and NoteTableParseAmount reads empty text as 0, so opening
    // and closing such a cell keeps it at zero.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && field)
        line->setText(field->Elimination() == 0 ? QString() : ScreenEditAmount(field->Elimination(), 2));
}

void TNoNotesCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* field = dynamic_cast<TConsolidatedDataVantrolNoteFieldXml*>(
        reinterpret_cast<TXmlObject*>(index.siblingAtColumn(0).data(Qt::UserRole).value<quintptr>()));
    // The item model is left untouched: the text goes to the XML field through the monitor, which
    // also ignores a null field.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        m_monitor.TreeListEdited(field, line->text());
}

#include "moc_NotesMonitor.cpp"
