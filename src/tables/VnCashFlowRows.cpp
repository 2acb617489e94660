#include "tables/VnCashFlowRowManager.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "group/BalansAvsInd.h"
#include "group/ResultatAvsInd.h"
#include "group/StatementLayouts.h"
#include "group/VnRowManager.h"
#include "tables/CfGridManager.h"

using vn::ClassInfo;
using vn::MakeFactory;
using vn::MakeProperty;
using vn::PropKind;

namespace {

constexpr TRMPositions kCfBefore = 1;
constexpr TRMPositions kCfFirstChild = 2;
constexpr TRMPositions kCfAfter = 4;

bool IsSectionKind(const TRMRow* row)
{
    const int type = row->RowType();
    return type == kCfHeader || type == kCfSum || type == kCfTotalSum;
}

bool IsLeafKind(const TRMRow* row)
{
    const int type = row->RowType();
    return type == kCfAmount || type == kCfImport || type == kCfDifference;
}

// What would leave the moved row where it is does not count as a place.
TRMPositions DropStayingPlaces(const TRMRow* target, const TRMRow* moved, TRMPositions positions)
{
    if (moved->GetParentRow() == target && moved->IndexInParent() == 0)
        positions &= TRMPositions(~(kCfFirstChild | kCfAfter));
    if (moved->GetParentRow() == target->GetParentRow()) {
        if (moved->IndexInParent() == target->IndexInParent() + 1)
            positions &= TRMPositions(~kCfAfter);
        if (moved->IndexInParent() + 1 == target->IndexInParent())
            positions &= TRMPositions(~kCfBefore);
    }
    return positions;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Property tables

VN_PLAIN_CLASS_INFO(TVnCashflowRow, TCashflowRow)

VN_PLAIN_CLASS_INFO(TVnCfRootRow, TRMRootRow)

VN_PLAIN_CLASS_INFO(TVnHeaderCfRow, TVnCashflowRow)
VN_PLAIN_CLASS_INFO(TVnSumCfRow, TVnCashflowRow)
VN_PLAIN_CLASS_INFO(TVnTotalsumCfRow, TVnCashflowRow)
VN_PLAIN_CLASS_INFO(TVnCustomCfRow, TVnCashflowRow)
VN_PLAIN_CLASS_INFO(TVnCollectionCfRow, TVnCustomCfRow)
VN_PLAIN_CLASS_INFO(TVnAmountCfRow, TVnCustomCfRow)
VN_PLAIN_CLASS_INFO(TVnDifferenceCFRow, TVnImportCfRow)

const ClassInfo& TVnImportCfRow::StaticClassInfo()
{
    static const ClassInfo info = [] {
        using T = TVnImportCfRow;
        ClassInfo c("TVnImportCfRow", &TVnCustomCfRow::StaticClassInfo(), MakeFactory<T>());
        c.Add(MakeProperty("ImportRowGuid", PropKind::String, &T::ImportRowGuid, &T::SetImportRowGuid));
        c.Add(MakeProperty("VifIndex", PropKind::Integer, &T::VifIndex, &T::SetVifIndex));
        c.Add(MakeProperty("SwitchUbAndIb", PropKind::Boolean, &T::SwitchUbAndIb, &T::SetSwitchUbAndIb)).WithDefault(0);
        return c;
    }();
    return info;
}

// ---------------------------------------------------------------------------------------------
// TVnCashflowRow

TVnCashflowRow::TVnCashflowRow(TRowManager* owner) : TCashflowRow(owner) {}

TVnCashflowRowManager* TVnCashflowRow::VnLayout() const
{
    return dynamic_cast<TVnCashflowRowManager*>(GetRowManager());
}

void TVnCashflowRow::BuildTableSums(std::vector<int>&, std::vector<int>&, int) {}

void TVnCashflowRow::WriteExportLines(QStringList&, int) {}

void TVnCashflowRow::WriteValueLines(QStringList& lines, int tableIndex) const
{
    TVnCashflowRowManager* layout = VnLayout();
    TCfGridManager* table = layout ? layout->Table() : nullptr;
    // The figures as the table shows them: the check of each year's own figures, 0 for a figure
    // its year could not make.
    const double thisYear = RoundHalfEven(0, table ? table->ShownSumValue(1, tableIndex) : 0);
    const double lastYear = RoundHalfEven(0, table ? table->ShownSumValue(2, tableIndex) : 0);
    const auto number = [](double value) { return FloatToStr(value); };
    lines << QStringLiteral("#GUID ") + GUID() << QStringLiteral("#Rowtext ") + Caption()
          << QStringLiteral("#LastYearValue ") + number(lastYear) << QStringLiteral("#ThisYearValue ") + number(thisYear)
          << QStringLiteral("#LastYearScaledValue ") + number(layout ? layout->ScaledExportValue(lastYear) : lastYear)
          << QStringLiteral("#ThisYearScaledValue ") + number(layout ? layout->ScaledExportValue(thisYear) : thisYear);
}

void TVnCashflowRow::SetVisible(bool value)
{
    const bool counted = IsTableRow() && IsInTree() && Visible() != value;
    TCashflowRow::SetVisible(value);
    if (TVnCashflowRowManager* layout = VnLayout(); layout && counted)
        layout->TableRowShown(value);
}

TRMRow* TVnCashflowRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    TVnCashflowRowManager* layout = VnLayout();
    if (!layout)
        return TCashflowRow::InsertRow(std::move(row), mode);
    return layout->InsertWithTableRows([&] { return TCashflowRow::InsertRow(std::move(row), mode); });
}

void TVnCashflowRow::DeleteChild(int index)
{
    TVnCashflowRowManager* layout = VnLayout();
    TRMRow* child = GetChild(index);
    if (!layout || !child) {
        TCashflowRow::DeleteChild(index);
        return;
    }
    layout->RemoveWithTableRows(child, [&] { TCashflowRow::DeleteChild(index); });
}

void TVnCashflowRow::WriteDefinedProperties(std::vector<vn::StreamProperty>& out) const
{
    TCashflowRow::WriteDefinedProperties(out);
    out.push_back({"UB", vn::StreamValue::Float64(SignedUB())});
}

// ---------------------------------------------------------------------------------------------
// Root

TVnCfRootRow::TVnCfRootRow(TRowManager* owner) : TRMRootRow(owner) {}

TRMRow* TVnCfRootRow::InsertRow(std::unique_ptr<TRMRow> row, int mode)
{
    auto* layout = dynamic_cast<TVnCashflowRowManager*>(GetRowManager());
    if (!layout)
        return TRMRootRow::InsertRow(std::move(row), mode);
    return layout->InsertWithTableRows([&] { return TRMRootRow::InsertRow(std::move(row), mode); });
}

void TVnCfRootRow::DeleteChild(int index)
{
    auto* layout = dynamic_cast<TVnCashflowRowManager*>(GetRowManager());
    TRMRow* child = GetChild(index);
    if (!layout || !child) {
        TRMRootRow::DeleteChild(index);
        return;
    }
    layout->RemoveWithTableRows(child, [&] { TRMRootRow::DeleteChild(index); });
}

// ---------------------------------------------------------------------------------------------
// Header, sum and total-sum rows

TVnHeaderCfRow::TVnHeaderCfRow(TRowManager* owner) : TVnCashflowRow(owner)
{
    SetRowType(kCfHeader);
}

void TVnHeaderCfRow::Calculate(TCalculateSum& sum)
{
    sum.MoveToLevel(*this);
    if (Level() == 0)
        sum.ClearLevel();
    for (int i = 0; i < ChildCount(); ++i) {
        if (auto* child = dynamic_cast<TCashflowRow*>(GetChild(i)))
            child->Calculate(sum);
    }
}

void TVnHeaderCfRow::BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex)
{
    if (TVnCashflowRowManager* layout = VnLayout(); layout && layout->Table())
        layout->Table()->MarkHeaderRow(tableIndex);
    sectionRows.push_back(tableIndex);
    allRows.push_back(tableIndex);
}

void TVnHeaderCfRow::WriteExportLines(QStringList& lines, int tableIndex)
{
    int tableChildren = 0;
    for (int i = 0; i < ChildCount(); ++i) {
        const auto* child = dynamic_cast<const TVnCashflowRow*>(GetChild(i));
        tableChildren += child && child->IsTableRow() ? 1 : 0;
    }
    lines << QStringLiteral("#Rowtype Header") << QStringLiteral("#ChildCount %1").arg(tableChildren);
    WriteValueLines(lines, tableIndex);
}

TRMPositions TVnHeaderCfRow::MoveTargets(const TRMRow* moved) const
{
    if (!moved || moved == this || moved->IsDescendant(this))
        return 0;
    TRMPositions positions = IsSectionKind(moved) ? (kCfBefore | kCfAfter) : kCfFirstChild;
    return DropStayingPlaces(this, moved, positions);
}

TVnSumCfRow::TVnSumCfRow(TRowManager* owner) : TVnCashflowRow(owner)
{
    SetRowType(kCfSum);
}

void TVnSumCfRow::Calculate(TCalculateSum& sum)
{
    if (sum.Level() != Level())
        sum.MoveToLevel(*this);
    // Without last year's balances the change lines of its section hold nothing: a sum without
    // them would pass for the section's flow of cash.
    const TVnCashflowRowManager* layout = VnLayout();
    const bool unknown = layout && layout->MissingReference() && layout->RowNeedsLastYear(this);
    SetUB(unknown ? 0 : Unscale(sum.LevelUB()));
    SetIB(unknown ? 0 : Unscale(sum.LevelIB()));
}

void TVnSumCfRow::BuildTableSums(std::vector<int>&, std::vector<int>& sectionRows, int tableIndex)
{
    if (TVnCashflowRowManager* layout = VnLayout(); layout && layout->Table())
        layout->Table()->SetRowSums(tableIndex, sectionRows);
    sectionRows.clear();
}

void TVnSumCfRow::WriteExportLines(QStringList& lines, int tableIndex)
{
    lines << QStringLiteral("#Rowtype Sum");
    WriteValueLines(lines, tableIndex);
}

TRMPositions TVnSumCfRow::MoveTargets(const TRMRow* moved) const
{
    // Only a header may go around a sum row at level 0.
    if (!moved || moved == this || Level() != 0 || moved->RowType() != kCfHeader)
        return 0;
    return kCfBefore | kCfAfter;
}

TVnTotalsumCfRow::TVnTotalsumCfRow(TRowManager* owner) : TVnCashflowRow(owner)
{
    SetRowType(kCfTotalSum);
}

void TVnTotalsumCfRow::Calculate(TCalculateSum& sum)
{
    if (sum.Level() != Level())
        sum.MoveToLevel(*this);
    // Without last year's balances the lines hold no change of cash: their sum is none either.
    TVnCashflowRowManager* layout = VnLayout();
    const bool unknown = layout && layout->MissingReference();
    if (layout && GUID() == kCfNetChangeRowGuid)
        layout->NoteExactNetChange(sum.ExactTotalUB());
    SetUB(unknown ? 0 : Unscale(sum.TotalUB()));
    SetIB(unknown ? 0 : Unscale(sum.TotalIB()));
}

void TVnTotalsumCfRow::BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex)
{
    if (TVnCashflowRowManager* layout = VnLayout(); layout && layout->Table())
        layout->Table()->SetRowSums(tableIndex, allRows);
    sectionRows.clear();
}

void TVnTotalsumCfRow::WriteExportLines(QStringList& lines, int tableIndex)
{
    lines << QStringLiteral("#Rowtype Sum") << QStringLiteral("#Rowkind TS");
    WriteValueLines(lines, tableIndex);
}

// ---------------------------------------------------------------------------------------------
// Custom, collection and amount rows

TVnCustomCfRow::TVnCustomCfRow(TRowManager* owner) : TVnCashflowRow(owner)
{
    SetRowType(kCfCustom);
}

void TVnCustomCfRow::Calculate(TCalculateSum&)
{
    if (TVnCashflowRowManager* layout = VnLayout(); layout && GUID() == kCfCheckRowGuid)
        layout->CalculateCheckRow(*this);
}

bool TVnCustomCfRow::IsCheckDifference() const
{
    return RowType() == kCfCustom && GUID() == kCfCheckRowGuid && GetUB() != 0;
}

void TVnCustomCfRow::BuildTableSums(std::vector<int>& allRows, std::vector<int>& sectionRows, int tableIndex)
{
    sectionRows.push_back(tableIndex);
    allRows.push_back(tableIndex);
}

void TVnCustomCfRow::WriteExportLines(QStringList& lines, int tableIndex)
{
    lines << QStringLiteral("#Rowtype Row");
    WriteValueLines(lines, tableIndex);
}

TRMPositions TVnCustomCfRow::MoveTargets(const TRMRow* moved) const
{
    if (!moved || moved == this || !IsLeafKind(moved))
        return 0;
    return DropStayingPlaces(this, moved, kCfBefore | kCfAfter);
}

TVnCollectionCfRow::TVnCollectionCfRow(TRowManager* owner) : TVnCustomCfRow(owner)
{
    SetRowType(kCfCollection);
}

void TVnCollectionCfRow::Calculate(TCalculateSum& sum)
{
    sum.MoveToLevel(*this);
    sum.Push();
    sum.AddToTotals = false;
    double ub = 0;
    double ib = 0;
    bool change = false;
    for (int i = 0; i < ChildCount(); ++i) {
        if (auto* child = dynamic_cast<TCashflowRow*>(GetChild(i))) {
            child->Calculate(sum);
            ub += child->SignedUB();
            ib += child->SignedIB();
            change = change || child->RowType() == kCfDifference;
        }
    }
    sum.AddToTotals = true;
    // A change line without last year's balances is unknown: what its other rows correct it by
    // (the acquisitions' balances, the goodwill amortised) is no change of its own.
    TVnCashflowRowManager* layout = VnLayout();
    if (change && layout && layout->MissingReference())
        ub = ib = 0;
    // The rounding of the statement's lines, where the check ties before rounding.
    if (layout)
        ub += ChangeSign() ? -layout->RoundingAdjustmentOf(this) : layout->RoundingAdjustmentOf(this);
    SetUB(ub);
    SetIB(ib);
    SetIB2(0);
    sum.Pop(false);
    sum.AddRowAmounts(*this);
}

TRMPositions TVnCollectionCfRow::MoveTargets(const TRMRow* moved) const
{
    if (!moved || moved == this || moved->IsDescendant(this))
        return 0;
    TRMPositions positions = 0;
    if (moved->RowType() == kCfCollection)
        positions = kCfBefore | kCfAfter;
    else if (IsLeafKind(moved))
        positions = kCfFirstChild | kCfAfter;
    return DropStayingPlaces(this, moved, positions);
}

TVnAmountCfRow::TVnAmountCfRow(TRowManager* owner) : TVnCustomCfRow(owner)
{
    SetRowType(kCfAmount);
}

void TVnAmountCfRow::Calculate(TCalculateSum& sum)
{
    sum.MoveToLevel(*this);
    sum.AddRowAmounts(*this);
}

// ---------------------------------------------------------------------------------------------
// Import and difference rows

TVnImportCfRow::TVnImportCfRow(TRowManager* owner) : TVnCustomCfRow(owner)
{
    SetRowType(kCfImport);
}

void TVnImportCfRow::LinkRow(TRMRow* row)
{
    m_linkedRow = row;
    if (row) {
        m_importRowGuid = row->GUID();
        m_vifIndex = -1;
    } else {
        m_importRowGuid.clear();
    }
    m_linkMode = 0;
}

void TVnImportCfRow::SetVifIndex(int value)
{
    m_vifIndex = value;
    if (value != -1) {
        m_linkedRow = nullptr;
        m_importRowGuid.clear();
        m_linkMode = 1;
    }
}

void TVnImportCfRow::ResolveLink()
{
    if (m_importRowGuid.isEmpty() || m_linkedRow)
        return;
    TVnCashflowRowManager* layout = VnLayout();
    LinkRow(layout ? layout->FindStatementRow(m_importRowGuid) : nullptr);
}

bool TVnImportCfRow::LinkedAmounts(double& total, double& reference, bool* hasReference) const
{
    total = reference = 0;
    TVnCashflowRowManager* layout = VnLayout();
    auto* row = dynamic_cast<TVnRMRow*>(m_linkedRow);
    if (!row || !layout || !layout->GroupRoot())
        return false;
    TVnRowManager* statement = row->VnLayout();
    IVnGridManager* grid = statement ? statement->GridManager() : nullptr;
    if (!grid || row->TableRowIndex() < 0)
        return false;
    total = grid->GetGroupTotal(row->TableRowIndex());
    reference = grid->GetReferenceValue(row->TableRowIndex());
    if (hasReference)
        *hasReference = grid->HasReferenceValues();
    // The worksheets show incomes, equity and debts positive when their statement's change of
    // sign is on; the cash-flow lines and their template signs work on the accounts' own signs
    // (debits positive), so such a figure is turned back.
    if (ShownReversed(*row)) {
        total = -total;
        reference = -reference;
    }
    return true;
}

bool TVnImportCfRow::ShownReversed(const TVnRMRow& row)
{
    const TVnRowManager* statement = row.VnLayout();
    if (!statement || !statement->ChangeSign())
        return false;
    if (dynamic_cast<const TResultatAvsInd*>(statement))
        return true;
    if (!dynamic_cast<const TBalansAvsInd*>(statement))
        return false;
    if (row.RowType() == kStatementText)
        return row.RowTypeIndex() >= brtKS && row.RowTypeIndex() <= brtEK;
    // A sum row adds up the rows of its side: the equity-and-debts side is the top row's second child.
    const TRMRow* side = &row;
    while (side->GetParentRow() && side->GetParentRow()->GetParentRow())
        side = side->GetParentRow();
    return side->GetParentRow() && side->IndexInParent() == 1;
}

void TVnImportCfRow::Calculate(TCalculateSum& sum)
{
    double ub = 0;
    if (m_linkMode == 0) {
        ResolveLink();
        double total = 0, reference = 0;
        bool hasReference = true;
        if (LinkedAmounts(total, reference, &hasReference)) {
            ub = m_switchUbAndIb ? reference : total;
            // Last year's figure of a worksheet without a previous year is unknown, not 0.
            if (m_switchUbAndIb && !hasReference)
                VnLayout()->NoteMissingReference();
        }
    } else if (TVnCashflowRowManager* layout = VnLayout()) {
        double first = 0, second = 0, third = 0;
        layout->FieldController().GetValues(m_vifIndex, first, second, third);
        ub = m_switchUbAndIb ? second : first;
        // The price of a subsidiary sold whole less the cash it held at the sale, which left with it
        // (a foreign company's at the sale's rate).
        if (GUID() == kCfWholeSaleItemGuid && !m_switchUbAndIb)
            ub -= layout->CashLeftAtSales(true);
    }
    SetUB(ub);
    SetIB(0);
    sum.AddRowAmounts(*this);
}

TVnDifferenceCFRow::TVnDifferenceCFRow(TRowManager* owner) : TVnImportCfRow(owner)
{
    SetRowType(kCfDifference);
}

void TVnDifferenceCFRow::Calculate(TCalculateSum& sum)
{
    double ub = 0;
    if (LinkMode() == 0) {
        ResolveLink();
        double total = 0, reference = 0;
        bool hasReference = true;
        if (LinkedAmounts(total, reference, &hasReference)) {
            // Without a previous year the change is unknown: the whole balance is no change. What
            // left the group with a subsidiary sold whole is no change of its own either.
            if (hasReference) {
                const auto* row = dynamic_cast<const TVnRMRow*>(LinkedRow());
                const double left = row ? VnLayout()->LeftAtSales(*row) : 0;
                ub = reference - total - (row && ShownReversed(*row) ? -left : left);
            } else
                VnLayout()->NoteMissingReference();
            // What the rates moved on the lines whose flows are typed is no flow: no line reads
            // those lines' change, so the line of exchange rates leaves it out.
            if (hasReference && GUID() == kCfTranslationRowGuid)
                ub -= VnLayout()->RatesPartOfTypedLines() + VnLayout()->RatesPartOfIntangibles()
                      + VnLayout()->TranslationOfSurplusValuesSold() + VnLayout()->RatesOnCashAfterSales()
                      + VnLayout()->GoodwillSoldRounding();
            // Nor is what they moved on the group's goodwill and surplus values, nor what the
            // surplus values and the companies' own intangible assets were amortised by (the line
            // of depreciation holds it): the line of intangible assets holds cash only.
            if (hasReference && GUID() == kCfIntangiblesChangeRowGuid)
                ub += VnLayout()->RatesPartOfIntangibles() + VnLayout()->AmortisedPartOfIntangibles()
                      - VnLayout()->OwnAmortisedIntangibles();
        }
    } else if (TVnCashflowRowManager* layout = VnLayout()) {
        double first = 0, second = 0, third = 0;
        layout->FieldController().GetValues(VifIndex(), first, second, third);
        ub = first - second;
    }
    SetUB(ub);
    SetIB(0);
    sum.AddRowAmounts(*this);
}
