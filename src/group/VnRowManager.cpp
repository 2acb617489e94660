#include "group/VnRowManager.h"

#include "group/Broadcast.h"
#include "group/CompanyRowPool.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/SortedAccountList.h"

#include <algorithm>

using vn::ClassInfo;
using vn::MakeProperty;
using vn::PropKind;

std::function<bool(int, const QString&)> TVnRowManager::ConfirmHook;

namespace {

constexpr int kBlockHeaderSize = 45;
constexpr int kBlockTagWidth = 40;

// An account or company row (the rows whose IsPlacementRow is true).
bool IsPlacement(const TRMRow* row)
{
    return row && row->PlacedKind() != TRMRow::TPlacedKind::None;
}

// Every layout row below `row` (account and company rows left out), depth-first.
void WalkLayoutRows(TRMRow* row, const std::function<void(TRMRow*)>& action)
{
    for (int i = 0; i < row->ChildCount(); ++i) {
        TRMRow* child = row->GetChild(i);
        if (IsPlacement(child))
            continue;
        action(child);
        WalkLayoutRows(child, action);
    }
}

// Every row below `row`, placement rows included (company rows unless WithoutCompanyRows),
// depth-first.
void WalkAllRows(TRMRow* row, const std::function<void(TRMRow*)>& action, bool withoutCompanyRows = false)
{
    if (withoutCompanyRows && AsAccountRow(row))
        return;
    for (int i = 0; i < row->ChildCount(); ++i) {
        TRMRow* child = row->GetChild(i);
        action(child);
        WalkAllRows(child, action, withoutCompanyRows);
    }
}

// The account rows directly under the layout rows.
std::vector<TVnAccountRow*> AccountRows(TRMRow* root)
{
    std::vector<TVnAccountRow*> rows;
    auto collect = [&](TRMRow* row) {
        for (int i = 0; i < row->ChildCount(); ++i) {
            if (auto* account = AsAccountRow(row->GetChild(i)))
                rows.push_back(account);
        }
    };
    collect(root);
    WalkLayoutRows(root, collect);
    return rows;
}

// The next layout row after `row` in depth-first order, skipping account and company rows.
TRMRow* NextLayoutRow(const TRMRow* row)
{
    // Below a placement row there are only placement rows.
    for (int i = 0; !IsPlacement(row) && i < row->ChildCount(); ++i) {
        if (!IsPlacement(row->GetChild(i)))
            return row->GetChild(i);
    }
    for (const TRMRow* r = row; r->GetParentRow(); r = r->GetParentRow()) {
        const TRMRow* parent = r->GetParentRow();
        for (int i = r->IndexInParent() + 1; i < parent->ChildCount(); ++i) {
            if (!IsPlacement(parent->GetChild(i)))
                return parent->GetChild(i);
        }
    }
    return nullptr;
}

bool IsVisibleTableRow(const TRMRow* row)
{
    const TVnRMRow* vnRow = row->AsGroupRow();
    return vnRow && vnRow->Visible() && vnRow->IsTableRow();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Property table

const ClassInfo& TVnRowManager::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TVnRowManager;
        ClassInfo c("TVnRowManager", &TRowManager::StaticClassInfo());
        c.Add(MakeProperty("RoundingRowGUID", PropKind::String, &T::RoundingRowGUID, &T::SetRoundingRowGUID));
        c.Add(MakeProperty("RoundingRowText", PropKind::String, &T::RoundingRowText, &T::SetRoundingRowText));
        c.Add(MakeProperty("RoundKontoNo", PropKind::Integer, &T::RoundKontoNo, &T::SetRoundKontoNo));
        c.Add(MakeProperty("WithDecimals", PropKind::Boolean, &T::WithDecimals, &T::SetWithDecimals));
        c.Add(MakeProperty("FunktionsIndelad", PropKind::Boolean, &T::GetFunktionsIndelad, &T::SetFunktionsIndelad));
        c.Add(MakeProperty("AccountingRMSetting", PropKind::Enumeration, &T::AccountingRMSetting,
                           &T::SetAccountingRMSetting))
            .WithNames({"armKostnadsslag", "armFunktionsind"});
        c.Add(MakeProperty("PosNegAllowed", PropKind::String, &T::PosNegAllowed, &T::SetPosNegAllowed));
        c.Add(MakeProperty("ShowLevelState", PropKind::Enumeration, &T::ShowLevelState, &T::SetShowLevelState))
            .WithNames({"slsNothing", "slsAccount", "slsEverything"})
            .WithDefault(slsEverything);
        c.Add(MakeProperty("AretsResultatRowGUID", PropKind::String, &T::AretsResultatRowGUID,
                           &T::SetAretsResultatRowGUID));
        c.Add(MakeProperty("AretsResultatRowText", PropKind::String, &T::AretsResultatRowText,
                           &T::SetAretsResultatRowText));
        return c;
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------
// The worksheet factory

namespace {
TGridManagerFactory& GridManagerFactory()
{
    static TGridManagerFactory factory;
    return factory;
}
} // namespace

TGridManagerFactory SetGridManagerFactory(TGridManagerFactory factory)
{
    TGridManagerFactory previous = std::move(GridManagerFactory());
    GridManagerFactory() = std::move(factory);
    return previous;
}

std::unique_ptr<IVnGridManager> CreateLayoutGridManager(QIODevice& stream, const QString& version,
                                                        TVnRowManager& layout)
{
    return GridManagerFactory() ? GridManagerFactory()(stream, version, layout) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The add-row dialog

namespace {
TAddRowDialog& AddRowDialog()
{
    static TAddRowDialog dialog;
    return dialog;
}
} // namespace

TAddRowDialog SetAddRowDialog(TAddRowDialog dialog)
{
    TAddRowDialog previous = std::move(AddRowDialog());
    AddRowDialog() = std::move(dialog);
    return previous;
}

int ShowAddRowDialog(int allowedKinds, bool askRowType, int& rowTypeIndex)
{
    return AddRowDialog() ? AddRowDialog()(allowedKinds, askRowType, rowTypeIndex) : -1;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TVnRowManager::TVnRowManager(IGroupRoot* root, quint8 layoutClass)
    : m_root(root), m_layoutClass(layoutClass), m_companyRowPool(new TCompanyRowPool(TVnBolagRad::PoolBlockSize()))
{
    TVnRowManager::InitFields();
}

TVnRowManager::~TVnRowManager()
{
    OnLayoutChanged = nullptr;
    if (m_subscribed)
        TBroadcast::Unsubscribe(m_root, this, &TVnRowManager::OnBroadcast);
    m_notConnected.reset();
    m_gridManager.reset();
    ClearAccountIndex();
    m_companyRowPool->Release();
}

void TVnRowManager::InitFields()
{
    ClearAccountIndex();
    TRowManager::InitFields();
    m_notConnected = std::make_unique<TVnRMNotConnectedList>(m_layoutClass);
    m_withDecimals = true;
    if (!m_subscribed && m_root) {
        TBroadcast::Subscribe(m_root, this, &TVnRowManager::OnBroadcast);
        m_subscribed = true;
    }
    OnLayoutChanged = [this](int visibleCount) { LayoutChanged(visibleCount); };
    m_showLevelState = slsEverything;
    m_tableRowCount = 0;
    m_aretsResultatRow = nullptr;
    ResetTableCursor();
}

std::unique_ptr<TRMRow> TVnRowManager::CreateRootRow()
{
    return std::make_unique<TVnRootRow>(this);
}

bool TVnRowManager::IgnoreProperty(const QString& name)
{
    return name.compare(QLatin1String("BAPNotID"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("NotConnectedNotID"), Qt::CaseInsensitive) == 0;
}

void TVnRowManager::GetRowClass(const QString& className, const ClassInfo*& rowClass)
{
    TRowManager::GetRowClass(className, rowClass);
    // Every root of a group layout is a group root row, whatever older name it was stored under.
    if (className.compare(QLatin1String("TVnRotRad"), Qt::CaseInsensitive) == 0
        || rowClass == &TRMRootRow::StaticClassInfo())
        rowClass = &TVnRootRow::StaticClassInfo();
}

void TVnRowManager::BuildTree()
{
    ClearAccountIndex();
    TRowManager::BuildTree();
    EnsureRootClass();
    m_tableRowCount = 0;
    WalkLayoutRows(Root(), [this](TRMRow* row) { m_tableRowCount += IsVisibleTableRow(row) ? 1 : 0; });
    m_aretsResultatRow = nullptr;
    ResetTableCursor();
}

void TVnRowManager::EnsureRootClass()
{
    if (dynamic_cast<TVnRootRow*>(Root()))
        return;
    auto root = std::make_unique<TVnRootRow>(this);
    root->AssignFrom(*Root());
    ReplaceRoot(std::move(root));
    RebuildAccountIndex();
}

// ---------------------------------------------------------------------------------------------
// Update brackets and notifications

void TVnRowManager::BeginUpdate()
{
    CompanyAmountsMayChange();
    if (m_gridManager)
        m_gridManager->BeginUpdate();
    ++m_updateCopy;
    TRowManager::BeginUpdate();
}

void TVnRowManager::EndUpdate()
{
    const bool wasClosing = m_closingUpdate;
    m_closingUpdate = m_updateCopy == 1;
    try {
        if (m_gridManager)
            m_gridManager->EndUpdate();
        // Recalculated while the bracket is still counted, so that rows changed by the
        // recalculation itself do not start another one.
        if (m_updateCopy == 1 && !IsDestroying()) {
            m_recalcPending = false;
            // The worksheet's own close mostly recalculated the group totals a moment ago, over
            // company amounts that have not moved since: every account row kept its sum then.
            m_reuseAccountSums = m_groupTotalsSummedAt == m_amountsStamp;
            Recalculate(true);
            m_reuseAccountSums = false;
        }
    } catch (...) {
        m_reuseAccountSums = false;
        m_closingUpdate = wasClosing;
        if (m_updateCopy > 0)
            --m_updateCopy;
        TRowManager::EndUpdate();
        throw;
    }
    m_closingUpdate = wasClosing;
    if (m_updateCopy > 0)
        --m_updateCopy;
    TRowManager::EndUpdate();
}

void TVnRowManager::RecalculateGroupTotals()
{
    const quint64 stamp = m_amountsStamp;
    const quint64 begun = m_recalculations;
    m_reuseAccountSums = true;
    try {
        Recalculate(false);
    } catch (...) {
        m_reuseAccountSums = false;
        throw;
    }
    m_reuseAccountSums = false;
    if (m_recalculations != begun && m_amountsStamp == stamp)
        m_groupTotalsSummedAt = stamp;
}

void TVnRowManager::RowChanged()
{
    // The amounts a recalculation sets on the rows are its result, not a change.
    if (m_recalculating)
        return;
    CompanyAmountsMayChange();
    // Inside a bracket the outermost EndUpdate recalculates once for every change.
    if (m_updateCopy > 0 || IsLoading() || IsDestroying()) {
        m_recalcPending = true;
        return;
    }
    BeginUpdate();
    EndUpdate();
}

void TVnRowManager::LayoutChanged(int)
{
    // The worksheet reads the stamp as the change left it, so that a notice after a bracket
    // whose worksheet refresh already read every company amount reads them no second time.
    if (m_gridManager)
        m_gridManager->Refresh();
    CompanyAmountsMayChange();
    TBroadcast::Send(m_root, kbcLayoutChanged, this);
}

// ---------------------------------------------------------------------------------------------
// Settings

void TVnRowManager::SetRoundKontoNo(qint32 value)
{
    if (value == m_roundKontoNo)
        return;
    if (!IsLoading())
        ClearRoundingRows();
    m_roundKontoNo = value;
    if (!IsLoading())
        RowChanged();
}

void TVnRowManager::SetWithDecimals(bool value)
{
    if (value == m_withDecimals)
        return;
    m_withDecimals = value;
    if (!IsLoading())
        RowChanged();
}

QString TVnRowManager::PosNegAllowed() const
{
    return m_posNeg ? m_posNeg->Text() : m_posNegText;
}

void TVnRowManager::SetPosNegAllowed(const QString& value)
{
    m_posNegText = value;
    if (m_posNeg && !IsLoading())
        m_posNeg->SetText(value);
}

void TVnRowManager::SetValueScale(int value)
{
    if (value == ValueScale())
        return;
    TRowManager::SetValueScale(value);
    m_withDecimals = value == vsMillion;
    if (IsLoading())
        return;
    BeginUpdate();
    try {
        // The placement does not depend on the scale; placing again only rebuilds the rows from
        // the companies' balances so that every layout shows the same figures.
        ClearPlacement();
        PlaceAllCompanies();
        if (m_root) {
            for (TRowManager* other : {static_cast<TRowManager*>(m_root->IncomeLayout()),
                                       static_cast<TRowManager*>(m_root->BalanceLayout()), m_root->CashFlowLayout()}) {
                if (other && other != this)
                    other->SetValueScale(value);
            }
        }
        ApplyShowLevels();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TVnLayoutSettings TVnRowManager::GetSettings() const
{
    return {m_roundKontoNo, ValueScale(), m_changeSign, m_withDecimals};
}

void TVnRowManager::SetSettings(const TVnLayoutSettings& settings)
{
    BeginUpdate();
    try {
        SetRoundKontoNo(settings.RoundKontoNo);
        SetValueScale(settings.ValueScale);
        SetChangeSign(settings.ChangeSign);
        SetWithDecimals(settings.WithDecimals);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVnRowManager::ExportSaldoRows(TAvsIndSaldoRowInfoList& list, const QString& companyId)
{
    const TVnLayoutSettings saved = GetSettings();
    SetSettings({saved.RoundKontoNo, vsNothing, false, true});
    // Company rows collect nothing.
    ForEachRowButCompanyRows([&](TRMRow* row) {
        if (auto* vnRow = dynamic_cast<TVnRMRow*>(row))
            vnRow->CollectCompanyAmounts(list, companyId);
    });
    SetSettings(saved);
}

// ---------------------------------------------------------------------------------------------
// Levels shown

void TVnRowManager::SetShowLevelState(int value)
{
    if (IsLoading()) {
        m_showLevelState = value;
        return;
    }
    if (value == slsAccount)
        value = m_showLevelState == slsNothing ? slsEverything : slsNothing;
    if (value == m_showLevelState)
        return;
    m_showLevelState = value;
    ShowLevels();
}

void TVnRowManager::ShowMoreLevels()
{
    if (m_showLevelState < slsEverything)
        SetShowLevelState(m_showLevelState + 1);
}

void TVnRowManager::ShowFewerLevels()
{
    if (m_showLevelState > slsNothing)
        SetShowLevelState(m_showLevelState - 1);
}

void TVnRowManager::ShowLevels()
{
    BeginUpdate();
    for (TVnAccountRow* account : AccountRows(Root())) {
        if (m_showLevelState > slsNothing) {
            account->SetVisible(true);
        } else {
            // Fewest levels: no account and no company rows, as rows made at that level are.
            account->SetVisible(false);
            account->HideChildren();
        }
        if (m_showLevelState == slsEverything)
            account->ShowChildren();
    }
    ApplyShowLevels();
    EndUpdate();
}

void TVnRowManager::ApplyShowLevels()
{
    // With everything shown each account row stays above its company rows: its number and name
    // tell the user which account sits on the row, and it is the row a move takes back.
    if (m_showLevelState != slsEverything)
        return;
    BeginUpdate();
    for (TVnAccountRow* account : AccountRows(Root())) {
        account->SetVisible(true);
        account->ShowChildren();
    }
    EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Rows

void TVnRowManager::ForEachRow(const std::function<void(TRMRow*)>& action) const
{
    WalkAllRows(Root(), action);
}

void TVnRowManager::ForEachRowButCompanyRows(const std::function<void(TRMRow*)>& action) const
{
    WalkAllRows(Root(), action, true);
}

std::vector<TVnAccountRow*> TVnRowManager::PlacedAccountRows() const
{
    return AccountRows(Root());
}

TRMRow* TVnRowManager::FindRowByGuid(const QString& guid) const
{
    for (TRMRow* row = Root(); row; row = NextLayoutRow(row)) {
        if (row->GUID() == guid)
            return row;
    }
    return nullptr;
}

void TVnRowManager::CollectAcceptingRows(std::vector<TVnRMRow*>& list) const
{
    WalkLayoutRows(Root(), [&](TRMRow* row) {
        auto* vnRow = dynamic_cast<TVnRMRow*>(row);
        if (vnRow && vnRow->AcceptsAccounts() != 0)
            list.push_back(vnRow);
    });
}

int TVnRowManager::RowAcceptsAccounts(int index) const
{
    const auto* row = dynamic_cast<const TVnRMRow*>(GetVisibleRow(index));
    return row ? row->AcceptsAccounts() : 0;
}

TRMRow* TVnRowManager::GetAretsResultatRow()
{
    if (!m_aretsResultatRow && !m_aretsResultatGuid.isEmpty())
        m_aretsResultatRow = FindRowByGuid(m_aretsResultatGuid);
    return m_aretsResultatRow;
}

void TVnRowManager::SetAretsResultatRow(TRMRow* row)
{
    if (row) {
        m_aretsResultatGuid = row->GUID();
        m_aretsResultatText = row->Caption();
        m_aretsResultatRow = row;
        row->SetRowTypeIndex(1);
    } else {
        m_aretsResultatGuid.clear();
        m_aretsResultatText.clear();
        m_aretsResultatRow = nullptr;
    }
}

void TVnRowManager::ClearRoundingRows()
{
    TRMRowFromAccountNo rows;
    if (!FindRowsForAccount(m_roundKontoNo, rows, 1))
        return;
    BeginUpdate();
    for (TRMRow* row : rows.Rows) {
        if (!row)
            continue;
        const int tableIndex = TableIndexOfRow(row);
        if (m_gridManager && tableIndex >= 0)
            m_gridManager->SetGroupTotalAdjustment(tableIndex, 0);
        TVnAccountRow* account = FindAccountRow(row, m_roundKontoNo, 1, -1);
        if (!account)
            continue;
        account->SetClosingAdjustment(0);
        account->SetOpeningAdjustment(0);
        if (std::abs(account->GetIB()) < 1e-10 && std::abs(account->GetUB()) < 1e-10 && !account->HasChildren())
            row->DeleteChild(account->IndexInParent());
    }
    EndUpdate();
}

int TVnRowManager::TableRowOfFmRow(qint32 fmRowId) const
{
    TRMRow* found = nullptr;
    WalkLayoutRows(Root(), [&](TRMRow* row) {
        const auto* vnRow = dynamic_cast<const TVnRMRow*>(row);
        if (!found && vnRow && vnRow->FmRowId() == fmRowId)
            found = row;
    });
    return found ? TableIndexOfRow(found) : -1;
}

void TVnRowManager::DebugDump(QStringList& lines) const
{
    const auto flag = [](bool b) { return b ? QStringLiteral("X") : QStringLiteral("-"); };
    lines << QStringLiteral("** VnRowManager **");
    lines << QStringLiteral("MovingRows: %1  ChangeSign: %2").arg(flag(m_movingRows), flag(m_changeSign));
    lines << QStringLiteral("PlacementLock: %1  UpdateCount: %2  TableRows: %3")
                 .arg(m_placementLock)
                 .arg(m_updateCopy)
                 .arg(m_tableRowCount);
    lines << QStringLiteral("RoundKontoNo: %1").arg(m_roundKontoNo);
    lines << QStringLiteral("PosNegAllowed: %1").arg(PosNegAllowed());
    lines << QStringLiteral("AretsResultatRowGUID: %1").arg(m_aretsResultatGuid);
    lines << QStringLiteral("AretsResultatRowText: %1").arg(m_aretsResultatText);
    lines << QStringLiteral("WithDecimals: %1").arg(flag(m_withDecimals));
    if (m_gridManager)
        m_gridManager->DebugDump(lines);
    lines << QStringLiteral("** END VnRowManager **");
}

// ---------------------------------------------------------------------------------------------
// The group table

void TVnRowManager::TableRowInserted(TRMRow* row)
{
    ResetTableCursor();
    if (!row || m_movingRows || !row->IsInTree() || !IsVisibleTableRow(row))
        return;
    ++m_tableRowCount;
    if (m_gridManager)
        m_gridManager->InsertTableRow(TableIndexOfRow(row));
}

void TVnRowManager::TableRowCountChanged(int delta)
{
    if (!m_deletingRows)
        m_tableRowCount += delta;
    ResetTableCursor();
}

TVnRMRow* TVnRowManager::TableRowAt(int index)
{
    if (index < 0)
        return nullptr;
    TRMRow* row = Root();
    int count = -1;
    if (m_cursorRow && index >= m_cursorIndex) {
        if (index == m_cursorIndex)
            return m_cursorRow;
        row = NextLayoutRow(m_cursorRow);
        count = m_cursorIndex;
    }
    for (; row; row = NextLayoutRow(row)) {
        if (IsVisibleTableRow(row) && ++count == index) {
            m_cursorRow = static_cast<TVnRMRow*>(row);
            m_cursorIndex = index;
            return m_cursorRow;
        }
    }
    return nullptr;
}

int TVnRowManager::TableIndexOfRow(const TRMRow* row) const
{
    if (!row || !row->Visible())
        return -1;
    int count = -1;
    for (TRMRow* r = Root(); r; r = NextLayoutRow(r)) {
        if (IsVisibleTableRow(r))
            ++count;
        if (r == row)
            return IsVisibleTableRow(r) ? count : -1;
    }
    return -1;
}

namespace {

// Calls F with each account row directly under the table row, in order.
template <class F>
void ForEachAccountRowOf(TVnRMRow* row, F f)
{
    for (int i = 0; row && i < row->ChildCount(); ++i) {
        if (TVnAccountRow* account = AsAccountRow(row->GetChild(i)))
            f(*account);
    }
}

} // namespace

double TVnRowManager::GetCompanyValue(int tableRow, int companyIndex)
{
    double sum = 0;
    ForEachAccountRowOf(TableRowAt(tableRow), [&](const TVnAccountRow& account) {
        account.ForEachCompanyAmount([&](int index, double ub) {
            if (index == companyIndex)
                sum += ub;
        });
    });
    return Scaled(sum);
}

void TVnRowManager::GetCompanyValues(int tableRow, std::vector<double>& values)
{
    std::fill(values.begin(), values.end(), 0.0);
    // The same sums in the same order as GetCompanyValue, for every company in one pass. A
    // worksheet rebuild reads every record of the layout here: the sums are held by a pointer of
    // their own and an index is checked by one unsigned compare, as a negative one wraps above.
    const size_t count = values.size();
    double* const sums = values.data();
    ForEachAccountRowOf(TableRowAt(tableRow), [&](TVnAccountRow& account) {
        // The account row's own sum comes along, added as SumCompanyRows adds it, and is kept
        // for the recalculation that follows a rebuild: it then reads the records no second time.
        double accountSum = 0;
        account.ForEachCompanyAmount([sums, count, &accountSum](int index, double ub) {
            accountSum += ub;
            if (size_t(unsigned(index)) < count)
                sums[size_t(unsigned(index))] += ub;
        });
        if (account.VnLayout() == this) {
            account.m_keptSum = accountSum;
            account.m_sumStamp = m_amountsStamp;
        }
    });
    for (double& value : values)
        value = Scaled(value);
}

double TVnRowManager::Unscaled(double amount) const
{
    switch (ValueScale()) {
    case vsThousend: return amount * 1000;
    case vsMillion: return amount * 1000000;
    default: return amount;
    }
}

double TVnRowManager::GetSumValue(int tableRow)
{
    TVnRMRow* row = TableRowAt(tableRow);
    return row ? Scaled(row->GetUB()) : 0;
}

void TVnRowManager::DeleteChildRow(TRMRow* parent, int index)
{
    TRMRow* child = parent->GetChild(index);
    if (!child)
        return;
    BeginUpdate();
    try {
        // A deleted row, and every row below it, must not stay linked from the cash-flow layout
        // nor stay counted in the group table.
        std::vector<int> tableIndexes;
        auto forget = [&](TRMRow* row) {
            if (IsPlacement(row))
                return;
            if (m_root)
                m_root->UnlinkLayoutRow(row);
            if (row->IsInTree() && IsVisibleTableRow(row))
                tableIndexes.push_back(TableIndexOfRow(row));
        };
        forget(child);
        WalkLayoutRows(child, forget);
        m_aretsResultatRow = nullptr;
        // The rows being freed hide their children on the way out; those are counted out below.
        const bool wasDeleting = m_deletingRows;
        m_deletingRows = true;
        try {
            parent->TRMRow::DeleteChild(index);
        } catch (...) {
            m_deletingRows = wasDeleting;
            throw;
        }
        m_deletingRows = wasDeleting;
        ResetTableCursor();
        std::sort(tableIndexes.begin(), tableIndexes.end(), std::greater<int>());
        for (int tableIndex : tableIndexes) {
            --m_tableRowCount;
            if (m_gridManager && tableIndex >= 0)
                m_gridManager->DeleteTableRow(tableIndex);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVnRMRow::DeleteChild(int index)
{
    TVnRowManager* layout = VnLayout();
    if (layout)
        layout->CompanyAmountsMayChange();
    if (!layout || IsPlacement(GetChild(index)))
        TRMRow::DeleteChild(index);
    else
        layout->DeleteChildRow(this, index);
}

void TVnRootRow::DeleteChild(int index)
{
    if (auto* layout = dynamic_cast<TVnRowManager*>(GetRowManager()))
        layout->DeleteChildRow(this, index);
    else
        TRMRootRow::DeleteChild(index);
}

// ---------------------------------------------------------------------------------------------
// Change events

void TVnRowManager::OnBroadcast(int event, void* data)
{
    switch (event) {
    case kbcAccountsChanged:
        if (const auto* rec = static_cast<const TbcAccountsChangedRec*>(data))
            ReplaceCompany(rec->CompanyId, rec->CompanyId);
        break;
    case kbcCompanyIdChanged:
        if (const auto* rec = static_cast<const TbcCompanyIDChangedRec*>(data))
            ReplaceCompany(rec->OldId, rec->NewId);
        break;
    case kbcCompanyNameChanged:
        if (const auto* rec = static_cast<const TbcCompanyNameChangedRec*>(data)) {
            // Records name the company through its placed entry; rows made of them carry the name.
            if (const int slot = FindPlacedCompany(rec->CompanyId); slot >= 0)
                m_placedCompanies[size_t(slot)].Name = rec->Name;
            for (TVnAccountRow* account : PlacedAccountRows()) {
                if (account->HoldsCompanyRecords())
                    continue;
                for (int i = 0; i < account->ChildCount(); ++i) {
                    TVnBolagRad* company = account->CompanyRow(i);
                    if (company->CompanyId() == rec->CompanyId)
                        company->SetCompanyName(rec->Name);
                }
            }
        }
        break;
    case kbcCompanyAdded:
    case kbcCompanyDeleted:
        BeginUpdate();
        if (event != kbcCompanyAdded || !data
            || !PlaceAddedCompany(static_cast<const TbcCompanyAddedRec*>(data)->CompanyId)) {
            ClearPlacement();
            PlaceAllCompanies();
        }
        EndUpdate();
        break;
    case kbcCompanyMoved:
        if (const auto* rec = static_cast<const TbcMovedCompanyRec*>(data)) {
            BeginUpdate();
            // Only account rows renumber (company rows have no children to renumber).
            ForEachRowButCompanyRows([rec](TRMRow* row) {
                if (auto* vnRow = dynamic_cast<TVnRMRow*>(row))
                    vnRow->RenumberCompany(rec->OldPosition, rec->NewPosition);
            });
            EndUpdate();
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

void TVnRowManager::SaveToStream(QIODevice& stream)
{
    if (m_posNeg)
        m_posNegText = m_posNeg->Text();
    const qint64 start = stream.pos();
    TGroupWriter writer(stream);
    writer.WriteBytes(QByteArray(kBlockHeaderSize, '\0'));
    TRowManager::SaveToStream(stream);
    const qint64 end = stream.pos();
    if (!stream.seek(start))
        throw EGroupWriteError(QStringLiteral("TVnRowManager.SaveToStream: the stream cannot seek"));
    writer.WriteFixedShortString(GroupMessageText(138).left(kBlockTagWidth), kBlockTagWidth);
    writer.WriteInt32(qint32(end - start));
    stream.seek(end);
    if (m_gridManager)
        m_gridManager->SaveToStream(stream);
}

void TVnRowManager::LoadFromStream(QIODevice& stream)
{
    // The cash-flow layout caches rows of this layout, all of which are about to be freed.
    if (m_root)
        m_root->StatementRowsReplaced();
    m_aretsResultatRow = nullptr;
    ResetTableCursor();
    ClearAccountIndex();
    TGroupReader reader(stream, QStringLiteral("TVnRowManager.LoadFromStream"));
    reader.ReadBytes(kBlockHeaderSize);
    TRowManager::LoadFromStream(stream);
    if (m_posNeg)
        m_posNeg->SetText(m_posNegText);
    m_notConnected->Clear();
    m_gridManager = CreateGridManager(stream, VersionNumber());
    BuildGrid();
    // A group being read places every layout again once all of it is read: placing here too
    // would cost as much again, for a placement that is thrown away.
    if (!m_root || !m_root->IsLoading())
        PlaceAllCompanies();
    ShowLevels();
}

void TVnRowManager::HandleLoadError(const Exception& error)
{
    // A layout block that does not read is a group file that does not read: the caller must not
    // go on with an empty layout and the table data that follow it.
    throw EGroupReadError(QStringLiteral("TVnRowManager.LoadFromStream: %1").arg(error.Message()));
}
