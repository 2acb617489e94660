/*
 * Calculates a cash-flow layout by walking its root rows in order and handing each the same
 * accumulator, which keeps sums per indentation level and for the whole pass. Rows store plain
 * amounts and derive sign, scale and rounding when asked, so a change of scale or decimals leaves
 * stored figures alone. Row and layout setters ask for a new pass, which runs only when
 * calculation is enabled and no pass is under way.
 */
#include "tables/CashFlowRowManager.h"

#include <algorithm>

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

// Scaling comes before rounding, so the rounding applies to the figure in the unit the user sees.
double ShownCashflowAmount(bool withDecimals, int scale, double amount)
{
    return RoundAmount(withDecimals, scale, ScaleValue(scale, amount));
}

// Rounding is not undone: 1,234,567 shown as 1235 thousand comes back as 1,235,000.
double UnscaleValue(int scale, double amount)
{
    switch (scale) {
    case vsThousend: return amount * 1000;
    case vsMillion: return amount * 1000000;
    default: return amount;
    }
}

// ---------------------------------------------------------------------------------------------
// TCalculateSum

TCalculateSum::TCalculateSum() : m_levels(1) {}

// Keeps one more entry in the list than the level number, since level 0 has an entry of its own.
void TCalculateSum::Push()
{
    ++m_level;
    m_levels.push_back({});
}

void TCalculateSum::Pop(bool addToParent)
{
    if (m_level == 0 || m_levels.size() < 2)
        return;
    --m_level;
    // Copied before the removal, which would leave a reference dangling.
    const TAmount top = m_levels.back();
    m_levels.pop_back();
    if (addToParent) {
        m_levels.back().UB += top.UB;
        m_levels.back().IB += top.IB;
    }
}

void TCalculateSum::MoveToLevel(const TRMRow& row)
{
    // Negative levels count as 0. Going from level 0 to 2 opens two empty sums; a following row at
    // level 1 folds the level 2 sum into level 1.
    const int level = std::max(0, int(row.Level()));
    while (m_level < level)
        Push();
    while (m_level > level)
        Pop(true);
}

// Empties the current level only; the levels below it and the totals keep their amounts.
void TCalculateSum::ClearLevel()
{
    if (!m_levels.empty())
        m_levels.back() = {};
}

void TCalculateSum::AddRowAmounts(const TCashflowRow& row)
{
    const double ub = row.GetUB();
    const double ib = row.GetIB();
    if (!m_levels.empty()) {
        m_levels.back().UB += ub;
        m_levels.back().IB += ib;
    }
    if (AddToTotals) {
        m_totalUB += ub;
        m_totalIB += ib;
        // Adds the signed amount before scaling and rounding: two rows of 0.4 shown without
        // decimals add 0 to the shown total but 0.8 to this one.
        m_exactTotalUB += row.SignedUB();
    }
}

// ---------------------------------------------------------------------------------------------
// TCashflowRow

const ClassInfo& TCashflowRow::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TCashflowRow;
        ClassInfo c("TCashflowRow", &TRMRow::StaticClassInfo(), MakeFactory<T>());
        c.Add(MakeProperty("IB2", PropKind::Float, &T::IB2, &T::SetIB2));
        c.Add(MakeProperty("IB2Rounded", PropKind::Float, &T::IB2Rounded, &T::SetIB2Rounded));
        c.Add(MakeProperty("ChangeSign", PropKind::Boolean, &T::ChangeSign, &T::SetChangeSign)).WithDefault(0);
        // The layout writes the shown UB as a published property and the signed UB after it (a
        // defined property of the group's rows). Read back, both land here: the first before the
        // row's ChangeSign is known, the second after, so the stored amount is restored exactly.
        c.Add(MakeProperty("UB", PropKind::Float, &T::GetUB, &T::SetStreamedUB));
        return c;
    }();
    return info;
}

TCashflowRow::TCashflowRow(TRowManager* owner) : TRMRow(owner)
{
    SetRowType(0);
}

void TCashflowRow::SetIB2(double value)
{
    m_ib2 = value;
    Changed();
}

void TCashflowRow::SetStreamedUB(double value)
{
    // The sign is taken off here because SignedUB puts it back: with ChangeSign on, 250 is stored
    // as -250 and reads as 250 again.
    TRMRow::SetUB(m_changeSign ? -value : value);
}

void TCashflowRow::SetChangeSign(bool value)
{
    m_changeSign = value;
    if (TCashflowRowManager* layout = CashflowLayout())
        layout->Recalculate();
}

TCashflowRowManager* TCashflowRow::CashflowLayout() const
{
    // Null for a row without an owner or in another kind of layout; callers then use no scaling
    // and keep decimals.
    return dynamic_cast<TCashflowRowManager*>(GetRowManager());
}

int TCashflowRow::Scale() const
{
    const TCashflowRowManager* layout = CashflowLayout();
    return layout ? layout->ValueScale() : vsNothing;
}

bool TCashflowRow::WithDecimals() const
{
    const TCashflowRowManager* layout = CashflowLayout();
    return layout ? layout->WithDecimals() : true;
}

double TCashflowRow::ShownAmount(double signedAmount) const
{
    return ShownCashflowAmount(WithDecimals(), Scale(), signedAmount);
}

double TCashflowRow::Unscale(double shown) const
{
    return UnscaleValue(Scale(), shown);
}

double TCashflowRow::GetIB() const
{
    return ShownAmount(SignedIB());
}

double TCashflowRow::GetUB() const
{
    return ShownAmount(SignedUB());
}

void TCashflowRow::Changed()
{
    // Also reached when a row is changed during a pass; Recalculate then returns at once, so there
    // is no recursion.
    if (TCashflowRowManager* layout = CashflowLayout())
        layout->Recalculate();
}

// ---------------------------------------------------------------------------------------------
// TCashflowRowManager

const ClassInfo& TCashflowRowManager::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TCashflowRowManager;
        ClassInfo c("TCashflowRowManager", &TRowManager::StaticClassInfo(), MakeFactory<T>());
        c.Add(MakeProperty("WithDecimals", PropKind::Boolean, &T::WithDecimals, &T::SetWithDecimals));
        return c;
    }();
    return info;
}

TCashflowRowManager::TCashflowRowManager()
{
    // A derived class's override does not run from here, since its part of the object does not
    // exist yet.
    TCashflowRowManager::InitFields();
}

void TCashflowRowManager::InitFields()
{
    TRowManager::InitFields();
    SetAllowMultiple(true);
    m_withDecimals = false;
    m_calculationEnabled = false;
}

void TCashflowRowManager::SetWithDecimals(bool value)
{
    if (value == m_withDecimals)
        return;
    m_withDecimals = value;
    Recalculate();
}

void TCashflowRowManager::EnableCalculation(bool value)
{
    m_calculationEnabled = value;
    if (value)
        Recalculate();
}

void TCashflowRowManager::BeginUpdate()
{
    TRowManager::BeginUpdate();
    // Changes inside the bracket therefore start no pass, and the closing EndUpdate makes a single
    // one for them all.
    m_calculationEnabled = false;
}

void TCashflowRowManager::EndUpdate()
{
    // The pass runs while the base bracket still holds the notification back, so the layout
    // tells its listeners once, with the new figures. A layout never put in a bracket (one just
    // made or read) starts calculating at its first EndUpdate too.
    if (UpdateCount() <= 1)
        EnableCalculation(true);
    TRowManager::EndUpdate();
}

void TCashflowRowManager::Recalculate()
{
    if (m_calculating || !m_calculationEnabled)
        return;
    m_calculating = true;
    try {
        RunPass();
    } catch (...) {
        // Left set, the flag would block every later pass. After an exception listeners are not
        // told, though rows already calculated keep their new amounts.
        m_calculating = false;
        throw;
    }
    m_calculating = false;
    NotifyChanged();
}

void TCashflowRowManager::RunPass()
{
    // Called once per calculation, even when the rows are passed twice.
    BeforeCalculate();
    const auto pass = [this](TCalculateSum& sum) {
        for (int i = 0; i < RootChildCount(); ++i) {
            if (auto* row = dynamic_cast<TCashflowRow*>(RootChild(i)))
                row->Calculate(sum);
        }
    };
    TCalculateSum first;
    pass(first);
    if (NeedsSecondPass(first)) {
        // Starts from empty sums, as reusing the first would count each amount twice. The question
        // is not asked again, so there are at most two passes.
        TCalculateSum second;
        pass(second);
    }
}
