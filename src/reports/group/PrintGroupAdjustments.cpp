/*
 * Prints the group adjustments of a worksheet as a debit and credit list. PrintBody goes through
 * the chosen kinds, and PrintGroupColumn takes the income statement's group column of a kind
 * together with the balance sheet's, then prints a heading for each chosen company followed by one
 * PrintPart per statement. PrintPart gathers its rows before it prints, so a statement with
 * nothing to list leaves no heading behind. The constructor works out once which grid manager is
 * which, and the other methods allow for one of them being null.
 */
#include "reports/group/PrintGroupAdjustments.h"
#include "reports/group/GroupPageTexts.h"

#include "System/Base/FileUtils.h"
#include "group/BalansAvsInd.h"
#include "group/GroupMessages.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "reports/FormatFieldData.h"
#include "tables/BalanceGM.h"
#include "tables/GridManager.h"
#include "tables/TablePrintOptions.h"

#include <cmath>
#include <vector>

using namespace grouppage;

namespace {
constexpr int kMsgIncome = 275;
constexpr int kMsgDebit = 276;
constexpr int kMsgCredit = 277;
constexpr int kMsgBalance = 278;
constexpr int kMsgComments = 279;
constexpr double kIndent = 5;
constexpr double kCaptionWidth = 60;
constexpr double kAmountWidth = 25;
constexpr double kGroupWidth = 200;

// The text when it holds more than blanks and control characters, else the caption, else the
// text of an unnamed column.
QString ColumnHeading(const TVnColumn& column)
{
    // The trimmed form only decides whether there is anything to read; the heading itself prints
    // the untrimmed text.
    if (!TrimControls(column.Text()).isEmpty())
        return column.Text();
    if (!TrimControls(column.Caption()).isEmpty())
        return column.Caption();
    return GroupMessageText(kMsgUnnamedColumn);
}

bool IsListedIncomeRow(const TVnRMRow* row)
{
    // Rows of other classes are left out even when their cell holds an amount. A null row counts
    // as not listed, since dynamic_cast of a null pointer gives null.
    return dynamic_cast<const TResultatRubrikRad*>(row) || dynamic_cast<const TResultatSaldoRad*>(row);
}

bool IsListedBalanceRow(const TVnRMRow* row)
{
    return dynamic_cast<const TBalansRubrikRad*>(row) || dynamic_cast<const TBalansSaldoRad*>(row);
}
} // namespace

TPrintGroupAdjustments::TPrintGroupAdjustments(TDataProviderRef dataProvider, const TTablePrintOptions& options,
                                               TGridManager& gridManager, const QString& reportName)
    : TVnPrnPageBase(std::move(dataProvider), reportName), m_gridManager(gridManager), m_options(options)
{
    // The caller may hand in either statement's manager. Its type tells which one it is, and its
    // peer fills the other place.
    if (dynamic_cast<TBalanceGM*>(&gridManager)) {
        m_balance = &gridManager;
        m_income = gridManager.GetPeerManager();
    } else {
        m_income = &gridManager;
        m_balance = gridManager.GetPeerManager();
    }
    // PrintPageHeader reads this back through GroupRoot(), so it has to be set before printing
    // begins.
    SetGroupRoot(gridManager.GetRoot());
}

void TPrintGroupAdjustments::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, QString(), GroupRoot());
    NewRow(rs1, 0);
}

void TPrintGroupAdjustments::PrintBody()
{
    for (int kind : m_options.Kinds)
        PrintGroupColumn(kind);
}

void TPrintGroupAdjustments::PrintGroupColumn(int kind)
{
    // The income side leads: its group column gives the heading and the columns to go through. A
    // missing balance side only leaves out the balance part.
    TVnGroupColumn* income = m_income ? m_income->GetGroupColumn(kind) : nullptr;
    TVnGroupColumn* balance = m_balance ? m_balance->GetGroupColumn(kind) : nullptr;
    if (!income)
        return;
    PrintText(income->Text(), QStringLiteral("BL"), false, nullptr, kGroupWidth, tabLeft, 0);
    NewRow(rs1, 0);
    // The text for all companies doubles as the id that switches the filter off. The print dialog
    // stores the same message text in CompanyId, so the two must stay in step.
    const QString allCompanies = GroupMessageText(kMsgAllCompanies);
    for (int i = 0; i < income->ColumnCount(); ++i) {
        const TVnColumn& column = *income->GetColumn(i);
        if (m_options.CompanyId != allCompanies && m_options.CompanyId != column.Id())
            continue;
        PrintColumnHeading(column);
        PrintPart(*m_income, column, true);
        // The two statements are matched by position and not by id, so column i has to mean the
        // same company in both group columns.
        if (const TVnColumn* peer = balance && m_balance ? balance->GetColumn(i) : nullptr)
            PrintPart(*m_balance, *peer, false);
    }
    if (m_options.Comments && (income->HasComments() || (balance && balance->HasComments())))
        PrintComments(income, balance);
}

void TPrintGroupAdjustments::PrintColumnHeading(const TVnColumn& column)
{
    PrintText(ColumnHeading(column), QStringLiteral("BM"), false, nullptr, kCaptionWidth, tabLeft, 0);
    NewRow(rs1, 0);
}

void TPrintGroupAdjustments::PrintPart(TGridManager& manager, const TVnColumn& column, bool income)
{
    TVnRowManager* layout = manager.RowManager();
    // -1 matches no row, so the balance sheet gets no result row.
    const int resultRow = income ? manager.GetResultRowIndex() : -1;
    std::vector<std::pair<int, double>> rows;
    for (int row = 0; layout && row < manager.RowCount(); ++row) {
        const TVnRMRow* layoutRow = layout->TableRowAt(row);
        if (row == resultRow) {
            // The total enters with its sign turned, and is listed even at zero. With rows of 150
            // and -50 and a total of 100, it enters as -100: debit becomes 50 + 100, credit is
            // 150, and the two sides agree.
            rows.emplace_back(row, -column.Total());
            continue;
        }
        const TVnCell* cell = column.GetCell(row);
        const double value = cell ? cell->GetValue() : 0;
        if (value != 0 && (income ? IsListedIncomeRow(layoutRow) : IsListedBalanceRow(layoutRow)))
            rows.emplace_back(row, value);
    }
    // A manager without a layout also ends here, which is why layout is used below without a test.
    if (rows.empty())
        return;
    PrintText(GroupMessageText(income ? kMsgIncome : kMsgBalance), kBoldFont, false, nullptr, kCaptionWidth, tabLeft,
              kIndent);
    PrintText(GroupMessageText(kMsgDebit), kBoldFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, kDebitX);
    PrintText(GroupMessageText(kMsgCredit), kBoldFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, kCreditX);
    NewRow(rs1, 0);
    double debit = 0;
    double credit = 0;
    for (const auto& [row, amount] : rows) {
        PrintText(layout->TableRowAt(row)->Caption(), kPlainFont, false, nullptr, kCaptionWidth, tabLeft, kIndent);
        // Scaling only affects the figure; the side is chosen from the unscaled amount, and a zero
        // goes to debit in both statements.
        const double value = manager.ScaleForDisplay(amount);
        // The income statement credits what is positive, the balance sheet what is negative.
        const bool toCredit = income ? amount > 0 : amount < 0;
        (toCredit ? credit : debit) += value;
        PrintAmount(value, kPlainFont, toCredit ? kCreditX : kDebitX);
        NewRow(rs1, 0);
    }
    PrintText(GroupMessageText(kMsgSum), kBoldFont, false, nullptr, kAmountWidth, tabLeft, kIndent);
    // The sums still carry the sign of their amounts: unscaled, -50 and -100 gather as -150 and
    // print as 150.
    PrintAmount(debit, kBoldFont, kDebitX);
    PrintAmount(credit, kBoldFont, kCreditX);
    NewRow(rs2, 0);
}

void TPrintGroupAdjustments::PrintAmount(double value, const QString& font, int x)
{
    // Built once and shared by the amounts. The sign is dropped below because the column already
    // tells debit from credit.
    static const TFormatFloat format(szAlways, 1, 1, dsDefault, false, QString(), stoDefault);
    PrintText(format.Format(true, std::fabs(value)), font, true, nullptr, kAmountWidth, tabRight, x);
}

void TPrintGroupAdjustments::PrintComments(const TVnGroupColumn* income, const TVnGroupColumn* balance)
{
    PrintText(GroupMessageText(kMsgComments), QStringLiteral("BM"), false, nullptr, kAmountWidth, tabLeft, 0);
    NewRow(rs1, 0);
    for (const TVnGroupColumn* group : {income, balance}) {
        if (!group || !group->HasComments())
            continue;
        PrintLongText(group->Comments().join(u'\n'), kPlainFont, kIndent, kGroupWidth, rs1, 0, false);
        NewRow(rs1, 0);
    }
}
