#pragma once

// The generic layer of a cash-flow layout: rows that work out their own amounts in one ordered
// pass over the layout, amounts shown scaled and rounded, and running sums per indentation level.

#include "group/RowManager.h"

#include <vector>

class TCashflowRow;
class TCashflowRowManager;

// The accumulator one calculation pass carries from row to row: a running pair of amounts per
// open indentation level and the grand totals of the pass. Everything added is a shown amount
// (scaled and rounded), so a sum equals the sum of the figures the user sees.
class TCalculateSum
{
public:
    TCalculateSum();

    void Push();
    // Nothing at level 0; else the top level closes, added to the one below when AddToParent.
    void Pop(bool addToParent);
    // Opens or folds levels until the current level is the row's.
    void MoveToLevel(const TRMRow& row);
    void ClearLevel();
    // The row's shown UB and IB go to the current level and, with AddToTotals, to the totals.
    void AddRowAmounts(const TCashflowRow& row);

    int Level() const { return m_level; }
    double LevelUB() const { return m_levels.empty() ? 0 : m_levels.back().UB; }
    double LevelIB() const { return m_levels.empty() ? 0 : m_levels.back().IB; }
    double TotalUB() const { return m_totalUB; }
    double TotalIB() const { return m_totalIB; }
    // The totals' rows unrounded and unscaled: what the shown total would be without each row's
    // own rounding.
    double ExactTotalUB() const { return m_exactTotalUB; }
    bool AddToTotals = true;

private:
    struct TAmount
    {
        double UB = 0;
        double IB = 0;
    };
    std::vector<TAmount> m_levels;
    int m_level = 0;
    double m_totalUB = 0;
    double m_totalIB = 0;
    double m_exactTotalUB = 0;
};

// A row of a cash-flow layout. Its stored IB and UB are unscaled, unrounded amounts in the group
// currency; GetIB and GetUB answer the shown amounts.
class TCashflowRow : public TRMRow
{
    VN_REFLECTABLE
    explicit TCashflowRow(TRowManager* owner = nullptr);

    double IB2() const { return m_ib2; }
    void SetIB2(double value);
    double IB2Rounded() const { return m_ib2Rounded; }
    void SetIB2Rounded(double value) { m_ib2Rounded = value; }
    bool ChangeSign() const { return m_changeSign; }
    void SetChangeSign(bool value);

    // The stored amounts, as the pass set them.
    double StoredIB() const { return TRMRow::GetIB(); }
    double StoredUB() const { return TRMRow::GetUB(); }
    // The UB the layout stream holds: the signed amount, stored without its sign change.
    void SetStreamedUB(double value);
    double SignedIB() const { return m_changeSign ? -StoredIB() : StoredIB(); }
    double SignedUB() const { return m_changeSign ? -StoredUB() : StoredUB(); }
    // Shown amounts: signed, scaled and rounded as the layout shows them.
    double GetIB() const override;
    double GetUB() const override;

    // The row's share of a calculation pass; nothing here.
    virtual void Calculate(TCalculateSum&) {}
    void Changed() override;

    // The layout's value scale and decimals (none and on for a row without a cash-flow layout).
    TCashflowRowManager* CashflowLayout() const;
    int Scale() const;
    bool WithDecimals() const;
    double ShownAmount(double signedAmount) const;
    // A shown amount back in kronor.
    double Unscale(double shown) const;

private:
    double m_ib2 = 0;
    double m_ib2Rounded = 0;
    bool m_changeSign = false;
};

// The layout and its calculation pass. A pass runs after every change outside an update bracket
// and once at the end of the outermost bracket; a new layout, also one just read, calculates
// nothing before its first EndUpdate.
class TCashflowRowManager : public TRowManager
{
    VN_REFLECTABLE
    TCashflowRowManager();

    bool WithDecimals() const { return m_withDecimals; }
    virtual void SetWithDecimals(bool value);
    // Whether the pass must run a second time with fresh sums; false here.
    virtual bool NeedsSecondPass(TCalculateSum&) { return false; }
    virtual void BeforeCalculate() {}
    virtual void Recalculate();
    void EnableCalculation(bool value);
    bool CalculationEnabled() const { return m_calculationEnabled; }
    bool Calculating() const { return m_calculating; }

    void InitFields() override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    void RunPass();

    bool m_withDecimals = false;
    bool m_calculating = false;
    bool m_calculationEnabled = false;
};

// a shown amount of a layout: RoundAmount of the scaled amount.
double ShownCashflowAmount(bool withDecimals, int scale, double amount);
// The inverse of ScaleValue.
double UnscaleValue(int scale, double amount);
