#include "group/ResultatAvsInd.h"

#include "group/CompanyRowPool.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/SortedAccountList.h"
#include "group/StatementLayouts.h"

using vn::ClassInfo;
using vn::MakeProperty;
using vn::PropKind;

const QString kIncomeYearResultRowGuid = QStringLiteral("SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}");

namespace {

constexpr int kMsgIncomeReadFailed = 15;
constexpr int kMsgIncomeWriteFailed = 16;
constexpr int kMsgDistributionCaption = 343;

bool IsAccountOrDistribution(const TRMRow* row)
{
    return row && (row->RowType() == kStatementAccount || row->RowType() == kStatementDistribution);
}

// A heading or text row that is X's parent, for the reductions of the drop rules.
TRMPositions ReduceIncomeTargets(const TResultatRad* target, const TRMRow* moved, TRMPositions positions,
                                 int firstPosition)
{
    if (!moved || moved == target || moved->IsDescendant(target))
        return 0;
    if (moved->GetParentRow() == target && moved->IndexInParent() == firstPosition)
        positions &= TRMPositions(~(kPosChild | kPosAfter));
    return ReduceSiblingTargets(target, moved, positions);
}

TRMPositions AccountTarget(const TRMRow* target, const TRMRow* moved)
{
    return moved->GetParentRow() == target ? 0 : kPosChild;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Property tables

VN_PLAIN_CLASS_INFO(TResultatRad, TVnRMRow)
VN_PLAIN_CLASS_INFO(TResultatRubrikRad, TResultatRad)
VN_PLAIN_CLASS_INFO(TResultatSaldoRad, TResultatRad)
VN_PLAIN_CLASS_INFO(TResultatSummaRad, TResultatRad)
VN_PLAIN_CLASS_INFO(TResultatKontoRad, TVnAccountRow)
VN_PLAIN_CLASS_INFO(TFunktionsRad, TVnRMRow)
VN_PLAIN_CLASS_INFO(TResultatFordelningRad, TResultatRad)
VN_PLAIN_CLASS_INFO(TResultatBolagRad, TVnBolagRad)

const ClassInfo& TResultatAvsInd::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TResultatAvsInd;
        ClassInfo c("TResultatAvsInd", &TVnRowManager::StaticClassInfo());
        // Stored so that the company columns reopen as they were shown beside the typed
        // eliminations; a layout without it (older files) reads as not reversed.
        c.Add(MakeProperty("ChangeSign", PropKind::Boolean, &T::ChangeSign, &T::SetChangeSign)).WithDefault(0);
        c.Add(MakeProperty("ResFordelningsObj", PropKind::Binary, &T::ResFordelningsObj, &T::SetResFordelningsObj));
        return c;
    }();
    return info;
}

void RegisterResultatAvsIndClasses()
{
    RegisterVnRowManagerClasses();
    for (const ClassInfo* c :
         {&TResultatAvsInd::StaticClassInfo(), &TResultatRad::StaticClassInfo(), &TResultatRubrikRad::StaticClassInfo(),
          &TResultatSaldoRad::StaticClassInfo(), &TResultatSummaRad::StaticClassInfo(),
          &TResultatKontoRad::StaticClassInfo(), &TFunktionsRad::StaticClassInfo(),
          &TResultatFordelningRad::StaticClassInfo(), &TResultatBolagRad::StaticClassInfo()})
        vn::RegisterClass(*c);
}

// ---------------------------------------------------------------------------------------------
// TResultatRad

TResultatRad::TResultatRad(TRowManager* owner) : TVnRMRow(owner) {}

TResultatAvsInd* TResultatRad::Income() const
{
    return static_cast<TResultatAvsInd*>(VnLayout());
}

int TResultatRad::FirstChildPosition(const TRMRow& row) const
{
    if (row.RowType() == kStatementDistribution || !HasChildren())
        return 0;
    if (row.RowType() == kStatementAccount)
        return GetChild(0)->RowType() == kStatementDistribution ? 1 : 0;
    int position = 0;
    while (position < ChildCount() && IsAccountOrDistribution(GetChild(position)))
        ++position;
    return position;
}

TRMRow* TResultatRad::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    if (!row || (mode != 2 && mode != 3))
        return TVnRMRow::InsertRow(std::move(row), mode);
    int position = -1;
    if (mode == 2 && row->RowType() == kStatementAccount) {
        const qint32 number = static_cast<const TVnAccountRow&>(*row).AccountNo();
        for (int i = ChildCount() - 1; i >= 0 && position < 0; --i) {
            const auto* account = AsAccountRow(GetChild(i));
            if (account && account->AccountNo() < number)
                position = i + 1;
        }
        if (position < 0)
            position = FirstChildPosition(*row);
    } else if (mode == 3) {
        position = FirstChildPosition(*row);
    } else {
        return TVnRMRow::InsertRow(std::move(row), mode);
    }
    if (position == 0)
        return TVnRMRow::InsertRow(std::move(row), 3);
    // After the child before the place; that child's own insert rules do not apply here.
    return static_cast<TVnRMRow*>(GetChild(position - 1))->TVnRMRow::InsertRow(std::move(row), 5);
}

TRMPositions TResultatRad::AllowedAddModes() const
{
    TRMPositions modes = kAddHeading | kAddText | kAddSum;
    if ((RowType() == kStatementHeading && Level() == 1) || (RowType() != kStatementHeading && Level() == 2))
        modes = kAddText | kAddSum;
    const TVnRowManager* layout = VnLayout();
    if (layout && layout->GetFunktionsIndelad() && (RowType() == kStatementHeading || RowType() == kStatementText)
        && !(HasChildren() && GetChild(0)->RowType() == kStatementDistribution))
        modes |= kAddDistribution;
    return modes;
}

void TResultatRad::ApplyRoundingAdjustment(TRMRow*, double amount)
{
    PutRoundingAdjustment(*this, amount);
}

void TResultatRad::AssignTableRow(int tableRow, std::vector<int>&, std::vector<int>&)
{
    SetTableRowIndex(tableRow);
}

// ---------------------------------------------------------------------------------------------
// Heading rows

TResultatRubrikRad::TResultatRubrikRad(TRowManager* owner) : TResultatRad(owner)
{
    SetRowType(kStatementHeading);
}

TRMPositions TResultatRubrikRad::MoveTargets(const TRMRow* row) const
{
    TRMPositions result = 0;
    const int level = Level();
    switch (MovedKind(row)) {
    case kStatementHeading:
        if (level == 0)
            result = kPosBefore | kPosChild | kPosAfter;
        else if (level == 1)
            result = row->GetParentRow() == this ? kPosBefore : kPosBefore | kPosAfter;
        break;
    case kStatementText:
    case kStatementSum: result = kPosChild; break;
    case kStatementAccount: result = AccountTarget(this, row); break;
    default: break;
    }
    int first = 0;
    while (first < ChildCount() && IsAccountOrDistribution(GetChild(first)))
        ++first;
    return ReduceIncomeTargets(this, row, result, first);
}

void TResultatRubrikRad::Calculate(double& ub, double& cell, double& rounded)
{
    TResultatAvsInd* layout = Income();
    const bool active = layout->RoundingActive();
    double own = 0;
    double unused = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        if (auto* account = dynamic_cast<TVnAccountRow*>(GetChild(i)))
            account->Calculate(own, unused, unused);
    }
    SetUB(own);
    SetUBRounded(own);
    const double value = GroupTotalCell(*this, active);
    const double roundedValue = layout->RoundedToDecimals(value);
    ub += own;
    cell += value;
    rounded += roundedValue;
    double blockUb = own;
    double blockValue = active ? roundedValue : value;
    for (int i = 0; i < ChildCount(); ++i) {
        auto* child = dynamic_cast<TVnRMRow*>(GetChild(i));
        if (!child || child->IsPlacementRow())
            continue;
        if (auto* sum = dynamic_cast<TResultatSummaRad*>(child)) {
            if (sum->RowTypeIndex() == kIncomeTotal) {
                sum->TakeSum(ub, active ? rounded : cell);
            } else {
                sum->TakeSum(blockUb, blockValue);
                blockUb = blockValue = 0;
            }
            continue;
        }
        double localUb = 0;
        double localCell = 0;
        double localRounded = 0;
        child->Calculate(localUb, localCell, localRounded);
        ub += localUb;
        cell += localCell;
        rounded += localRounded;
        blockUb += localUb;
        blockValue += active ? localRounded : localCell;
    }
}

void TResultatRubrikRad::CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId)
{
    AddCompanySaldoInfo(list, companyId);
}

void TResultatRubrikRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Header");
    info.TableChildren = TableChildCount();
    TResultatRad::FillExportRecord(info, counter, scaled);
}

void TResultatRubrikRad::AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2)
{
    TResultatRad::AssignTableRow(tableRow, l, l2);
    if (IVnGridManager* grid = VnLayout()->GridManager())
        grid->LockRow(tableRow);
    if (RowTypeIndex() != kIncomeOutsideRow) {
        l.push_back(tableRow);
        l2.push_back(tableRow);
    }
}

// ---------------------------------------------------------------------------------------------
// Text rows

TResultatSaldoRad::TResultatSaldoRad(TRowManager* owner) : TResultatRad(owner)
{
    SetRowType(kStatementText);
}

TRMPositions TResultatSaldoRad::MoveTargets(const TRMRow* row) const
{
    TRMPositions result = 0;
    const int level = Level();
    switch (MovedKind(row)) {
    case kStatementHeading:
        result = level == 0 ? kPosBefore | kPosChild | kPosAfter : level == 1 ? kPosBefore | kPosAfter : 0;
        break;
    case kStatementText: result = kPosBefore | kPosAfter; break;
    case kStatementSum: result = kPosAfter; break;
    case kStatementAccount: result = AccountTarget(this, row); break;
    default: break;
    }
    return ReduceIncomeTargets(this, row, result, 0);
}

void TResultatSaldoRad::Calculate(double& ub, double& cell, double& rounded)
{
    TResultatAvsInd* layout = Income();
    double local = 0;
    double unused = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        if (auto* child = GetChild(i) ? GetChild(i)->AsGroupRow() : nullptr)
            child->Calculate(local, unused, unused);
    }
    const double value = GroupTotalCell(*this, layout->RoundingActive());
    SetUB(local);
    SetUBRounded(local);
    if (RowTypeIndex() == kIncomeYearResultRow) {
        layout->TakeYearResult(this);
        return;
    }
    // A row outside the result is in no sum of the worksheet, so it is in none of the layout's
    // running sums either: a sum row's company sum then equals the sum of its company cells.
    if (RowTypeIndex() == kIncomeOutsideRow)
        return;
    ub += local;
    cell += value;
    rounded += layout->RoundedToDecimals(value);
}

TVnBolagRad* TResultatSaldoRad::FindCompanyRow(int companyIndex) const
{
    return FirstCompanyRow(companyIndex);
}

void TResultatSaldoRad::CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId)
{
    AddCompanySaldoInfo(list, companyId);
}

void TResultatSaldoRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Row");
    if (RowTypeIndex() == kIncomeYearResultRow)
        info.TypeCode = QStringLiteral("YR");
    else if (RowTypeIndex() == kIncomeOutsideRow)
        info.TypeCode = QStringLiteral("NYR");
    TResultatRad::FillExportRecord(info, counter, scaled);
}

bool TResultatSaldoRad::ToggleChildren()
{
    return ToggleAllChildren();
}

void TResultatSaldoRad::AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2)
{
    TResultatRad::AssignTableRow(tableRow, l, l2);
    if (RowTypeIndex() != kIncomeOutsideRow) {
        l.push_back(tableRow);
        l2.push_back(tableRow);
    }
}

// ---------------------------------------------------------------------------------------------
// Sum rows and the other rows

TResultatSummaRad::TResultatSummaRad(TRowManager* owner) : TResultatRad(owner)
{
    SetRowType(kStatementSum);
}

TRMPositions TResultatSummaRad::MoveTargets(const TRMRow* row) const
{
    TRMPositions result = 0;
    switch (MovedKind(row)) {
    case kStatementHeading: result = Level() == 0 ? kPosBefore : 0; break;
    case kStatementText:
    case kStatementSum: result = kPosBefore | kPosAfter; break;
    default: break;
    }
    return ReduceIncomeTargets(this, row, result, 0);
}

void TResultatSummaRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Sum");
    if (RowTypeIndex() == kIncomeTotal)
        info.TypeCode = QStringLiteral("TS");
    TResultatRad::FillExportRecord(info, counter, scaled);
}

void TResultatSummaRad::AssignTableRow(int tableRow, std::vector<int>& l, std::vector<int>& l2)
{
    TResultatRad::AssignTableRow(tableRow, l, l2);
    if (RowTypeIndex() == kIncomeNoSum)
        return;
    IVnGridManager* grid = VnLayout()->GridManager();
    if (RowTypeIndex() == kIncomeTotal) {
        if (grid)
            grid->SetRowSumSources(tableRow, l);
        l.clear();
        l2.clear();
    } else {
        if (grid)
            grid->SetRowSumSources(tableRow, l2);
        for (int source : l2)
            RemoveLastOccurrence(l, source);
        l2.clear();
    }
    l.push_back(tableRow);
}

void TResultatSummaRad::TakeSum(double ub, double value)
{
    SetUB(ub);
    SetUBRounded(ub);
    PutSumRowTotal(*this, value);
}

TResultatKontoRad::TResultatKontoRad(TRowManager* owner) : TVnAccountRow(owner)
{
    SetRowType(kStatementAccount);
}

TFunktionsRad::TFunktionsRad(TRowManager* owner) : TVnRMRow(owner)
{
    SetRowType(kStatementFunction);
    SetVisible(false);
}

TResultatFordelningRad::TResultatFordelningRad(TRowManager* owner) : TResultatRad(owner)
{
    SetRowType(kStatementDistribution);
    SetCaption(GroupMessageText(kMsgDistributionCaption));
}

TResultatBolagRad::TResultatBolagRad(TRowManager* owner) : TVnBolagRad(owner)
{
    SetRowType(kStatementCompany);
}

namespace {

// A company kept per row stores its amounts at the accounts' sign, as its "Saldo" page takes them
// and as the account rows of a company kept per account hold them: a layout shown reversed turns
// both, so that the company's result is not counted the other way beside the others'.
bool IncomeReversed(const TVnRowManager* layout)
{
    return layout && layout->ChangeSign();
}

} // namespace

bool TResultatBolagRad::Reversed() const
{
    return IncomeReversed(VnLayout());
}

bool TResultatAvsInd::CompanyAmountsReversed(const TVnAccountRow&) const
{
    return IncomeReversed(this);
}

double TResultatBolagRad::GetIB() const
{
    return Reversed() ? -TVnBolagRad::GetIB() : TVnBolagRad::GetIB();
}

double TResultatBolagRad::GetUB() const
{
    return Reversed() ? -TVnBolagRad::GetUB() : TVnBolagRad::GetUB();
}

// ---------------------------------------------------------------------------------------------
// The layout

TResultatAvsInd::TResultatAvsInd(IGroupRoot* root) : TVnRowManager(root, kLayoutIncome)
{
    RegisterResultatAvsIndClasses();
    TResultatAvsInd::InitFields();
}

TResultatAvsInd::~TResultatAvsInd() = default;

void TResultatAvsInd::InitFields()
{
    TVnRowManager::InitFields();
    m_yearResult = 0;
    m_yearResultCaption.clear();
}

void TResultatAvsInd::HandleLoadError(const Exception& error)
{
    ShowGroupMessage(QStringLiteral("F3210"), kMsgIncomeReadFailed);
    TVnRowManager::HandleLoadError(error);
}

void TResultatAvsInd::HandleSaveError(const Exception&)
{
    ShowGroupMessage(QStringLiteral("F3211"), kMsgIncomeWriteFailed, FileName());
}

std::unique_ptr<TVnAccountRow> TResultatAvsInd::CreateAccountRow(qint32 accountNo, quint8 accountClass)
{
    return MakeAccountRow<TResultatKontoRad>(accountNo, accountClass);
}

std::unique_ptr<TVnBolagRad> TResultatAvsInd::CreateCompanyRow()
{
    return MakeCompanyRow<TResultatBolagRad>();
}

std::unique_ptr<IVnGridManager> TResultatAvsInd::CreateGridManager(QIODevice& stream, const QString& version)
{
    std::unique_ptr<IVnGridManager> grid = CreateLayoutGridManager(stream, version, *this);
    if (grid && QString::compare(version, QLatin1String("2014.2")) < 0)
        grid->NegateGroupPart();
    return grid;
}

int TResultatAvsInd::MoveRow(int targetIndex, int sourceIndex, int position)
{
    TRMRow* target = GetVisibleRow(targetIndex);
    TRMRow* source = GetVisibleRow(sourceIndex);
    int result = -1;
    if (target && source && target->RowType() == kStatementHeading && source->RowType() == kStatementText) {
        // A text row dropped on a heading always becomes its first child.
        BeginUpdate();
        try {
            MoveRowTo(target, source, 3);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        result = IndexOfRow(source);
    } else {
        result = TVnRowManager::MoveRow(targetIndex, sourceIndex, position);
    }
    RowChanged();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TResultatAvsInd::TakeYearResult(TRMRow* row)
{
    m_yearResultCaption = row->Caption();
    SetAretsResultatRow(row);
    m_yearResult = -row->GetUB();
}

void TResultatAvsInd::CalculateAll()
{
    m_ub = m_cell = m_rounded = 0;
    m_yearResult = 0;
    for (int i = 0; i < RootChildCount(); ++i) {
        TRMRow* row = RootChild(i);
        if (auto* sum = dynamic_cast<TResultatSummaRad*>(row)) {
            // Top-level sum rows are running totals: the sums never restart here.
            sum->TakeSum(m_ub, m_roundingActive ? m_rounded : m_cell);
        } else if (auto* statementRow = dynamic_cast<TResultatRad*>(row)) {
            statementRow->Calculate(m_ub, m_cell, m_rounded);
        }
    }
}

void TResultatAvsInd::Recalculate(bool notify)
{
    if (IsUpdateOpen() || IsRecalculating() || IsLoading())
        return;
    SetRecalculating(true);
    try {
        m_yearResultCaption.clear();
        m_yearResult = 0;
        m_roundingActive = false;
        TRMRowFromAccountNo rows;
        const bool found = FindRowsForAccount(RoundKontoNo(), rows, 1);
        ClearRoundingRows();
        CalculateAll();
        m_roundingActive = found;
        if (m_roundingActive) {
            const double d = RoundedToDecimals(m_cell) - m_rounded;
            if (SpreadsRounding(d)) {
                if (auto* row = dynamic_cast<TVnRMRow*>(rows.Rows[0]))
                    row->ApplyRoundingAdjustment(nullptr, d);
                CalculateAll();
            }
        }
        m_difference = RoundedToDecimals(m_ub - RoundedToDecimals(m_yearResult));
    } catch (...) {
        SetRecalculating(false);
        throw;
    }
    SetRecalculating(false);
    if (notify)
        NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// Table rows and new rows

void TResultatAvsInd::BuildGrid()
{
    IVnGridManager* grid = GridManager();
    if (grid) {
        grid->ClearCellSums();
        grid->ClearLocks();
        grid->ClearTotalRows();
    }
    ResetTableCursor();
    std::vector<int> l;
    std::vector<int> l2;
    int counter = 0;
    ForEachRowButCompanyRows([&](TRMRow* row) {
        // The walk passes every account row a placement made, none of which is a statement row:
        // its kind says so without a cast.
        if (AsAccountRow(row))
            return;
        auto* statementRow = dynamic_cast<TResultatRad*>(row);
        if (!statementRow)
            return;
        const int index = NumberTableRow(statementRow, counter);
        if (index >= 0)
            statementRow->AssignTableRow(index, l, l2);
    });
    if (grid)
        grid->SetTotalRows(l);
}

int TResultatAvsInd::AddRow(int index)
{
    auto* selected = dynamic_cast<TResultatRad*>(GetVisibleRow(index));
    if (!selected)
        return -1;
    const int allowed = selected->AllowedAddModes();
    if (allowed == 0)
        return -1;
    int typeIndex = 0;
    const int kind = ShowAddRowDialog(allowed, false, typeIndex);
    std::unique_ptr<TRMRow> row;
    switch (kind) {
    case kStatementHeading:
        row = std::make_unique<TResultatRubrikRad>(this);
        row->SetCaption(GroupMessageText(345));
        break;
    case kStatementText:
        row = std::make_unique<TResultatSaldoRad>(this);
        row->SetCaption(GroupMessageText(346));
        break;
    case kStatementSum:
        row = std::make_unique<TResultatSummaRad>(this);
        row->SetCaption(GroupMessageText(347));
        break;
    case kStatementDistribution: row = std::make_unique<TResultatFordelningRad>(this); break;
    default: return -1;
    }
    const quint16 selectedType = selected->RowType();
    int mode = 5;
    if (kind == kStatementDistribution)
        mode = selectedType == kStatementSum ? -1 : 3;
    else if (selectedType == kStatementHeading)
        mode = kind == kStatementHeading ? 4 : 3;
    else if (selectedType == kStatementText)
        mode = kind == kStatementSum ? 5 : 4;
    if (mode < 0)
        return -1;
    TRMRow* added = mode == 3 ? selected->InsertRow(std::move(row), 3) : selected->TVnRMRow::InsertRow(std::move(row), mode);
    RowChanged();
    return added ? IndexOfRow(added) : -1;
}

bool TResultatAvsInd::CheckBeforeTable(int& page)
{
    IGroupRoot* root = GroupRoot();
    TVnRowManager* balance = root ? root->BalanceLayout() : nullptr;
    return CheckStatementBeforeTable(*this, balance, page);
}

void TResultatAvsInd::DebugDump(QStringList& lines) const
{
    lines << QStringLiteral("** ResultatAvsInd **");
    lines << QString::number(m_yearResult, 'f', 10);
    lines << QString::number(m_difference, 'f', 10);
    lines << m_yearResultCaption;
    TVnRowManager::DebugDump(lines);
    lines << QStringLiteral("** END ResultatAvsInd **");
}
