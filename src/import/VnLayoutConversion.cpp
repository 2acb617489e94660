/*
 * Moves an open group document from its old income and balance worksheets to the layouts of a
 * template file. Accounts get their new row ids first. The old tables are then copied into
 * m_mappings and their rows paired with new row GUIDs, which has to happen while the old layouts
 * are still in the root. Once the template is read, columns, comments, values and notes are
 * carried from those copies into the new tables. The later steps lean on the earlier ones: the
 * taking-over kind steers the column matching, and the new row indexes found while copying values
 * serve the final result fill.
 */
#include "import/VnLayoutConversion.h"

#include "System/Base/LocaleValueTexts.h"
#include "group/Broadcast.h"
#include "group/CompanyList.h"
#include "group/GroupStream.h"
#include "group/JuridicalPerson.h"
#include "group/LayoutFile.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"
#include "import/VnConvert.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "tables/GridManager.h"
#include "tables/TableFieldNote.h"
#include "tables/VnGrid.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

// Stands outside the unnamed namespace because the header declares it extern; that declaration
// gives this const external linkage, which a namespace-scope const lacks by default.
const QString kConvResultRowGuid = QStringLiteral("SUM{C9C70D4D-1DCC-4718-9676-A973F21CC194}");

namespace {

// Handed to the total grid's loader as the version of the stream that ConvCopyGrid has just
// written.
const QString kConvStreamVersion = QStringLiteral("2014.2");
const QString kConvYearResultSum = QStringLiteral("SUM{AC80AD79-F263-4159-B866-23A77B965788}");
const QString kConvResultBeforeTax = QStringLiteral("{85BBE641-E9FB-4BEC-8746-21964E0C432E}");
const QString kConvOldTaxRow = QStringLiteral("{ADA86776-E707-4F02-8CF8-C44152F4F884}");
const QString kConvEquitySum = QStringLiteral("SUM{356C5188-75F3-4C6E-AD3D-4A8065159B0F}");
const QString kConvEquityRow = QStringLiteral("{AB4704C5-C812-4CBC-B229-8622408220FB}");
const QString kConvOldTwoAbove = QStringLiteral("{5BDFAAF9-120B-11D3-A6AD-00600849A041}");
const QString kConvOldOneBelow = QStringLiteral("{5BDFAAF6-120B-11D3-A6AD-00600849A041}");

bool ConvSameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Null both for a missing layout and for a grid manager of another type, so callers test one
// pointer only.
TGridManager* ConvGridOf(TVnRowManager* layout)
{
    return layout ? dynamic_cast<TGridManager*>(layout->GridManager()) : nullptr;
}

// The table row of the layout row with the GUID (case-insensitive); -1 when none.
int ConvTableIndexOf(TVnRowManager* layout, const QString& guid)
{
    for (int i = 0; layout && i < layout->TableRowCount(); ++i)
        if (TVnRMRow* row = layout->TableRowAt(i); row && ConvSameText(row->GUID(), guid))
            return i;
    return -1;
}

QString ConvCaptionOf(TVnRowManager* layout, const QString& guid)
{
    const int index = ConvTableIndexOf(layout, guid);
    return index >= 0 ? layout->TableRowAt(index)->Caption() : QString();
}

// Ids are compared without regard to case; -1 when no account has the id. The index holds only
// until the next insert or delete in the list, so it is looked up afresh after such a change.
int ConvAccountIndex(const TSortedAccountList& accounts, const QString& id)
{
    for (int i = 0; i < accounts.Count(); ++i)
        if (ConvSameText(accounts.Items(i)->Id, id))
            return i;
    return -1;
}

// The group-part column of the new table that an old one lands in.
bool ConvGroupColumnsMatch(const TVnColumn& old, int translatedKind, const TVnColumn& candidate)
{
    if (candidate.Kind() != translatedKind)
        return false;
    const bool sameCaption = ConvSameText(old.Caption(), candidate.Caption());
    if (old.Kind() == 1) {
        // For kind 1 the caption decides, and the ids are consulted only when both are filled and
        // under 30 characters. A braced GUID has 38, so a column with such an id is matched by
        // caption alone.
        const bool shortIds = !old.Id().isEmpty() && !candidate.Id().isEmpty() && old.Id().size() < 30
            && candidate.Id().size() < 30;
        return sameCaption && (!shortIds || ConvSameText(old.Id(), candidate.Id()));
    }
    // For the other kinds the id decides, unless either one is longer than 30 characters; then the
    // caption does. Ids "12" and "12" match even under different captions.
    if (old.Id().size() > 30 || candidate.Id().size() > 30)
        return sameCaption;
    return ConvSameText(old.Id(), candidate.Id());
}

// An empty or absent source note leaves the target's own note as it is. HasFieldNote is asked
// first so that FieldNote() is not called on a source cell without one.
void ConvCopyNote(const TVnCell* from, TVnCell* to)
{
    if (from && to && from->HasFieldNote() && !const_cast<TVnCell*>(from)->FieldNote().IsEmpty())
        to->FieldNote().Assign(const_cast<TVnCell*>(from)->FieldNote());
}

// Makes a deep copy by writing the grid to a memory buffer and reading it back, so the copy shares
// no cells with the source and can outlast the old layout. rowCount must be that of the source
// table.
template <class Grid>
std::unique_ptr<Grid> ConvCopyGrid(const Grid& source, int rowCount)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    TGroupWriter writer(buffer);
    source.SaveToStream(writer);
    // Writing leaves the buffer position at the end; without the rewind the reader would find
    // nothing.
    buffer.seek(0);
    TGroupReader reader(buffer, QStringLiteral("layout conversion"));
    std::unique_ptr<Grid> copy;
    // The group grid takes its row count in the constructor and its loader wants no version. The
    // choice is made at compile time because neither branch's calls need to fit the other grid
    // type.
    if constexpr (std::is_same_v<Grid, TVnGroupGrid>) {
        copy = std::make_unique<Grid>(rowCount);
        copy->LoadFromStream(reader, rowCount);
    } else {
        copy = std::make_unique<Grid>();
        copy->LoadFromStream(reader, kConvStreamVersion, rowCount);
    }
    return copy;
}

} // namespace

TVnConvertMappings::~TVnConvertMappings() = default;

// The parent comes first, then its children in list order. The result is empty without a company
// list or a parent, and the account steps then have nothing to do.
std::vector<TJuridicalPerson*> TVnLayoutConversion::Companies() const
{
    std::vector<TJuridicalPerson*> companies;
    TCompanyList* list = m_root.FindCompanyList();
    if (!list || !list->GetParentCompany())
        return companies;
    companies.push_back(list->GetParentCompany());
    for (int i = 0; i < list->GetChildCount(); ++i)
        if (TJuridicalPerson* child = list->GetChildCompany(i))
            companies.push_back(child);
    return companies;
}

// The order of the steps matters. CopyOldTables and MapRows read the old layouts and must come
// before ReadTemplate, and AddResultAccounts comes after it because it takes its caption from the
// new income layout. The total and group columns are put in place before CopyValues looks for its
// targets.
QString TVnLayoutConversion::Run()
{
    const QString report = ConvertAccounts();
    m_root.SetDocumentFileName(QString());
    CopyOldTables();
    MapRows(m_root.IncomeLayout(), true, m_mappings.IncomeRows);
    MapRows(m_root.BalanceLayout(), false, m_mappings.BalanceRows);
    ReadTemplate();
    TbcLayoutsRebuiltRec rebuilt{true, true, true};
    TBroadcast::Send(&m_root, kbcLayoutsRebuilt, &rebuilt);
    // Must be set before the first use of TranslatedKind, which turns old kind 1 into this kind
    // and leaves kind 1 alone while the value is still -1.
    if (m_mappings.Income.GroupGrid)
        m_takingOverKind = ConvTakingOverKind(*m_mappings.Income.GroupGrid);
    AddResultAccounts();
    // Fetched only now, since the grids before ReadTemplate belonged to the old layouts. If either
    // table is no TGridManager, the worksheets are left as the template made them and only the
    // accounts are converted.
    TGridManager* income = ConvGridOf(m_root.IncomeLayout());
    TGridManager* balance = ConvGridOf(m_root.BalanceLayout());
    if (income && balance) {
        TakeOverTotalColumns(*income, *balance);
        TakeOverComments(m_mappings.Income, *income);
        TakeOverComments(m_mappings.Balance, *balance);
        AddMissingGroupColumns(*income, *balance);
        CopyValues(m_mappings.Income, *income, m_mappings.IncomeRows, true);
        CopyValues(m_mappings.Balance, *balance, m_mappings.BalanceRows, false);
        FillResultFromCompanies(*income);
        RecalculateTakingOverKind(*income);
        RecalculateTakingOverKind(*balance);
    }
    m_root.SetModified(true);
    return report;
}

// Works on a copy of each company's accounts and hands the whole list back at the end. An account
// whose id has no new row keeps the old id and gives one report line with company, account name
// and balance, separated by tabs.
QString TVnLayoutConversion::ConvertAccounts()
{
    QString report;
    for (TJuridicalPerson* company : Companies()) {
        std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
        if (!accounts->RowMode()) {
            // The currency difference account is taken out and added again after the switch, so it
            // is made with the list already in row mode.
            accounts->SetRowMode(true);
            accounts->RemoveCurrencyDiffAccount(company);
            accounts->AddCurrencyDiffAccount(company);
        }
        for (int i = 0; i < accounts->Count(); ++i) {
            TAccountClass* account = accounts->Edit(i);
            // An account by number that stands on no row goes by its number, not by a row.
            if (IsValidAccountNumber(account->Number))
                continue;
            const QString guid = MapLayoutRowGuid(account->Id, false);
            if (!guid.isEmpty())
                account->Id = guid;
            else
                report += company->Name() + u'\t' + account->Name + u'\t' + FloatToStr(account->Balance) + u'\n';
        }
        company->SetAccounts(*accounts);
    }
    return report;
}

// A table without a grid leaves its copy with RowCount 0 and null pointers, which the later steps
// test before they use a part.
void TVnLayoutConversion::CopyOldTables()
{
    const auto copy = [](TGridManager* grid, TVnConvertTableCopy& into) {
        if (!grid)
            return;
        into.RowCount = grid->RowCount();
        into.CompanySum = TVnColumn::CreateCopy(into.RowCount, grid->CompanySumColumn());
        into.GroupGrid = ConvCopyGrid(grid->GroupGrid(), into.RowCount);
        into.TotalGrid = ConvCopyGrid(grid->TotalGrid(), into.RowCount);
    };
    copy(ConvGridOf(m_root.IncomeLayout()), m_mappings.Income);
    copy(ConvGridOf(m_root.BalanceLayout()), m_mappings.Balance);
}

// Pairs each old table row with its new GUID and remembers the old index. NewIndex stays -1 until
// CopyValues finds the row in the new layout. Rows without a new GUID are left out, so neither
// their values nor their notes are carried over.
void TVnLayoutConversion::MapRows(TVnRowManager* layout, bool income, std::vector<TVnConvertMappingsHelper>& rows)
{
    for (int i = 0; layout && i < layout->TableRowCount(); ++i) {
        const TVnRMRow* row = layout->TableRowAt(i);
        const QString guid = row ? MapLayoutRowGuid(row->GUID(), income) : QString();
        if (guid.isEmpty())
            continue;
        rows.push_back({row->GUID(), guid, i, -1, guid == kConvResultRowGuid, row->Caption()});
    }
}

void TVnLayoutConversion::ReadTemplate()
{
    const QString file = QDir(vn::ProgramDir()).filePath(QStringLiteral("VNMALL.001"));
    if (!QFileInfo::exists(file))
        throw EInOutError(QStringLiteral("The layout template %1 is missing").arg(file));
    ReadLayoutFile(file, m_root, true, true, true);
}

// Gives each company an account on the new result row, holding the sum of the accounts that lead
// up to the year's result. Balances then counted in that sum, or moved to another row, are cleared
// or folded together.
void TVnLayoutConversion::AddResultAccounts()
{
    const QString caption = ConvCaptionOf(m_root.IncomeLayout(), kConvResultRowGuid);
    for (TJuridicalPerson* company : Companies()) {
        std::unique_ptr<TSortedAccountList> accounts = company->CopyAccounts();
        // Without accounts there is no owner to give the new one; such a company has no result.
        if (accounts->Count() == 0)
            continue;
        double sum = 0;
        int summing = ConvAccountIndex(*accounts, kConvYearResultSum);
        // Adds the balances in list order up to and including the summing account, or all of them
        // when there is none. With the summing account at index 2 and balances -500, 300, 50 and
        // 900, the sum is -150 and the 900 stays out.
        for (int i = 0; i < accounts->Count() && (summing < 0 || i <= summing); ++i)
            sum += accounts->Items(i)->Balance;
        // Built only after the sum is taken, so the new account cannot count itself. Number 0
        // marks it as standing on a row, known by its Id.
        auto result = std::make_unique<TAccountClass>(accounts->Items(0)->Root);
        result->Id = kConvResultRowGuid;
        result->Balance = sum;
        result->AccountClass = kAccountNeither;
        result->Number = 0;
        result->Name = caption;
        result->Order = summing < 0 ? 0 : summing;
        accounts->Insert(std::move(result));
        for (const QString& id : {kConvResultBeforeTax, kConvOldTaxRow})
            if (const int i = ConvAccountIndex(*accounts, id); i >= 0)
                accounts->SetBalance(i, 0);
        // Both indexes are looked up after the insert above, which may have shifted them. With 100
        // on the sum account and 40 on the row, the sum account ends at 140 and the row's account
        // is deleted, so the 40 is not counted twice.
        const int equitySum = ConvAccountIndex(*accounts, kConvEquitySum);
        const int equity = ConvAccountIndex(*accounts, kConvEquityRow);
        if (equitySum >= 0 && equity >= 0) {
            accounts->SetBalance(equitySum, accounts->Items(equitySum)->Balance + accounts->Items(equity)->Balance);
            accounts->Delete(equity);
        }
        company->SetAccounts(*accounts);
    }
}

// The first two old total columns are matched by position, the rest by caption. A match only
// passes on its period and text; an old column without one is created anew.
void TVnLayoutConversion::TakeOverTotalColumns(TGridManager& income, TGridManager& balance)
{
    const TVnGrid* old = m_mappings.Income.TotalGrid.get();
    TVnGrid& total = income.TotalGrid();
    for (int j = 0; old && j < old->ColumnCount(); ++j) {
        const TVnColumn* from = old->GetColumn(j);
        TVnColumn* to = nullptr;
        if (j < 2) {
            to = total.GetColumn(j);
        } else {
            for (int k = 0; k < total.ColumnCount() && !to; ++k)
                if (ConvSameText(total.GetColumn(k)->Caption(), from->Caption()))
                    to = total.GetColumn(k);
        }
        if (to) {
            to->SetPeriod(from->GetPeriod());
            to->SetText(from->Text());
            continue;
        }
        // The income table alone decides whether a column is missing, and the new column then goes
        // into both tables, each copy sized to the rows of its own table.
        for (TGridManager* table : {&income, &balance}) {
            TVnGrid& grid = table->TotalGrid();
            auto copy = std::make_unique<TVnColumn>(table->RowCount());
            copy->SetKind(from->Kind());
            copy->SetCaption(from->Caption());
            copy->SetPeriod(from->GetPeriod());
            copy->SetText(from->Text());
            // Inserted just before the last column, which therefore stays last: with 5 columns the
            // new one gets index 4. Several added columns keep their old order this way. The lower
            // bound covers a grid without columns.
            grid.InsertColumn(std::max(grid.ColumnCount() - 1, 0), std::move(copy));
        }
    }
}

// Group columns are paired by translated kind. Old columns without comments are skipped, so they
// do not wipe what the new table already has.
void TVnLayoutConversion::TakeOverComments(const TVnConvertTableCopy& old, TGridManager& table)
{
    for (int i = 0; old.GroupGrid && i < old.GroupGrid->GroupColumnCount(); ++i) {
        const TVnGroupColumn* from = old.GroupGrid->GetGroupColumn(i);
        TVnGroupColumn* to = table.GroupGrid().GroupColumnOfKind(TranslatedKind(from->Kind()));
        if (to && from->HasComments())
            to->SetComments(from->Comments());
    }
}

// Each column of the old income group columns that the new group column of its translated kind
// lacks (by caption, or by id where the new column has one) is added there, and a copy of it to
// the balance table's group column of that kind.
void TVnLayoutConversion::AddMissingGroupColumns(TGridManager& income, TGridManager& balance)
{
    const TVnGroupGrid* old = m_mappings.Income.GroupGrid.get();
    for (int g = 0; old && g < old->GroupColumnCount(); ++g) {
        const TVnGroupColumn* from = old->GetGroupColumn(g);
        const int kind = TranslatedKind(from->Kind());
        for (int i = 0; i < from->ColumnCount(); ++i) {
            const TVnColumn* column = from->GetColumn(i);
            // Looked up again for each column, so one added in an earlier pass counts as present
            // and an old caption that occurs twice is added once.
            const TVnGroupColumn* to = income.GroupGrid().GroupColumnOfKind(kind);
            bool present = false;
            for (int k = 0; to && k < to->ColumnCount() && !present; ++k) {
                const TVnColumn* candidate = to->GetColumn(k);
                present = ConvSameText(candidate->Caption(), column->Caption())
                    || (!candidate->Id().isEmpty() && ConvSameText(candidate->Id(), column->Id()));
            }
            if (!to || present)
                continue;
            for (TGridManager* table : {&income, &balance}) {
                auto copy = std::make_unique<TVnColumn>(table->RowCount());
                copy->SetId(column->Id());
                copy->SetText(column->Text());
                copy->SetCaption(column->Caption());
                copy->SetKind(kind);
                table->AddGroupColumn(std::move(copy));
            }
        }
    }
}

// Fills NewIndex for every mapping as it goes, which FillResultFromCompanies reads later. A row
// the new layout lacks keeps -1 and is passed over.
void TVnLayoutConversion::CopyValues(const TVnConvertTableCopy& old, TGridManager& table,
                                     std::vector<TVnConvertMappingsHelper>& rows, bool income)
{
    TVnRowManager* layout = income ? m_root.IncomeLayout() : m_root.BalanceLayout();
    // Rows outside the old table count as 0, so the sums over neighbouring rows below need no
    // bounds checks at the table's edges.
    const auto oldValue = [&](const TVnColumn* column, int row) {
        const TVnCell* cell = row >= 0 && row < old.RowCount ? column->GetCell(row) : nullptr;
        return cell ? cell->GetValue() : 0.0;
    };
    for (TVnConvertMappingsHelper& map : rows) {
        map.NewIndex = ConvTableIndexOf(layout, map.NewGuid);
        if (map.NewIndex < 0 || map.OldIndex < 0)
            continue;
        const int from = map.OldIndex;
        const int to = map.NewIndex;
        if (old.CompanySum)
            ConvCopyNote(old.CompanySum->GetCell(from), table.CompanySumColumn().GetCell(to));
        if (old.GroupGrid) {
            old.GroupGrid->ForEachInnerColumn([&](TVnColumn* column) {
                TVnColumn* target = nullptr;
                // ForEachInnerColumn has no early exit here, so the test on target is what keeps
                // the first match.
                table.GroupGrid().ForEachInnerColumn([&](TVnColumn* candidate) {
                    if (!target && ConvGroupColumnsMatch(*column, TranslatedKind(column->Kind()), *candidate))
                        target = candidate;
                });
                if (!target)
                    return;
                // The result row gets notes but no copied values. Two old rows take their figure
                // from neighbours: for one at index 10, kConvOldTwoAbove adds rows 8 and 11 and
                // leaves out row 10 itself, while kConvOldOneBelow adds rows 10 and 11.
                if (!map.ResultRow) {
                    double value = oldValue(column, from);
                    if (map.OldGuid == kConvOldTwoAbove)
                        value = oldValue(column, from - 2) + oldValue(column, from + 1);
                    else if (map.OldGuid == kConvOldOneBelow)
                        value = oldValue(column, from) + oldValue(column, from + 1);
                    target->GetCell(to)->SetValue(value);
                }
                ConvCopyNote(column->GetCell(from), target->GetCell(to));
            });
        }
        for (int j = 0; old.TotalGrid && j < old.TotalGrid->ColumnCount(); ++j) {
            const TVnColumn* column = old.TotalGrid->GetColumn(j);
            // Stops at the first equal caption or, for old columns 0 and 1, at the same position
            // at the latest. When nothing fits, k ends at the column count, and the code relies on
            // GetColumn answering null there.
            int k = 0;
            while (k < table.TotalGrid().ColumnCount()
                   && !ConvSameText(table.TotalGrid().GetColumn(k)->Caption(), column->Caption()) && !(j < 2 && k == j))
                ++k;
            TVnColumn* target = table.TotalGrid().GetColumn(k);
            if (!target)
                continue;
            // Target columns 0 and 1 receive notes only. Income figures change sign on the way: an
            // old 250 becomes -250, while the balance table keeps 250.
            if (k >= 2 && !map.ResultRow)
                target->GetCell(to)->SetValue(income ? -oldValue(column, from) : oldValue(column, from));
            ConvCopyNote(column->GetCell(from), target->GetCell(to));
        }
    }
}

// Fills the before-tax row from the companies' result row, but only where it holds 0, so a
// carried-over figure is kept. Company results of -120 and 30 give -90. It must run after
// CopyValues, which sets the row indexes.
void TVnLayoutConversion::FillResultFromCompanies(TGridManager& income)
{
    int beforeTax = -1;
    int result = -1;
    for (const TVnConvertMappingsHelper& map : m_mappings.IncomeRows) {
        if (map.NewGuid == kConvResultBeforeTax)
            beforeTax = map.NewIndex;
        if (map.NewGuid == kConvResultRowGuid)
            result = map.NewIndex;
    }
    TVnGroupColumn* group = income.GroupGrid().GroupColumnOfKind(0);
    // A group without inner columns holds the figure itself; without a group of kind 0, first is
    // null and the fill is skipped.
    TVnColumn* first = group && group->ColumnCount() > 0 ? group->GetColumn(0) : group;
    if (beforeTax < 0 || result < 0 || !first || !first->GetCell(beforeTax) || first->GetCell(beforeTax)->GetValue() != 0)
        return;
    double sum = 0;
    for (int c = 0; c < income.CompanyGrid().ColumnCount(); ++c)
        if (const TVnCell* cell = income.CompanyGrid().GetCell(c, result))
            sum += cell->GetValue();
    first->GetCell(beforeTax)->SetValue(sum);
}

// Runs last, so that the recalculation sees the values copied and filled before it.
void TVnLayoutConversion::RecalculateTakingOverKind(TGridManager& table)
{
    if (TVnGroupColumn* group = table.GroupGrid().GroupColumnOfKind(m_takingOverKind))
        group->RecalcAll();
}
