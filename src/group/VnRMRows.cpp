#include "group/VnRowManager.h"

#include "group/CompanyRowPool.h"
#include "group/SortedAccountList.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "System/Base/DecimalRounding.h"

#include <cstring>

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

// Inserts a table row inside one update of the layout, so the layout moves its table indexes
// once the row is in place.
template <class Insert>
TRMRow* InsertTableRow(TVnRowManager& layout, Insert insert)
{
    layout.BeginUpdate();
    TRMRow* inserted = nullptr;
    try {
        inserted = insert();
        layout.TableRowInserted(inserted);
    } catch (...) {
        layout.EndUpdate();
        throw;
    }
    layout.EndUpdate();
    return inserted;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Property tables

const ClassInfo& TVnRMRow::StaticClassInfo()
{
    static const ClassInfo info = [] {
        ClassInfo c("TVnRMRow", &TRMRow::StaticClassInfo(), MakeFactory<TVnRMRow>());
        c.Add(MakeProperty("FmRowId", PropKind::Integer, &TVnRMRow::FmRowId, &TVnRMRow::SetFmRowId));
        return c;
    }();
    return info;
}

VN_PLAIN_CLASS_INFO(TVnRootRow, TRMRootRow)

VN_PLAIN_CLASS_INFO(TVnAccountRow, TVnRMRow)

VN_PLAIN_CLASS_INFO(TVnBolagRad, TVnRMRow)

// ---------------------------------------------------------------------------------------------
// TVnRMRow

TVnRMRow::TVnRMRow(TRowManager* owner) : TRMRow(owner)
{
    m_intervalSets.resize(2);
    SetLevelWidth(15);
}

TVnRMRow::TVnRMRow(TRowManager* owner, NoGuid) : TRMRow(owner, NoGuid{})
{
    SetLevelWidth(15);
}

TVnRowManager* TVnRMRow::VnLayout() const
{
    TRowManager* layout = GetRowManager();
    return layout ? layout->AsGroupLayout() : nullptr;
}

void TVnRMRow::Calculate(double&, double&, double&) {}

void TVnRMRow::Changed()
{
    if (TVnRowManager* layout = VnLayout())
        layout->RowChanged();
}

void TVnRMRow::SetVisible(bool value)
{
    TVnRowManager* layout = VnLayout();
    const bool counted = layout && !IsPlacementRow() && IsTableRow() && IsInTree() && Visible() != value;
    TRMRow::SetVisible(value);
    if (counted)
        layout->TableRowCountChanged(value ? 1 : -1);
}

TRMRow* TVnRMRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    TVnRowManager* layout = VnLayout();
    const auto* vnRow = dynamic_cast<const TVnRMRow*>(row.get());
    // Account and company rows are never table rows: inserting them moves no table index.
    if (!layout || (vnRow && vnRow->IsPlacementRow()))
        return TRMRow::InsertRow(std::move(row), mode);
    return InsertTableRow(*layout, [&] { return TRMRow::InsertRow(std::move(row), mode); });
}

bool TVnRMRow::IgnoreProperty(const QString& name)
{
    return name.compare(QLatin1String("NotID"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("UniqNoInAvsInd"), Qt::CaseInsensitive) == 0;
}

bool TVnRMRow::ReadOldProperty(const QString& name, const vn::StreamValue& value)
{
    const bool current = name.compare(QLatin1String("KontoIntervall"), Qt::CaseInsensitive) == 0;
    const bool older = name.compare(QLatin1String("Bas96KontoIntervall"), Qt::CaseInsensitive) == 0;
    if (!current && !older)
        return TRMRow::ReadOldProperty(name, value);
    try {
        if (value.Type != vn::ValueType::List)
            return false;
        // "KontoIntervall" held the current chart's intervals: they belong in set 1, whatever
        // order the two older properties come in.
        QStringList& set = m_intervalSets[current ? 1 : 0];
        for (const auto& text : value.List)
            set.append(text.ToString());
        m_oldIntervalsMoved = m_oldIntervalsMoved || current;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void TVnRMRow::SetAccountIntervals(int setIndex, QStringList& texts)
{
    TVnRowManager* layout = VnLayout();
    const bool newEmpty = std::all_of(texts.begin(), texts.end(),
                                      [](const QString& t) { return QString(t).remove(QLatin1Char(' ')).isEmpty(); });
    const bool presentEmpty = setIndex >= 0 && setIndex < IntervalSetCount() && GetIntervalSet(setIndex).isEmpty();
    if (!layout || layout->IsLoading() || (newEmpty && presentEmpty)) {
        TRMRow::SetAccountIntervals(setIndex, texts);
        return;
    }
    layout->BeginUpdate();
    try {
        TRMRow::SetAccountIntervals(setIndex, texts);
        layout->LockPlacement();
        // The row's accounts are dissolved into the not-connected list; releasing the lock
        // places them again where the intervals now send them.
        for (int i = ChildCount() - 1; i >= 0; --i) {
            auto* accountRow = dynamic_cast<TVnAccountRow*>(GetChild(i));
            if (!accountRow || accountRow->AccountNo() == 0)
                continue;
            for (int c = 0; c < accountRow->ChildCount(); ++c) {
                auto* companyRow = dynamic_cast<TVnBolagRad*>(accountRow->GetChild(c));
                if (!companyRow)
                    continue;
                TVnRMNotConnected entry;
                entry.AccountNo = accountRow->AccountNo();
                entry.AccountName = accountRow->Caption();
                entry.AccountClass = accountRow->AccountClass();
                entry.IntervalSet = accountRow->IntervalSet();
                entry.CompanyId = companyRow->CompanyId();
                layout->NotConnected().Add(entry, accountRow->Kinds(), companyRow->TRMRow::GetIB(),
                                           companyRow->TRMRow::GetUB());
            }
            DeleteChild(i);
        }
        layout->UnlockPlacement();
    } catch (...) {
        layout->EndUpdate();
        throw;
    }
    layout->EndUpdate();
}

void TVnRMRow::AddCompanySaldoInfo(TAvsIndSaldoRowInfoList& list, const QString& companyId) const
{
    TAvsIndSaldoRowInfoObj info;
    info.Caption = Caption();
    info.RowGuid = GUID();
    const TVnRowManager* layout = VnLayout();
    info.IsResultRow = layout && layout->LayoutClass() == kLayoutIncome;
    IGroupRoot* root = layout ? layout->GroupRoot() : nullptr;
    const TJuridicalPerson* company = root ? root->FindCompany(companyId) : nullptr;
    const TSortedAccountList* accounts = company && !company->Accounts().RowMode() ? &company->Accounts() : nullptr;
    info.OwnAmountKnown = accounts != nullptr;
    bool allCarried = accounts != nullptr, anyTaken = false;
    for (int i = 0; i < ChildCount(); ++i) {
        if (const auto* accountRow = dynamic_cast<const TVnAccountRow*>(GetChild(i))) {
            bool taken = false;
            accountRow->ForEachCompanyUB([&](int, const QString& id, double ub) {
                if (id == companyId) {
                    info.Amount += ub;
                    taken = true;
                }
            });
            if (taken && accounts) {
                info.OwnAmount += accounts->BalanceOf(accountRow->AccountNo());
                const int index = accounts->IndexOfNumber(accountRow->AccountNo());
                anyTaken = true;
                allCarried = allCarried && index >= 0 && accounts->Items(index)->CarriedRate > 0
                             && accounts->Items(index)->ExplicitRate == 0;
            }
        }
    }
    info.AtCarriedRates = anyTaken && allCarried;
    list.Add(info);
}

void TVnRMRow::FillExportRecord(TVnExportRecord& info, int& counter, bool scaled)
{
    if (!IsTableRow())
        return;
    info.Guid = GUID();
    info.TableRow = counter;
    TVnRowManager* layout = VnLayout();
    const IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    const double reference = grid ? grid->GetReferenceValue(counter) : 0;
    const double total = grid ? grid->GetGroupTotal(counter) : 0;
    if (scaled) {
        info.ReferenceValue = layout->Scaled(reference);
        info.GroupTotal = layout->Scaled(total);
    } else {
        info.Caption = Caption();
        info.ReferenceValue = RoundHalfEven(0, reference);
        info.GroupTotal = RoundHalfEven(0, total);
    }
    ++counter;
}

bool TVnRMRow::ToggleAllChildren()
{
    if (!HasChildren())
        return false;
    if (GetChild(0)->Visible())
        HideChildren();
    else
        ShowChildren();
    return true;
}

TVnBolagRad* TVnRMRow::FirstCompanyRow(int companyIndex) const
{
    for (int i = 0; i < ChildCount(); ++i) {
        const auto* account = dynamic_cast<const TVnAccountRow*>(GetChild(i));
        if (TVnBolagRad* found = account ? account->FindCompanyRow(companyIndex) : nullptr)
            return found;
    }
    return nullptr;
}

int TVnRMRow::TableChildCount() const
{
    int count = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        const auto* row = dynamic_cast<const TVnRMRow*>(GetChild(i));
        count += row && row->IsTableRow() ? 1 : 0;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// TVnRootRow

TVnRootRow::TVnRootRow(TRowManager* owner) : TRMRootRow(owner)
{
    m_intervalSets.resize(2);
}

TRMRow* TVnRootRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    auto* layout = dynamic_cast<TVnRowManager*>(GetRowManager());
    if (!layout)
        return TRMRootRow::InsertRow(std::move(row), mode);
    return InsertTableRow(*layout, [&] { return TRMRootRow::InsertRow(std::move(row), mode); });
}

// ---------------------------------------------------------------------------------------------
// TVnAccountRow

namespace {

// Company rows by company index (an account row holds nothing else).
int CompanyRowOrder(const TRMRow* a, const TRMRow* b)
{
    const int ia = static_cast<const TVnBolagRad*>(a)->CompanyIndex();
    const int ib = static_cast<const TVnBolagRad*>(b)->CompanyIndex();
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

} // namespace

TVnAccountRow::TVnAccountRow(TRowManager* owner) : TVnRMRow(owner, NoGuid{})
{
    SetPlacedKind(TPlacedKind::Account);
}

TRMRow::ChildCompare TVnAccountRow::DefaultChildCompare() const
{
    return CompanyRowOrder;
}

TRMRow* TVnAccountRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    const auto* company = dynamic_cast<TVnBolagRad*>(row.get());
    if ((mode != 2 && mode != 3) || !company)
        return nullptr;
    m_store.MaxIndex = std::max(m_store.MaxIndex, company->CompanyIndex());
    InvalidateSum();
    return TVnRMRow::InsertRow(std::move(row), mode);
}

void TVnAccountRow::AddCompanyRow(std::unique_ptr<TVnBolagRad> row)
{
    // A company row moves no table index and has no children: the generic insert would only
    // find that out, row by row.
    // Companies are placed in index order: a row usually goes last, which the bound tells
    // without a look at the last row.
    const bool inOrder = row->CompanyIndex() >= m_store.MaxIndex;
    m_store.MaxIndex = std::max(m_store.MaxIndex, row->CompanyIndex());
    InvalidateSum();
    AppendLeafChild(std::move(row), inOrder);
}

TVnAccountRow::~TVnAccountRow()
{
    // While the layout itself is being freed it is no longer a group layout, so nothing is
    // looked up in an index that is already gone.
    if (m_indexed) {
        if (TVnRowManager* layout = VnLayout(); layout && !layout->IsDestroying())
            layout->AccountRowRemoved(this);
    }
    // The company rows are counted out of the layout together, not each on its own way out.
    if (!m_store.Items.empty()) {
        CountChildrenInLayout(-int(m_store.Items.size()), -m_shownRecords);
        m_store.Items.clear();
        m_shownRecords = 0;
        SyncCompactCount();
    }
    FreeLeafChildren();
}

void TVnAccountRow::SetCompactChildrenVisible(bool value)
{
    TVnRowManager* layout = VnLayout();
    int changed = 0;
    for (TCompanyAmount& record : m_store.Items) {
        changed += bool(record.Visible) != value ? 1 : 0;
        record.Visible = value ? 1 : 0;
    }
    m_shownRecords = value ? int(m_store.Items.size()) : 0;
    CountChildrenInLayout(0, value ? changed : -changed);
    // Each row would have reported its own change.
    for (size_t i = 0; layout && i < m_store.Items.size(); ++i)
        layout->NotifyChanged();
}

void TVnAccountRow::MakeCompactChildrenReal()
{
    TVnRowManager* layout = VnLayout();
    const std::pmr::vector<TCompanyAmount> records = std::move(m_store.Items);
    m_store.Items.clear();
    m_shownRecords = 0;
    SyncCompactCount();
    for (const TCompanyAmount& record : records) {
        std::unique_ptr<TVnBolagRad> row = layout->CreateCompanyRow();
        row->InitVisible(record.Visible);
        row->m_companyId = layout->PlacedCompanyId(record.Company);
        row->m_companyIndex = record.CompanyIndex;
        row->m_companyName = layout->PlacedCompanyName(record.Company);
        row->SetCaption(m_store.Captions[record.Caption]);
        row->InitAmounts(0, record.Ub);
        AdoptMadeChild(std::move(row));
    }
    m_store.Captions.clear();
}

int TCompanyRecords::Find(quint32 company, int companyIndex) const
{
    // Sorted by company index; a company's records carry its index. The bound answers for the
    // company being placed, whose index is above all, without a look at them.
    if (Items.empty() || companyIndex > MaxIndex || Items.back().CompanyIndex < companyIndex)
        return -1;
    auto it = std::lower_bound(Items.begin(), Items.end(), companyIndex,
                               [](const TCompanyAmount& r, int index) { return r.CompanyIndex < index; });
    for (; it != Items.end() && it->CompanyIndex == companyIndex; ++it) {
        if (it->Company == company)
            return int(it - Items.begin());
    }
    return -1;
}

int TCompanyRecords::Add(quint32 company, int companyIndex, const QString& caption, double ub, bool visible)
{
    const quint32 captionIndex = CaptionIndexOf(Captions, caption);
    if (company > TCompanyAmount::kMaxCompany || captionIndex > TCompanyAmount::kMaxCaption)
        return -1;
    if (captionIndex == Captions.size())
        Captions.push_back(caption);
    // Made whole before it is stored: the end of the records has mostly left the cache since the
    // row's last record, and setting the bit fields in place would read that line back first.
    TCompanyAmount record;
    record.Ub = ub;
    record.CompanyIndex = companyIndex;
    record.Company = quint16(company);
    record.Caption = quint16(captionIndex);
    record.Visible = visible ? 1 : 0;
    // Grown by half, not doubled: a placement leaves most account rows as they grew.
    if (Items.size() == Items.capacity())
        Items.reserve(Items.size() + Items.size() / 2 + 2);
    // After every record of a lower or equal index, as a sorted insert of rows would place it.
    size_t place = Items.size();
    // The bound answers for the company being placed without a look at the last record, which
    // has mostly left the cache since that company's turn.
    if (companyIndex >= MaxIndex || Items.empty() || Items.back().CompanyIndex <= companyIndex) {
        std::memcpy(&Items.emplace_back(), &record, sizeof record);
    } else {
        auto it = std::upper_bound(Items.begin(), Items.end(), companyIndex,
                                   [](int index, const TCompanyAmount& r) { return index < r.CompanyIndex; });
        place = size_t(it - Items.begin());
        Items.insert(it, record);
    }
    MaxIndex = std::max(MaxIndex, companyIndex);
    return int(place);
}

int TVnAccountRow::AddRecord(quint32 company, int companyIndex, const QString& caption, double ub, bool visible)
{
    const int place = m_store.Add(company, companyIndex, caption, ub, visible);
    if (place < 0)
        return place;
    m_shownRecords += visible ? 1 : 0;
    SyncCompactCount();
    CountChildrenInLayout(1, visible ? 1 : 0);
    if (TVnRowManager* layout = VnLayout())
        layout->NotifyChanged();
    return place;
}

void TVnAccountRow::RemoveRecord(int index)
{
    const bool visible = m_store.Items[size_t(index)].Visible;
    m_store.Items.erase(m_store.Items.begin() + index);
    m_shownRecords -= visible ? 1 : 0;
    SyncCompactCount();
    CountChildrenInLayout(-1, visible ? -1 : 0);
    if (TVnRowManager* layout = VnLayout())
        layout->NotifyChanged();
}

void TVnAccountRow::RemoveRecordsOf(quint32 company, int& companyIndex)
{
    if (companyIndex < 0) {
        const auto first = std::find_if(m_store.Items.begin(), m_store.Items.end(),
                                        [company](const TCompanyAmount& r) { return r.Company == company; });
        if (first == m_store.Items.end())
            return;
        companyIndex = first->CompanyIndex;
    }
    // Only the records of that index can go: they stand together in index order.
    const auto byIndex = [](const TCompanyAmount& r, int index) { return r.CompanyIndex < index; };
    const auto from = std::lower_bound(m_store.Items.begin(), m_store.Items.end(), companyIndex, byIndex);
    auto to = from;
    while (to != m_store.Items.end() && to->CompanyIndex == companyIndex)
        ++to;
    int removed = 0;
    int visible = 0;
    for (auto it = from; it != to; ++it) {
        if (it->Company == company) {
            ++removed;
            visible += it->Visible ? 1 : 0;
        }
    }
    if (removed > 0) {
        const auto ofCompany = [company](const TCompanyAmount& r) { return r.Company == company; };
        m_store.Items.erase(std::remove_if(from, to, ofCompany), to);
        m_shownRecords -= visible;
        SyncCompactCount();
        CountChildrenInLayout(-removed, -visible);
        // Each row would have reported its own removal.
        if (TVnRowManager* layout = VnLayout()) {
            for (int i = 0; i < removed; ++i)
                layout->NotifyChanged();
        }
    }
}

double TVnAccountRow::SumCompanyRows()
{
    // A recalculation for a typed worksheet cell finds the company amounts as the last one left
    // them: summing every company's amount of every account again would cost the most of it.
    const TVnRowManager* layout = VnLayout();
    const quint64 stamp = layout ? layout->ReusableSumStamp() : 0;
    if (stamp != 0 && m_sumStamp == stamp) {
        SetUB(m_keptSum);
        return m_keptSum;
    }
    double sum = 0;
    ForEachCompanyAmount([&](int, double ub) { sum += ub; });
    m_keptSum = sum;
    m_sumStamp = layout ? layout->AmountsStamp() : 0;
    // The account row's own amount follows from its company rows; setting it is no change.
    SetUB(sum);
    return sum;
}

void TVnAccountRow::Calculate(double& ub, double&, double&)
{
    ub += SumCompanyRows() + m_closingAdjustment;
}

TVnBolagRad* TVnAccountRow::FindCompanyRow(int companyIndex) const
{
    for (int i = 0; i < ChildCount(); ++i) {
        if (CompanyRow(i)->CompanyIndex() == companyIndex)
            return CompanyRow(i);
    }
    return nullptr;
}

TVnBolagRad* TVnAccountRow::CompanyRowOf(const QString& companyId, int companyIndex) const
{
    // Company rows are sorted by company index and a company's rows carry its index, so only the
    // rows of that index need a look.
    int lo = 0;
    int hi = ChildCount();
    // Companies are placed in index order: the new company usually comes after every row, which
    // the bound tells without a look at the rows.
    if (hi == 0 || companyIndex > m_store.MaxIndex || CompanyRow(hi - 1)->CompanyIndex() < companyIndex)
        return nullptr;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (CompanyRow(mid)->CompanyIndex() < companyIndex)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int i = lo; i < ChildCount(); ++i) {
        TVnBolagRad* row = CompanyRow(i);
        if (row->CompanyIndex() != companyIndex)
            break;
        if (row->CompanyId() == companyId)
            return row;
    }
    return nullptr;
}

void TVnAccountRow::RenumberCompany(int oldIndex, int newIndex)
{
    if (!m_store.Items.empty()) {
        // As for rows below: the first record of OldIndex takes NewIndex, the others between move.
        auto moved = std::find_if(m_store.Items.begin(), m_store.Items.end(),
                                  [oldIndex](const TCompanyAmount& r) { return r.CompanyIndex == oldIndex; });
        for (auto it = m_store.Items.begin(); it != m_store.Items.end(); ++it) {
            if (it == moved)
                continue;
            const int index = it->CompanyIndex;
            if (oldIndex < newIndex && index > oldIndex && index <= newIndex)
                it->CompanyIndex = index - 1;
            else if (oldIndex > newIndex && index >= newIndex && index < oldIndex)
                it->CompanyIndex = index + 1;
        }
        if (moved != m_store.Items.end())
            moved->CompanyIndex = newIndex;
        m_store.MaxIndex = std::max(m_store.MaxIndex, newIndex);
        const auto byIndex = [](const TCompanyAmount& a, const TCompanyAmount& b) {
            return a.CompanyIndex < b.CompanyIndex;
        };
        std::stable_sort(m_store.Items.begin(), m_store.Items.end(), byIndex);
        return;
    }
    TVnBolagRad* moved = FindCompanyRow(oldIndex);
    for (int i = 0; i < ChildCount(); ++i) {
        auto* row = dynamic_cast<TVnBolagRad*>(GetChild(i));
        if (!row || row == moved)
            continue;
        const int index = row->CompanyIndex();
        if (oldIndex < newIndex && index > oldIndex && index <= newIndex)
            row->SetCompanyIndex(index - 1);
        else if (oldIndex > newIndex && index >= newIndex && index < oldIndex)
            row->SetCompanyIndex(index + 1);
    }
    if (moved)
        moved->SetCompanyIndex(newIndex);
    m_store.MaxIndex = std::max(m_store.MaxIndex, newIndex);
    SortChildren();
}

bool TVnAccountRow::ToggleChildren()
{
    if (!m_store.Items.empty()) {
        if (m_store.Items.front().Visible)
            HideChildren();
        else
            ShowChildren();
        return true;
    }
    return ToggleAllChildren();
}

// ---------------------------------------------------------------------------------------------
// TVnBolagRad

TVnBolagRad::TVnBolagRad(TRowManager* owner) : TVnRMRow(owner, NoGuid{})
{
    SetPlacedKind(TPlacedKind::Company);
}

namespace {

// Every company row is preceded by the pool it came from (null: the heap). Blocks start aligned
// for anything, so a row right after the pointer is aligned for its own members.
constexpr size_t kRowHeader = sizeof(TCompanyRowPool*);
static_assert(alignof(TVnBolagRad) <= kRowHeader);

void* AfterHeader(void* block, TCompanyRowPool* pool)
{
    *static_cast<TCompanyRowPool**>(block) = pool;
    return static_cast<char*>(block) + kRowHeader;
}

} // namespace

size_t TVnBolagRad::PoolBlockSize()
{
    return kRowHeader + sizeof(TVnBolagRad);
}

void* TVnBolagRad::operator new(size_t size)
{
    return AfterHeader(::operator new(kRowHeader + size), nullptr);
}

void* TVnBolagRad::operator new(size_t size, TCompanyRowPool& pool)
{
    if (kRowHeader + size > pool.BlockSize())
        return TVnBolagRad::operator new(size);
    return AfterHeader(pool.Take(), &pool);
}

void TVnBolagRad::operator delete(void* row)
{
    if (!row)
        return;
    void* block = static_cast<char*>(row) - kRowHeader;
    if (TCompanyRowPool* pool = *static_cast<TCompanyRowPool**>(block))
        pool->Give(block);
    else
        ::operator delete(block);
}

void TVnBolagRad::operator delete(void* row, TCompanyRowPool&)
{
    TVnBolagRad::operator delete(row);
}

// ---------------------------------------------------------------------------------------------

void RegisterVnRowManagerClasses()
{
    RegisterRowManagerClasses();
    vn::RegisterClass(TVnRowManager::StaticClassInfo());
    vn::RegisterClass(TVnRMRow::StaticClassInfo());
    vn::RegisterClass(TVnRootRow::StaticClassInfo());
    vn::RegisterClass(TVnAccountRow::StaticClassInfo());
    vn::RegisterClass(TVnBolagRad::StaticClassInfo());
}
