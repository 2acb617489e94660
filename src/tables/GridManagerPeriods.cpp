// The total part's reference-period columns, and the group's change events. Total-part changes
// go through change event 23, so that both worksheets apply them by position and period.

#include "System/Base/DecimalRounding.h"
#include "System/Base/LocaleValueTexts.h"
#include "group/Broadcast.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "tables/GridManager.h"
#include "tables/TableDialogs.h"

#include <algorithm>

namespace {
constexpr int kQuestionDeletePeriod = 224;
constexpr int kQuestionRenameColumns = 97;
// Answers stored in the short-name record: rename, or leave the captions.
constexpr int32_t kAnswerRename = 6;
constexpr int32_t kAnswerKeep = 7;
} // namespace

// ---------------------------------------------------------------------------------------------
// Reference periods

QString TGridManager::GetReferencePeriod() const
{
    // Total-part positions carry meaning. Column 1 holds the current period, which
    // UpdateFinancialYear and OnCompanyAdded write. Column 2 is the reference period, and the
    // other periods start at 3. With no column at 2 the result is an empty string.
    const TVnColumn* column = m_total->GetColumn(2);
    return column ? column->GetPeriod() : QString();
}

// Makes a period the reference by moving its column to position 2, which pushes the former
// reference column to 3. The sort that follows then puts that column in its place among the
// others. A period no column holds leaves position 2 as it was, but the sort and the notification
// still run.
void TGridManager::SelectReferencePeriod(const QString& period)
{
    if (const TVnColumn* current = m_total->GetColumn(2); current && current->GetPeriod() == period)
        return;
    for (int i = 2; i < m_total->ColumnCount(); ++i) {
        if (m_total->GetColumn(i)->GetPeriod() == period) {
            m_total->InsertColumn(2, m_total->DetachColumn(i));
            break;
        }
    }
    SortPeriodColumns();
    NotifyChanged();
}

void TGridManager::SortPeriodColumns()
{
    SortPeriodGrid(*m_total);
}

// Sorts only from position 3 on, so the reference column at 2 stays put whatever its dates are.
void TGridManager::SortPeriodGrid(TVnGrid& grid)
{
    std::vector<std::unique_ptr<TVnColumn>> columns;
    // Detaching from the end keeps the remaining indexes valid, but collects the columns
    // backwards. The reverse restores their former order, which the stable sort needs to keep
    // columns with equal periods in their existing sequence.
    for (int i = grid.ColumnCount() - 1; i >= 3; --i)
        columns.push_back(grid.DetachColumn(i));
    std::reverse(columns.begin(), columns.end());
    std::stable_sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) {
        return ComparePeriodColumns(*a, *b) < 0;
    });
    for (std::unique_ptr<TVnColumn>& column : columns)
        grid.AppendColumn(std::move(column));
}

// Newest first: the later end date wins, and with equal ends the later start. A period from July
// to December 1999 therefore comes before January to December 1999, and both come before any
// period ending in 1998.
int TGridManager::ComparePeriodColumns(const TVnColumn& a, const TVnColumn& b)
{
    if (a.PeriodEnd().IsBefore(b.PeriodEnd()))
        return 1;
    if (a.PeriodEnd().IsAfter(b.PeriodEnd()))
        return -1;
    if (a.PeriodStart().IsBefore(b.PeriodStart()))
        return 1;
    if (a.PeriodStart().IsAfter(b.PeriodStart()))
        return -1;
    return 0;
}

// Creates no column here. The dialog fills the record, and ApplyPeriodAdd builds the column when
// the event arrives. Cancelling sends nothing.
bool TGridManager::AddPeriodColumn()
{
    ITableDialogs* dialogs = TableDialogs();
    TbcEditTableRefPeriod record;
    record.Action = 2;
    if (!dialogs || !dialogs->EditTotalColumn(record))
        return false;
    Send(kbcEditTableRefPeriod, &record);
    return true;
}

bool TGridManager::EditTotalPartColumn(int position)
{
    TVnColumn* column = m_total->GetColumn(position);
    ITableDialogs* dialogs = TableDialogs();
    if (!column || !dialogs)
        return false;
    bool confirmed = false;
    // Column 0 is edited in place and sends no event. Other positions are edited in a record, so a
    // cancelled dialog leaves the column untouched and a confirmed one reaches it through
    // ApplyPeriodEdit.
    if (position == 0) {
        confirmed = dialogs->EditGeneralColumnDialog(*column);
    } else {
        TbcEditTableRefPeriod record;
        record.ColumnIndex = position;
        record.Header = column->Caption();
        record.Text = column->Text();
        record.Period = column->GetPeriod();
        record.Action = 0;
        confirmed = dialogs->EditTotalColumn(record);
        if (confirmed)
            Send(kbcEditTableRefPeriod, &record);
    }
    if (confirmed)
        NotifyChanged();
    return confirmed;
}

bool TGridManager::DeletePeriodColumn(int position)
{
    // Columns 0 and 1 are fixed and cannot be deleted; ApplyPeriodDelete repeats the same bounds
    // for its own grid.
    if (position <= 1 || position >= m_total->ColumnCount())
        return false;
    const TVnColumn* column = m_total->GetColumn(position);
    if (AskGroupQuestion(kQuestionDeletePeriod, column->Caption()) != kGroupAnswerYes)
        return false;
    TbcEditTableRefPeriod record;
    record.ColumnIndex = position;
    // The period goes along with the position so that the receiver can check that it has the same
    // column there.
    record.Period = column->GetPeriod();
    record.Action = 1;
    Send(kbcEditTableRefPeriod, &record);
    return true;
}

bool TGridManager::EditCompanySumColumn()
{
    ITableDialogs* dialogs = TableDialogs();
    if (!dialogs || !dialogs->EditGeneralColumnDialog(*m_companySum))
        return false;
    NotifyChanged();
    return true;
}

// The index in the record is the position before the edit. A changed period can move the column
// during the sort, so the index must not be reused afterwards.
void TGridManager::ApplyPeriodEdit(const TbcEditTableRefPeriod& record)
{
    if (TVnColumn* column = m_total->GetColumn(record.ColumnIndex)) {
        column->SetCaption(record.Header);
        column->SetText(record.Text);
        column->SetPeriod(record.Period);
    }
    SortPeriodColumns();
}

void TGridManager::ApplyPeriodDelete(const TbcEditTableRefPeriod& record)
{
    const int position = record.ColumnIndex;
    if (position <= 1 || position >= m_total->ColumnCount())
        return;
    // Position and period must both match. A grid holding another period at this position keeps
    // its column.
    if (TVnColumn* column = m_total->GetColumn(position); column->GetPeriod() == record.Period)
        column->Delete();
}

void TGridManager::ApplyPeriodAdd(const TbcEditTableRefPeriod& record)
{
    // The column is sized by this grid's own row count, because the two worksheets can have
    // different numbers of rows.
    auto column = std::make_unique<TVnColumn>(m_rowCount);
    column->SetCaption(record.Header);
    column->SetText(record.Text);
    column->SetPeriod(record.Period);
    m_total->AppendColumn(std::move(column));
    BuildGrid();
}

// ---------------------------------------------------------------------------------------------
// Change events

void TGridManager::OnBroadcast(int event, void* data)
{
    // The event number decides which record type data points to, so each case must cast to the
    // type belonging to its event. With null data the record is skipped, though some cases still
    // refresh or notify.
    switch (event) {
    case kbcCompanyIdChanged:
        if (const auto* rec = static_cast<const TbcCompanyIDChangedRec*>(data)) {
            m_group->ForEachInnerColumn([rec](TVnColumn* column) {
                // Columns are matched to companies by id, so the id must follow the change or
                // later renames would miss them.
                if (column->Id() == rec->OldId)
                    column->SetId(rec->NewId);
            });
        }
        break;
    case kbcCompanyShortNameChanged: OnCompanyShortNameChanged(data); break;
    case kbcCompanyAdded: OnCompanyAdded(data); break;
    case kbcCompanyDeleted:
        if (const auto* rec = static_cast<const TbcCompanyDeletedRec*>(data))
            DeleteCompanyColumns(rec->CompanyId);
        Refresh();
        break;
    case kbcCompanyMoved:
        SortGroupColumns();
        Refresh();
        break;
    case kbcLayoutsRebuilt: OnLayoutsRebuilt(data); break;
    case kbcNewPeriod:
        if (const auto* rec = static_cast<const TbcNewPeriodRec*>(data))
            NewPeriod(*rec);
        break;
    case kbcFilePrefsChanged:
        if (const auto* rec = static_cast<const TbcFilePrefsChangeRec*>(data)) {
            // An empty reference leaves the current reference period alone.
            if (!rec->Reference.isEmpty())
                SelectReferencePeriod(rec->Reference);
            if (rec->AcquisitionChanged)
                OnAcquisitionChanged(rec->AcquisitionOn != 0);
        }
        NotifyChanged();
        break;
    case kbcEditTableRefPeriod:
        if (const auto* rec = static_cast<const TbcEditTableRefPeriod*>(data)) {
            // Action 0 edits, 1 deletes and 2 adds, matching what the sending methods above put in
            // the record.
            if (rec->Action == 0)
                ApplyPeriodEdit(*rec);
            else if (rec->Action == 1)
                ApplyPeriodDelete(*rec);
            else if (rec->Action == 2)
                ApplyPeriodAdd(*rec);
        }
        break;
    case kbcUpdatedFYear:
        if (const auto* rec = static_cast<const TbcUpdatedFYearRec*>(data))
            UpdateFinancialYear(*rec);
        break;
    default: break;
    }
}

void TGridManager::OnCompanyShortNameChanged(void* data)
{
    // The record is not const because the answer is written back. With 0 the question is asked and
    // a yes stores 6; the next grid finds 6 and renames without asking. Any other value becomes 7
    // and the captions stay.
    auto* rec = static_cast<TbcCompanyShortNameChangedRec*>(data);
    if (!rec)
        return;
    // The first worksheet to get the event asks; the answer stays in the record for the second.
    if (rec->Answer == 0)
        rec->Answer = AskGroupQuestion(kQuestionRenameColumns) == kGroupAnswerYes ? kAnswerRename : kAnswerKeep;
    else if (rec->Answer != kAnswerRename)
        rec->Answer = kAnswerKeep;
    if (rec->Answer == kAnswerRename)
        RenameCompanyColumns(rec->CompanyId, rec->ShortName);
}

void TGridManager::RenameCompanyColumns(const QString& companyId, const QString& shortName)
{
    m_group->ForEachInnerColumn([&](TVnColumn* column) {
        if (column->Id() == companyId)
            column->SetCaption(shortName);
    });
}

void TGridManager::OnCompanyAdded(void* data)
{
    const auto* rec = static_cast<const TbcCompanyAddedRec*>(data);
    IGroupRoot* root = GetRoot();
    TJuridicalPerson* parent = root ? root->ParentCompany() : nullptr;
    if (!rec || !parent)
        return;
    // While the group owns no companies, the current-period column takes its period from the
    // parent company.
    if (root->OwnedCompanies().empty())
        m_total->GetColumn(1)->SetPeriod(parent->Period);
    if (const TJuridicalPerson* company = root->FindCompany(rec->CompanyId))
        AddCompanyGroupColumns(company->CompanyId(), company->Name(), company->ShortName());
}

void TGridManager::OnLayoutsRebuilt(void* data)
{
    const auto* rec = static_cast<const TbcLayoutsRebuiltRec*>(data);
    // Without a row manager the grid counts as a balance worksheet.
    const bool income = m_rowManager && m_rowManager->LayoutClass() == kLayoutIncome;
    // Continues only if the worksheet's own layout was rebuilt. With Income set and Balance clear,
    // the income grid goes on and the balance grid returns. Null data filters nothing, so both go
    // on.
    if (rec && !(rec->Income && income) && !(rec->Balance && !income))
        return;
    for (const TJuridicalPerson* company : GroupCompanies())
        AddCompanyGroupColumns(company->CompanyId(), company->Name(), company->ShortName());
}

// Builds a month and two-digit year for each end: January 1999 to December 1999 gives 0199-1299.
// The zero padding keeps 2005 as 05.
QString TGridManager::PeriodColumnCaption(const QString& startText, const QString& endText)
{
    const auto monthYear = [](const QString& text) {
        TZolDate date;
        if (!date.SetFromText(text))
            date.Clear();
        return QStringLiteral("%1%2").arg(date.Month, 2, 10, QChar(u'0')).arg(date.GetYear() % 100, 2, 10, QChar(u'0'));
    };
    return monthYear(startText) + u'-' + monthYear(endText);
}

// Touches only the last column, and only while it still has the exact default caption, so a
// caption the user has changed is kept.
void TGridManager::RenameOlderValues()
{
    if (TVnColumn* last = m_total->GetColumn(m_total->ColumnCount() - 1);
        last && last->Caption() == QStringLiteral("Forrige år"))
        last->SetCaption(QStringLiteral("Eldre verdier"));
}

void TGridManager::UpdateFinancialYear(const TbcUpdatedFYearRec& record)
{
    m_total->GetColumn(1)->SetPeriod(record.YearStart + u'-' + record.YearEnd);
    NotifyChanged();
}

// Appends one tab-separated line, prefix and caption then amount, for each text row whose rounded
// total is not zero. Existing lines are kept.
void TGridManager::WriteTextRowTotals(QStringList& lines, const QString& prefix, bool negateResultRow)
{
    constexpr quint16 kTextRowType = 2;
    if (!m_rowManager)
        return;
    // The value -1 matches no row, so every row then takes the ordinary total from column 1.
    // Otherwise the result row uses the group total with its sign reversed.
    const int resultRow = negateResultRow ? GetResultRowIndex() : -1;
    for (int row = 0; row < m_rowCount; ++row) {
        const TVnRMRow* layoutRow = m_rowManager->TableRowAt(row);
        if (!layoutRow || layoutRow->RowType() != kTextRowType)
            continue;
        const double total = row == resultRow ? -GetGroupTotal(row) : GetValue(kPartTotal, 1, row);
        // Rounds to two decimals before the zero test: 12.346 becomes 1234.6, then 1235, then
        // 12.35, while 0.004 becomes 0 and gives no line.
        const double amount = RoundHalfEven(0, total * 100) * 0.01;
        if (amount != 0)
            lines << prefix + layoutRow->Caption() + u'\t' + FloatToStr(amount);
    }
}
