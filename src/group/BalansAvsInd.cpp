/*
 * Runs the balance sheet as a tree of heading, text, sum, account and company rows under two root
 * rows, one per side. A recalculation walks both sides, spreads the rounding difference over the
 * rows that take it and walks them again; building the grid numbers the same tree for the table.
 * Company amounts are offered to a positive/negative list as they are set, and moving an entry of
 * that list to another row rewrites the account's intervals. The currency-difference row is held
 * by GUID with a cached pointer, which must be dropped whenever rows may disappear.
 */
#include "group/BalansAvsInd.h"

#include "System/Base/DecimalRounding.h"
#include "group/Broadcast.h"
#include "group/CompanyRowPool.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/SortedAccountList.h"
#include "group/StatementLayouts.h"

using vn::ClassInfo;
using vn::MakeProperty;
using vn::PropKind;

const QString kBalanceYearResultRowGuid = QStringLiteral("{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}");
const QString kBalanceCurrencyDiffRowGuid = QStringLiteral("{9BD460E2-3A06-49AF-A763-CF0BF7F424B0}");
// In a K3 group DeleteRow refuses the rows with this GUID and the next one. They are known by
// GUID, so a changed caption does not lift the protection.
const QString kBalanceK3FixedRowGuid = QStringLiteral("{216608B4-BFAC-4581-8440-D423400AAE12}");
const QString kBalanceK3AccountRowGuid = QStringLiteral("{E9110CAA-CAF3-48D6-9020-AB6DD6EB46CB}");

namespace {

constexpr int kMsgBalanceReadFailed = 17;
constexpr int kMsgBalanceWriteFailed = 18;
constexpr int kQuesCurrencyDiffRow = 76;
constexpr int kQuesYearResultRow = 92;
constexpr int kMsgCurrencyDiffRowFixed = 94;
constexpr int kMsgYearResultRowFixed = 95;
constexpr int kBalanceK3PseudoAccount = 22;

bool IsEquityOrLiabilities(int type)
{
    // Relies on the order of the brt values: a new one placed between brtKS and brtEK would count
    // as this side.
    return type >= brtKS && type <= brtEK;
}

} // namespace

QString BalansTypeCode(int rowTypeIndex)
{
    // The order must follow the brt values, with brtEK last. An index outside the table, such as
    // -1, gives an empty text.
    static const char* const codes[] = {"OT", "AT", "KS", "LS", "OR", "EK"};
    return rowTypeIndex >= 0 && rowTypeIndex <= brtEK ? QString::fromLatin1(codes[rowTypeIndex]) : QString();
}

// ---------------------------------------------------------------------------------------------
// Property tables

VN_PLAIN_CLASS_INFO(TBalansRad, TVnRMRow)
VN_PLAIN_CLASS_INFO(TBalansRubrikRad, TBalansRad)
VN_PLAIN_CLASS_INFO(TBalansSaldoRad, TBalansRad)
VN_PLAIN_CLASS_INFO(TBalansSummaRad, TBalansRad)
VN_PLAIN_CLASS_INFO(TBalansKontoRad, TVnAccountRow)
VN_PLAIN_CLASS_INFO(TBalansBolagRad, TVnBolagRad)
const ClassInfo& TBalansAvsInd::StaticClassInfo()
{
    // Built once, on the first call, after the base class's table, whose address it takes.
    static const ClassInfo info = [] {
        using T = TBalansAvsInd;
        ClassInfo c("TBalansAvsInd", &TVnRowManager::StaticClassInfo());
        c.Add(MakeProperty("CurrencyDiffRowGuid", PropKind::String, &T::CurrencyDiffRowGuid, &T::SetCurrencyDiffRowGuid));
        c.Add(MakeProperty("CurrencyDiffText", PropKind::String, &T::CurrencyDiffText, &T::SetCurrencyDiffText));
        c.Add(MakeProperty("Msg429DontAskAgain", PropKind::Boolean, &T::Msg429DontAskAgain, &T::SetMsg429DontAskAgain))
            .WithDefault(false);
        return c;
    }();
    return info;
}

void RegisterBalansAvsIndClasses()
{
    // Runs for each layout constructed, so repeated registration must be harmless.
    RegisterVnRowManagerClasses();
    for (const ClassInfo* c : {&TBalansAvsInd::StaticClassInfo(), &TBalansRad::StaticClassInfo(),
                               &TBalansRubrikRad::StaticClassInfo(), &TBalansSaldoRad::StaticClassInfo(),
                               &TBalansSummaRad::StaticClassInfo(), &TBalansKontoRad::StaticClassInfo(),
                               &TBalansBolagRad::StaticClassInfo()})
        vn::RegisterClass(*c);
}

// ---------------------------------------------------------------------------------------------
// Rows

TBalansRad::TBalansRad(TRowManager* owner) : TVnRMRow(owner) {}

TBalansAvsInd* TBalansRad::Balance() const
{
    // The cast is unchecked: these rows must belong to a balance-sheet layout. A null layout stays
    // null.
    return static_cast<TBalansAvsInd*>(VnLayout());
}

TRMPositions TBalansRad::AllowedAddModes() const
{
    // A heading at level 0 takes no sum row. A heading at level 1, a sum at level 0 and a text at
    // level 3 take no further heading. The other rows allow all three kinds.
    const int level = Level();
    if (RowType() == kStatementHeading && level == 0)
        return kAddHeading | kAddText;
    if ((RowType() == kStatementHeading && level == 1) || (RowType() == kStatementSum && level == 0)
        || (RowType() == kStatementText && level == 3))
        return kAddText | kAddSum;
    return kAddHeading | kAddText | kAddSum;
}

TBalansRubrikRad::TBalansRubrikRad(TRowManager* owner) : TBalansRad(owner)
{
    // The layout branches on this row type rather than on the C++ class (as in NumberHeading and
    // AddRow), so the constructor has to set it.
    SetRowType(kStatementHeading);
}

TRMPositions TBalansRubrikRad::MoveTargets(const TRMRow* row) const
{
    TRMPositions result = 0;
    const int level = Level();
    switch (MovedKind(row)) {
    case kStatementHeading:
        // Keeps moved headings at levels 1 and 2: into a level 0 heading, into or after one at
        // level 1, after one at level 2, and nowhere deeper.
        result = level == 0 ? kPosChild : level == 1 ? kPosChild | kPosAfter : level == 2 ? kPosAfter : 0;
        break;
    case kStatementText: result = kPosChild; break;
    case kStatementSum: result = level >= 1 ? kPosChild : 0; break;
    default: break;
    }
    return ReduceBalanceTargets(this, row, result);
}

void TBalansRubrikRad::Calculate(double& ub, double& cell, double& rounded)
{
    SetUB(0);
    SetIB(0);
    // The children see the sums of the children before them; a sum row child reads them.
    double localUb = 0;
    double localCell = 0;
    double localRounded = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        // Placement rows are left out here as they are in NumberHeading, so the sums and the table
        // cover the same rows.
        if (TVnRMRow* child = GetChild(i)->AsGroupRow(); child && !child->IsPlacementRow())
            child->Calculate(localUb, localCell, localRounded);
    }
    // Added after the loop, so a sum row inside this heading does not see what came before the
    // heading. With 100 earlier in the parent and children of 30 and 20, a sum at the end of this
    // heading reads 50 and one after it in the parent reads 150.
    ub += localUb;
    cell += localCell;
    rounded += localRounded;
}

void TBalansRubrikRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Header");
    info.TableChildren = TableChildCount();
    TBalansRad::FillExportRecord(info, counter, scaled);
}

TBalansSaldoRad::TBalansSaldoRad(TRowManager* owner) : TBalansRad(owner)
{
    SetRowType(kStatementText);
    SetChildCompare(AccountRowOrder);
}

TRMPositions TBalansSaldoRad::MoveTargets(const TRMRow* row) const
{
    TRMPositions result = 0;
    const int level = Level();
    switch (MovedKind(row)) {
    case kStatementHeading: result = level <= 1 ? kPosChild | kPosAfter : level == 2 ? kPosAfter : 0; break;
    case kStatementText: result = kPosBefore | kPosAfter; break;
    case kStatementSum: result = kPosAfter; break;
    // An account dropped on the row it already belongs to gets no target, since nothing would
    // move.
    case kStatementAccount: result = row->GetParentRow() == this ? 0 : kPosChild; break;
    default: break;
    }
    return ReduceBalanceTargets(this, row, result);
}

void TBalansSaldoRad::Calculate(double& ub, double& cell, double& rounded)
{
    // Only the children's UB is used. Their cell and rounded sums are thrown away, because this
    // row makes both from its own shown value below.
    double local = 0;
    double unusedCell = 0;
    double unusedRounded = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        if (auto* child = GetChild(i) ? GetChild(i)->AsGroupRow() : nullptr)
            child->Calculate(local, unusedCell, unusedRounded);
    }
    SetUB(local);
    SetUBRounded(local);
    TBalansAvsInd* layout = Balance();
    const double value = GroupTotalCell(*this, layout->RoundingActive());
    ub += GetUB();
    cell += value;
    // Rounded row by row, which is why a side's rounded sum can part from its exact one: two rows
    // of 1.4 at no decimals add 2.8 to cell but 2 to rounded. Recalculate works from that gap.
    rounded += layout->RoundedToDecimals(value);
    // Binds the year-result row again by GUID at each calculation. The empty test keeps rows
    // without a GUID from matching when no row is chosen.
    if (!layout->AretsResultatRowGUID().isEmpty() && GUID() == layout->AretsResultatRowGUID())
        layout->SetAretsResultatRow(this);
}

void TBalansSaldoRad::ApplyRoundingAdjustment(TRMRow* sideRow, double amount)
{
    // SpreadRounding offers the same row once for each side; this test lets the adjustment through
    // for the side the row stands in, so it is not made twice.
    if (!sideRow || !sideRow->IsDescendant(this))
        return;
    TBalansAvsInd* layout = Balance();
    // Equity and liability rows are shown reversed under ChangeSign, so an adjustment of 1 must
    // reach them as -1.
    if (IsEquityOrLiabilities(RowTypeIndex()) && layout->ChangeSign())
        amount = -amount;
    PutRoundingAdjustment(*this, amount);
}

TVnBolagRad* TBalansSaldoRad::FindCompanyRow(int companyIndex) const
{
    return FirstCompanyRow(companyIndex);
}

void TBalansSaldoRad::CollectCompanyAmounts(TAvsIndSaldoRowInfoList& list, const QString& companyId)
{
    AddCompanySaldoInfo(list, companyId);
}

void TBalansSaldoRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Row");
    info.TypeCode = BalansTypeCode(RowTypeIndex());
    TBalansRad::FillExportRecord(info, counter, scaled);
}

bool TBalansSaldoRad::ToggleChildren()
{
    return ToggleAllChildren();
}

TRMPositions TBalansSaldoRad::AcceptsPosNeg(bool positive) const
{
    // The two asset types accept positive entries, the types KS, LS and OR negative ones. EK
    // accepts neither, in line with RecordPosNeg, which offers nothing from such rows.
    const int type = RowTypeIndex();
    if ((type == brtOT || type == brtAT) && positive)
        return kPosChild;
    if ((type == brtKS || type == brtLS || type == brtOR) && !positive)
        return kPosChild;
    return 0;
}

TBalansSummaRad::TBalansSummaRad(TRowManager* owner) : TBalansRad(owner)
{
    SetRowType(kStatementSum);
}

TRMPositions TBalansSummaRad::MoveTargets(const TRMRow* row) const
{
    // Only another sum row can be placed beside a sum row, and not before level 2.
    const TRMPositions result = MovedKind(row) == kStatementSum && Level() >= 2 ? kPosBefore | kPosAfter : 0;
    return ReduceBalanceTargets(this, row, result);
}

void TBalansSummaRad::Calculate(double& ub, double& cell, double& rounded)
{
    // The heading's running sums so far; a sum row adds nothing to them.
    SetUB(ub);
    SetUBRounded(ub);
    TBalansAvsInd* layout = Balance();
    // With rounding active the sum adds the values as shown, so the column adds up on paper: 1.4
    // and 1.4 shown as 1 and 1 give 2, where the exact 2.8 would show as 3.
    PutSumRowTotal(*this, layout->RoundingActive() ? rounded : cell);
}

void TBalansSummaRad::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    info.RowKind = QStringLiteral("Sum");
    TBalansRad::FillExportRecord(info, counter, scaled);
}

TBalansKontoRad::TBalansKontoRad(TRowManager* owner) : TVnAccountRow(owner)
{
    SetRowType(kStatementAccount);
}

TBalansBolagRad::TBalansBolagRad(TRowManager* owner) : TVnBolagRad(owner)
{
    SetRowType(kStatementCompany);
}

namespace {

// Whether company rows under Account show their amounts reversed.
bool BalanceReversedUnder(const TRMRow* account, const TVnRowManager* layout)
{
    // A company row's parent is the account row, and the row above that carries the type that
    // decides the sign. An account not yet placed under a row is not reversed.
    const TRMRow* grandparent = account ? account->GetParentRow() : nullptr;
    if (!grandparent)
        return false;
    return layout && layout->ChangeSign() && grandparent->RowTypeIndex() >= brtKS
           && grandparent->RowTypeIndex() <= brtEK;
}

} // namespace

bool TBalansBolagRad::Reversed() const
{
    return BalanceReversedUnder(GetParentRow(), VnLayout());
}

bool TBalansAvsInd::CompanyAmountsReversed(const TVnAccountRow& account) const
{
    // The same rule for amounts set without a company row, so CompanyAmountSet and the company
    // row's Changed give the list the same sign.
    return BalanceReversedUnder(&account, this);
}

double TBalansBolagRad::GetIB() const
{
    // The sign is turned on reading; the kept amount stays as it was set. Code that needs the
    // unreversed amount must call the base class's getter.
    return Reversed() ? -TVnBolagRad::GetIB() : TVnBolagRad::GetIB();
}

double TBalansBolagRad::GetUB() const
{
    return Reversed() ? -TVnBolagRad::GetUB() : TVnBolagRad::GetUB();
}

void TBalansBolagRad::Changed()
{
    // The base handles the change first. Amounts arriving during loading are not recorded in the
    // positive/negative list.
    TVnBolagRad::Changed();
    auto* layout = static_cast<TBalansAvsInd*>(VnLayout());
    if (layout && !layout->IsLoading())
        layout->RecordPosNeg(*this);
}

// ---------------------------------------------------------------------------------------------
// The layout

TBalansAvsInd::TBalansAvsInd(IGroupRoot* root) : TVnRowManager(root, kLayoutBalance)
{
    RegisterBalansAvsIndClasses();
    // Virtual calls in a constructor do not reach a derived class; the qualified name makes plain
    // that this class's version runs.
    TBalansAvsInd::InitFields();
}

TBalansAvsInd::~TBalansAvsInd() = default;

void TBalansAvsInd::InitFields()
{
    TVnRowManager::InitFields();
    CreatePosNegList();
    // The pointer and the row numbers belong to the earlier tree. The GUID is left alone here, so
    // CurrencyDiffRow can look the row up again.
    m_currencyDiffRow = nullptr;
    m_sideTotalRows.clear();
}

void TBalansAvsInd::HandleLoadError(const Exception& error)
{
    ShowGroupMessage(QStringLiteral("F3212"), kMsgBalanceReadFailed);
    TVnRowManager::HandleLoadError(error);
}

void TBalansAvsInd::HandleSaveError(const Exception&)
{
    // Unlike a load error, a failed save ends with this message and is not handed to the base
    // class.
    ShowGroupMessage(QStringLiteral("F3213"), kMsgBalanceWriteFailed, FileName());
}

std::unique_ptr<TVnAccountRow> TBalansAvsInd::CreateAccountRow(qint32 accountNo, quint8 accountClass)
{
    return MakeAccountRow<TBalansKontoRad>(accountNo, accountClass);
}

std::unique_ptr<TVnBolagRad> TBalansAvsInd::CreateCompanyRow()
{
    return MakeCompanyRow<TBalansBolagRad>();
}

void TBalansAvsInd::SetChangeSign(bool value)
{
    if (value == ChangeSign())
        return;
    TVnRowManager::SetChangeSign(value);
    // The shown signs, and with them what the positive/negative list is offered, depend on this
    // setting, so the amounts are placed afresh. The early return spares that work when nothing
    // changes.
    PlaceAllAgain();
}

std::unique_ptr<IVnGridManager> TBalansAvsInd::CreateGridManager(QIODevice& stream, const QString& version)
{
    return CreateLayoutGridManager(stream, version, *this);
}

bool TBalansAvsInd::DeleteRow(int index)
{
    TRMRow* row = GetVisibleRow(index);
    if (!row)
        return false;
    IGroupRoot* root = GroupRoot();
    // The protected rows depend on the group: the two fixed rows in a K3 group, otherwise the
    // year-result row and the currency-difference row.
    if (root && root->IsK3Group()) {
        if (row->GUID() == kBalanceK3FixedRowGuid || row->GUID() == kBalanceK3AccountRowGuid) {
            ShowGroupMessage(QStringLiteral("I3215"), 0,
                             u'"' + row->Caption() + QStringLiteral("\" går inte att ta bort. Denna rad har fix funktionalitet."));
            return false;
        }
    } else {
        if (row == GetAretsResultatRow()) {
            ShowGroupMessage(QStringLiteral("I3215"), kMsgYearResultRowFixed, row->Caption());
            return false;
        }
        // Without the empty test a row lacking a GUID would count as the currency-difference row
        // when none is chosen.
        if (!m_currencyDiffRowGuid.isEmpty() && row->GUID() == m_currencyDiffRowGuid) {
            ShowGroupMessage(QStringLiteral("I3215"), kMsgCurrencyDiffRowFixed, row->Caption());
            return false;
        }
    }
    // Dropped before the deletion, which may take the cached row with it. CurrencyDiffRow finds it
    // again by GUID if it is still there.
    m_currencyDiffRow = nullptr;
    return TVnRowManager::DeleteRow(index);
}

// ---------------------------------------------------------------------------------------------
// Calculation

void TBalansAvsInd::CalculateSides()
{
    for (int side = 0; side < 2; ++side) {
        // Calculate adds to what it is given, so both passes of Recalculate must start from zero.
        m_ub[side] = m_cell[side] = m_rounded[side] = 0;
        if (auto* row = dynamic_cast<TVnRMRow*>(RootChild(side)))
            row->Calculate(m_ub[side], m_cell[side], m_rounded[side]);
    }
    // Without ChangeSign the second side sums up with the opposite sign, say 500 against -500.
    // Turning it makes the sides comparable, so a balancing sheet gives a difference of 0.
    if (!ChangeSign()) {
        m_ub[1] = -m_ub[1];
        m_cell[1] = -m_cell[1];
        m_rounded[1] = -m_rounded[1];
    }
}

void TBalansAvsInd::SpreadRounding(const TRMRowFromAccountNo& rows, double difference)
{
    for (int side = 0; side < 2; ++side) {
        TRMRow* sideRow = RootChild(side);
        for (int kind = 0; kind <= 4; ++kind) {
            auto* row = dynamic_cast<TVnRMRow*>(rows.Rows[size_t(kind)]);
            if (!row)
                continue;
            // Kind 0 takes the difference whatever its sign, kinds 1 and 3 a positive one, kinds 2
            // and 4 a negative one. A difference of -1 gives -1 to kinds 0, 2 and 4 and 0 to kinds
            // 1 and 3.
            const double amount = kind == 0                 ? difference
                                  : kind == 1 || kind == 3 ? std::max(0.0, difference)
                                                           : std::min(0.0, difference);
            row->ApplyRoundingAdjustment(sideRow, amount);
        }
    }
}

void TBalansAvsInd::Recalculate(bool notify)
{
    // The middle test stops a calculation started from within another one.
    if (IsUpdateOpen() || IsRecalculating() || IsLoading())
        return;
    SetRecalculating(true);
    try {
        if (RootChildCount() == 2) {
            // The first pass runs with rounding off and the old adjustments cleared; otherwise an
            // earlier adjustment would count as part of the new difference.
            m_roundingActive = false;
            TRMRowFromAccountNo rows;
            const bool found = FindRowsForAccount(RoundKontoNo(), rows, 1);
            ClearRoundingRows();
            CalculateSides();
            // Rounding needs a row that holds the rounding account; without one the figures of the
            // first pass stand.
            m_roundingActive = found;
            if (m_roundingActive) {
                // How far the rounded rows put the sides apart beyond their exact sums. With rows
                // of 1.4 and 1.4 against a single 2.8 at no decimals, the rounded sums are 2 and 3
                // and the exact ones equal, so d is 1.
                const double d = RoundedToDecimals(m_rounded[1] - m_rounded[0])
                                 - RoundedToDecimals(m_cell[1] - m_cell[0]);
                if (SpreadsRounding(d))
                    SpreadRounding(rows, d);
                // Needed even when nothing was spread, because text and sum rows make their cells
                // differently once rounding is active.
                CalculateSides();
            }
            m_difference = RoundedToDecimals(m_ub[0] - m_ub[1]);
        }
    } catch (...) {
        // Without this reset the guard at the top would turn away later recalculations.
        SetRecalculating(false);
        throw;
    }
    SetRecalculating(false);
    if (notify)
        NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// Table rows

int TBalansAvsInd::NumberHeading(TRMRow* heading, int& counter, std::vector<int>& handedUp)
{
    // Takes the next table row for the heading, then numbers its children in order. sinceSum
    // gathers the rows a following sum row in this heading adds up; handedUp gathers what is left
    // for a sum row further out.
    const int own = NumberTableRow(heading, counter);
    if (IVnGridManager* grid = GridManager(); grid && own >= 0)
        grid->LockRow(own);
    std::vector<int> sinceSum;
    for (int i = 0; i < heading->ChildCount(); ++i) {
        auto* child = dynamic_cast<TVnRMRow*>(heading->GetChild(i));
        if (!child || child->IsPlacementRow())
            continue;
        if (child->RowType() == kStatementHeading) {
            std::vector<int> inner;
            NumberHeading(child, counter, inner);
            sinceSum.insert(sinceSum.end(), inner.begin(), inner.end());
            continue;
        }
        const int index = NumberTableRow(child, counter);
        // A negative index means the row has no place in the table, so it cannot be a source of a
        // sum either.
        if (index < 0)
            continue;
        if (child->RowType() == kStatementSum) {
            if (IVnGridManager* grid = GridManager())
                grid->SetRowSumSources(index, sinceSum);
            // The sum row takes the place of its sources in handedUp, so an outer sum does not
            // count them twice. With texts in rows 3 and 4 and their sum in row 5, the sources are
            // 3 and 4, and 5 is handed up.
            for (int source : sinceSum)
                RemoveLastOccurrence(handedUp, source);
            sinceSum.clear();
            handedUp.push_back(index);
            // Sum rows directly under a side's root heading are collected here; BuildGrid passes
            // them to the grid as total rows.
            if (child->Level() == 1)
                m_sideTotalRows.push_back(index);
        } else {
            handedUp.push_back(index);
            sinceSum.push_back(index);
        }
    }
    return own;
}

void TBalansAvsInd::BuildGrid()
{
    // There may be no grid. The rows are numbered all the same, and just the calls to the grid are
    // left out.
    IVnGridManager* grid = GridManager();
    if (grid) {
        grid->ClearCellSums();
        grid->ClearLocks();
        grid->ClearTotalRows();
    }
    ResetTableCursor();
    // NumberHeading appends to this list, so the numbers of an earlier build must go first.
    m_sideTotalRows.clear();
    int counter = 0;
    for (int i = 0; i < RootChildCount(); ++i) {
        std::vector<int> discarded;
        TRMRow* top = RootChild(i);
        if (top->RowType() == kStatementHeading)
            NumberHeading(top, counter, discarded);
        else
            NumberTableRow(top, counter);
    }
    if (grid)
        grid->SetTotalRows(m_sideTotalRows);
}

// ---------------------------------------------------------------------------------------------
// Adding rows

int TBalansAvsInd::AddRow(int index)
{
    auto* selected = dynamic_cast<TVnRMRow*>(GetVisibleRow(index));
    if (!selected || selected->IsPlacementRow())
        return -1;
    const int allowed = selected->AllowedAddModes();
    if (allowed == 0)
        return -1;
    TRMRow* added = nullptr;
    // The update stays open while the dialog shows, so it must be closed on the normal path and on
    // an exception alike.
    BeginUpdate();
    try {
        int typeIndex = -1;
        const int kind = ShowAddRowDialog(allowed, true, typeIndex);
        std::unique_ptr<TRMRow> row;
        if (kind == kStatementHeading) {
            row = std::make_unique<TBalansRubrikRad>(this);
            row->SetCaption(GroupMessageText(345));
        } else if (kind == kStatementText) {
            row = std::make_unique<TBalansSaldoRad>(this);
            row->SetCaption(GroupMessageText(346));
            // A type index of -1, meaning none was set, becomes the first type.
            row->SetRowTypeIndex(std::max(0, typeIndex));
        } else if (kind == kStatementSum) {
            row = std::make_unique<TBalansSummaRad>(this);
            row->SetCaption(GroupMessageText(347));
        }
        if (row) {
            int mode = 5; // after the selected row
            if (selected->RowType() == kStatementHeading)
                mode = kind == kStatementHeading && selected->Level() > 0 ? 4 : 3;
            else if (selected->RowType() == kStatementText)
                mode = kind == kStatementSum ? 5 : 4;
            // For modes other than 3 the qualified call runs TVnRMRow's own InsertRow, even where
            // the selected row's class has a version of its own. Ownership of the new row passes
            // on; added is a plain pointer for the index below.
            added = mode == 3 ? selected->InsertRow(std::move(row), 3) : selected->TVnRMRow::InsertRow(std::move(row), mode);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // The index is asked for once the update is closed. -1 also comes back when the dialog led to
    // no row.
    return added ? IndexOfRow(added) : -1;
}

// ---------------------------------------------------------------------------------------------
// Special rows

void TBalansAvsInd::SelectYearResultRow(int visibleIndex)
{
    TRMRow* row = GetVisibleRow(visibleIndex);
    if (!row || AskGroupQuestion(kQuesYearResultRow, row->Caption()) != kGroupAnswerYes)
        return;
    SetAretsResultatRow(row);
    RowChanged();
}

TRMRow* TBalansAvsInd::CurrencyDiffRow()
{
    // Looked up on first use after the pointer was dropped. A GUID that no row carries is searched
    // for again at the next call.
    if (!m_currencyDiffRow && !m_currencyDiffRowGuid.isEmpty())
        m_currencyDiffRow = FindRowByGuid(m_currencyDiffRowGuid);
    return m_currencyDiffRow;
}

void TBalansAvsInd::SelectCurrencyDiffRow(int visibleIndex)
{
    TRMRow* row = GetVisibleRow(visibleIndex);
    // Climbs from an account or company row to the text row it belongs to. Starting from a heading
    // it finds none, and nothing is asked or changed.
    while (row && row->RowType() != kStatementText)
        row = row->GetParentRow();
    if (!row || AskGroupQuestion(kQuesCurrencyDiffRow, row->Caption()) != kGroupAnswerYes)
        return;
    SetCurrencyDiffRow(row);
    // Filled after the new row is set, so it carries the new text and GUID. It is a local, so its
    // address is good just for the duration of the call.
    TbcCurrencyRoundRowChangedRec record{m_currencyDiffText, m_currencyDiffRowGuid};
    TBroadcast::Send(GroupRoot(), kbcCurrencyRoundRowChanged, &record);
    PlaceAllAgain();
}

void TBalansAvsInd::SetCurrencyDiffRow(TRMRow* row)
{
    // The three values change together so that they name the same row; null clears them. The text
    // is the caption at this moment and does not follow a later renaming.
    m_currencyDiffRow = row;
    m_currencyDiffRowGuid = row ? row->GUID() : QString();
    m_currencyDiffText = row ? row->Caption() : QString();
}

bool TBalansAvsInd::CheckBeforeTable(int& page)
{
    IGroupRoot* root = GroupRoot();
    TVnRowManager* income = root ? root->IncomeLayout() : nullptr;
    return CheckStatementBeforeTable(*this, income, page);
}

void TBalansAvsInd::ConnectK3FixedAccount()
{
    IGroupRoot* root = GroupRoot();
    if (!root || !root->IsK3Group())
        return;
    TRMRow* row = FindRowByGuid(kBalanceK3AccountRowGuid);
    if (!row)
        return;
    const QString account = QString::number(kBalanceK3PseudoAccount);
    // The account is entered in both interval sets, so the row catches it whichever set is used.
    for (int set = 0; set < 2; ++set) {
        QStringList texts = row->GetIntervalSet(set);
        // One text may hold several entries, so the texts are joined and split again and whole
        // entries compared: 22 is found in "10,22", while 220 does not count. This keeps repeated
        // calls from adding it twice.
        if (!texts.join(u',').split(u',').contains(account))
            texts << account;
        row->SetAccountIntervals(set, texts);
    }
}

// ---------------------------------------------------------------------------------------------
// The positive/negative list

namespace {

// The entries a row's shown amounts give the positive/negative list, by its interval kinds:
// offer(positive, closing, amount) for the closing amount `u` and the opening amount `i`.
template <class Offer>
void OfferPosNeg(int flags, double u, double i, Offer offer)
{
    // Bit 1 lets both balances through whatever their sign, 0 included, which counts as not
    // positive. Otherwise the sign needs its own bit: with flags 8 a closing 100 is offered and a
    // closing -100 is not. Bits 2 and 4 serve both balances, bits 8 and 16 the closing one, bits
    // 32 and 64 the opening one.
    if ((flags & 1) || (u < 0 && (flags & (4 | 16))) || (u > 0 && (flags & (2 | 8))))
        offer(u > 0, true, u);
    if ((flags & 1) || (i < 0 && (flags & (4 | 64))) || (i > 0 && (flags & (2 | 32))))
        offer(i > 0, false, i);
}

} // namespace

void TBalansAvsInd::RecordPosNeg(TBalansBolagRad& row)
{
    auto* account = dynamic_cast<TVnAccountRow*>(row.GetParentRow());
    // A row without an account parent passes null, which the other overload turns away. GetUB and
    // GetIB give the amounts as shown, already reversed where that applies.
    RecordPosNeg(account, account ? account->Kinds() : TIntervalKinds(0), row.CompanyId(), row.Caption(), row.GetUB(),
                 row.GetIB());
}

void TBalansAvsInd::CompanyAmountSet(TVnAccountRow& account, const TCompanyAmountChange& change)
{
    // The base class sets the amount before it is offered to the list. change.Caption must point
    // to a text, since it is read without a test.
    TVnRowManager::CompanyAmountSet(account, change);
    if (IsLoading())
        return;
    // As the company row's Changed: its shown amounts (IB 0).
    const double ub = CompanyAmountsReversed(account) ? -change.Ub : change.Ub;
    RecordPosNeg(&account, change.Kinds, PlacedCompanyId(change.Company), *change.Caption, ub, 0.0);
}

void TBalansAvsInd::CompanyAmountsSet(const std::vector<TVnAccountRow*>& rows, std::span<const TPlacedAmount> amounts)
{
    TVnRMPosNegList* list = PosNeg();
    // With no list to feed, or while loading, the base class's own batch is enough.
    if (!list || IsLoading()) {
        TVnRowManager::CompanyAmountsSet(rows, amounts);
        return;
    }
    // As CompanyAmountSet for each, with what an account row offers the list (whether it offers
    // anything, its side, its sign, its caption's name in the batch) found once per row and each
    // company's id named once: a placement of a large group sets an amount per company account.
    struct RowOffers
    {
        bool Known = false;
        bool Offers = false;
        // By the rule of the company's chart (PosNegRuleOfChart).
        bool Exempt[2] = {};
        bool AssetSide = false;
        bool Reversed = false;
        quint32 Caption = 0; // the batch's number of its records' first caption
    };
    // Runs parallel to rows: an amount's Row is an index into both and must lie within them. A
    // null entry in rows is passed over.
    std::vector<RowOffers> offers(rows.size());
    // Indexed by the company's number, with -1 for a company not yet named. The 64-bit type leaves
    // room for -1 beside the 32-bit numbers used below.
    std::vector<qint64> companies;
    bool changed = false;
    for (const TPlacedAmount& amount : amounts) {
        TVnAccountRow* account = rows[size_t(amount.Row)];
        if (!account)
            continue;
        changed = true;
        RowOffers& row = offers[size_t(amount.Row)];
        if (!row.Known) {
            row.Known = true;
            const TRMRow* grandparent = account->GetParentRow();
            // Companies of every chart may share the account row: what their charts exempt is
            // told apart for each company below.
            for (quint8 rule = 0; rule < 2; ++rule)
                row.Exempt[rule] = TVnRMPosNegList::IsExempt(rule, account->AccountNo());
            // A result has either sign: the year-result row's accounts are never listed.
            row.Offers = grandparent && grandparent->RowTypeIndex() < brtEK && grandparent != GetAretsResultatRow()
                         && !(row.Exempt[0] && row.Exempt[1]);
            if (row.Offers) {
                row.AssetSide = grandparent->RowTypeIndex() == brtOT || grandparent->RowTypeIndex() == brtAT;
                row.Reversed = CompanyAmountsReversed(*account);
                row.Caption = list->BatchText(account->KeptCaption(0));
            }
        }
        // Offers is false when both rules exempt the account; when one does, the company's chart
        // decides here. Companies sharing an account row can therefore differ in whether they are
        // listed.
        if (!row.Offers || row.Exempt[PosNegRuleOfChart(PlacedCompanyChart(amount.Company))])
            continue;
        if (companies.size() <= amount.Company)
            companies.resize(size_t(amount.Company) + 1, -1);
        qint64& company = companies[amount.Company];
        if (company < 0)
            company = list->BatchCompany(PlacedCompanyId(amount.Company));
        // Caption number 0 was named once for the row above; other captions are named as they
        // occur.
        const quint32 caption = amount.Caption == 0 ? row.Caption : list->BatchText(account->KeptCaption(amount.Caption));
        // RecordPosNeg's offers of the shown amounts (IB 0).
        const double u = row.Reversed ? -amount.Ub : amount.Ub;
        const quint8 chart = PlacedCompanyChart(amount.Company);
        OfferPosNeg(amount.Kinds, u, 0.0, [&](bool positive, bool closing, double value) {
            if (IsBasInputVatDebit(chart, account->AccountNo(), positive))
                return;
            list->UpdatePosNeg(account->AccountNo(), positive, closing, account->IntervalSet(), quint32(company), caption,
                               row.AssetSide, value);
        });
    }
    // Sent once for the batch, and also when the amounts offered the list nothing, since the rows
    // themselves have changed.
    if (changed)
        RowChanged();
}

void TBalansAvsInd::RecordPosNeg(TVnAccountRow* account, TIntervalKinds kinds, const QString& companyId,
                                 const QString& caption, double u, double i)
{
    TVnRMPosNegList* list = PosNeg();
    const TRMRow* grandparent = account ? account->GetParentRow() : nullptr;
    // Rows of type brtEK and the year-result row are left out, by the same conditions as in the
    // batch above; the two must be changed together.
    if (!list || !grandparent || grandparent->RowTypeIndex() >= brtEK || grandparent == GetAretsResultatRow())
        return;
    const bool assetSide = grandparent->RowTypeIndex() == brtOT || grandparent->RowTypeIndex() == brtAT;
    const quint8 chart = PlacedCompanyChart(companyId);
    // Here the chart's rule goes along to the list, whereas the batch path tests the exemption
    // itself before it offers an amount.
    const quint8 rule = PosNegRuleOfChart(chart);
    OfferPosNeg(kinds, u, i, [&](bool positive, bool closing, double amount) {
        if (IsBasInputVatDebit(chart, account->AccountNo(), positive))
            return;
        list->UpdatePosNeg(account->AccountNo(), positive, closing, account->IntervalSet(), rule, companyId, caption,
                           assetSide, amount);
    });
}

std::optional<TVnRMPosNeg> TBalansAvsInd::PosNegEntryOf(const QString& itemText) const
{
    bool ok = false;
    // The text must begin with the entry's index, up to the first comma: "12,..." means entry 12.
    // The index refers to the list as it stands now, so a text kept from before the list changed
    // may name another entry.
    const int index = itemText.section(u',', 0, 0).trimmed().toInt(&ok);
    const TVnRMPosNegList* list = PosNeg();
    if (!ok || !list || index < 0 || index >= list->Count())
        return std::nullopt;
    // Returned as a copy, which stays usable while MovePosNegEntry changes the tree and the list.
    return list->Items(index);
}

void TBalansAvsInd::RowsForPosNegEntry(std::vector<TRMRow*>& list, const QString& itemText)
{
    const std::optional<TVnRMPosNeg> entry = PosNegEntryOf(itemText);
    if (!entry)
        return;
    // Odd kinds (3 and 5) are the positive ones, as CanMovePosNegEntry spells out.
    const bool positive = entry->Kind % 2 == 1;
    ForEachRowButCompanyRows([&](TRMRow* row) {
        if (auto* text = dynamic_cast<TBalansSaldoRad*>(row); text && text->AcceptsPosNeg(positive) != 0)
            list.push_back(row);
    });
}

bool TBalansAvsInd::CanMovePosNegEntry(int visibleIndex, const QString& itemText, TRMPositions& modes)
{
    modes = 0;
    const auto* row = dynamic_cast<const TBalansSaldoRad*>(GetVisibleRow(visibleIndex));
    const std::optional<TVnRMPosNeg> entry = PosNegEntryOf(itemText);
    if (row && entry)
        modes = row->AcceptsPosNeg(entry->Kind == 3 || entry->Kind == 5);
    return modes != 0;
}

void TBalansAvsInd::MovePosNegIntervals(TRMRow* target, const TVnRMPosNeg& entry)
{
    const int k = entry.Kind;
    const qint32 a = entry.AccountNo;
    const quint8 s = entry.IntervalSet;
    // The same sign of the other balance: "+U" and "+I", "-U" and "-I" pair up.
    const int otherBalance = k == 3 ? 5 : k == 5 ? 3 : k == 4 ? 6 : 4;
    const bool positive = k == 3 || k == 5;
    TRMRowFromAccountNo rows;
    if (FindRowsForAccount(a, rows, s)) {
        if (TRMRow* any = rows.Rows[0]) {
            // This row held the account for both signs and both balances. It gives that up and
            // gets back the parts not being moved: for kind 3 it keeps 2 (the other sign) and 5,
            // and the target takes 3, so the account stays fully covered.
            ChangeAccountInterval(any, a, s, false, IntervalKindBit(0));
            ChangeAccountInterval(any, a, s, true,
                                  TIntervalKinds(IntervalKindBit(positive ? 2 : 1) | IntervalKindBit(otherBalance)));
        } else if (TRMRow* signedRow = rows.Rows[positive ? 1 : 2]) {
            // This row held both balances of the one sign, so it keeps the other balance: moving
            // kind 4 takes away 2 and leaves it 6.
            ChangeAccountInterval(signedRow, a, s, false, IntervalKindBit(positive ? 1 : 2));
            ChangeAccountInterval(signedRow, a, s, true, IntervalKindBit(otherBalance));
        } else if (TRMRow* sameKind = rows.Rows[size_t(k)]) {
            // The account is already split down to this kind, so it just changes rows.
            ChangeAccountInterval(sameKind, a, s, false, IntervalKindBit(k));
        }
    }
    // Done last, after the old holder has let go. It also runs when no row held the account, and
    // it gives the kind back if the target is the old holder itself.
    ChangeAccountInterval(target, a, s, true, IntervalKindBit(k));
}

int TBalansAvsInd::MovePosNegEntry(int visibleIndex, const QString& itemText)
{
    TRMRow* target = GetVisibleRow(visibleIndex);
    const std::optional<TVnRMPosNeg> found = itemText.isEmpty() ? std::nullopt : PosNegEntryOf(itemText);
    if (!target || !found)
        return visibleIndex;
    const TVnRMPosNeg& entry = *found;
    int result = visibleIndex;
    BeginUpdate();
    try {
        MovePosNegIntervals(target, entry);
        // Comes after the intervals have changed, so that the account is placed by the new ones,
        // and concerns just the moved kind. Its result becomes the visible index returned.
        result = ReplaceAccount(entry.IntervalSet, entry.AccountNo, IntervalKindBit(entry.Kind));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Sent after the update is closed, so receivers meet the finished tree. An exception leaves
    // before this point and nothing is sent.
    TBroadcast::Send(GroupRoot(), kbcGroupDataChanged, nullptr);
    return result;
}

// ---------------------------------------------------------------------------------------------

void TBalansAvsInd::DebugDump(QStringList& lines) const
{
    // The base class's lines stand inside this frame. An unset GUID or text still gives an empty
    // line, so the lines keep their places.
    lines << QStringLiteral("** BalansAvsInd **");
    lines << m_currencyDiffRowGuid;
    lines << m_currencyDiffText;
    lines << (m_msg429DontAskAgain ? QStringLiteral("X") : QStringLiteral("-"));
    TVnRowManager::DebugDump(lines);
    lines << QStringLiteral("** END BalansAvsInd **");
}
