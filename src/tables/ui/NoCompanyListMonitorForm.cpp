#include "tables/ui/NoCompanyListMonitorForm.h"

#include "group/CompanyList.h"
#include "group/GroupMessages.h"
#include "group/JuridicalPerson.h"
#include "group/NoteTableHooks.h"
#include "group/VnRoot.h"
#include "group/VnConsolidatedDataXml.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QStyle>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString kUpdateQuestion = QStringLiteral("Vil du oppdatere de valgte selskapene?");
const QString kOpenGroupQuestion =
    QStringLiteral("Du forsøker å åpne en vantrelfil, og da må du lukke denne filen. Vil du fortsette?");
const QString kUpdateFailedTag = QStringLiteral("F5190");
const QString kParentRelation = QStringLiteral("MS");

struct TStateLook
{
    const char* Text;
    QColor Colour;
};

TStateLook LookOf(TCompanyFileState state)
{
    switch (state) {
    case cfsChanged: return {"Endret", QColor(Qt::red)};
    case cfsMissing: return {"Filen ikke funnet", QColor(Qt::gray)};
    case cfsOtherYear: return {"Ulikt regnskapsår", QColor(Qt::red)};
    case cfsNoFile: return {"Ikke valgt fil", QColor(Qt::gray)};
    case cfsUnchanged: break;
    }
    return {"", QColor()};
}
} // namespace

// One row of the list: its company, whether it is the parent, and its file's state.
class TCompanyListItem : public QTreeWidgetItem
{
public:
    TCompanyListItem(QTreeWidget* view, TJuridicalPerson* company, bool parent)
        : QTreeWidgetItem(view), Company(company), IsParent(parent)
    {
    }
    TJuridicalPerson* Company;
    bool IsParent;
    TCompanyFileState FileState = cfsUnchanged;
};

// The file the list names for the company: its linked company file, else the file its figures
// were imported from (an SIE file, say), which is no less the company's file.
const QString& ShownCompanyFile(const TJuridicalPerson& company)
{
    return company.ConsolidatedFile.isEmpty() ? company.SourceFile : company.ConsolidatedFile;
}

TCompanyFileState CompanyFileState(const TJuridicalPerson* company, const QString& parentPeriod)
{
    if (!company)
        return cfsUnchanged;
    if (company->ConsolidatedFile.isEmpty()) {
        // A company read from a file that is no linked company file: the file is there or not.
        if (company->SourceFile.isEmpty())
            return cfsNoFile;
        return QFileInfo::exists(company->SourceFile) ? cfsUnchanged : cfsMissing;
    }
    if (!QFileInfo::exists(company->ConsolidatedFile))
        return cfsMissing;
    if (ReadConsolidatedEntry(*company))
        return cfsChanged;
    return parentPeriod == company->ConsolidatedPeriod ? cfsUnchanged : cfsOtherYear;
}

std::function<void(const QString& fileName)> TNoCompanyListMonitorForm::OpenGroupFile;

TNoCompanyListMonitorForm::TNoCompanyListMonitorForm(QWidget* owner, TCompanyList* list) : TProtoMonitor(owner)
{
    Create(list);
}

TNoCompanyListMonitorForm::TNoCompanyListMonitorForm(QWidget* owner, TCompanyList* list, TProtoMonitor* parentMonitor,
                                                     QWidget* host)
    : TProtoMonitor(owner, parentMonitor, QStringLiteral("VnCompanyMonitor"), host)
{
    Create(list);
    // Docked, the list is filled at once.
    RefreshList();
}

TNoCompanyListMonitorForm::~TNoCompanyListMonitorForm()
{
    m_timer.stop();
    if (m_list && Group() == m_list) {
        AttachListener(false);
        m_list->SetSelectedIndex(SelectedPosition());
    }
}

void TNoCompanyListMonitorForm::Create(TCompanyList* list)
{
    setWindowTitle(QStringLiteral("Selskapsliste"));
    BuildForm();
    BuildActions();
    m_timer.setInterval(kStatusInterval);
    connect(&m_timer, &QTimer::timeout, this, &TNoCompanyListMonitorForm::UpdateStatusTimerTimer);
    m_timer.start();
    AttachList(list);
}

void TNoCompanyListMonitorForm::BuildForm()
{
    m_toolBar = new QToolBar(this);
    m_view = new QTreeWidget(this);
    m_view->setColumnCount(colCount);
    m_view->setHeaderLabels({QStringLiteral("Klientnr."), QStringLiteral("Selskapsnavn"), QStringLiteral("Kortnavn"),
                             QStringLiteral("K-forhold"), QStringLiteral("Andel i %"), QStringLiteral("Status"),
                             QStringLiteral("Filnavn")});
    const int widths[colCount] = {80, 200, 60, 60, 60, 120, 200};
    for (int c = 0; c < colCount; ++c)
        m_view->setColumnWidth(c, widths[c]);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->header()->setSectionsClickable(false);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(m_view, &QTreeWidget::itemChanged, this, [this] { UpdateActions(); });
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { Action(QStringLiteral("ShowCompanyAction"))->trigger(); });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        UpdateActions();
        m_popup->popup(m_view->viewport()->mapToGlobal(position));
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_view, 1);
}

QAction* TNoCompanyListMonitorForm::AddAction(const QString& name, const QString& caption,
                                              const QList<QKeySequence>& shortcuts, std::function<void()> execute)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    m_toolBar->addAction(action);
    m_popup->addAction(action);
    connect(action, &QAction::triggered, this, [this, execute = std::move(execute)] {
        UpdateActions();
        if (m_list)
            execute();
        // Opening another group closes this one: its list is gone with it, and the window, still
        // alive until control returns to the event loop, must not read it.
        if (Group() != m_list)
            m_list = nullptr;
        UpdateActions();
    });
    m_actions[name] = action;
    return action;
}

void TNoCompanyListMonitorForm::BuildActions()
{
    m_popup = new QMenu(this);
    using K = QKeySequence;
    AddAction(QStringLiteral("AddCompanyAction"), QStringLiteral("&Legg til..."), {K(u"Ctrl+Ins"_qs), K(Qt::Key_Insert)},
              [this] { m_list->NewCompany(); });
    AddAction(QStringLiteral("DeleteCompanyAction"), QStringLiteral("&Ta bort"), {K(u"Ctrl+Del"_qs), K(Qt::Key_Delete)},
              [this] { m_list->DeleteCompanyAsk(SelectedPosition()); });
    AddAction(QStringLiteral("ShowCompanyAction"), QStringLiteral("Vis..."),
              {K(u"Ctrl+Return"_qs), K(Qt::Key_Return), K(Qt::Key_Enter)},
              [this] { m_list->EditCompany(SelectedPosition()); });
    AddAction(QStringLiteral("MoveCompanyUpAction"), QStringLiteral("Flytt opp"), {K(u"Ctrl+Up"_qs)}, [this] { MoveUp(); });
    AddAction(QStringLiteral("MoveCompanyDownAction"), QStringLiteral("Flytt ned"), {K(u"Ctrl+Down"_qs)},
              [this] { MoveDown(); });
    AddAction(QStringLiteral("UpdateAction"), QStringLiteral("Oppdater"), {}, [this] { UpdateTicked(); });
    AddAction(QStringLiteral("OpenAction"), QStringLiteral("Åpne i Harvedål"), {}, [this] { OpenSelected(); });
}

QAction* TNoCompanyListMonitorForm::Action(const QString& name) const
{
    const auto found = m_actions.find(name);
    return found == m_actions.end() ? nullptr : found->second;
}

// ---------------------------------------------------------------------------------------------
// The company list

void TNoCompanyListMonitorForm::AttachList(TCompanyList* list)
{
    if (m_list && m_list != list)
        AttachListener(false);
    m_list = list;
    SetGroup(list);
    AttachListener(true);
}

void TNoCompanyListMonitorForm::AttachListener(bool attach)
{
    if (!m_list)
        return;
    if (attach)
        m_list->OnChange = [this] { RefreshList(); };
    else
        m_list->OnChange = nullptr;
}

void TNoCompanyListMonitorForm::Replace(TProtoGroup* document, std::intptr_t)
{
    if (auto* list = dynamic_cast<TCompanyList*>(document); list && list != m_list)
        AttachList(list);
    show();
    RefreshList();
}

int TNoCompanyListMonitorForm::Exec(QWidget*)
{
    show();
    return 0;
}

void TNoCompanyListMonitorForm::showEvent(QShowEvent* event)
{
    TProtoMonitor::showEvent(event);
    AttachListener(true);
    // Companies removed while hidden left rows behind: rebuild before anything reads them.
    RefreshList();
    m_timer.start();
}

void TNoCompanyListMonitorForm::hideEvent(QHideEvent* event)
{
    // Changes while hidden are picked up when it is shown again; until then the rows may name
    // companies that are gone, so nothing may read them.
    AttachListener(false);
    m_timer.stop();
    TProtoMonitor::hideEvent(event);
}

QString TNoCompanyListMonitorForm::ParentPeriod() const
{
    TJuridicalPerson* parent = m_list ? m_list->GetParentCompany() : nullptr;
    return parent ? parent->Period : QString();
}

QTreeWidgetItem* TNoCompanyListMonitorForm::AddRow(TJuridicalPerson* company, bool parent)
{
    auto* item = new TCompanyListItem(m_view, company, parent);
    item->setText(colClientNumber, company->ClientNumber);
    item->setToolTip(colClientNumber, company->ClientNumber);
    item->setText(colName, company->Name());
    item->setText(colShortName, company->ShortName());
    item->setText(colRelation, company->Relation);
    item->setText(colShare, company->GetShare());
    const QString& file = ShownCompanyFile(*company);
    item->setText(colFileName, QFileInfo(file).fileName());
    // The whole path shows as the hint, but a bureau document's folders are the bureau's.
    if (!file.isEmpty())
        item->setToolTip(colFileName, m_list->IsBureauDocument() ? QFileInfo(file).fileName() : file);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(colClientNumber, Qt::Unchecked);
    if (parent) {
        QFont bold = item->font(colClientNumber);
        bold.setBold(true);
        for (int c = 0; c < colCount; ++c)
            item->setFont(c, bold);
    }
    ShowState(item, CompanyFileState(company, ParentPeriod()));
    return item;
}

void TNoCompanyListMonitorForm::ShowState(QTreeWidgetItem* treeItem, TCompanyFileState state)
{
    auto* item = static_cast<TCompanyListItem*>(treeItem);
    if (item->FileState == state && !item->text(colStatus).isEmpty())
        return;
    item->FileState = state;
    const TStateLook look = LookOf(state);
    item->setText(colStatus, QString::fromUtf8(look.Text));
    for (int c = 0; c < colCount; ++c)
        item->setForeground(c, look.Colour.isValid() ? QBrush(look.Colour) : QBrush());
    if (state == cfsChanged)
        item->setCheckState(colClientNumber, Qt::Checked);
}

void TNoCompanyListMonitorForm::RefreshList()
{
    if (!m_list || m_updating)
        return;
    const int selected = SelectedPosition();
    std::set<const TJuridicalPerson*> ticked;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        if (RowTicked(i))
            ticked.insert(RowCompany(i));
    }
    m_view->setUpdatesEnabled(false);
    // The old rows may name a company just removed: no selection signal may read them while the
    // view is rebuilt; the actions are brought up to date once, at the end.
    const QSignalBlocker quiet(m_view);
    m_view->clear();
    if (TJuridicalPerson* parent = m_list->GetParentCompany()) {
        parent->Relation = kParentRelation;
        AddRow(parent, true);
        for (int i = 0; i < m_list->GetChildCount(); ++i) {
            if (TJuridicalPerson* company = m_list->GetChildCompany(i))
                AddRow(company, false);
        }
    }
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        if (ticked.count(RowCompany(i)))
            SetRowTicked(i, true);
    }
    FitColumns();
    m_view->setUpdatesEnabled(true);
    if (selected >= 0 && selected < m_view->topLevelItemCount())
        SelectPosition(selected);
    UpdateActions();
}

// Company names run long: each column widens to its heading and its widest cell, check box and
// margins included, so that no text is cut short; a window too narrow for them all scrolls
// sideways. The client number stands left of the names, and an imported one may be any text: its
// column grows no wider than a number needs, so it never pushes the names out of the window; a
// longer text is cut and shows whole in its tooltip. Columns only grow here, so a width the user
// dragged wider stays.
void TNoCompanyListMonitorForm::FitColumns()
{
    QHeaderView* header = m_view->header();
    const QAbstractItemView* cells = m_view; // the tree view keeps its column hint protected
    for (int c = 0; c < colCount; ++c) {
        int needed = std::max(header->sectionSizeHint(c), cells->sizeHintForColumn(c));
        if (c == colClientNumber)
            needed = std::min(needed, ClientNumberWidthLimit());
        if (header->sectionSize(c) < needed)
            header->resizeSection(c, needed);
    }
}

int TNoCompanyListMonitorForm::ClientNumberWidthLimit() const
{
    // Ten digits in the bold of the parent's row, beside the check box, or the heading if wider.
    QFont bold = m_view->font();
    bold.setBold(true);
    const QStyle* style = m_view->style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    const int digits = QFontMetrics(bold).horizontalAdvance(QStringLiteral("0000000000"));
    const int box = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_view);
    return std::max(m_view->header()->sectionSizeHint(colClientNumber), digits + box + 4 * margin);
}

void TNoCompanyListMonitorForm::UpdateStatusTimerTimer()
{
    m_timer.stop();
    if (Group() != m_list)
        return;
    const QString period = ParentPeriod();
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        ShowState(Row(i), CompanyFileState(RowCompany(i), period));
    // A new state's text may be wider than the one before.
    FitColumns();
    UpdateActions();
    m_timer.start();
}

// ---------------------------------------------------------------------------------------------
// Rows

QTreeWidgetItem* TNoCompanyListMonitorForm::Row(int position) const
{
    return m_view->topLevelItem(position);
}

TJuridicalPerson* TNoCompanyListMonitorForm::RowCompany(int position) const
{
    auto* item = static_cast<TCompanyListItem*>(Row(position));
    if (!item || !m_list)
        return nullptr;
    // A row can outlive its company until the rows are rebuilt (a removal while the window was
    // not listening); it then names no company. Only addresses are compared, never read.
    if (item->Company == m_list->GetParentCompany())
        return item->Company;
    for (int i = 0; i < m_list->GetChildCount(); ++i) {
        if (item->Company == m_list->GetChildCompany(i))
            return item->Company;
    }
    return nullptr;
}

TCompanyFileState TNoCompanyListMonitorForm::RowState(int position) const
{
    auto* item = static_cast<TCompanyListItem*>(Row(position));
    return item ? item->FileState : cfsUnchanged;
}

bool TNoCompanyListMonitorForm::RowTicked(int position) const
{
    QTreeWidgetItem* item = Row(position);
    return item && item->checkState(colClientNumber) == Qt::Checked;
}

void TNoCompanyListMonitorForm::SetRowTicked(int position, bool ticked)
{
    if (QTreeWidgetItem* item = Row(position))
        item->setCheckState(colClientNumber, ticked ? Qt::Checked : Qt::Unchecked);
}

int TNoCompanyListMonitorForm::SelectedPosition() const
{
    QTreeWidgetItem* item = m_view->currentItem();
    return item ? m_view->indexOfTopLevelItem(item) : -1;
}

void TNoCompanyListMonitorForm::SelectPosition(int position)
{
    m_view->setCurrentItem(Row(position));
}

// ---------------------------------------------------------------------------------------------
// Commands

void TNoCompanyListMonitorForm::UpdateActions()
{
    const int selected = SelectedPosition();
    const int count = m_view->topLevelItemCount();
    bool anyTicked = false;
    for (int i = 0; i < count && !anyTicked; ++i)
        anyTicked = RowTicked(i);
    auto enable = [this](const char* name, bool enabled) { Action(QLatin1String(name))->setEnabled(enabled); };
    enable("DeleteCompanyAction", selected >= 0);
    enable("ShowCompanyAction", selected >= 0);
    enable("MoveCompanyUpAction", selected > 1);
    enable("MoveCompanyDownAction", selected > 0 && selected < count - 1);
    enable("UpdateAction", anyTicked);

    QAction* open = Action(QStringLiteral("OpenAction"));
    const QString extension = SelectedFileExtension();
    if (extension == u"vtr") {
        open->setText(QStringLiteral("Åpne i Vantrel"));
        open->setStatusTip(QStringLiteral("Åpner det valgte undervantrelet i Vantrel"));
    } else {
        open->setText(QStringLiteral("Åpne i Harvedål"));
        open->setStatusTip(QStringLiteral("Åpner det valgte selskapet i Harvedål"));
    }
    // Handing a company file to the year-end program is not there yet: only sub-group files open.
    open->setEnabled(extension == u"vtr");
}

QString TNoCompanyListMonitorForm::SelectedFileExtension() const
{
    const TJuridicalPerson* company = RowCompany(SelectedPosition());
    return company && !company->ConsolidatedFile.isEmpty() ? QFileInfo(company->ConsolidatedFile).suffix().toLower()
                                                           : QString();
}

void TNoCompanyListMonitorForm::MoveUp()
{
    const int position = SelectedPosition();
    if (position <= 1)
        return;
    m_list->MoveUpAt(position);
    SelectPosition(position - 1);
}

void TNoCompanyListMonitorForm::MoveDown()
{
    const int position = SelectedPosition();
    if (position <= 0 || position >= m_view->topLevelItemCount() - 1)
        return;
    m_list->MoveDownAt(position);
    SelectPosition(position + 1);
}

void TNoCompanyListMonitorForm::UpdateTicked()
{
    if (AskGroupQuestion(0, kUpdateQuestion) != kGroupAnswerYes)
        return;
    // Updating a company changes the list; the rows are filled again once, at the end.
    std::set<const TJuridicalPerson*> ticked;
    std::vector<TJuridicalPerson*> toUpdate;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        if (!RowTicked(i))
            continue;
        TJuridicalPerson* company = RowCompany(i);
        ticked.insert(company);
        if (company && RowState(i) != cfsMissing && RowState(i) != cfsNoFile)
            toUpdate.push_back(company);
    }
    std::set<const TJuridicalPerson*> updated;
    m_updating = true;
    for (TJuridicalPerson* company : toUpdate) {
        // A company declined or not read keeps its tick and state; the others go on.
        try {
            if (UpdateCompanyFromFile(*company))
                updated.insert(company);
        } catch (const std::exception& e) {
            // The reader's own texts name the file; others get its name in front.
            const QString name = QFileInfo(company->ConsolidatedFile).fileName();
            const auto* own = dynamic_cast<const Exception*>(&e);
            const QString text = own ? own->Message() : QString::fromUtf8(e.what());
            ShowGroupMessage(kUpdateFailedTag, 0, text.contains(name) ? text : name + QStringLiteral(": ") + text);
        }
    }
    m_updating = false;
    // The note tables take the companies' new notes.
    TVnRoot* group = m_list && m_list->Root() ? TVnRoot::FindById(m_list->Root()->RootId()) : nullptr;
    if (IVnNoteTable* notes = group && !updated.empty() ? FindNoteTable(*group) : nullptr)
        notes->Rebuild();
    RefreshList();
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        const TJuridicalPerson* company = RowCompany(i);
        if (updated.count(company)) {
            ShowState(Row(i), cfsUnchanged);
            SetRowTicked(i, false);
        } else if (ticked.count(company)) {
            SetRowTicked(i, true);
        }
    }
    UpdateActions();
}

void TNoCompanyListMonitorForm::OpenSelected()
{
    const TJuridicalPerson* company = RowCompany(SelectedPosition());
    if (!company || SelectedFileExtension() != u"vtr")
        return;
    const QString file = company->ConsolidatedFile;
    if (AskGroupQuestion(0, kOpenGroupQuestion) != kGroupAnswerYes)
        return;
    if (OpenGroupFile)
        OpenGroupFile(file);
}

#include "moc_NoCompanyListMonitorForm.cpp"
