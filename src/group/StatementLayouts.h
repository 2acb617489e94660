#pragma once

// What the balance-sheet and income-statement layouts share: row kinds, positions, the ordering
// of account rows, and the way a row reads and writes its group total in the worksheet.

#include "group/VnRowManager.h"

#include <vector>

// RowType of the statement rows.
constexpr quint16 kStatementHeading = 1;
constexpr quint16 kStatementText = 2;
constexpr quint16 kStatementSum = 3;
constexpr quint16 kStatementAccount = 4;
constexpr quint16 kStatementFunction = 5;
constexpr quint16 kStatementDistribution = 7;
constexpr quint16 kStatementCompany = 8;

// Kinds the add-row dialog offers (AllowedAddModes).
constexpr TRMPositions kAddHeading = 1;
constexpr TRMPositions kAddText = 2;
constexpr TRMPositions kAddSum = 4;
constexpr TRMPositions kAddDistribution = 8;

// Positions of MoveTargets.
constexpr TRMPositions kPosBefore = 1;
constexpr TRMPositions kPosChild = 2;
constexpr TRMPositions kPosAfter = 4;

// The kind of a dragged row (its RowType).
inline int MovedKind(const TRMRow* row)
{
    return row ? row->RowType() : 0;
}

// Account rows by account number, before any other child.
int AccountRowOrder(const TRMRow* a, const TRMRow* b);

// The balance sheet's drop rules beyond its table: a row never goes into its own descendants, a
// heading at level 0 and a sum row at level 1 never move; then the three reductions.
TRMPositions ReduceBalanceTargets(const TRMRow* target, const TRMRow* moved, TRMPositions positions);

// A row right after the target loses "after", one right before it loses "before".
TRMPositions ReduceSiblingTargets(const TRMRow* target, const TRMRow* moved, TRMPositions positions);

// Gives a visible table row the next table-row number; -1 (and no number) for other rows.
int NumberTableRow(TRMRow* row, int& counter);
void RemoveLastOccurrence(std::vector<int>& rows, int value);

// The row's group total in the layout's value scale; its rounding adjustment is cleared first
// unless a rounding is being spread. 0 without a worksheet or table row.
double GroupTotalCell(TVnRMRow& row, bool roundingActive);
// Puts a rounding amount (in the value scale) on the row's group total, nudged by 0.0001 so that
// the row shows exactly its rounded amount plus the difference.
void PutRoundingAdjustment(TVnRMRow& row, double amount);
// Writes a sum row's computed value (in the value scale) as its group total.
void PutSumRowTotal(TVnRMRow& row, double value);

// Before a statement's worksheet is shown: accounts not connected or a year-result row missing in
// either layout are offered to the user first (questions 74 and 96). True shows the worksheet.
bool CheckStatementBeforeTable(TVnRowManager& layout, TVnRowManager* other, int& page);
