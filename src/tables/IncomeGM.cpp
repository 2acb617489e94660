#include "tables/IncomeGM.h"

#include "group/Broadcast.h"
#include "group/GroupRoot.h"
#include "group/GroupStream.h"
#include "group/ResultatAvsInd.h"
#include "group/StatementLayouts.h"
#include "group/VnRowManager.h"

TGridManager* TIncomeGM::GetPeerManager()
{
    IGroupRoot* root = GetRoot();
    return GridOf(root ? root->BalanceLayout() : nullptr);
}

void TIncomeGM::NewPeriod(const TbcNewPeriodRec& record)
{
    TVnGrid& total = TotalGrid();
    TVnColumn* groupTotal = total.GetColumn(1);
    auto column = std::make_unique<TVnColumn>(RowCount());
    RenameOlderValues();
    column->SetCaption(PeriodColumnCaption(record.OldYearStart, record.OldYearEnd));
    column->SetText(groupTotal->Text());
    column->SetPeriod(groupTotal->GetPeriod());
    const int resultRow = GetResultRowIndex();
    for (int row = 0; row < RowCount(); ++row) {
        const TVnCell* cell = groupTotal->GetCell(row);
        if (row == resultRow || !cell || cell->Locked() || cell->IsSum())
            continue;
        column->GetCell(row)->SetValue(GetValue(kPartTotal, 1, row));
    }
    // The year result as the year showed it: made again from the column's rows in a later year
    // it would be a total of other rows than the ones the year counted.
    if (TVnCell* result = resultRow >= 0 ? column->GetCell(resultRow) : nullptr) {
        result->SetValue(GetValue(kPartTotal, 1, resultRow));
        column->SetHoldsYearResult(true);
    }
    total.InsertColumn(2, std::move(column));
    groupTotal->SetPeriod(record.NewYearStart + u'-' + record.NewYearEnd);
    SelectReferencePeriod(record.Reference);
    if (!record.KeepAdjustments)
        ClearGroupColumns();
    BuildGrid();
}

void TIncomeGM::Upgrade(const QString& version)
{
    TGridManager::Upgrade(version);
    if (VersionAtLeast(version, "2001.1"))
        return;
    const int resultRow = GetResultRowIndex();
    for (int i = 3; resultRow >= 0 && i < TotalColumnCount(); ++i) {
        if (TVnCell* cell = TotalGrid().GetCell(i, resultRow); cell && cell->GetValue() != 0)
            cell->SetValue(0);
    }
}

void TIncomeGM::NotifyChanged()
{
    if (Active())
        Send(kbcIncomeTableChanged);
}

void TIncomeGM::WriteNonZeroRows(QStringList& lines)
{
    WriteTextRowTotals(lines, QStringLiteral("RR "), true);
}

bool TIncomeGM::IsAllocationRow(int row) const
{
    const TVnRMRow* layoutRow = RowManager() ? RowManager()->TableRowAt(row) : nullptr;
    return layoutRow && layoutRow->RowType() == kStatementText && layoutRow->RowTypeIndex() == kIncomeOutsideRow;
}

double TIncomeGM::CompaniesAllocations()
{
    double allocated = 0;
    const int rows = RowManager() ? RowManager()->TableRowCount() : 0;
    for (int row = 0; row < rows; ++row)
        if (IsAllocationRow(row))
            allocated += TGridManager::GetValue(kPartCompanySum, 0, row);
    return allocated;
}

double TIncomeGM::GetValue(int part, int column, int row)
{
    // The companies' own allocations of their results (what their closing books on 8999 or 8800)
    // are no allocation of the group's: the group's statement shows on those rows only what the
    // group part holds, the minority's share of the result among it.
    if (part == kPartTotal && column == 1 && IsAllocationRow(row))
        return TGridManager::GetValue(kPartTotal, 0, row);
    const int resultRow = GetResultRowIndex();
    if (resultRow < 0 || row != resultRow || (part != kPartGroup && part != kPartTotal))
        return TGridManager::GetValue(part, column, row);
    try {
        // A company whose closing moved its result to its allocations (8999 against 2099) holds
        // it there and not on its result row; the group's result row takes it back, so that it
        // shows the group's result however the companies' files closed their years.
        if (part == kPartTotal && column == 1)
            return GetValue(kPartTotal, 0, row) + GetValue(kPartCompanySum, 0, row) - CompaniesAllocations();
        const TVnColumn* c = GetColumn(part, column);
        if (c && part == kPartTotal && column >= 2 && c->HoldsYearResult())
            return TGridManager::GetValue(part, column, row);
        return c ? c->Total() : 0;
    } catch (const Exception&) {
        return TGridManager::GetValue(part, column, row);
    }
}

double TIncomeGM::GetColumnCheck(int part, int column)
{
    const int resultRow = GetResultRowIndex();
    const auto companySumCheck = [&] {
        const double atResult = resultRow >= 0 ? TGridManager::GetValue(kPartCompanySum, 0, resultRow) : 0;
        return CompanySumColumn().Total() - (atResult != 0 ? 2 * atResult : 0);
    };
    switch (part) {
    case kPartCompany: {
        const TVnColumn* c = column >= 0 && column < CompanyColumnCount() ? GetColumn(kPartCompany, column) : nullptr;
        if (!c)
            return 0;
        TVnRowManager* layout = RowManager();
        const double atResult =
            resultRow >= 0 && layout ? layout->Unscaled(layout->GetCompanyValue(resultRow, column)) : 0;
        return c->Total() - (atResult != 0 ? 2 * atResult : 0);
    }
    case kPartCompanySum: return companySumCheck();
    case kPartTotal: return column == 1 ? companySumCheck() : 0;
    default: return 0;
    }
}

double TIncomeGM::GetCrossCheck(int part, int column)
{
    TGridManager* peer = GetPeerManager();
    const int row = GetResultRowIndex();
    const int peerRow = peer ? peer->GetResultRowIndex() : -1;
    if (row < 0 || peerRow < 0)
        return 0;
    switch (part) {
    case kPartCompany:
        if (CompanyColumnCount() != peer->CompanyColumnCount())
            return 0;
        return GetValue(kPartCompany, column, row) + peer->GetValue(kPartCompany, column, peerRow);
    case kPartCompanySum: return GetValue(kPartCompanySum, 0, row) + peer->GetValue(kPartCompanySum, 0, peerRow);
    case kPartGroup: return GetValue(kPartGroup, column, row) - peer->GetValue(kPartGroup, column, peerRow);
    case kPartTotal: return GetValue(kPartTotal, column, row) + peer->GetValue(kPartTotal, column, peerRow);
    default: return 0;
    }
}

void TIncomeGM::NegateGroupPart()
{
    GroupGrid().ForEachInnerColumn([](TVnColumn* column) {
        for (int row = 0; row < column->CellCount(); ++row) {
            TVnCell* cell = column->GetCell(row);
            cell->SetValue(-cell->GetValue());
        }
    });
}
