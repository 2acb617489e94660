#include "tables/GridManager.h"

#include "System/Base/DecimalRounding.h"
#include "group/Broadcast.h"
#include "group/CompanyRowPool.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/GroupUtils.h"
#include "group/JuridicalPerson.h"

#include <algorithm>

namespace {

constexpr int kBlockHeaderSize = 45;
constexpr int kBlockTagWidth = 40;
const QString kBlockTag = QStringLiteral("Table");
// Wider than any screen: a width past it is no width a user dragged.
constexpr int kMaxColumnWidth = 100000;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and storage

TGridManager::TGridManager(QIODevice& stream, const QString& version, TVnRowManager* rowManager)
    : m_rowManager(rowManager)
{
    TGroupReader reader(stream, QStringLiteral("TGridManager.Create"));
    const qint64 blockStart = stream.pos();
    reader.ReadFixedShortString(kBlockTagWidth);
    const qint32 blockSize = reader.ReadInt32();
    m_rowCount = reader.ReadInt32();
    // The company-sum column alone stores a cell of at least 8 bytes per row.
    if (m_rowCount < 0 || qint64(m_rowCount) * 8 > reader.BytesLeft())
        reader.Fail(QStringLiteral("the row count %1 does not fit the block").arg(m_rowCount));
    m_companies = std::make_unique<TVnGrid>();
    m_companySum = std::make_unique<TVnColumn>(m_rowCount);
    m_group = std::make_unique<TVnGroupGrid>(m_rowCount);
    m_total = std::make_unique<TVnGrid>();
    m_active = true;
    LoadParts(reader, version);
    ReadCompanyWidths(reader, blockStart + blockSize);
    LinkSums();
    if (IGroupRoot* root = GetRoot()) {
        TBroadcast::Subscribe(root, this, &TGridManager::OnBroadcast);
        m_subscribed = true;
    }
}

TGridManager::~TGridManager()
{
    if (m_subscribed)
        TBroadcast::Unsubscribe(GetRoot(), this, &TGridManager::OnBroadcast);
    m_companies.reset();
    m_companySum.reset();
    m_total.reset();
    m_group.reset();
}

void TGridManager::LoadParts(TGroupReader& reader, const QString& version)
{
    reader.SetWhere(QStringLiteral("TGridManager.LoadFromStream"));
    m_companySum->LoadFromStream(reader, version);
    m_group->LoadFromStream(reader, m_rowCount);
    m_total->LoadFromStream(reader, version, m_rowCount);
}

void TGridManager::WriteCompanyWidths(TGroupWriter& writer) const
{
    QHash<QString, int> widths = m_companyWidths;
    for (size_t i = 0; i < m_columnCompanies.size() && int(i) < m_companies->ColumnCount(); ++i) {
        if (const TVnColumn* column = m_companies->GetColumn(int(i)); column->SizedByUser())
            widths.insert(m_columnCompanies[i]->CompanyId(), column->Width());
    }
    // Without them the block stays as earlier builds wrote it.
    if (widths.isEmpty())
        return;
    QStringList ids = widths.keys();
    ids.sort();
    writer.WriteInt32(qint32(ids.size()));
    for (const QString& id : ids) {
        writer.WriteShortString(id);
        writer.WriteInt32(widths.value(id));
    }
}

void TGridManager::ReadCompanyWidths(TGroupReader& reader, qint64 blockEnd)
{
    if (reader.Stream().pos() >= blockEnd)
        return;
    const qint32 count = reader.ReadInt32();
    // An id is at least its length byte, a width four bytes.
    if (count < 0 || qint64(count) * 5 > reader.BytesLeft())
        reader.Fail(QStringLiteral("a count of column widths does not fit the block"));
    for (qint32 i = 0; i < count; ++i) {
        const QString id = reader.ReadShortString();
        const qint32 width = reader.ReadInt32();
        if (width <= 0 || width > kMaxColumnWidth)
            reader.Fail(QStringLiteral("the width %1 of the column of company \"%2\" is out of range").arg(width).arg(id));
        m_companyWidths.insert(id, width);
    }
}

void TGridManager::KeepCompanyWidths()
{
    for (size_t i = 0; i < m_columnCompanies.size() && int(i) < m_companies->ColumnCount(); ++i) {
        if (const TVnColumn* column = m_companies->GetColumn(int(i)); column->SizedByUser())
            m_companyWidths.insert(m_columnCompanies[i]->CompanyId(), column->Width());
    }
}

void TGridManager::ApplyCompanyWidths()
{
    for (size_t i = 0; i < m_columnCompanies.size() && int(i) < m_companies->ColumnCount(); ++i) {
        const auto kept = m_companyWidths.constFind(m_columnCompanies[i]->CompanyId());
        if (kept == m_companyWidths.constEnd())
            continue;
        TVnColumn* column = m_companies->GetColumn(int(i));
        column->SetWidth(*kept);
        column->SetSizedByUser(true);
    }
}

void TGridManager::LinkSums()
{
    // Without all nine group columns and the two sum columns of the total part the table has no
    // group total; such a block is refused rather than shown with sums missing.
    if (m_group->GroupColumnCount() < kGroupKinds)
        throw EGroupReadError(QStringLiteral("TGridManager.LinkSums: the group part holds %1 group columns, not %2")
                                  .arg(m_group->GroupColumnCount())
                                  .arg(kGroupKinds));
    auto* partTotal = dynamic_cast<TVnSumColumn*>(m_total->GetColumn(0));
    auto* groupTotal = dynamic_cast<TVnSumColumn*>(m_total->GetColumn(1));
    if (!partTotal || !groupTotal)
        throw EGroupReadError(QStringLiteral("TGridManager.LinkSums: the total part lacks its two sum columns"));
    for (int i = 0; i < kGroupKinds; ++i)
        m_group->GetGroupColumn(i)->AddToSum(partTotal);
    m_companySum->AddToSum(groupTotal);
    partTotal->AddToSum(groupTotal);
    groupTotal->OnChange = [this] { OnGroupTotalChanged(); };
    CaptionTotalColumns(*m_total);
}

void TGridManager::CaptionTotalColumns(TVnGrid& total)
{
    const QString captions[] = {QStringLiteral("Sum justeringer"), QStringLiteral("Konsern")};
    for (int i = 0; i < 2 && i < total.ColumnCount(); ++i) {
        if (TVnColumn* column = total.GetColumn(i); column && column->Caption().isEmpty())
            column->SetCaption(captions[i]);
    }
}

void TGridManager::SaveToStream(QIODevice& stream)
{
    TGroupWriter writer(stream);
    const qint64 start = stream.pos();
    writer.WriteBytes(QByteArray(kBlockHeaderSize, '\0'));
    writer.WriteInt32(m_rowCount);
    m_companySum->SaveToStream(writer);
    m_group->SaveToStream(writer);
    m_total->SaveToStream(writer);
    WriteCompanyWidths(writer);
    const qint64 end = stream.pos();
    if (!stream.seek(start))
        throw EGroupWriteError(QStringLiteral("TGridManager.SaveToStream: the stream cannot seek"));
    writer.WriteFixedShortString(kBlockTag, kBlockTagWidth);
    writer.WriteInt32(qint32(end - start));
    if (!stream.seek(end))
        throw EGroupWriteError(QStringLiteral("TGridManager.SaveToStream: the stream cannot seek"));
}

IGroupRoot* TGridManager::GetRoot() const
{
    return m_rowManager ? m_rowManager->GroupRoot() : nullptr;
}

TGridManager* TGridManager::GridOf(TVnRowManager* layout)
{
    return layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
}

void TGridManager::Send(int event, void* data) const
{
    TBroadcast::Send(GetRoot(), event, data);
}

std::vector<TJuridicalPerson*> TGridManager::GroupCompanies() const
{
    std::vector<TJuridicalPerson*> companies;
    IGroupRoot* root = GetRoot();
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!parent)
        return companies;
    companies.push_back(parent);
    for (TJuridicalPerson* owned : root->OwnedCompanies()) {
        if (owned)
            companies.push_back(owned);
    }
    return companies;
}

TCompanyPositions TGridManager::CompanyPositions() const
{
    TCompanyPositions positions;
    const std::vector<TJuridicalPerson*> companies = GroupCompanies();
    for (size_t i = 0; i < companies.size(); ++i) {
        if (!positions.contains(companies[i]->CompanyId()))
            positions.insert(companies[i]->CompanyId(), int(i));
    }
    return positions;
}

int TGridManager::GroupCompanyIndex(const QString& id) const
{
    const std::vector<TJuridicalPerson*> companies = GroupCompanies();
    for (size_t i = 0; i < companies.size(); ++i) {
        if (companies[i]->CompanyId() == id)
            return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Value access

TVnColumn* TGridManager::GetColumn(int part, int index) const
{
    switch (part) {
    case kPartCompany: return m_companies->GetColumn(index);
    case kPartCompanySum: return m_companySum.get();
    case kPartGroup: return m_group->GetVisibleColumn(index);
    case kPartTotal: return m_total->GetColumn(index);
    default: return nullptr;
    }
}

TVnCell* TGridManager::GetCell(int part, int column, int row) const
{
    TVnColumn* c = GetColumn(part, column);
    return c ? c->GetCell(row) : nullptr;
}

double TGridManager::GetValue(int part, int column, int row)
{
    const TVnCell* cell = GetCell(part, column, row);
    return cell ? cell->GetValue() : 0;
}

void TGridManager::SetGroupValue(int column, int row, double value)
{
    if (TVnCell* cell = GetCell(kPartGroup, column, row))
        cell->SetValue(value);
}

void TGridManager::SetTotalValue(int column, int row, double value)
{
    if (TVnCell* cell = GetCell(kPartTotal, column, row))
        cell->SetValue(value);
}

void TGridManager::SetBalanceDifference(int, double) {}

TVnCell* TGridManager::GroupTotalCell(int row) const
{
    return m_total->GetCell(1, row);
}

double TGridManager::GetGroupTotal(int row) const
{
    const TVnCell* cell = GroupTotalCell(row);
    return cell ? cell->GetValue() : 0;
}

double TGridManager::GetScaledGroupTotal(int row) const
{
    const double total = GetGroupTotal(row);
    return m_rowManager ? m_rowManager->Scaled(total) : total;
}

double TGridManager::GetReferenceValue(int row) const
{
    const TVnCell* cell = m_total->GetCell(2, row);
    return cell ? cell->GetValue() : 0;
}

bool TGridManager::HasReferenceValues() const
{
    for (int row = 0; row < m_rowCount; ++row) {
        if (const TVnCell* cell = m_total->GetCell(2, row); cell && cell->GetValue() != 0)
            return true;
    }
    return false;
}

int TGridManager::GetResultRowIndex()
{
    if (!m_rowManager)
        return -1;
    TRMRow* row = m_rowManager->GetAretsResultatRow();
    if (!row)
        return -1;
    const auto* vnRow = dynamic_cast<const TVnRMRow*>(row);
    const int index =
        vnRow && vnRow->TableRowIndex() >= 0 ? vnRow->TableRowIndex() : m_rowManager->TableIndexOfRow(row);
    return index >= 0 && index < m_rowCount ? index : -1;
}

bool TGridManager::IsRowEmpty(int row)
{
    const auto zeroAt = [row](const TVnColumn* column) {
        const TVnCell* cell = column->GetCell(row);
        return !cell || cell->GetValue() == 0;
    };
    if (!zeroAt(m_companySum.get()))
        return false;
    for (int i = 0; i < m_companies->ColumnCount(); ++i) {
        if (!zeroAt(m_companies->GetColumn(i)))
            return false;
    }
    // The total part as the table shows it: the income statement's year-result row holds no
    // stored amount there but the result worked from the statement's rows.
    for (int i = 0; i < m_total->ColumnCount(); ++i) {
        if (GetValue(kPartTotal, i, row) != 0)
            return false;
    }
    return true;
}

bool TGridManager::PeriodColumnsEmptyAtRow(int row) const
{
    for (int i = 2; i < m_total->ColumnCount(); ++i) {
        const TVnCell* cell = m_total->GetCell(i, row);
        if (cell && cell->GetValue() != 0)
            return false;
    }
    return true;
}

void TGridManager::GetPeriodList(QStringList& list) const
{
    list.clear();
    for (int i = 1; i < m_total->ColumnCount(); ++i) {
        const QString period = m_total->GetColumn(i)->GetPeriod();
        if (!period.isEmpty())
            list << period;
    }
}

double TGridManager::ScaleForDisplay(double amount) const
{
    switch (m_rowManager ? m_rowManager->ValueScale() : vsNothing) {
    case vsThousend: return RoundHalfEven(0, amount * 0.001);
    case vsMillion: {
        const double millions = amount * 0.000001;
        return RoundHalfEven(0, millions * 10) * 0.1;
    }
    default: return RoundHalfEven(0, amount);
    }
}

QString TGridManager::CellText(double amount) const
{
    return CellAmountText(ScaleForDisplay(amount), m_rowManager && m_rowManager->ValueScale() == vsMillion);
}

double TGridManager::UnscaleValue(double amount) const
{
    switch (m_rowManager ? m_rowManager->ValueScale() : vsNothing) {
    case vsThousend: return amount * 1000;
    case vsMillion: return amount * 1000000;
    default: return amount;
    }
}

// ---------------------------------------------------------------------------------------------
// The company part

void TGridManager::RecalcCompanySum()
{
    if (!m_rowManager)
        return;
    const int rows = std::min(m_rowManager->TableRowCount(), m_rowCount);
    for (int row = 0; row < rows; ++row)
        m_companySum->GetCell(row)->SetValue(UnscaleValue(m_rowManager->GetSumValue(row)));
}

void TGridManager::RebuildCompanyColumns()
{
    if (!GetRoot() || !m_rowManager)
        return;
    const std::vector<TJuridicalPerson*> companies = GroupCompanies();
    const int rows = std::min(m_rowManager->TableRowCount(), m_rowCount);
    const CompanyColumnsSource source{m_rowManager->AmountsStamp(), rows, m_rowCount, m_rowManager->ValueScale()};
    // The same companies keep their columns; only another list of companies makes them anew.
    const bool sameCompanies = m_columnCompanies.size() == companies.size()
                               && std::equal(companies.begin(), companies.end(), m_columnCompanies.begin())
                               && m_companies->ColumnCount() == int(companies.size());
    // A refresh right after the recalculation that followed a placement finds the company
    // amounts, the table rows and the scale as the last rebuild read them: the stamp moves with
    // every change that may reach a company amount, the recalculation's own results excepted.
    const bool valuesHold = sameCompanies && source == m_columnsSource;
    // The same amounts over the same rows, with no structure change waiting, also keep the sums
    // the last rebuild wired: the layout's rows change only inside a bracket or by a row change,
    // both of which move the stamp, and any other change of the table's structure builds the
    // sums itself or leaves a build waiting. What the recalculation between the two wrote
    // without passing it on (rounding adjustments, the stored totals of sum rows) reaches only
    // the columns' totals, which are computed again.
    const bool sumsHold = valuesHold && !m_buildGridPending && source == m_sumsSource;
    KeepCompanyWidths();
    if (!sameCompanies) {
        // A large group's company cells (a few hundred kilobytes and more) are taken as one
        // block, on large pages where the system offers them: the heap would give them page by
        // page, each first touch a fault.
        constexpr size_t kOwnBlockFrom = size_t(256) << 10;
        const size_t cellBytes = companies.size() * size_t(m_rowCount) * sizeof(TVnCell);
        std::unique_ptr<std::pmr::memory_resource> memory;
        if (cellBytes >= kOwnBlockFrom)
            memory = std::make_unique<std::pmr::monotonic_buffer_resource>(std::max(cellBytes, size_t(1) << 20),
                                                                           TLargePageResource::Instance());
        auto grid = std::make_unique<TVnGrid>();
        for (size_t i = 0; i < companies.size(); ++i)
            grid->AppendColumn(std::make_unique<TVnColumn>(m_rowCount, memory.get()));
        // The old columns go before the memory their cells lie in.
        m_companies = std::move(grid);
        m_companyCellMemory = std::move(memory);
        m_columnCompanies.assign(companies.begin(), companies.end());
    } else {
        for (int i = 0; i < m_companies->ColumnCount(); ++i)
            m_companies->GetColumn(i)->ResetToNew(!valuesHold, sumsHold);
    }
    for (size_t i = 0; i < companies.size(); ++i) {
        TVnColumn* column = m_companies->GetColumn(int(i));
        column->SetCaption(companies[i]->ShortName());
        column->SetText(companies[i]->Name());
    }
    ApplyCompanyWidths();
    m_columnsSource = source;
    if (!valuesHold) {
        // One walk over each row's company rows fills the row for every company. The columns
        // are new or reset: no sum, total or callback listens to them yet, so the values are
        // stored without passing anything on.
        // A column's cells stand in one array, so each column's first cell is taken once and
        // the scale asked once, not for each of the companies' cells of every row.
        std::vector<double> values(companies.size());
        std::vector<TVnCell*> firstCells(companies.size(), nullptr);
        for (size_t i = 0; i < companies.size(); ++i) {
            TVnColumn* column = m_companies->GetColumn(int(i));
            if (rows > 0 && column->CellCount() >= rows)
                firstCells[i] = column->GetCell(0);
        }
        // UnscaleValue multiplies by the scale's factor: a value times this is what it gives.
        const double factor = UnscaleValue(1.0);
        for (int row = 0; row < rows; ++row) {
            m_rowManager->GetCompanyValues(row, values);
            for (size_t i = 0; i < values.size(); ++i) {
                const double value = values[i] * factor;
                if (TVnCell* first = firstCells[i])
                    first[row].SetStoredValue(value);
                else
                    m_companies->GetColumn(int(i))->GetCell(row)->SetStoredValue(value);
            }
        }
    }
    m_buildGridPending = false;
    if (sumsHold) {
        RecalcTotals();
        return;
    }
    m_sumsSource = {};
    m_rowManager->BuildGrid();
    m_sumsSource = source;
}

// Every column of the worksheet: the companies', the group's, the company sum and the totals.
template <class F>
void TGridManager::ForEachColumn(F f) const
{
    for (int i = 0; i < m_companies->ColumnCount(); ++i)
        f(m_companies->GetColumn(i));
    m_group->ForEachFlatColumn(f);
    f(m_companySum.get());
    for (int i = 0; i < m_total->ColumnCount(); ++i)
        f(m_total->GetColumn(i));
}

void TGridManager::RecalcTotals()
{
    ForEachColumn([](TVnColumn* column) { column->RecalcTotal(); });
}

void TGridManager::Refresh()
{
    RefreshParts(true);
}

void TGridManager::RefreshParts(bool passTotals)
{
    if (!m_active)
        return;
    // The group totals of a whole refresh reach the layout once, at its end.
    m_active = false;
    m_totalChangedWhileInactive = false;
    try {
        RecalcCompanySum();
        RebuildCompanyColumns();
    } catch (...) {
        m_active = true;
        throw;
    }
    m_active = true;
    if (passTotals && m_totalChangedWhileInactive)
        OnGroupTotalChanged();
    m_totalChangedWhileInactive = false;
    NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// Update bracket

void TGridManager::BeginUpdate()
{
    m_active = false;
    ++m_updateLevel;
}

void TGridManager::EndUpdate()
{
    if (m_updateLevel > 0)
        --m_updateLevel;
    m_active = m_updateLevel == 0;
    if (!m_active)
        return;
    RefreshParts(false);
    // Without a group document Refresh rebuilds nothing; a structure changed in the bracket
    // still gets its sums.
    if (m_buildGridPending) {
        m_buildGridPending = false;
        BuildGrid();
    }
    if (TVnColumn* groupTotal = m_total->GetColumn(1); groupTotal && groupTotal->OnChange)
        groupTotal->OnChange();
}

void TGridManager::OnGroupTotalChanged()
{
    if (!m_active) {
        m_totalChangedWhileInactive = true;
        return;
    }
    if (m_rowManager)
        m_rowManager->RecalculateGroupTotals();
}

void TGridManager::BuildGrid()
{
    if (!m_active) {
        m_buildGridPending = true;
        return;
    }
    if (m_rowManager)
        m_rowManager->BuildGrid();
}

// ---------------------------------------------------------------------------------------------
// Layout services

template <class F>
void TGridManager::ForEachSummedColumn(F f) const
{
    for (int i = 0; i < m_companies->ColumnCount(); ++i)
        f(m_companies->GetColumn(i));
    m_group->ForEachInnerColumn(f);
    for (int i = 2; i < m_total->ColumnCount(); ++i)
        f(m_total->GetColumn(i));
}

void TGridManager::ClearCellSums()
{
    ForEachSummedColumn([](TVnColumn* column) { column->ClearCellSums(); });
}

void TGridManager::ClearLocks()
{
    const auto unlock = [](TVnColumn* column) {
        for (int row = 0; row < column->CellCount(); ++row)
            column->GetCell(row)->SetLocked(false);
    };
    m_group->ForEachFlatColumn(unlock);
    for (int i = 0; i < m_total->ColumnCount(); ++i)
        unlock(m_total->GetColumn(i));
}

void TGridManager::LockRow(int row)
{
    const auto lock = [row](TVnColumn* column) {
        if (TVnCell* cell = column->GetCell(row))
            cell->SetLocked(true);
    };
    m_group->ForEachFlatColumn(lock);
    for (int i = 2; i < m_total->ColumnCount(); ++i)
        lock(m_total->GetColumn(i));
}

void TGridManager::SetRowSumSources(int row, const std::vector<int>& rows)
{
    // Every summed column sums its rows alike: they share one sum structure, which takes the
    // row's sources once; each column's cell then sums its own values. (A column of another
    // row count, or one with sums of its own, gets them as its own.)
    TVnColumn* first = nullptr;
    ForEachSummedColumn([&](TVnColumn* column) {
        TVnCell* cell = column->GetCell(row);
        if (!cell)
            return;
        if (!first) {
            first = column;
            first->AddSharedSources(row, rows);
        } else if (!column->ShareSums(*first)) {
            cell->SetSources(rows);
            return;
        }
        cell->Recalculate();
    });
}

void TGridManager::ClearTotalRows()
{
    SetTotalRows({});
}

void TGridManager::SetTotalRows(const std::vector<int>& rows)
{
    m_totalRows = rows;
    ForEachColumn([this](TVnColumn* column) { column->SetTotalRows(m_totalRows); });
}

void TGridManager::SetGroupTotalAdjustment(int row, double value)
{
    if (TVnCell* cell = GroupTotalCell(row))
        cell->SetAdjustment(value);
}

void TGridManager::SetGroupTotalStored(int row, double value)
{
    if (TVnCell* cell = GroupTotalCell(row))
        cell->SetStoredValue(value);
}

void TGridManager::InsertRow(int row)
{
    m_columnsSource = {};
    m_sumsSource = {};
    m_companies->InsertRow(row);
    m_companySum->InsertCell(row);
    m_total->InsertRow(row);
    m_group->InsertRow(row);
    ++m_rowCount;
    BuildGrid();
}

void TGridManager::DeleteRow(int row)
{
    if (row < 0 || row >= m_rowCount)
        return;
    m_columnsSource = {};
    m_sumsSource = {};
    m_companies->DeleteRow(row);
    m_companySum->DeleteCell(row);
    m_total->DeleteRow(row);
    m_group->DeleteRow(row);
    --m_rowCount;
    BuildGrid();
}

void TGridManager::MoveRow(int fromRow, int toRow)
{
    m_columnsSource = {};
    m_sumsSource = {};
    m_companies->MoveRow(fromRow, toRow);
    m_companySum->MoveCell(fromRow, toRow);
    m_total->MoveRow(fromRow, toRow);
    m_group->MoveRow(fromRow, toRow);
    BuildGrid();
}

// ---------------------------------------------------------------------------------------------
// Other operations

void TGridManager::ClearGroupColumns()
{
    m_group->ForEachInnerColumn([](TVnColumn* column) { column->ClearValues(); });
}

void TGridManager::ClearResultRow()
{
    const int row = GetResultRowIndex();
    if (row < 0)
        return;
    m_group->ForEachInnerColumn([row](TVnColumn* column) {
        if (TVnCell* cell = column->GetCell(row))
            cell->SetValue(0);
    });
}

void TGridManager::ClearTotalColumns()
{
    for (int i = 0; i < m_total->ColumnCount(); ++i)
        m_total->GetColumn(i)->ClearValues();
}

void TGridManager::ClearPeriodResultRow()
{
    if (TVnCell* cell = m_total->GetCell(2, GetResultRowIndex()))
        cell->SetValue(0);
}

void TGridManager::RefreshGroupCells()
{
    m_group->ForEachFlatColumn([](TVnColumn* column) {
        for (int row = 0; row < column->CellCount(); ++row)
            column->GetCell(row)->Changed();
    });
}

void TGridManager::SetStandardColumnWidths()
{
    constexpr int kStandardWidth = 80;
    const auto widen = [](TVnColumn* column) {
        column->SetWidth(kStandardWidth);
        column->SetSizedByUser(false);
    };
    for (int i = 0; i < m_companies->ColumnCount(); ++i)
        widen(m_companies->GetColumn(i));
    m_companyWidths.clear();
    widen(m_companySum.get());
    m_group->ForEachFlatColumn(widen);
    for (int i = 0; i < m_total->ColumnCount(); ++i)
        widen(m_total->GetColumn(i));
    NotifyChanged();
}

void TGridManager::WriteState(QStringList& lines) const
{
    const auto value = [](const TVnColumn* column, int row) {
        const TVnCell* cell = column->GetCell(row);
        return QStringLiteral(";") + QString::number(cell ? cell->GetValue() : 0, 'f', 10);
    };
    lines << QStringLiteral("** GridManager **");
    for (int row = 0; row < m_rowCount; ++row) {
        QString line;
        for (int i = 0; i < m_companies->ColumnCount(); ++i)
            line += value(m_companies->GetColumn(i), row);
        lines << line;
    }
    QString sums;
    for (int row = 0; row < m_rowCount; ++row)
        sums += value(m_companySum.get(), row);
    lines << sums;
    for (int row = 0; row < m_rowCount; ++row) {
        QString line;
        for (int i = 0; i < m_group->VisibleColumnCount(); ++i)
            line += value(m_group->GetVisibleColumn(i), row);
        lines << line;
    }
    for (int row = 0; row < m_rowCount; ++row) {
        QString line;
        for (int i = 0; i < m_total->ColumnCount(); ++i)
            line += value(m_total->GetColumn(i), row);
        lines << line;
    }
    lines << QStringLiteral("** END GridManager **");
}

QString TGridManager::NewGuidString()
{
    return ::NewGuidString();
}

// ---------------------------------------------------------------------------------------------
// Upgrade of stored tables

void TGridManager::Upgrade(const QString& version)
{
    const QString& v = version;
    if (!VersionAtLeast(v, "2000.2") && m_rowManager) {
        while (m_rowCount > m_rowManager->TableRowCount() && m_rowCount > 0)
            DeleteRow(m_rowCount - 1);
    }
    if (VersionAtLeast(v, "2001.1"))
        return;
    if (IGroupRoot* root = GetRoot())
        m_total->GetColumn(1)->SetPeriod(root->GroupYearStart() + u'-' + root->GroupYearEnd());
    UpgradeUserColumns();
}

void TGridManager::UpgradeUserColumns()
{
    TGridManager* peer = GetPeerManager();
    if (!peer)
        return;
    for (int i = m_group->GroupColumnCount() - 1; i >= 0; --i) {
        TVnGroupColumn* group = m_group->GetGroupColumn(i);
        TVnGroupColumn* peerGroup = peer->m_group->GetGroupColumn(i);
        for (int n = group->ColumnCount() - 1; n >= 0; --n) {
            TVnColumn* column = group->GetColumn(n);
            // Only user columns (no company id) that hold nothing in either table go.
            if (!column->Id().isEmpty() && column->Id().size() <= 31)
                continue;
            TVnColumn* peerColumn = peerGroup ? peerGroup->GetColumn(n) : nullptr;
            if (!peerColumn || !column->IsEmpty() || !peerColumn->IsEmpty())
                continue;
            column->Delete();
            peerColumn->Delete();
        }
    }
}
