/*
 * Implements the balance sheet's side of the group worksheets: the roll into a new year, the
 * column for acquisition differences and the checks against the income statement. The income sheet
 * is reached through the group root each time, so nothing here keeps a pointer to it. The checks
 * only read, while the year roll and the difference column change the grid.
 */
#include "tables/BalanceGM.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "group/Broadcast.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"

namespace {

constexpr int kMsgDifferenceColumn = 217;

} // namespace

TGridManager* TBalanceGM::GetPeerManager()
{
    IGroupRoot* root = GetRoot();
    return GridOf(root ? root->IncomeLayout() : nullptr);
}

void TBalanceGM::NewPeriod(const TbcNewPeriodRec& record)
{
    TVnGrid& total = TotalGrid();
    RenameOlderValues();
    TVnColumn* groupTotal = total.GetColumn(1);
    auto column = std::make_unique<TVnColumn>(RowCount());
    column->SetCaption(PeriodColumnCaption(record.OldYearStart, record.OldYearEnd));
    // Taken before the total column gets its new period below; afterwards the old year's period
    // would be lost.
    column->SetPeriod(groupTotal->GetPeriod());
    // The year's group totals as the year holds them, adjustments included: each row, and each
    // sum made again from them, then shows what the year showed. (Rows rounded one by one would
    // add up to sums a krone or two from the totals the year showed.)
    for (int row = 0; row < RowCount(); ++row)
        column->GetCell(row)->SetValue(GetValue(kPartTotal, 1, row));
    // Inserted just behind the group total at index 1, so older columns from index 2 on move one
    // step right.
    total.InsertColumn(2, std::move(column));
    groupTotal->SetPeriod(record.NewYearStart + u'-' + record.NewYearEnd);
    SelectReferencePeriod(record.Reference);
    // Clearing has to wait until the totals are copied, since those totals include the
    // adjustments.
    if (!record.KeepAdjustments)
        ClearGroupColumns();
    BuildGrid();
    NotifyChanged();
    if (TGridManager* peer = GetPeerManager())
        peer->NotifyChanged();
}

void TBalanceGM::NotifyChanged()
{
    if (Active())
        Send(kbcBalanceTableChanged);
}

void TBalanceGM::WriteNonZeroRows(QStringList& lines)
{
    WriteTextRowTotals(lines, QStringLiteral("BR "), false);
}

// A second call for the same row replaces the amount and does not add to it. Without a first group
// column nothing is written.
void TBalanceGM::SetBalanceDifference(int row, double value)
{
    TVnGroupColumn* group = GetGroupColumn(0);
    if (!group)
        return;
    TVnColumn* target = nullptr;
    for (int i = 0; i < group->ColumnCount() && !target; ++i) {
        // The length alone tells a GUID text (36 characters, 38 with braces) from a short id; the
        // first match is used.
        if (group->GetColumn(i)->Id().size() > 30)
            target = group->GetColumn(i);
    }
    if (!target) {
        auto column = std::make_unique<TVnColumn>(group->CellCount());
        column->SetKind(0);
        column->SetId(NewGuidString());
        column->SetCaption(GroupMessageText(kMsgDifferenceColumn));
        target = AddGroupColumn(std::move(column));
    }
    if (TVnCell* cell = target ? target->GetCell(row) : nullptr)
        cell->SetValue(value);
}

double TBalanceGM::GetColumnCheck(int part, int column)
{
    // Company columns are range-checked here; for the other parts a missing column gives 0 through
    // the null test below.
    if (part == kPartCompany && (column < 0 || column >= CompanyColumnCount()))
        return 0;
    const TVnColumn* c = GetColumn(part, column);
    return c ? c->Total() : 0;
}

double TBalanceGM::K3YearResult(const TJuridicalPerson* company) const
{
    return company ? company->SpecialRows().YearResult() : 0;
}

// Answers the deviation, so 0 means agreement, but also that the check could not be made, as when
// the income sheet or its result row is missing.
double TBalanceGM::GetCrossCheck(int part, int column)
{
    TGridManager* income = GetIncomeManager();
    const int incomeRow = income ? income->GetResultRowIndex() : -1;
    if (incomeRow < 0)
        return 0;
    const int row = GetResultRowIndex();
    if (part >= kPartCompanySum && part <= kPartTotal && row < 0)
        return 0;
    IGroupRoot* root = GetRoot();
    const bool k3 = root && root->IsK3Group();
    const std::vector<TJuridicalPerson*> companies = k3 ? GroupCompanies() : std::vector<TJuridicalPerson*>();
    const auto balanceSide = [&]() -> double {
        if (!k3)
            return row < 0 ? 0 : GetValue(part, column, row);
        if (part == kPartCompany)
            return column >= 0 && column < int(companies.size()) ? K3YearResult(companies[size_t(column)]) : 0;
        if (part == kPartGroup) {
            // In a K3 group a group column belongs to the company whose name equals its caption;
            // with no match the balance side is 0.
            const TVnColumn* c = GetColumn(kPartGroup, column);
            for (const TJuridicalPerson* company : companies) {
                if (c && company->Name() == c->Caption())
                    return K3YearResult(company);
            }
            return 0;
        }
        return companies.empty() ? 0 : K3YearResult(companies.front());
    };
    // The signs follow how each part holds the result: a company column with 500 in income and
    // -500 in balance gives 0, while a group column needs 500 on both sides.
    switch (part) {
    case kPartCompany:
        // One column index is used in both sheets, so it means the same company only when the
        // counts agree.
        if (CompanyColumnCount() != income->CompanyColumnCount())
            return 0;
        return income->GetValue(kPartCompany, column, incomeRow) + balanceSide();
    case kPartCompanySum: return income->GetValue(kPartCompanySum, 0, incomeRow) + balanceSide();
    case kPartGroup: return income->GetValue(kPartGroup, column, incomeRow) - balanceSide();
    case kPartTotal: return income->GetValue(kPartTotal, column, incomeRow) + balanceSide();
    default: return 0;
    }
}
