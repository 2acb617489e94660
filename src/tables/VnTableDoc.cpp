/*
 * Connects a balance or income table to its view, its grid manager and the print services.
 * Commands ask the view for the focused part, column and row through observer requests, let the
 * grid manager do the work, and then mark the document changed or request a refresh as the command
 * needs. The texts and legends depend on the table kind and the row manager's settings. Printing
 * and export go through one shared service pointer, which may be null. Free functions at the end
 * create the documents for the root and serve the two table pages of the overview.
 */
#include "tables/VnTableDoc.h"

#include "System/Base/HelpSystem.h"
#include "group/Broadcast.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"

namespace {
// Not owned here. It stays null until SetTablePrintServices is called, so each use below tests it
// first.
ITablePrintServices* g_printServices = nullptr;

constexpr int kMsgTableCaption = 213;
constexpr int kMsgBalanceSheet = 140;
constexpr int kMsgIncomeStatement = 139;
constexpr int kMsgAmountsIn = 209;
constexpr int kMsgIncomeTitle = 255;
constexpr int kMsgBalanceTitle = 254;

} // namespace

QString TableTitle(quint8 tableKind)
{
    return GroupMessageText(tableKind == kTableIncome ? kMsgIncomeTitle : kMsgBalanceTitle);
}

// Returns the previous services so that a caller can put them back later; null switches printing
// and export off.
ITablePrintServices* SetTablePrintServices(ITablePrintServices* services)
{
    ITablePrintServices* previous = g_printServices;
    g_printServices = services;
    return previous;
}

ITablePrintServices* TablePrintServices()
{
    return g_printServices;
}

// GridManager() runs inside the initialiser list and reads m_rowManager, so that member has to be
// declared before m_printOptions. Without a row manager both the root and the grid manager are
// null.
TVnTableDoc::TVnTableDoc(std::uint8_t docType, quint8 tableKind, TVnRowManager* rowManager)
    : TProtoEngine(10, 10)
    , m_rowManager(rowManager)
    , m_root(rowManager ? rowManager->GroupRoot() : nullptr)
    , m_tableKind(tableKind)
    , m_printOptions(std::make_unique<TTablePrintOptions>(tableKind, GridManager()))
{
    SetDocType(docType);
    TBroadcast::Subscribe(m_root, this, &TVnTableDoc::OnBroadcast);
}

TVnTableDoc::~TVnTableDoc()
{
    // Names the same root, object and method as the constructor's Subscribe, so that no broadcast
    // reaches a destroyed document.
    TBroadcast::Unsubscribe(m_root, this, &TVnTableDoc::OnBroadcast);
}

// The cast yields null for a missing row manager as well as for a grid manager of another type.
// The commands test for this before they use the grid.
TGridManager* TVnTableDoc::GridManager() const
{
    return m_rowManager ? dynamic_cast<TGridManager*>(m_rowManager->GridManager()) : nullptr;
}

void TVnTableDoc::OnBroadcast(int event, void*)
{
    // Each table kind listens for its own event, so a change to the income table does not redraw
    // the balance table.
    if (event == (m_tableKind == kTableIncome ? kbcIncomeTableChanged : kbcBalanceTableChanged))
        Request(kTableRequestRefresh);
}

void TVnTableDoc::Request(int request)
{
    if (NotificationsEnabled)
        NotifyObservers(request, 0);
}

// The request makes an observer write its answer into the public field, which is then returned.
// With notifications off, or when no observer answers, the field still holds its earlier value.
// The next three queries work the same way.
int TVnTableDoc::ActiveColumn()
{
    Request(kTableRequestActiveColumn);
    return AnswerActiveColumn;
}

int TVnTableDoc::FocusedPart()
{
    Request(kTableRequestFocusedPart);
    return AnswerFocusedPart;
}

int TVnTableDoc::ActiveRow()
{
    Request(kTableRequestActiveRow);
    return AnswerActiveRow;
}

bool TVnTableDoc::ActiveCellReadOnly()
{
    Request(kTableRequestReadOnly);
    return AnswerReadOnly;
}

void TVnTableDoc::Changed()
{
    SetModified(true);
}

// ---- commands ----

void TVnTableDoc::NewColumn()
{
    TGridManager* grid = GridManager();
    if (!grid)
        return;
    const int part = FocusedPart();
    if (part == TGridManager::kPartGroup) {
        // The dialog lists the group part's positions without position 2: the active column's own
        // group is chosen, none for position 2.
        const TVnColumn* column = grid->GetColumn(TGridManager::kPartGroup, ActiveColumn());
        // Without an active column the lookup falls back to kind 0.
        const int position = grid->GroupGrid().IndexOfKind(column ? column->Kind() : 0);
        // Positions behind the left-out one move up by one: 0 and 1 stay, 2 gives -1 and 3 gives
        // 2. A kind that is not found is already -1 and stays so.
        const int preselected = position < 2 ? position : position == 2 ? -1 : position - 1;
        if (grid->AddColumns(preselected))
            Changed();
    } else if (part == TGridManager::kPartTotal) {
        if (grid->AddPeriodColumn())
            Request(kTableRequestRefresh);
    }
}

void TVnTableDoc::EditColumn()
{
    TGridManager* grid = GridManager();
    if (!grid)
        return;
    bool confirmed = false;
    switch (FocusedPart()) {
    case TGridManager::kPartCompanySum:
        confirmed = grid->EditCompanySumColumn();
        break;
    case TGridManager::kPartGroup:
        // A negative answer means there is no active column, so no dialog opens.
        if (const int column = ActiveColumn(); column >= 0)
            confirmed = grid->EditGroupColumn(column);
        break;
    case TGridManager::kPartTotal:
        confirmed = grid->EditTotalPartColumn(ActiveColumn());
        break;
    default:
        break;
    }
    if (confirmed) {
        Request(kTableRequestRefresh);
        Changed();
    }
}

void TVnTableDoc::DeleteColumn()
{
    TGridManager* grid = GridManager();
    if (!grid)
        return;
    bool done = false;
    // The part is asked for once and kept, since each FocusedPart call sends a request to the
    // observers. Parts other than group and total leave done false, and nothing is deleted.
    const int part = FocusedPart();
    if (part == TGridManager::kPartGroup)
        done = grid->DeleteGroupColumn(ActiveColumn(), true);
    else if (part == TGridManager::kPartTotal)
        done = grid->DeletePeriodColumn(ActiveColumn());
    if (done) {
        Request(kTableRequestRefresh);
        Changed();
    }
}

void TVnTableDoc::EditComment()
{
    TGridManager* grid = GridManager();
    if (grid && grid->EditColumnComment(ActiveColumn())) {
        Changed();
        Request(kTableRequestRefresh);
    }
}

void TVnTableDoc::ToggleGroupSum()
{
    TGridManager* grid = GridManager();
    if (!grid)
        return;
    const int column = ActiveColumn();
    // On a group column the group is shown collapsed, so it gets expanded; on an inner column the
    // group around it gets collapsed.
    grid->SetGroupCollapsed(column, !grid->IsGroupColumn(column));
    Request(kTableRequestRefresh);
}

void TVnTableDoc::ShowSums()
{
    Request(kTableRequestToggleSums);
}

void TVnTableDoc::ResetColumns()
{
    if (TGridManager* grid = GridManager())
        grid->SetStandardColumnWidths();
    // The panes are reset before the refresh, so that the redraw uses the new widths. Both
    // requests go out even without a grid manager.
    Request(kTableRequestResetPanes);
    Request(kTableRequestRefresh);
}

void TVnTableDoc::ExportToExcel()
{
    TGridManager* grid = GridManager();
    // Missing services count as 0, the same as no usable Excel. Kinds of 2 and above export, 1 and
    // 0 each show their own message.
    const int excel = g_printServices ? g_printServices->ExcelVersionKind() : 0;
    if (excel >= 2) {
        if (grid)
            g_printServices->ExportTable(*grid, m_tableKind);
    } else if (excel == 1) {
        ShowGroupMessage(QStringLiteral("I0240"), 10683);
    } else {
        ShowGroupMessage(QStringLiteral("I0241"), 10684);
    }
}

void TVnTableDoc::EditFieldNote()
{
    TGridManager* grid = GridManager();
    const int part = FocusedPart();
    // The range test relies on the part constants being numbered in order from the company sum to
    // the total part.
    if (!grid || part < TGridManager::kPartCompanySum || part > TGridManager::kPartTotal)
        return;
    const QString title = TableTitle(m_tableKind);
    // Notes in the company sum part can be viewed but not edited, whatever the view says about the
    // cell.
    const bool readOnly = ActiveCellReadOnly() || part == TGridManager::kPartCompanySum;
    // The view's row is one higher than the grid's: an answer of 1 addresses row 0.
    if (grid->EditFieldNote(part, ActiveColumn(), title, readOnly, ActiveRow() - 1)) {
        Changed();
        Request(kTableRequestRefresh);
    }
}

bool TVnTableDoc::PrintSettings()
{
    TGridManager* grid = GridManager();
    // The dialog works directly on m_printOptions; they are saved after it is confirmed.
    if (!grid || !g_printServices || !g_printServices->ExecutePrintTableDialog(*m_printOptions, *grid))
        return false;
    m_printOptions->Save();
    return true;
}

void TVnTableDoc::ShowHelp()
{
    THelpSystem::ShowTopic(QStringLiteral("vantroltabl_"));
}

// ---- texts ----

QString TVnTableDoc::GetCaption() const
{
    return GroupMessageText(kMsgTableCaption) + u' ' +
           GroupMessageText(m_tableKind == kTableBalance ? kMsgBalanceSheet : kMsgIncomeStatement);
}

QString TVnTableDoc::GetAmountUnitText() const
{
    // The leading :: is needed because this method hides the free function of the same name and
    // would otherwise call itself.
    return ::GetAmountUnitText(m_rowManager);
}

QString GetAmountUnitText(const TVnRowManager* layout)
{
    // A missing layout counts as unscaled, which ends in message 212 below.
    const int scale = layout ? layout->ValueScale() : vsNothing;
    const int unit = scale == vsThousend ? 210 : scale == vsMillion ? 211 : 212;
    return GroupMessageText(kMsgAmountsIn) + u' ' + GroupMessageText(unit);
}

namespace {

// The legend line "- = kostnad" with the other sign: "+ = kostnad".
QString WithSign(QString text, QChar sign)
{
    // Replaces a leading sign and nothing else; an empty text or one that starts otherwise comes
    // back unchanged.
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        text.front() = sign;
    return text;
}

} // namespace

// An income statement shows incomes positive only with its change of sign on; without it the
// stored amounts show, where incomes are negative, and the legend says so.
bool TVnTableDoc::IncomesShownNegative() const
{
    // A missing row manager counts as the change of sign being off.
    return m_tableKind != kTableBalance && !(m_rowManager && m_rowManager->ChangeSign());
}

QString TVnTableDoc::GetPlusSignText() const
{
    if (IncomesShownNegative())
        return WithSign(GroupMessageText(207), u'+');
    return GroupMessageText(m_tableKind == kTableBalance ? 206 : 205);
}

QString TVnTableDoc::GetMinusSignText() const
{
    if (IncomesShownNegative())
        return WithSign(GroupMessageText(205), u'-');
    return GroupMessageText(m_tableKind == kTableBalance ? 208 : 207);
}

QString TVnTableDoc::GetControlRowText() const
{
    return GroupMessageText(m_tableKind == kTableBalance ? 215 : 214) + u':';
}

QString TVnTableDoc::GetPrintDescription() const
{
    return ::GetPrintDescription(*m_printOptions);
}

// ---- printing ----

bool PrintGroupTable(TVnTableDoc& document, bool ask, int copies, int mode)
{
    TGridManager* grid = document.GridManager();
    // False here means that nothing was printed, because there is no grid or no services.
    if (!grid || !g_printServices)
        return false;
    return g_printServices->PrintTable(*grid, mode, ask, document.PrintOptions(), TableTitle(document.TableKind()),
                                       copies);
}

bool PreviewGroupTable(TVnTableDoc& document, bool ask)
{
    // Mode 0 selects the preview, with a single copy.
    return PrintGroupTable(document, ask, 1, 0);
}

void RegisterTableDocumentFactory()
{
    // The lambda captures nothing, so it can outlive this call and be used whenever the root needs
    // a document.
    TVnRoot::TableDocFactory = [](TVnRoot& root, quint8 tableKind) -> TProtoEngine* {
        TVnRowManager* layout = tableKind == kTableIncome ? root.IncomeLayout() : root.BalanceLayout();
        if (!layout)
            return nullptr;
        // No pointer to the new document is kept here; the caller has to hold on to it.
        return new TVnTableDoc(tableKind == kTableIncome ? kDocTypeIncomeTable : kDocTypeBalanceTable, tableKind,
                               layout);
    };
}

// ---- overview page ----

namespace {
TVnTableDoc* TableDocOfPage(TVnRoot* root, int page)
{
    if (!root || !IsTablePage(page))
        return nullptr;
    // Page 4 is the balance table and page 5 the income table; other pages were turned away above.
    // The cast is needed because the root hands out documents by a more general type.
    return dynamic_cast<TVnTableDoc*>(page == 4 ? root->GetBalanceTableDoc() : root->GetResultTableDoc());
}
} // namespace

bool IsTablePage(int page)
{
    return page == 4 || page == 5;
}

QString GetTablePageDescription(TVnRoot* root, int page)
{
    TVnTableDoc* doc = TableDocOfPage(root, page);
    return doc ? doc->GetPrintDescription() : QString();
}

void TablePageReportSettings(TVnRoot* root, int page)
{
    TBusyCursor busy;
    // The preview opens after the settings were confirmed and saved. It passes false for ask,
    // since the user has just been through the print dialog.
    if (TVnTableDoc* doc = TableDocOfPage(root, page); doc && doc->PrintSettings())
        PreviewGroupTable(*doc, false);
}
