// The synchronisation of the group columns of the two worksheets of an old group file. Before
// 2000.2 each worksheet kept its own adjustment and elimination columns; since then both hold the
// same columns, paired by id (company columns) or by position (the user's own columns).

#include "tables/GridManager.h"
#include "tables/TableDialogs.h"

namespace {

// Every group column of Target with no inner column, whose kind Source holds columns in, gets
// copies of Source's columns of that kind.
void CopyMissingGroups(TGridManager& target, const TGridManager& source)
{
    for (int n = 0; TVnGroupColumn* group = source.GetUsedGroupColumn(n); ++n) {
        const TVnGroupColumn* own = target.GetGroupColumn(group->Kind());
        if (own && own->HasColumns())
            continue;
        for (int i = 0; i < group->ColumnCount(); ++i)
            target.AddGroupColumn(TVnColumn::CreateCopy(target.RowCount(), *group->GetColumn(i)));
    }
}

bool HoldsId(const TVnGroupColumn* group, const QString& id)
{
    for (int i = 0; group && i < group->ColumnCount(); ++i) {
        if (group->GetColumn(i)->Id() == id)
            return true;
    }
    return false;
}

// For each used group position, Source's columns with an id that Target's group at that position
// lacks are copied into Target.
void CopyMissingIds(TGridManager& target, const TGridManager& source)
{
    for (int n = 0; TVnGroupColumn* group = source.GetUsedGroupColumn(n); ++n) {
        const TVnGroupColumn* own = target.GetUsedGroupColumn(n);
        std::vector<std::unique_ptr<TVnColumn>> copies;
        for (int i = 0; i < group->ColumnCount(); ++i) {
            const TVnColumn* column = group->GetColumn(i);
            if (!column->Id().isEmpty() && !HoldsId(own, column->Id()))
                copies.push_back(TVnColumn::CreateCopy(target.RowCount(), *column));
        }
        for (std::unique_ptr<TVnColumn>& copy : copies)
            target.AddGroupColumn(std::move(copy));
    }
}

void ExpandUsedGroups(TGridManager& grid)
{
    for (int n = 0; TVnGroupColumn* group = grid.GetUsedGroupColumn(n); ++n)
        grid.GroupGrid().ExpandGroup(group->Kind());
}

// Blank columns (no amounts, caption, id or text) go, as long as their group keeps another one.
void DeleteBlankColumns(TGridManager& grid)
{
    TVnGroupGrid& part = grid.GroupGrid();
    for (int g = 0; g < part.GroupColumnCount(); ++g) {
        TVnGroupColumn* group = part.GetGroupColumn(g);
        for (int i = group->ColumnCount() - 1; i >= 0 && group->ColumnCount() > 1; --i) {
            TVnColumn* column = group->GetColumn(i);
            if (column->IsEmpty() && column->Caption().isEmpty() && column->Id().isEmpty() && column->Text().isEmpty())
                column->Delete();
        }
    }
    part.RebuildVisible();
}

std::vector<TVnColumn*> InnerColumns(const TVnGroupColumn* group)
{
    std::vector<TVnColumn*> columns;
    for (int i = 0; group && i < group->ColumnCount(); ++i)
        columns.push_back(group->GetColumn(i));
    return columns;
}

// The columns the user pairs at one group position, with the new columns that even the sides up.
struct GroupPairing
{
    TSyncColumnGroup Lists;
    std::vector<std::unique_ptr<TVnColumn>> IncomeFillers;
    std::vector<std::unique_ptr<TVnColumn>> BalanceFillers;
};

// Pairs the columns whose id, caption and text are equal (a pair without id gets a new GUID) and
// lists the rest, the shorter side filled up with "Ny kolumn" columns.
void MatchGroup(GroupPairing& pairing, const TVnGroupColumn& income, const TVnGroupColumn* balance,
                int incomeRows, int balanceRows)
{
    std::vector<TVnColumn*> left = InnerColumns(&income);
    std::vector<TVnColumn*> right = InnerColumns(balance);
    for (auto a = left.begin(); a != left.end();) {
        auto b = std::find_if(right.begin(), right.end(), [&](const TVnColumn* c) { return (*a)->SameTexts(*c); });
        if (b == right.end()) {
            ++a;
            continue;
        }
        if ((*a)->Id().isEmpty()) {
            const QString guid = TGridManager::NewGuidString();
            (*a)->SetId(guid);
            (*b)->SetId(guid);
        }
        right.erase(b);
        a = left.erase(a);
    }
    const int kind = income.Kind();
    int number = 0;
    const auto fill = [&](std::vector<TVnColumn*>& side, std::vector<std::unique_ptr<TVnColumn>>& fillers,
                          size_t count, int rows) {
        while (side.size() < count) {
            auto column = std::make_unique<TVnColumn>(rows);
            column->SetKind(kind);
            column->SetCaption(QStringLiteral("Ny kolumn %1").arg(++number));
            side.push_back(column.get());
            fillers.push_back(std::move(column));
        }
    };
    fill(left, pairing.IncomeFillers, right.size(), incomeRows);
    fill(right, pairing.BalanceFillers, left.size(), balanceRows);
    pairing.Lists.Heading = QLatin1Char(' ') + income.Text();
    pairing.Lists.Income = std::move(left);
    pairing.Lists.Balance = std::move(right);
}

// Step 6 for every used group of the income worksheet; false when the user gave up.
bool PairGroups(TGridManager& income, TGridManager& balance)
{
    ITableDialogs* dialogs = TableDialogs();
    for (int n = 0; const TVnGroupColumn* group = income.GetUsedGroupColumn(n); ++n) {
        GroupPairing pairing;
        MatchGroup(pairing, *group, balance.GetUsedGroupColumn(n), income.RowCount(), balance.RowCount());
        if (pairing.Lists.Income.empty())
            continue;
        if (!dialogs || !dialogs->SyncColumnsDialog(pairing.Lists))
            return false;
        for (std::unique_ptr<TVnColumn>& column : pairing.IncomeFillers)
            income.AddGroupColumn(std::move(column));
        for (std::unique_ptr<TVnColumn>& column : pairing.BalanceFillers)
            balance.AddGroupColumn(std::move(column));
    }
    return true;
}

} // namespace

bool SyncGroupColumns(TGridManager& income, TGridManager& balance)
{
    income.ClearResultRow();
    income.ClearPeriodResultRow();
    CopyMissingGroups(income, balance);
    CopyMissingGroups(balance, income);
    ExpandUsedGroups(income);
    ExpandUsedGroups(balance);
    CopyMissingIds(income, balance);
    CopyMissingIds(balance, income);
    DeleteBlankColumns(income);
    DeleteBlankColumns(balance);
    if (!PairGroups(income, balance))
        return false;
    income.SortGroupColumns();
    balance.SortGroupColumns();
    return true;
}
