/*
 * Helpers shared by the statement layouts: they order account rows, narrow the places where a
 * dragged row may be dropped, and move group totals between rows and the worksheet. NumberTableRow
 * must run before the total functions, since these find a row's cell by the number it stored and
 * skip rows holding -1. Totals are read in the layout's value scale and converted back with
 * Unscaled when written.
 */
#include "group/StatementLayouts.h"

#include "System/Base/DecimalRounding.h"
#include "group/GroupMessages.h"

int AccountRowOrder(const TRMRow* a, const TRMRow* b)
{
    const auto* accountA = AsAccountRow(a);
    const auto* accountB = AsAccountRow(b);
    // Two rows that are both no account rows give 0, so only a stable sort keeps their order.
    if (!accountA || !accountB)
        return accountA ? -1 : (accountB ? 1 : 0);
    return accountA->AccountNo() < accountB->AccountNo() ? -1 : (accountA->AccountNo() > accountB->AccountNo() ? 1 : 0);
}

TRMPositions ReduceBalanceTargets(const TRMRow* target, const TRMRow* moved, TRMPositions positions)
{
    if (!moved || !target || moved->IsDescendant(target) || moved == target)
        return 0;
    if ((moved->RowType() == kStatementHeading && moved->Level() == 0)
        || (moved->RowType() == kStatementSum && moved->Level() == 1))
        return 0;
    // The target's first child keeps only "before": 7 becomes 1. The sibling step then changes
    // nothing, as the two rows have different parents.
    if (target->HasChildren() && target->GetChild(0) == moved)
        positions &= TRMPositions(~(kPosChild | kPosAfter));
    return ReduceSiblingTargets(target, moved, positions);
}

TRMPositions ReduceSiblingTargets(const TRMRow* target, const TRMRow* moved, TRMPositions positions)
{
    // Drops that would leave the row where it is are removed. With the target at index 3, a row at
    // 4 turns 7 into 3 and a row at 2 turns 7 into 6. Both pointers must be non-null here.
    if (moved->GetParentRow() == target->GetParentRow()) {
        const int gap = moved->IndexInParent() - target->IndexInParent();
        if (gap == 1)
            positions &= TRMPositions(~kPosAfter);
        else if (gap == -1)
            positions &= TRMPositions(~kPosBefore);
    }
    return positions;
}

int NumberTableRow(TRMRow* row, int& counter)
{
    auto* vnRow = dynamic_cast<TVnRMRow*>(row);
    if (!vnRow)
        return -1;
    // Numbered as the layout counts its table rows, so that row n of the worksheet is this row.
    if (!vnRow->IsTableRow() || !vnRow->Visible() || vnRow->IsPlacementRow()) {
        // Clears a number from an earlier pass, so that a row now hidden no longer reaches a cell.
        // The counter stands still.
        vnRow->SetTableRowIndex(-1);
        return -1;
    }
    vnRow->SetTableRowIndex(counter);
    return counter++;
}

void RemoveLastOccurrence(std::vector<int>& rows, int value)
{
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it == value) {
            // A reverse iterator's base lies one past its element, hence the step before the
            // conversion. Removing 4 from 4, 7, 4 leaves 4, 7.
            rows.erase(std::next(it).base());
            return;
        }
    }
}

double GroupTotalCell(TVnRMRow& row, bool roundingActive)
{
    TVnRowManager* layout = row.VnLayout();
    IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    const int index = row.TableRowIndex();
    if (!grid || index < 0)
        return 0;
    // Reading therefore changes the worksheet unless a rounding is being spread, when amounts
    // already placed must survive.
    if (!roundingActive)
        grid->SetGroupTotalAdjustment(index, 0);
    return grid->GetScaledGroupTotal(index);
}

void PutRoundingAdjustment(TVnRMRow& row, double amount)
{
    TVnRowManager* layout = row.VnLayout();
    IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    const int index = row.TableRowIndex();
    if (!grid || index < 0)
        return;
    const double x = grid->GetScaledGroupTotal(index);
    // With x = 2.5 and amount 1, 3.5 rounds to 4 while 2 + 1 is expected, so the amount becomes
    // 0.9999 and the row shows 3. With x = 1.5, 2.5 rounds to 2 instead of 3, and 1.0001 corrects
    // it.
    const double shifted = RoundHalfEven(0, x + amount);
    const double expected = RoundHalfEven(0, x) + amount;
    // A half that rounds the other way after the shift would show one too many or too few.
    if (shifted < expected)
        amount += 0.0001;
    else if (shifted > expected)
        amount -= 0.0001;
    grid->SetGroupTotalAdjustment(index, layout->Unscaled(amount));
}

void PutSumRowTotal(TVnRMRow& row, double value)
{
    TVnRowManager* layout = row.VnLayout();
    IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    if (grid && row.TableRowIndex() >= 0)
        grid->SetGroupTotalStored(row.TableRowIndex(), layout->Unscaled(value));
}

bool CheckStatementBeforeTable(TVnRowManager& layout, TVnRowManager* other, int& page)
{
    constexpr int kQuesNotConnected = 74;
    constexpr int kQuesNoYearResultRow = 96;
    // This question comes first, and declining it shows the worksheet without asking about the
    // year-result row. The page is set only when false is returned.
    if (layout.NotConnected().Count() > 0) {
        if (AskGroupQuestion(kQuesNotConnected) == kGroupAnswerYes) {
            page = 0;
            return false;
        }
        return true;
    }
    // A null other layout counts as lacking the row, so the question is asked then too.
    if (layout.GetAretsResultatRow() && other && other->GetAretsResultatRow())
        return true;
    if (AskGroupQuestion(kQuesNoYearResultRow) == kGroupAnswerYes) {
        page = 2;
        return false;
    }
    return true;
}
