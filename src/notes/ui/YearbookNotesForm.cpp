/*
 * Shows the yearbook's notes, either as a statement's rows with their sum notes beneath and a
 * second tree of unconnected notes, or as one note list. Tree items hold raw pointers to rows and
 * notes, so the trees are rebuilt by Refresh after a change instead of being patched. Actions
 * therefore follow one path: take the note from the focused tree, save the position, change the
 * notes through the manager or a dialog, then refresh, which restores the position. Drag and drop
 * passes through BeginDrag, CanDrop and DragNote. Printing reads the finished trees, not the
 * notes.
 */
#include "notes/ui/YearbookNotesForm.h"

#include "framework/TvBasic.h"
#include "framework/ui/MonitorClasses.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"
#include "notes/NotePrint.h"
#include "notes/VnNoteManager.h"
#include "group/VnRowManager.h"
#include "group/VnSettings.h"
#include "notes/NoteExport.h"
#include "notes/ui/ChooseSumNotForm.h"
#include "notes/ui/RemoveCompanyNotesForm.h"
#include "notes/ui/YearbookNoteDialogs.h"
#include "reports/ui/PreviewGenerator.h"
#include "reports/ui/PreviewPanel.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// ynkNone is 0 because that is what an item without stored data yields; the heading above the
// special rows depends on this.
enum TYearbookNodeKind : int { ynkNone = 0, ynkRow = 1, ynkSpecial = 2, ynkNote = 3 };
constexpr int kYearbookKindRole = Qt::UserRole, kYearbookObjectRole = Qt::UserRole + 1,
              kYearbookGuidRole = Qt::UserRole + 2;
constexpr int kMsgYearbookAllCompanies = 217, kQuesYearbookRemoveNote = 404;
const QString kYearbookHelpTopic = QStringLiteral("nothjalp");
const QString kYearbookShowAction = QStringLiteral("ShowNotesAction");
const QString kYearbookSpecialHeading = QStringLiteral("Ställda säkerheter och ansvarsförbindelser");

int YearbookKind(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kYearbookKindRole).toInt() : ynkNone;
}

// Reads the stored address back without a type check, so test YearbookKind first and ask for the
// type that was stored: TNote for ynkNote, TRMRow for ynkRow. For a sum note, fetch a TNote and
// use dynamic_cast. The item must not be null.
template <class T>
T* YearbookObject(const QTreeWidgetItem* item)
{
    return reinterpret_cast<T*>(item->data(0, kYearbookObjectRole).value<quintptr>());
}

void YearbookSetObject(QTreeWidgetItem* item, int kind, const void* object, const QString& guid = {})
{
    item->setData(0, kYearbookKindRole, kind);
    item->setData(0, kYearbookObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    item->setData(0, kYearbookGuidRole, guid);
}

QString YearbookAmountText(double value)
{
    return NoteNumberText(value, 0);
}

// Type 2 is shown only in the group layout and type 102 only in the others. SelectRowsAddRow in
// the dialogs applies the same ranges, so both must change together.
bool YearbookRowShown(const TRMRow& row, TRowManager& layout)
{
    if (layout.AsGroupLayout())
        return row.RowType() >= 1 && row.RowType() <= 3;
    return row.RowType() >= 100 && row.RowType() <= 103;
}

// Depth-first search that tests the row itself before its children and returns the first match, or
// null. It does not ask YearbookRowShown, so rows hidden from the tree are found too.
TRMRow* YearbookFindRowBelow(TRMRow& row, const QString& guid)
{
    if (row.GUID() == guid)
        return &row;
    for (int i = 0; i < row.ChildCount(); ++i) {
        if (TRMRow* found = YearbookFindRowBelow(*row.GetChild(i), guid))
            return found;
    }
    return nullptr;
}

TRMRow* YearbookFindRow(TRowManager& layout, const QString& guid)
{
    for (int i = 0; i < layout.RootChildCount(); ++i) {
        if (TRMRow* found = YearbookFindRowBelow(*layout.RootChild(i), guid))
            return found;
    }
    return nullptr;
}

void YearbookSetBold(QTreeWidgetItem* item, bool bold)
{
    for (int column = 0; column < 3; ++column) {
        // Starts from the item's own font so that nothing but the weight changes.
        QFont font = item->font(column);
        font.setBold(bold);
        item->setFont(column, font);
    }
}

// Adds the item's line before those of its children, which gives the printed order and raises
// Level by one per depth. Collapsed items are included, since the walk does not look at the
// expanded state. Bold marks sum notes, except when the caller passes unconnected as true.
void YearbookCollectLines(const QTreeWidgetItem* item, int level, bool unconnected,
                          std::vector<TYearbookPrintLine>& lines)
{
    TYearbookPrintLine line;
    line.Level = level;
    for (int column = 0; column < 3; ++column)
        line.Texts[column] = item->text(column);
    line.Bold = !unconnected && dynamic_cast<TSumNote*>(TVnYearbookNotesForm::NoteOf(item)) != nullptr;
    line.Unconnected = unconnected;
    lines.push_back(line);
    for (int i = 0; i < item->childCount(); ++i)
        YearbookCollectLines(item->child(i), level + 1, unconnected, lines);
}
} // namespace

// ---- TYearbookTreeWidget ----

void TYearbookTreeWidget::startDrag(Qt::DropActions actions)
{
    // The base call runs the whole drag, including the drop, before it returns. The source must
    // therefore be announced first, and the closing call with null clears it after a cancelled
    // drag as well. The item is not touched again, because a drop may have rebuilt the tree.
    if (OnBeginDrag)
        OnBeginDrag(currentItem());
    QTreeWidget::startDrag(actions);
    if (OnBeginDrag)
        OnBeginDrag(nullptr);
}

// Replaces Qt's own drop test entirely. Over empty space the target is null, and the decision is
// still left to OnCanDrop.
void TYearbookTreeWidget::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (OnCanDrop && OnCanDrop(target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TYearbookTreeWidget::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // The trees are rebuilt from the notes; Qt must move no item itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDrop)
        OnDrop(target);
}

// ---- TVnYearbookNotesForm ----

TVnYearbookNotesForm::TVnYearbookNotesForm(QWidget* owner, TVnNoteManager* manager, QWidget* host)
    : TProtoMonitor(owner, nullptr, QStringLiteral("VnNoteMonitor"), host)
{
    // The widgets must exist before Initialise fills them, and m_manager must be set before it is
    // read there.
    BuildForm();
    m_manager = manager;
    SetGroup(manager);
    Initialise(manager->ViewChoice());
}

TVnYearbookNotesForm::~TVnYearbookNotesForm()
{
    // A released view has left its manager, which may be gone with its group already.
    if (m_manager && Group() == m_manager)
        SavePosition();
}

void TVnYearbookNotesForm::BuildForm()
{
    setWindowTitle(QStringLiteral("Notöversikt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    m_choice = new QComboBox(this);
    // These positions are the view choice stored in the manager: 0 income statement, 1 balance
    // sheet, 2 cash flow, 3 note list. The numbers are tested throughout this class, and the order
    // differs from that of TSelectNoteRowsForm, where the balance sheet comes first.
    m_choice->addItems({QStringLiteral("Resultaträkning"), QStringLiteral("Balansräkning"),
                        QStringLiteral("Kassaflödesanalys"), QStringLiteral("Notförteckning")});
    top->addWidget(m_choice);
    auto* toolBar = new QToolBar(this);
    // The label doubles as the action's key: Action looks it up by exact text, and the menu
    // separators below compare it too. Changing a label means changing those places as well.
    auto addAction = [&](const QString& text, auto handler) {
        QAction* action = toolBar->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        m_actions << action;
    };
    addAction(QStringLiteral("Skapa en ny not..."), [this] { AddNewNote(); });
    addAction(QStringLiteral("Ändra markerad not..."), [this] { EditNote(); });
    addAction(QStringLiteral("Ta bort markerad not..."), [this] { DeleteNote(); });
    addAction(QStringLiteral("Återställ borttagen not..."), [this] { RestoreNotes(); });
    addAction(QStringLiteral("Visa mindre"), [this] { ShowMoreOrLess(false); });
    addAction(QStringLiteral("Visa mer"), [this] { ShowMoreOrLess(true); });
    top->addWidget(toolBar, 1);
    // The menu takes the same QAction objects as the tool bar, so enabling or disabling one
    // affects both.
    m_treeMenu = new QMenu(this);
    for (QAction* action : m_actions) {
        if (action->text() == QStringLiteral("Återställ borttagen not...") || action->text() == QStringLiteral("Visa mindre"))
            m_treeMenu->addSeparator();
        m_treeMenu->addAction(action);
    }
    layout->addLayout(top);
    // The note list's filters sit below the bar, so that every action fits beside the chooser.
    auto* filters = new QHBoxLayout;
    m_company = new QComboBox(this);
    m_company->setMinimumContentsLength(30);
    filters->addWidget(m_company);
    m_showUnconnected = new QCheckBox(QStringLiteral("Visa även ej kopplade noter"), this);
    filters->addWidget(m_showUnconnected);
    filters->addStretch();
    layout->addLayout(filters);

    m_pages = new QStackedWidget(this);
    auto* splitter = new QSplitter(Qt::Vertical, m_pages);
    m_rows = new TYearbookTreeWidget(splitter);
    m_rows->setHeaderLabels({QStringLiteral("Årsredovisningsrad (avsnittsindelning)"), QStringLiteral("Företagsnamn"),
                             QStringLiteral("Belopp")});
    m_rows->setColumnWidth(0, 400);
    m_rows->setColumnWidth(1, 140);
    m_rows->setExpandsOnDoubleClick(false);
    m_unconnected = new TYearbookTreeWidget(splitter);
    m_unconnected->setHeaderLabels({QStringLiteral("Noter - Ej kopplad till årsredovisningsrad"),
                                    QStringLiteral("Företagsnamn")});
    m_unconnected->setColumnWidth(0, 400);
    m_unconnected->setColumnWidth(1, 140);
    splitter->setSizes({300, 99});
    // Both trees share the same callbacks and drag state, which is what lets a note be dragged
    // from one to the other.
    for (TYearbookTreeWidget* tree : {m_rows, m_unconnected}) {
        tree->setDragEnabled(true);
        tree->setAcceptDrops(true);
        tree->setDragDropMode(QAbstractItemView::DragDrop);
        tree->OnBeginDrag = [this](QTreeWidgetItem* item) { BeginDrag(item); };
        tree->OnCanDrop = [this](QTreeWidgetItem* target) { return CanDrop(target); };
        tree->OnDrop = [this](QTreeWidgetItem* target) {
            // Without a source item the drop did not start in one of these two trees, and it is
            // ignored.
            if (m_dragItem)
                DragNote(m_dragItem, target);
        };
    }
    m_noteList = new QTreeWidget(m_pages);
    m_noteList->setHeaderLabels({QStringLiteral("Noter"), QStringLiteral("Företagsnamn"), QStringLiteral("Belopp")});
    m_noteList->setColumnWidth(0, 314);
    m_noteList->setColumnWidth(1, 170);
    m_pages->addWidget(splitter);
    m_pages->addWidget(m_noteList);
    layout->addWidget(m_pages);
    for (QTreeWidget* tree : {static_cast<QTreeWidget*>(m_rows), static_cast<QTreeWidget*>(m_unconnected), m_noteList}) {
        tree->header()->setStretchLastSection(true);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& point) {
            UpdateControls();
            m_treeMenu->popup(tree->viewport()->mapToGlobal(point));
        });
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { EditNote(); });
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateControls(); });
    }

    connect(m_choice, &QComboBox::activated, this, [this](int choice) {
        // SavePosition asks the manager which view is current, so it must run before
        // SetViewChoice; otherwise the old tree's position would be filed under the new view.
        SavePosition();
        m_manager->SetViewChoice(choice);
        m_pages->setCurrentIndex(choice == 3 ? 1 : 0);
        Refresh();
    });
    connect(m_company, &QComboBox::activated, this, [this] { Refresh(); });
    // The actions follow the tree with the focus.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateControls(); });
    connect(m_showUnconnected, &QCheckBox::toggled, this, [this] { Refresh(); });
}

// Sets up the form for m_manager, both at construction and after Replace. A view choice outside 0
// to 3 falls back to the manager's own. Setting the chooser from code raises no activated signal,
// so the page is switched and Refresh called explicitly.
void TVnYearbookNotesForm::Initialise(int viewChoice)
{
    FillCallbacks();
    const int choice = viewChoice < 0 || viewChoice > 3 ? m_manager->ViewChoice() : viewChoice;
    m_choice->setCurrentIndex(choice);
    m_pages->setCurrentIndex(choice == 3 ? 1 : 0);
    m_company->clear();
    m_companyIds.clear();
    // Entry 0 stands for no filter, so company i sits at chooser position i + 1 while its id is at
    // m_companyIds[i]. FillNoteList subtracts the one again.
    m_company->addItem(TvGetMsgText(kMsgYearbookAllCompanies));
    for (const TYearbookCompany& company : YearbookCompanies(m_manager->Root())) {
        m_company->addItem(company.Name);
        m_companyIds << company.Id;
    }
    m_company->setCurrentIndex(0);
    AddToNavigationHistory(std::make_unique<TVnYearbookNotesDocumentNavigator>(m_manager->Root().RootId()));
    Refresh();
}

// Switches the form to another note manager; a document of another type, or the manager already
// shown, changes nothing. The position is saved first because it belongs to the old manager and is
// read from the trees still showing its notes.
void TVnYearbookNotesForm::Replace(TProtoGroup* document, std::intptr_t)
{
    auto* manager = dynamic_cast<TVnNoteManager*>(document);
    if (!manager || manager == m_manager)
        return;
    SavePosition();
    m_manager = manager;
    SetGroup(manager);
    Initialise(manager->ViewChoice());
}

void TVnYearbookNotesForm::Notify(TProtoGroup* sender, int event, std::intptr_t data)
{
    TProtoMonitor::Notify(sender, event, data);
    if (event == yvePrint || event == yvePreview)
        Print(event == yvePreview);
    else if (event == yveRefresh)
        Refresh();
}

QAction* TVnYearbookNotesForm::Action(const QString& text) const
{
    for (QAction* action : m_actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Gives null for a null item and for rows, special rows and headings, so callers can pass a tree's
// current item directly.
TNote* TVnYearbookNotesForm::NoteOf(const QTreeWidgetItem* item)
{
    return YearbookKind(item) == ynkNote ? YearbookObject<TNote>(item) : nullptr;
}

// Null for the note list and for a group without cash flow; FillRowsTree then adds no statement
// rows.
TRowManager* TVnYearbookNotesForm::ChosenLayout() const
{
    TVnRoot& root = m_manager->Root();
    switch (m_choice->currentIndex()) {
    case 0: return root.ResultLayout();
    case 1: return root.GetBalanceLayout();
    case 2: return root.CashFlow() ? &root.CashFlow()->Layout() : nullptr;
    default: return nullptr;
    }
}

// ---- building the trees ----

void TVnYearbookNotesForm::Refresh()
{
    // Clearing a tree and setting its current item raise currentItemChanged, which calls
    // UpdateControls. The flag holds that back while the trees are incomplete, and the one call at
    // the end brings the actions up to date.
    m_rebuilding = true;
    if (m_choice->currentIndex() == 3) {
        FillNoteList();
    } else {
        FillRowsTree();
        FillUnconnectedTree();
    }
    m_rebuilding = false;
    UpdateControls();
}

// Adds the note and, for a sum note, its members by recursion. A null parent makes a top-level
// item of the tree. A removed note is left out together with its members and gives null.
QTreeWidgetItem* TVnYearbookNotesForm::AddNote(QTreeWidgetItem* parent, QTreeWidget* tree, TNote* note, bool bold)
{
    if (note->Removed())
        return nullptr;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, note->GetNoteName());
    item->setText(1, note->CompanyName());
    double total = 0;
    // When GetTotal reports no total the amount column stays empty instead of showing zero.
    if (note->GetTotal(total))
        item->setText(2, YearbookAmountText(total));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    YearbookSetObject(item, ynkNote, note);
    auto* sumNote = dynamic_cast<TSumNote*>(note);
    YearbookSetBold(item, bold && sumNote);
    if (sumNote) {
        for (TNote* member : sumNote->Members())
            AddNote(item, tree, member, bold);
    }
    item->setExpanded(sumNote || m_manager->ShowMore());
    return item;
}

// Adds a row, the sum notes connected to it and then its child rows, in that order. A row that is
// not shown takes its subtree with it. The guids list pairs a row GUID with a sum note, so a sum
// note paired with two rows appears under both. DragNote relies on the note's parent item being
// the row it hangs on.
void TVnYearbookNotesForm::AddRow(QTreeWidgetItem* parent, TRMRow* row, TRowManager& layout,
                                  const std::vector<std::pair<QString, TSumNote*>>& guids)
{
    if (!YearbookRowShown(*row, layout))
        return;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_rows);
    item->setText(0, row->Caption());
    item->setText(2, RowTotalText(*row, layout));
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    YearbookSetObject(item, ynkRow, row, row->GUID());
    for (const auto& [guid, sumNote] : guids) {
        if (guid == row->GUID())
            AddNote(item, m_rows, sumNote, true);
    }
    for (int i = 0; i < row->ChildCount(); ++i)
        AddRow(item, row->GetChild(i), layout, guids);
    item->setExpanded(true);
}

void TVnYearbookNotesForm::FillRowsTree()
{
    m_rows->clear();
    std::vector<std::pair<QString, TSumNote*>> guids;
    m_manager->Notes().ListRowGuids(guids);
    if (TRowManager* layout = ChosenLayout()) {
        for (int i = 0; i < layout->RootChildCount(); ++i)
            AddRow(nullptr, layout->RootChild(i), *layout, guids);
    }
    if (m_choice->currentIndex() == 1) {
        // The heading is given no kind and so reads as ynkNone, which makes CanDrop refuse it.
        auto* heading = new QTreeWidgetItem(m_rows, {kYearbookSpecialHeading});
        for (const TYearbookSpecialRow& special : YearbookSpecialRows()) {
            auto* item = new QTreeWidgetItem(heading, {special.Caption});
            // A special row has no row object behind it, just its GUID. Code must not call
            // YearbookObject for this kind.
            YearbookSetObject(item, ynkSpecial, nullptr, special.Guid);
            for (const auto& [guid, sumNote] : guids) {
                if (guid == special.Guid)
                    AddNote(item, m_rows, sumNote, true);
            }
            item->setExpanded(true);
        }
        heading->setExpanded(true);
    }
    // Must come after all items are in place, since the saved position is a count of items from
    // the top.
    RestorePosition(m_rows, m_choice->currentIndex());
}

void TVnYearbookNotesForm::FillUnconnectedTree()
{
    m_unconnected->clear();
    TNoteManager& notes = m_manager->Notes();
    for (int i = 0; i < notes.GetChildCount(); ++i) {
        auto* note = dynamic_cast<TNote*>(notes.GetChild(i));
        auto* sumNote = dynamic_cast<TSumNote*>(note);
        // Takes the manager's direct children that hang on no row: plain notes, and sum notes
        // whose GUID list is empty. A sum note with one GUID is left out here.
        if (note && !(sumNote && !sumNote->RowGuids().isEmpty()))
            AddNote(nullptr, m_unconnected, note, false);
    }
}

void TVnYearbookNotesForm::FillNoteList()
{
    m_noteList->clear();
    const int company = m_company->currentIndex();
    for (TSumNote* sumNote : m_manager->Notes().SumNotes()) {
        if (sumNote->RowGuids().isEmpty() && !m_showUnconnected->isChecked())
            continue;
        TNote* shown = sumNote;
        // Without a filter the whole sum note is listed; with one, just that company's member.
        // Chooser position 2 means m_companyIds[1]. Sum notes without a member of the company are
        // skipped, and AddNote drops removed ones.
        if (company > 0) {
            shown = FindMember(*sumNote, m_companyIds.value(company - 1));
            if (!shown)
                continue;
        }
        AddNote(nullptr, m_noteList, shown, false);
    }
    RestorePosition(m_noteList, 3);
}

// Stores the top and the current item as positions in a walk through the whole tree, because item
// pointers do not survive a rebuild. For A with children B and C, followed by D, D has position 3,
// whether A is expanded or not. An item that is not found counts as 0. The unconnected tree's
// position is not kept.
void TVnYearbookNotesForm::SavePosition()
{
    const int choice = m_manager->ViewChoice();
    QTreeWidget* tree = choice == 3 ? m_noteList : m_rows;
    QTreeWidgetItem* top = tree->itemAt(0, 0);
    int index = 0, topIndex = 0, focused = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
        if (*it == top)
            topIndex = index;
        if (*it == tree->currentItem())
            focused = index;
    }
    m_manager->SetTopRow(choice, topIndex);
    m_manager->SetFocusedRow(choice, focused);
}

// Walks in the same order as SavePosition, so both must use the same kind of iterator. If the tree
// has become shorter than a saved position, that part is simply not restored.
void TVnYearbookNotesForm::RestorePosition(QTreeWidget* tree, int choice)
{
    int index = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, ++index) {
        if (index == m_manager->GetTopRow(choice))
            tree->scrollToItem(*it, QAbstractItemView::PositionAtTop);
        if (index == m_manager->GetFocusedRow(choice))
            tree->setCurrentItem(*it);
    }
}

// ---- actions ----

QTreeWidget* TVnYearbookNotesForm::FocusedTree() const
{
    // Outside the note list, the rows tree is the answer unless the unconnected tree has the
    // focus, so the focus may also be on another widget.
    if (m_choice->currentIndex() == 3)
        return m_noteList;
    if (m_unconnected->hasFocus())
        return m_unconnected;
    return m_rows;
}

void TVnYearbookNotesForm::UpdateControls()
{
    // While a dialog changes the notes, the trees' items may name notes that are gone.
    if (m_dialogOpen || m_rebuilding)
        return;
    const bool noteList = m_choice->currentIndex() == 3;
    m_company->setEnabled(noteList);
    m_showUnconnected->setEnabled(noteList);
    TNote* note = NoteOf(FocusedTree()->currentItem());
    // Sum notes can be edited but not removed; DeleteNote tests the same condition again.
    if (QAction* remove = Action(QStringLiteral("Ta bort markerad not...")))
        remove->setEnabled(note && !dynamic_cast<TSumNote*>(note));
    if (QAction* edit = Action(QStringLiteral("Ändra markerad not...")))
        edit->setEnabled(note != nullptr);
}

void TVnYearbookNotesForm::DeleteNote()
{
    TNote* note = NoteOf(FocusedTree()->currentItem());
    if (!note || dynamic_cast<TSumNote*>(note))
        return;
    if (AskGroupQuestion(kQuesYearbookRemoveNote, note->GetNoteName()) != kGroupAnswerYes)
        return;
    // The position has to be read while the old tree still stands; Refresh then replaces the
    // items, one of which still points to the removed note.
    SavePosition();
    m_manager->Notes().RemoveNote(m_manager->ModelManager(), note);
    Refresh();
}

// Expands or collapses just the sum notes of the focused tree, leaving rows as they are. The
// setting is also kept in the manager, where AddNote reads it when it builds items.
void TVnYearbookNotesForm::ShowMoreOrLess(bool more)
{
    for (QTreeWidgetItemIterator it(FocusedTree()); *it; ++it) {
        if (dynamic_cast<TSumNote*>(NoteOf(*it)))
            (*it)->setExpanded(more);
    }
    m_manager->SetShowMore(more);
}

void TVnYearbookNotesForm::AddNewNote()
{
    const std::vector<TYearbookCompany> companies = YearbookCompanies(m_manager->Root());
    TChooseCompanyForm chooser(companies, this);
    if (chooser.exec() != QDialog::Accepted)
        return;
    SavePosition();
    // The answer is a position in the vector given to the chooser, so that same vector must be
    // used below.
    const int chosen = chooser.Chosen();
    bool added = false;
    {
        // The block ends before Refresh on purpose: were the flag still set, UpdateControls would
        // return at once and the actions would keep their old state.
        const QScopedValueRollback<bool> dialogOpen(m_dialogOpen, true);
        // The last entry makes an adjustment note, which belongs to no company.
        added = chosen >= 0 ? ChooseSumNoteForCompany(m_manager->ModelManager(), companies[size_t(chosen)].Id, false,
                                                      companies[size_t(chosen)].Name, this)
                            : ChooseSumNoteForCompany(m_manager->ModelManager(), QString(), true, QString(), this);
    }
    if (added)
        Refresh();
}

void TVnYearbookNotesForm::EditNote()
{
    TNote* note = NoteOf(FocusedTree()->currentItem());
    if (!note)
        return;
    SavePosition();
    // Works on a copy, so that the settings for this note do not carry over to the next one
    // opened.
    TShowCallbacks callbacks = m_callbacks;
    // Notes the user made or adjusts are never locked.
    callbacks.ReadOnly = GetLockNotes() && !note->Adjust() && !note->NotImported();
    callbacks.HideReviewTab = !dynamic_cast<TSumNote*>(note);
    {
        const QScopedValueRollback<bool> dialogOpen(m_dialogOpen, true);
        OpenNoteDialog(*note, m_manager->ModelManager(), callbacks, this);
    }
    Refresh();
}

void TVnYearbookNotesForm::RestoreNotes()
{
    SavePosition();
    {
        const QScopedValueRollback<bool> dialogOpen(m_dialogOpen, true);
        TRecoverNoteForm form(YearbookCompanies(m_manager->Root()), m_manager->ModelManager(), this);
        form.exec();
    }
    // Runs however the dialog was closed, since it restores notes while it is open.
    Refresh();
}

// ---- the note dialogs' callbacks ----

void TVnYearbookNotesForm::FillCallbacks()
{
    // The callbacks capture this form and read m_manager when called, so they follow a Replace but
    // must not be used after the form is gone.
    m_callbacks = {};
    m_callbacks.HelpTopic = kYearbookHelpTopic;
    m_callbacks.SelectRows = [this](QStringList& rowGuids, QStringList& items, bool multiple) {
        return SelectRows(rowGuids, items, multiple);
    };
    m_callbacks.ShowRows = [this](QStringList& rowGuids, QStringList& items) { ShowRows(rowGuids, items); };
    m_callbacks.CreateReviewPage = [this](TNote& note, QWidget*, QWidget* host) { return CreateReviewPage(note, host); };
    m_callbacks.PrintReview = [](QWidget*) {};
}

bool TVnYearbookNotesForm::SelectRows(QStringList& rowGuids, QStringList& items, bool multiple)
{
    TVnRoot& root = m_manager->Root();
    TRowManager* cashFlow = root.CashFlow() ? &root.CashFlow()->Layout() : nullptr;
    // The layouts go in the dialog's order, balance sheet first, not in that of m_choice. On
    // Cancel both lists keep their content.
    TSelectNoteRowsForm form({root.GetBalanceLayout(), root.ResultLayout(), cashFlow}, rowGuids, items, multiple, this);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Result(rowGuids, items);
    return true;
}

// Turns the GUIDs into captions for display. The items start as a copy of the GUIDs, and each one
// found in a layout or among the special rows is overwritten by its caption. An entry still equal
// to its GUID was therefore not found: with GUIDs {A, X, B} and X unknown, the second entry goes
// from both lists.
void TVnYearbookNotesForm::ShowRows(QStringList& rowGuids, QStringList& items)
{
    TVnRoot& root = m_manager->Root();
    std::vector<TRowManager*> layouts = {root.GetBalanceLayout(), root.ResultLayout()};
    if (root.CashFlow())
        layouts.push_back(&root.CashFlow()->Layout());
    items = rowGuids;
    for (QString& item : items) {
        for (TRowManager* layout : layouts) {
            if (TRMRow* row = layout ? YearbookFindRow(*layout, item) : nullptr) {
                item = row->Caption();
                break;
            }
        }
        for (const TYearbookSpecialRow& special : YearbookSpecialRows()) {
            if (special.Guid == item)
                item = special.Caption;
        }
    }
    // Rows that are not found are dropped from both lists.
    for (qsizetype i = items.size(); i-- > 0;) {
        if (items[i] == rowGuids[i]) {
            items.removeAt(i);
            rowGuids.removeAt(i);
        }
    }
}

QWidget* TVnYearbookNotesForm::CreateReviewPage(TNote& note, QWidget* host)
{
    auto* panel = new TPreviewPanel(host);
    auto report = MakeReport<TExportReport>(std::make_shared<TDataProvider>(), m_manager->Root(),
                                            m_choice->currentIndex() == 1, note);
    TPreviewGenerator generator(panel);
    generator.RenderContainer(report);
    return panel;
}

// The text is empty for layouts other than the group layout, for rows without a table row (index
// -1) and when there is no grid manager. The zero test looks at the total before rounding.
QString TVnYearbookNotesForm::RowTotalText(TRMRow& row, TRowManager& layout) const
{
    auto* vnRow = dynamic_cast<TVnRMRow*>(&row);
    TVnRowManager* groupLayout = layout.AsGroupLayout();
    if (!vnRow || !groupLayout || vnRow->TableRowIndex() == -1 || !groupLayout->GridManager())
        return {};
    const double total = groupLayout->GridManager()->GetGroupTotal(vnRow->TableRowIndex());
    return total == 0 ? QString() : YearbookAmountText(RoundHalfEven(total));
}

// ---- drag and drop ----

void TVnYearbookNotesForm::BeginDrag(QTreeWidgetItem* item)
{
    m_dragItem = item;
    TNote* note = NoteOf(item);
    // A note with Adjust set cannot be moved: m_dragItem is still recorded, but the null
    // m_dragNote makes CanDrop refuse each target.
    m_dragNote = note && !note->Adjust() ? note : nullptr;
}

// Special rows take whatever note is being dragged, and statement rows decide by
// YearbookRowAcceptsNotes. Otherwise the target must be a sum note with the same signature, the
// dragged note must not be a sum note itself, and it must not already be a member there.
bool TVnYearbookNotesForm::CanDrop(QTreeWidgetItem* target) const
{
    if (!m_dragNote || !target)
        return false;
    const int kind = YearbookKind(target);
    if (kind == ynkSpecial)
        return true;
    if (kind == ynkRow)
        return YearbookRowAcceptsNotes(*YearbookObject<TRMRow>(target));
    auto* sumNote = dynamic_cast<TSumNote*>(NoteOf(target));
    if (!sumNote || dynamic_cast<TSumNote*>(m_dragNote) || sumNote->Signature() != m_dragNote->Signature())
        return false;
    const std::vector<TNote*> members = sumNote->Members();
    return std::find(members.begin(), members.end(), m_dragNote) == members.end();
}

// Carries out the drop after checking it again, and sets the drag state itself, so it needs
// nothing but the two items. Returns whether the drop was accepted.
bool TVnYearbookNotesForm::DragNote(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    BeginDrag(source);
    const bool accepted = CanDrop(target);
    if (accepted) {
        SavePosition();
        TNoteManager& notes = m_manager->Notes();
        auto* dragSum = dynamic_cast<TSumNote*>(m_dragNote);
        const int kind = YearbookKind(target);
        if (kind == ynkRow || kind == ynkSpecial) {
            const QString guid = target->data(0, kYearbookGuidRole).toString();
            if (dragSum) {
                // A sum note dragged out of the rows tree moves from its row to the new one.
                if (source->treeWidget() == m_rows && source->parent())
                    dragSum->RowGuids().removeAll(source->parent()->data(0, kYearbookGuidRole).toString());
                // For a sum note on rows {A, B}, dragging it from A to C leaves {B, C}. Dropping
                // it on B leaves {B}, because a GUID already present is not added twice.
                if (!dragSum->RowGuids().contains(guid))
                    dragSum->RowGuids() << guid;
            } else {
                notes.NewSumNoteForRow(m_manager->ModelManager(), guid, m_dragNote);
            }
        } else {
            // Rows and special rows are handled above, so CanDrop can have accepted this target
            // only as a sum note, which is why the static cast holds.
            notes.MoveToSumNote(m_manager->ModelManager(), static_cast<TSumNote*>(NoteOf(target)), m_dragNote);
        }
    }
    // Cleared before Refresh, which deletes the items these fields refer to.
    m_dragItem = nullptr;
    m_dragNote = nullptr;
    if (accepted)
        Refresh();
    return accepted;
}

// ---- printing ----

std::vector<TYearbookPrintLine> TVnYearbookNotesForm::PrintLines() const
{
    std::vector<TYearbookPrintLine> lines;
    const bool noteList = m_choice->currentIndex() == 3;
    QTreeWidget* tree = noteList ? m_noteList : m_rows;
    // The note list passes true for unconnected just to keep its lines from being bold; the flag
    // itself is reset below. In the statement views the unconnected notes follow the rows and keep
    // it.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        YearbookCollectLines(tree->topLevelItem(i), 0, noteList, lines);
    if (noteList) {
        for (TYearbookPrintLine& line : lines)
            line.Unconnected = false;
        return lines;
    }
    for (int i = 0; i < m_unconnected->topLevelItemCount(); ++i)
        YearbookCollectLines(m_unconnected->topLevelItem(i), 0, true, lines);
    return lines;
}

void TVnYearbookNotesForm::Print(bool preview)
{
    auto page = MakeReport<TYearbookPrnPage>(std::make_shared<TDataProvider>(), m_choice->currentIndex(), PrintLines());
    // The page needs the group root before it is handed on for preview or print.
    page->SetGroupRoot(&m_manager->Root());
    if (preview)
        GetReportGeneratorManager().Preview(page, 1);
    else
        GetReportGeneratorManager().Print(page);
}

// ---- navigation ----

TVnYearbookNotesDocumentNavigator::TVnYearbookNotesDocumentNavigator(int rootId)
    : TVnBaseDocumentNavigator(rootId, kYearbookShowAction)
{
}

bool TVnYearbookNotesDocumentNavigator::IsSameAs(TVnBaseDocumentNavigator* other)
{
    // The type test comes first, so null or a navigator of another class gives false without
    // reaching the base comparison.
    return dynamic_cast<TVnYearbookNotesDocumentNavigator*>(other) && TVnBaseDocumentNavigator::IsSameAs(other);
}

// ---- registration ----

void RegisterYearbookNotesUi()
{
    RegisterMonitorClass(kDocTypeYearbookNotes, {[](TProtoGroup* document, std::intptr_t, QWidget* owner,
                                                    QWidget* host) -> TProtoMonitor* {
                             auto* manager = dynamic_cast<TVnNoteManager*>(document);
                             // A document that is not a note manager gives null instead of a form.
                             return manager ? new TVnYearbookNotesForm(owner, manager, host) : nullptr;
                         }});
}

void RunRemoveCompanyNotes(TVnRoot& root, QWidget* parent)
{
    // Without a note manager for the group no dialog opens.
    TVnNoteManager* manager = GetVnNoteManager(root);
    if (!manager)
        return;
    TVnRemoveCompanyNotesForm form(*manager, parent);
    form.exec();
}

#include "moc_YearbookNotesForm.cpp"
