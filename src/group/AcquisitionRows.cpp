#include "group/AcquisitionModule.h"

#include "System/Base/DecimalRounding.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoMessages.h"
#include "Engines/DuzoCore/DuzoProtocol.h"
#include "group/AccountClass.h"
#include "group/Broadcast.h"
#include "group/CarriedEquityShares.h"
#include "group/ForeignCarry.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <algorithm>

#include <cmath>
#include <optional>

QStringList SplitFormList(const QString& text);

using namespace vn::duzo;

namespace {

// Resets a flag when it goes out of scope, also on failure.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~TFlagGuard() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

TValuePath WithField(const TValuePath& instance, int32_t field)
{
    TValuePath path = instance;
    path.Words[2] = field;
    return path;
}

TVnRowManager* LayoutOf(IGroupRoot* root, TAmLayout layout)
{
    return layout == TAmLayout::Income ? root->IncomeLayout() : root->BalanceLayout();
}

TVnRMRow* ConnectedRow(IGroupRoot* root, const TAmConnection& connection)
{
    TVnRowManager* layout = LayoutOf(root, connection.Layout);
    return layout ? dynamic_cast<TVnRMRow*>(layout->FindRowByGuid(connection.Guid)) : nullptr;
}

// The amounts one connected layout row adds to a company's sums.
void AddRowAmounts(const TVnRowManager& layout, bool income, const TVnRMRow& row, const TJuridicalPerson& company,
                   TAmCompanyAmount& sums)
{
    const TSortedAccountList& accounts = company.Accounts();
    int rowModeIndex = -1;
    const bool rowMode = accounts.RowMode() && accounts.FindById(row.GUID(), rowModeIndex);
    const double incomeSign = income ? -1 : 1;
    for (int i = 0; i < row.ChildCount(); ++i) {
        const auto* accountRow = dynamic_cast<const TVnAccountRow*>(row.GetChild(i));
        if (!accountRow)
            continue;
        // The account amount takes the sign the layout shows the company's amount with, as the
        // layout amount does: reversed only where the layout reverses that account row.
        const bool reversed = layout.CompanyAmountsReversed(*accountRow);
        accountRow->ForEachCompanyUB([&](int, const QString& companyId, double ub) {
            if (companyId != company.CompanyId())
                return;
            sums.LayoutAmount += incomeSign * ub;
            // An account by number beside a row's own entry (one placed from the accounts on no
            // row) has its own balance.
            const bool numbered = IsValidAccountNumber(accountRow->AccountNo());
            double amount = rowMode && !numbered ? accounts.Items(rowModeIndex)->Balance
                                                 : accounts.BalanceOf(accountRow->AccountNo());
            if (reversed)
                amount = -amount;
            sums.AccountAmount += incomeSign * amount;
        });
    }
}

// An account row of the income statement counts in the year's result as the layout sums it:
// not under the year-result row (which holds the balance's result account), a row outside the
// result, or a sum row (which takes its amount from the rows it sums, not from accounts of its
// own). A sum row's type numbers mean other things than a text row's.
bool CountsInYearResult(const TVnAccountRow& account)
{
    for (const TRMRow* row = account.GetParentRow(); row; row = row->GetParentRow()) {
        if (dynamic_cast<const TResultatSummaRad*>(row))
            return false;
        if (dynamic_cast<const TResultatRad*>(row)
            && (row->RowTypeIndex() == kIncomeYearResultRow || row->RowTypeIndex() == kIncomeOutsideRow))
            return false;
    }
    return true;
}

// Each company's amounts on the account rows of a layout that Counts takes, summed in the sign of
// the accounts, by company id.
template <class Counts>
QHash<QString, double> CompanySums(const TVnRowManager& layout, Counts counts)
{
    QHash<QString, double> sums;
    layout.ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* account = dynamic_cast<const TVnAccountRow*>(row);
        if (!account || !counts(*account))
            return;
        const bool reversed = layout.CompanyAmountsReversed(*account);
        account->ForEachCompanyUB([&](int, const QString& companyId, double ub) {
            sums[companyId] += reversed ? -ub : ub;
        });
    });
    return sums;
}

// Each company's result of the year as the income statement sums it, in the sign of the accounts
// (a profit negative), by company id.
QHash<QString, double> IncomeYearResults(const TVnRowManager& income)
{
    return CompanySums(income, CountsInYearResult);
}

// Each company's balance sheet in kroner as the layout carries it, every row summed in the sign of
// the accounts: 0 where it ties. A foreign company's leaves the translation difference not yet
// booked on its "Saldo" page, a year not closed its result.
QHash<QString, double> BalanceSums(const TVnRowManager& balance)
{
    return CompanySums(balance, [](const TVnAccountRow&) { return true; });
}

// Each company's accounts that found no row of a layout, in kroner at the accounts' sign, by
// company id: the layout's sums lack them. An account is counted once, whichever sign found no
// row.
QHash<QString, double> UnplacedSums(TVnRowManager& layout)
{
    QHash<QString, double> sums;
    QSet<QPair<QString, qint32>> counted;
    const TVnRMNotConnectedList& list = layout.NotConnected();
    for (int i = 0; i < list.Count(); ++i) {
        const TVnRMNotConnected& entry = list.Items(i);
        if (!counted.contains({entry.CompanyId, entry.AccountNo})) {
            counted.insert({entry.CompanyId, entry.AccountNo});
            sums[entry.CompanyId] += entry.UB;
        }
    }
    return sums;
}

// The template's sum rows of the group's equity and of its result before the minority's share.
const QString kEquitySumRowGuid = QStringLiteral("{A6FB2B23-9AB7-4E51-88B5-ACD763B161FA}");
const QString kYearResultSumRowGuid = QStringLiteral("{4745167C-B661-417F-A95B-E27F42A113D4}");
// The acquisition rows of the minority interests and of their share of the year's result.
constexpr int32_t kMinorityAmRow = 214;
constexpr int32_t kMinorityResultAmRow = 341;

// A row's total in the worksheet's group column at the accounts' sign (a layout shown with changed
// sign shows every figure the other way).
double WorksheetGroupTotal(const TVnRowManager& layout, const TVnRMRow& row)
{
    const IVnGridManager* grid = layout.GridManager();
    if (!grid || row.TableRowIndex() < 0)
        return 0;
    const double total = grid->GetGroupTotal(row.TableRowIndex());
    return layout.ChangeSign() ? -total : total;
}

// The parent followed by the owned companies, as the analysis counts them.
std::vector<TJuridicalPerson*> GroupCompanies(IGroupRoot& root)
{
    std::vector<TJuridicalPerson*> companies;
    if (TJuridicalPerson* parent = root.ParentCompany())
        companies.push_back(parent);
    if (TCompanyList* list = root.CompanyList())
        for (int i = 0; i < list->GetChildCount(); ++i)
            companies.push_back(list->GetChildCompany(i));
    return companies;
}

} // namespace

// ---- acquisition rows ---------------------------------------------------------------------------

bool TAcquisitionModule::ReadRows(bool clearAttribute)
{
    TValuePath field;
    if (!m_basPath.IsValid() || !DcChildPath(m_basPath, QStringLiteral("FMRows"), field))
        return false;
    if (clearAttribute)
        DcSetAttribute(field, 0);
    const QString text = DcGetName(field);
    if (text.isEmpty())
        return false;
    for (const QString& item : TAmRowListParser::SplitItems(text))
        if (std::unique_ptr<TAmRow> row = TAmRowListParser::ReadItem(item))
            m_rows.Add(std::move(row));
    ReconnectLayouts();
    return true;
}

void TAcquisitionModule::ReconnectLayouts()
{
    m_rows.ClearConnections();
    for (TAmLayout kind : {TAmLayout::Income, TAmLayout::Balance}) {
        TVnRowManager* layout = LayoutOf(m_root, kind);
        if (!layout)
            continue;
        layout->ForEachRowButCompanyRows([&](TRMRow* row) {
            auto* vnRow = dynamic_cast<TVnRMRow*>(row);
            if (!vnRow || vnRow->FmRowId() == -1)
                return;
            if (TAmRow* amRow = m_rows.Find(vnRow->FmRowId()))
                amRow->Connect(kind, vnRow->GUID());
            else
                vnRow->SetFmRowId(-1);
        });
    }
}

std::vector<TAmCompanyAmount> TAcquisitionModule::CompanyAmounts(const TAmRow& row) const
{
    std::vector<TAmCompanyAmount> amounts;
    const std::vector<TJuridicalPerson*> companies = GroupCompanies(*m_root);
    if (!row.IsConnected() || companies.empty())
        return {TAmCompanyAmount()};
    std::vector<std::pair<TAmLayout, const TVnRMRow*>> layoutRows;
    for (const TAmConnection& connection : row.Connections)
        if (const TVnRMRow* layoutRow = ConnectedRow(m_root, connection))
            layoutRows.emplace_back(connection.Layout, layoutRow);
    for (TJuridicalPerson* company : companies) {
        TAmCompanyAmount sums;
        sums.CompanyId = company->CompanyId();
        for (const auto& [kind, layoutRow] : layoutRows)
            AddRowAmounts(*LayoutOf(m_root, kind), kind == TAmLayout::Income, *layoutRow, *company, sums);
        amounts.push_back(sums);
    }
    return amounts;
}

void TAcquisitionModule::RecalculateRows()
{
    TVnRowManager* income = m_root->IncomeLayout();
    // Writing "FMRows" and the tables may send events that ask for this again.
    if (m_recalculating || (income && income->IsUpdateOpen()))
        return;
    std::vector<TJuridicalPerson*> replace;
    {
        TFlagGuard guard(m_recalculating);
        RecalculateRowsOnce();
        replace = ApplyCarriedEquityRates();
    }
    // A company whose equity rates changed is placed again, and the rows follow; its rates then
    // stand, so the second pass changes none.
    for (TJuridicalPerson* company : replace) {
        TbcAccountsChangedRec rec{company->CompanyId()};
        TBroadcast::Send(m_root, kbcAccountsChanged, &rec);
    }
    if (!replace.empty()) {
        TFlagGuard guard(m_recalculating);
        RecalculateRowsOnce();
    }
}

void TAcquisitionModule::RecalculateRowsOnce()
{
    // Every company's figures are written here: the group's sums over their forms are computed
    // once they are all written (or when a value read needs them), not at each write.
    TDcUpdateBracket bracket(m_root->RootId());
    // A group whose parent came before its forms-engine root gets its base form now.
    if (!m_basPath.IsValid() && m_root->ParentCompany())
        WriteGroupFacts();
    ReadRows(true);
    QStringList items;
    for (const TAmRow* row : m_rows.Rows())
        items << TAmRowListParser::ItemText(*row, CompanyAmounts(*row));
    TValuePath field;
    if (m_basPath.IsValid() && DcChildPath(m_basPath, QStringLiteral("FMRows"), field))
        DcSetString(field, TAmRowListParser::ListText(items));
    WriteYearResults();
    WriteSaleTakeOuts();
    ApplyExportFields();
    WriteWorksheetEquity();
}

void TAcquisitionModule::WriteWorksheetEquity()
{
    TValuePath form;
    if (!DcFindFormPath(m_root->RootId(), QStringLiteral("EKKC"), 1, form))
        return;
    TVnRowManager* income = m_root->IncomeLayout();
    TVnRowManager* balance = m_root->BalanceLayout();
    const auto* equityRow = balance ? dynamic_cast<const TVnRMRow*>(balance->FindRowByGuid(kEquitySumRowGuid)) : nullptr;
    const auto* resultRow = income ? dynamic_cast<const TVnRMRow*>(income->FindRowByGuid(kYearResultSumRowGuid)) : nullptr;
    // A layout without the template's sum rows leaves the form to its eliminations.
    const bool known = equityRow && resultRow && balance->GridManager() && income->GridManager();
    const auto connectedTotal = [this](int32_t id, TAmLayout layout) {
        double sum = 0;
        const TAmRow* row = m_rows.Find(id);
        for (const TAmConnection& connection : row ? row->Connections : std::vector<TAmConnection>{}) {
            const TVnRMRow* connected = connection.Layout == layout ? ConnectedRow(m_root, connection) : nullptr;
            if (connected)
                sum += WorksheetGroupTotal(*LayoutOf(m_root, layout), *connected);
        }
        return sum;
    };
    const std::pair<const char*, double> values[] = {
        {"WorksheetEquity", known ? WorksheetGroupTotal(*balance, *equityRow) : 0},
        {"WorksheetMinority", known ? connectedTotal(kMinorityAmRow, TAmLayout::Balance) : 0},
        {"WorksheetResult", known ? WorksheetGroupTotal(*income, *resultRow) : 0},
        {"WorksheetMinorityResult", known ? connectedTotal(kMinorityResultAmRow, TAmLayout::Income) : 0},
    };
    TValuePath field;
    for (const auto& [name, value] : values)
        if (DcChildPath(form, QLatin1String(name), field) && DcGetFloat(field) != value)
            DcSetFloat(field, value);
    if (DcChildPath(form, QStringLiteral("WorksheetKnown"), field) && DcGetBool(field) != known)
        DcSetBoolean(field, known);
}

void TAcquisitionModule::WriteYearResults()
{
    const TVnRowManager* income = m_root->IncomeLayout();
    const QHash<QString, double> results = income ? IncomeYearResults(*income) : QHash<QString, double>();
    TVnRowManager* balance = m_root->BalanceLayout();
    const QHash<QString, double> balanceSums = balance ? BalanceSums(*balance) : QHash<QString, double>();
    const TCurrencyTranslationForm* table = m_root->CurrencyTable();
    const std::vector<TJuridicalPerson*> companies = GroupCompanies(*m_root);
    // Only a foreign company's fault needs the accounts on no row; summing them goes through every
    // company's, so a group of none foreign does not (it made each added company cost as much as
    // the whole group).
    const bool anyForeign =
        std::any_of(companies.begin(), companies.end(), [](const TJuridicalPerson* c) { return c && c->IsForeign(); });
    const QHash<QString, double> unplacedBalance =
        anyForeign && balance ? UnplacedSums(*balance) : QHash<QString, double>();
    const QHash<QString, double> unplacedIncome =
        anyForeign && m_root->IncomeLayout() ? UnplacedSums(*m_root->IncomeLayout()) : QHash<QString, double>();
    for (TJuridicalPerson* company : companies) {
        if (!company)
            continue;
        const QString& id = company->CompanyId();
        const double result = results.value(id);
        // A year not closed: the balance accounts do not hold the year's result (an SIE file
        // whose year-result account keeps last year's), so what they leave is that result rather
        // than nothing. Compared untranslated, in the company's own currency.
        const TSortedAccountList& accounts = company->Accounts();
        const double gap = accounts.BalanceSheetSum();
        const bool open = accounts.YearOpen();
        const double balanceSum = balanceSums.value(id);
        // What of a foreign company's sum in kroner is its own figures' and no rate's: what its
        // file leaves over in its currency (beside the result an open year lacks) at the closing
        // rate, less what its accounts on no row would have added (the income statement's too
        // where the sum takes the result from it).
        double fault = 0;
        if (company->IsForeign()) {
            const double closing = table ? table->GetRatePerUnit(accounts.Currency(), kRateClosing) : -1;
            const double ownGap = open ? gap + accounts.YearResultSum() : gap;
            fault = ownGap * (closing > 0 ? closing : 1) - unplacedBalance.value(id)
                    - (open ? unplacedIncome.value(id) : 0);
        }
        // Copied: a value written may reach the company's forms through the engine.
        std::vector<std::pair<TValuePath, QString>> forms;
        for (int i = 0; i < company->Forms().Count(); ++i)
            forms.emplace_back(company->Forms().Get(i)->Path, company->Forms().Get(i)->FormName);
        for (const auto& [form, formName] : forms) {
            const std::array<TValuePath, 4> fields = YearResultFields(form, formName);
            if (fields[0].IsValid() && DcGetFloat(fields[0]) != result)
                DcSetFloat(fields[0], result);
            if (fields[1].IsValid() && DcGetFloat(fields[1]) != balanceSum)
                DcSetFloat(fields[1], balanceSum);
            if (fields[2].IsValid() && DcGetBool(fields[2]) != open)
                DcSetBoolean(fields[2], open);
            if (fields[3].IsValid() && DcGetFloat(fields[3]) != fault)
                DcSetFloat(fields[3], fault);
        }
    }
}

std::array<TValuePath, 4> TAcquisitionModule::YearResultFields(const TValuePath& form, const QString& formName)
{
    static const QString names[4] = {QStringLiteral("YearResult"), QStringLiteral("BalanceSum"),
                                     QStringLiteral("BalanceOpen"), QStringLiteral("BalanceFault")};
    std::array<TValuePath, 4> fields;
    const auto known = m_yearResultNumbers.constFind(form.Words[1]);
    // Only the path of a whole instance (no field, no row) has its fields numbered as its kind's.
    const bool instance = form.Words[2] == -1 && form.Words[4] == -1;
    const auto lookUpAll = [&] {
        fields = {};
        std::array<int32_t, 4> numbers{-1, -1, -1, -1};
        bool found = false, alike = instance;
        for (int i = 0; i < 4; ++i) {
            ++m_yearResultLookups;
            if (!DcChildPath(form, names[i], fields[size_t(i)]))
                continue;
            const TValuePath& field = fields[size_t(i)];
            found = true;
            numbers[size_t(i)] = field.Words[2];
            alike = alike && field.Words[0] == form.Words[0] && field.Words[1] == form.Words[1]
                    && field.Words[3] == form.Words[3] && field.Words[4] == -1 && field.Words[2] != -1;
        }
        // None found says nothing of the kind when the instance is gone.
        if (alike && (found || DcFormExists(form.Words[0], formName, form.Instance())))
            m_yearResultNumbers.insert(form.Words[1], numbers);
        return fields;
    };
    if (!instance || known == m_yearResultNumbers.cend())
        return lookUpAll();
    const std::array<int32_t, 4> numbers = *known;
    const auto first = std::find_if(numbers.begin(), numbers.end(), [](int32_t n) { return n != -1; });
    if (first == numbers.end())
        return fields;
    // The first field looked up by its text finds the instance still there (or not), as looking
    // them all up did.
    const size_t at = size_t(first - numbers.begin());
    ++m_yearResultLookups;
    if (!DcChildPath(form, names[at], fields[at]))
        return {};
    if (fields[at] != WithField(form, numbers[at]))
        return lookUpAll();
    for (size_t i = at + 1; i < 4; ++i) {
        if (numbers[i] == -1)
            continue;
        fields[i] = WithField(form, numbers[i]);
    }
    return fields;
}

int TAcquisitionModule::FirstTableRow(const TAmRow& row, TAmLayout) const
{
    if (!row.IsConnected())
        return -1;
    const TVnRMRow* layoutRow = ConnectedRow(m_root, *row.MainConnection());
    return layoutRow ? layoutRow->TableRowIndex() : -1;
}

// ---- export fields ------------------------------------------------------------------------------

bool TAcquisitionModule::CollectExportFields(const TValuePath& formPath)
{
    TValuePath idField;
    if (!DcChildPath(formPath, QStringLiteral("CompanyId"), idField))
        return false;
    const QString companyId = DcGetText(idField);
    TBinMsgArgObj children;
    children.SetPath(&DcAddressOf(formPath)->GetBinPath());
    if (!DcSendEngineMessage(children))
        return false;
    bool found = false;
    for (int i = 0; i < children.Params().Count(); ++i) {
        if (children.Params().Item(i).Meta.Kind != akPage)
            continue;
        const TValuePath page = DcPathOf(children.Params().Item(i).Meta.Path());
        TValuePath list;
        if (!DcChildPath(page, QStringLiteral("VnExportFields"), list))
            continue;
        for (const QString& name : SplitFormList(DcGetName(list))) {
            TValuePath node, table, fmRow, column, value;
            if (!DcChildPath(page, name, node) || !DcChildPath(node, QStringLiteral("table"), table)
                || !DcChildPath(node, QStringLiteral("fmRow"), fmRow) || !DcChildPath(node, QStringLiteral("column"), column)
                || !DcChildPath(node, QStringLiteral("value"), value))
                continue;
            TExportField field;
            field.Path = value;
            field.Address.Table = quint8(DcGetInteger(table));
            field.Address.AmRowId = DcGetInteger(fmRow);
            field.Address.Column = DcGetInteger(column);
            field.Address.CompanyId = companyId;
            m_exportFields.Add(field);
            found = true;
        }
    }
    return found;
}

// The column of a company's eliminations of its shares, where the purchases' elimination stands,
// and that of its minority's part.
constexpr int kShareEliminationColumn = 2;
constexpr int kMinorityColumn = 3;

namespace {

// Value shared among parts in proportion to Weights, in øre; what the rounding leaves goes to the
// part that weighs the most, so that the parts add up to the amount. Without weight (or none left
// once they offset each other) the first part takes it all, as any other acquisition row's does.
std::vector<double> ShareInProportion(double value, const std::vector<double>& weights)
{
    std::vector<double> parts(weights.size(), 0.0);
    double total = 0;
    for (double weight : weights)
        total += weight;
    if (parts.empty())
        return parts;
    if (std::fabs(total) < 0.005) {
        parts.front() = value;
        return parts;
    }
    size_t largest = 0;
    double given = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (std::fabs(weights[i]) > std::fabs(weights[largest]))
            largest = i;
        parts[i] = RoundHalfEven(2, value * weights[i] / total);
        given += parts[i];
    }
    parts[largest] += value - given;
    return parts;
}

} // namespace

std::vector<std::pair<int, double>> TAcquisitionModule::PaidInParts(const TAmRow& row, const QString& companyId,
                                                                    double value, int column) const
{
    const TVnRowManager* balance = m_root->BalanceLayout();
    const std::vector<TJuridicalPerson*> companies = GroupCompanies(*m_root);
    const auto company = std::find_if(companies.begin(), companies.end(), [&](const TJuridicalPerson* c) {
        return c && c->CompanyId() == companyId;
    });
    std::vector<const TVnRMRow*> rows;
    std::vector<double> standing;
    for (const TAmConnection& connection : row.Connections) {
        const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance ? ConnectedRow(m_root, connection) : nullptr;
        if (!layoutRow || layoutRow->TableRowIndex() < 0)
            continue;
        TAmCompanyAmount sums;
        if (balance && company != companies.end())
            AddRowAmounts(*balance, false, *layoutRow, **company, sums);
        rows.push_back(layoutRow);
        standing.push_back(sums.LayoutAmount);
    }
    std::vector<double> parts;
    // The purchases' elimination takes from each row what it held at the purchase, as "Nytt år"
    // carried it, whatever came to the rows since (a share issue); a purchase since takes its
    // part as the rows stand. A group closed by an earlier version, or a carry whose rows are not
    // all in the layout now, shares it as the rows stand.
    TForeignCarry* carry = column == kShareEliminationColumn ? m_root->ForeignCarry() : nullptr;
    const QHash<QString, double>* carried = carry ? carry->PaidInEliminated(companyId) : nullptr;
    if (carried) {
        std::vector<double> atPurchase;
        double sum = 0;
        int found = 0;
        for (const TVnRMRow* layoutRow : rows) {
            const auto it = carried->constFind(layoutRow->GUID());
            atPurchase.push_back(it == carried->constEnd() ? 0.0 : it.value());
            sum += atPurchase.back();
            found += it == carried->constEnd() ? 0 : 1;
        }
        // The carry holds the earned equity's rows beside the other equity too (EarnedEliminated).
        const TAmRow* earned = m_rows.Find(kEarnedEquityAmRow);
        qsizetype paidIn = 0;
        for (auto it = carried->constBegin(); it != carried->constEnd(); ++it)
            paidIn += earned && std::any_of(earned->Connections.begin(), earned->Connections.end(),
                                            [&](const TAmConnection& c) { return c.Guid == it.key(); })
                          ? 0
                          : 1;
        if (found == paidIn && std::fabs(sum) >= 0.005) {
            if (value * sum > 0 && std::fabs(value) > std::fabs(sum) + 0.005) {
                parts = ShareInProportion(value - sum, standing);
                for (size_t i = 0; i < parts.size(); ++i)
                    parts[i] += atPurchase[i];
            } else {
                parts = ShareInProportion(value, atPurchase);
            }
        }
    }
    if (parts.empty())
        parts = ShareInProportion(value, standing);
    std::vector<std::pair<int, double>> shared;
    for (size_t i = 0; i < rows.size(); ++i)
        shared.emplace_back(rows[i]->TableRowIndex(), parts[i]);
    return shared;
}

QHash<QString, double> TAcquisitionModule::PaidInEliminated(const QString& companyId) const
{
    QHash<QString, double> eliminated;
    const TAmRow* row = m_rows.Find(kPaidInEquityAmRow);
    if (!m_active || !row || !row->IsConnected() || m_companiesGone.contains(companyId))
        return eliminated;
    for (const TExportField& field : m_exportFields.Fields()) {
        if (field.Address.Table != 1 || field.Address.AmRowId != kPaidInEquityAmRow
            || field.Address.Column != kShareEliminationColumn || field.Address.CompanyId != companyId)
            continue;
        const std::vector<std::pair<int, double>> parts =
            PaidInParts(*row, companyId, DcGetFloat(field.Path), kShareEliminationColumn);
        for (const TAmConnection& connection : row->Connections) {
            const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance ? ConnectedRow(m_root, connection) : nullptr;
            if (!layoutRow || layoutRow->GUID().isEmpty())
                continue;
            for (const auto& [tableRow, part] : parts)
                if (tableRow == layoutRow->TableRowIndex() && part != 0)
                    eliminated.insert(layoutRow->GUID(), part);
        }
    }
    return eliminated;
}

namespace {

// A field of the company's consolidation form KOPPLING ("sid1 F1"); nothing when it has none.
TValuePath ConsolidationField(const TJuridicalPerson& company, const QString& name)
{
    const TValuePath form = company.Forms().PathOfName(QStringLiteral("KOPPLING"));
    TValuePath field, value;
    if (!form.IsValid() || !DcChildPath(form, name, field))
        return {};
    return DcChildPath(field, QStringLiteral("value"), value) ? value : field;
}

} // namespace

std::vector<std::pair<int, double>> TAcquisitionModule::EarnedParts(const TAmRow& row, const QString& companyId,
                                                                    double value, int column) const
{
    const TVnRowManager* balance = m_root->BalanceLayout();
    const TJuridicalPerson* company = m_root->FindCompany(companyId);
    const TAmConnection* main = row.MainConnection();
    std::vector<const TVnRMRow*> rows;
    size_t mainIndex = 0;
    std::vector<double> standing;
    for (const TAmConnection& connection : row.Connections) {
        const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance ? ConnectedRow(m_root, connection) : nullptr;
        if (!layoutRow || layoutRow->TableRowIndex() < 0)
            continue;
        if (&connection == main)
            mainIndex = rows.size();
        TAmCompanyAmount sums;
        if (balance && company)
            AddRowAmounts(*balance, false, *layoutRow, *company, sums);
        rows.push_back(layoutRow);
        standing.push_back(sums.LayoutAmount);
    }
    std::vector<std::pair<int, double>> shared;
    if (rows.empty())
        return shared;
    // The share of each row the column moves: the group's of what it bought, the minority's of
    // what stands there. A company sold whole keeps neither: its column is taken out whole.
    double share = 0;
    const bool gone = !company || m_companiesGone.contains(companyId) || SoldWholeThisYear(*company);
    if (!gone && (column == kShareEliminationColumn || column == kMinorityColumn)) {
        const TValuePath field = ConsolidationField(*company, column == kShareEliminationColumn ? QStringLiteral("sid1 F1")
                                                                                                : QStringLiteral("sid1 F3"));
        share = field.IsValid() ? DcGetFloat(field) : 0;
    }
    const TForeignCarry* carry = column == kShareEliminationColumn ? m_root->ForeignCarry() : nullptr;
    const QHash<QString, double>* carried = carry ? carry->PaidInEliminated(companyId) : nullptr;
    double rest = value;
    std::vector<double> parts(rows.size(), 0.0);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == mainIndex || share == 0)
            continue;
        const auto it = carried ? carried->constFind(rows[i]->GUID()) : QHash<QString, double>::const_iterator();
        parts[i] = carried && it != carried->constEnd() ? it.value() : -RoundHalfEven(0, share * standing[i]);
        rest -= parts[i];
    }
    // The purchases' elimination is the analysis's figure: rows beside the other equity that hold
    // more than it (or the other way) do not match what was typed there, which then stands whole
    // on the other equity, as for a row connected alone. The minority's part is worked from the
    // rows themselves and always fits.
    const double beside = value - rest;
    if (column == kShareEliminationColumn && (value * beside < 0 || std::fabs(beside) > std::fabs(value) + 0.005)) {
        std::fill(parts.begin(), parts.end(), 0.0);
        rest = value;
    }
    parts[mainIndex] = rest;
    for (size_t i = 0; i < rows.size(); ++i)
        shared.emplace_back(rows[i]->TableRowIndex(), parts[i]);
    return shared;
}

QHash<QString, double> TAcquisitionModule::EarnedEliminated(const QString& companyId) const
{
    QHash<QString, double> eliminated;
    const TAmRow* row = m_rows.Find(kEarnedEquityAmRow);
    if (!m_active || !row || row->Connections.size() < 2 || m_companiesGone.contains(companyId))
        return eliminated;
    const TAmConnection* main = row->MainConnection();
    for (const TExportField& field : m_exportFields.Fields()) {
        if (field.Address.Table != 1 || field.Address.AmRowId != kEarnedEquityAmRow
            || field.Address.Column != kShareEliminationColumn || field.Address.CompanyId != companyId)
            continue;
        const std::vector<std::pair<int, double>> parts =
            EarnedParts(*row, companyId, DcGetFloat(field.Path), kShareEliminationColumn);
        for (const TAmConnection& connection : row->Connections) {
            const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance && &connection != main
                                            ? ConnectedRow(m_root, connection)
                                            : nullptr;
            if (!layoutRow || layoutRow->GUID().isEmpty())
                continue;
            for (const auto& [tableRow, part] : parts)
                if (tableRow == layoutRow->TableRowIndex())
                    eliminated.insert(layoutRow->GUID(), part);
        }
    }
    return eliminated;
}

bool TAcquisitionModule::ApplyExportField(const TValuePath& path, double value)
{
    const TExportField* field = m_exportFields.Find(path);
    if (!field || !m_active)
        return false;
    // A company sold whole in an earlier year is consolidated with nothing.
    if (m_companiesGone.contains(field->Address.CompanyId))
        value = 0;
    const TAmRow* row = m_rows.Find(field->Address.AmRowId);
    if (!row || !row->IsConnected())
        return false;
    // The paid-in equity stands on several rows (share capital, own shares, share premium, other
    // paid-in capital): what the purchases eliminate of it takes from each row what the row held
    // at the purchase, and the minority's part leaves each row in proportion to what the company
    // has there now, so that every row of the group keeps its own.
    if (field->Address.Table == 1 && field->Address.AmRowId == kPaidInEquityAmRow && row->Connections.size() > 1) {
        IVnGridManager* grid = m_root->BalanceLayout() ? m_root->BalanceLayout()->GridManager() : nullptr;
        if (!grid)
            return false;
        bool written = true;
        for (const auto& [tableRow, part] : PaidInParts(*row, field->Address.CompanyId, value, field->Address.Column)) {
            const double out = field->Address.Column == 2 ? SaleTakeOut(TAmLayout::Balance, field->Address.CompanyId, tableRow) : 0;
            written = grid->SetGroupCellValue(tableRow, field->Address.CompanyId, part + out, field->Address.Column) && written;
        }
        return written;
    }
    // The earned equity stands on the other equity and beside it on the funds (and an uncovered
    // loss): each of those rows gives up what was bought of it and the minority's share of it, and
    // keeps in the group's share what the company earned there since; the other equity takes the
    // rest.
    if (field->Address.Table == 1 && field->Address.AmRowId == kEarnedEquityAmRow && row->Connections.size() > 1) {
        IVnGridManager* grid = m_root->BalanceLayout() ? m_root->BalanceLayout()->GridManager() : nullptr;
        if (!grid)
            return false;
        bool written = true;
        for (const auto& [tableRow, part] : EarnedParts(*row, field->Address.CompanyId, value, field->Address.Column)) {
            const double out = field->Address.Column == 2 ? SaleTakeOut(TAmLayout::Balance, field->Address.CompanyId, tableRow) : 0;
            written = grid->SetGroupCellValue(tableRow, field->Address.CompanyId, part + out, field->Address.Column) && written;
        }
        return written;
    }
    const int tableRow = FirstTableRow(*row, TAmLayout::Balance);
    TVnRowManager* layout = nullptr;
    switch (field->Address.Table) {
    case 0:
    case 2:
    case 3:
        layout = m_root->IncomeLayout();
        value = -value;
        break;
    case 1: layout = m_root->BalanceLayout(); break;
    default: return false;
    }
    IVnGridManager* grid = layout ? layout->GridManager() : nullptr;
    // A sold company's cell of this column also takes its own amount out (WriteSaleTakeOuts).
    if (field->Address.Column == 2)
        value += SaleTakeOut(field->Address.Table == 1 ? TAmLayout::Balance : TAmLayout::Income, field->Address.CompanyId,
                             tableRow);
    return grid && grid->SetGroupCellValue(tableRow, field->Address.CompanyId, value, field->Address.Column);
}

void TAcquisitionModule::ApplyExportFields()
{
    if (!m_active || m_exportFields.Count() == 0)
        return;
    WithLayoutsUpdating([this] {
        // Copied: a value read may reach the module again through the engine.
        const std::vector<TExportField> fields = m_exportFields.Fields();
        for (const TExportField& field : fields)
            ApplyExportField(field.Path, DcGetFloat(field.Path));
    });
}

bool TAcquisitionModule::ApplyChangedValue(const TDcFieldChange& change)
{
    RateFieldChanged(change.Path);
    if (OverviewFieldChanged(change.Path))
        return true;
    if (std::find(m_soldOutFields.begin(), m_soldOutFields.end(), change.Path) != m_soldOutFields.end()) {
        WriteSaleTakeOuts();
        ApplyExportFields();
        return true;
    }
    switch (change.ValueType) {
    case vtDouble: return ApplyExportField(change.Path, change.Float);
    case vtInteger: return ApplyExportField(change.Path, change.Integer);
    case vtNothing: return ApplyExportField(change.Path, 0);
    default: return false;
    }
}

void TAcquisitionModule::RetargetExportField(const TValuePath&, int32_t newAmRowId, const QString& pathText)
{
    QString text = pathText;
    while (!text.isEmpty() && text.back().unicode() < 33)
        text.chop(1);
    text = text.left(text.lastIndexOf(u' ') + 1) + QStringLiteral("value");
    TValuePath valuePath;
    if (!DcParsePath(text, valuePath))
        return;
    TExportField* field = m_exportFields.Find(valuePath);
    if (!field)
        return;
    ApplyExportField(valuePath, 0);
    // Of the earned equity nothing leaves each row its own part: its cells are emptied.
    const TAmRow* old = m_rows.Find(field->Address.AmRowId);
    IVnGridManager* grid = m_root->BalanceLayout() ? m_root->BalanceLayout()->GridManager() : nullptr;
    if (old && grid && field->Address.Table == 1 && field->Address.AmRowId == kEarnedEquityAmRow)
        for (const TAmConnection& connection : old->Connections)
            if (const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance ? ConnectedRow(m_root, connection) : nullptr;
                layoutRow && layoutRow->TableRowIndex() >= 0) {
                const double out = field->Address.Column == 2
                                       ? SaleTakeOut(TAmLayout::Balance, field->Address.CompanyId, layoutRow->TableRowIndex())
                                       : 0;
                grid->SetGroupCellValue(layoutRow->TableRowIndex(), field->Address.CompanyId, out, field->Address.Column);
            }
    field->Address.AmRowId = newAmRowId;
    ApplyExportField(valuePath, DcGetFloat(valuePath));
}

void TAcquisitionModule::UpdateIntraGroupDifferences()
{
    TVnRowManager* balance = m_root->BalanceLayout();
    IVnGridManager* grid = balance ? balance->GridManager() : nullptr;
    if (!grid)
        return;
    TValuePath form;
    if (!DcFindFormPath(m_root->RootId(), QStringLiteral("SUMMAMELLANHAV"), 1, form))
        return;
    for (const char* name : {"F10", "F17", "F18", "F19", "F43", "F44", "F53"}) {
        TValuePath field, value, fmRow;
        if (!DcChildPath(form, QStringLiteral("sid1 ") + QLatin1String(name), field)
            || !DcChildPath(field, QStringLiteral("value"), value) || !DcChildPath(field, QStringLiteral("fmRow"), fmRow))
            continue;
        const TAmRow* row = m_rows.Find(DcGetInteger(fmRow));
        if (row && row->IsConnected())
            grid->SetBalanceDifference(FirstTableRow(*row, TAmLayout::Balance), DcGetFloat(value));
    }
}

// ---- a foreign company's equity at the rates it was bought and earned at ------------------------

namespace {

// The acquisition rows of the company's own equity: paid-in, and earned with the year's result.
constexpr int32_t kEarnedEquityAmRows[] = {kEarnedEquityAmRow, kYearResultAmRow};

// The indexes of the company's accounts that the balance sheet places on the acquisition row,
// each with the key of the balance sheet's row that holds it (CarriedRowKey).
void CollectRowAccounts(IGroupRoot* root, const TAmRow* row, const TJuridicalPerson& company,
                        std::vector<std::pair<int, QString>>& found)
{
    if (!row)
        return;
    const TSortedAccountList& accounts = company.Accounts();
    for (const TAmConnection& connection : row->Connections) {
        const TVnRMRow* layoutRow = connection.Layout == TAmLayout::Balance ? ConnectedRow(root, connection) : nullptr;
        if (!layoutRow)
            continue;
        int rowModeIndex = -1;
        const bool rowMode = accounts.RowMode() && accounts.FindById(layoutRow->GUID(), rowModeIndex);
        for (int i = 0; i < layoutRow->ChildCount(); ++i) {
            const auto* accountRow = dynamic_cast<const TVnAccountRow*>(layoutRow->GetChild(i));
            if (!accountRow)
                continue;
            bool placed = false;
            accountRow->ForEachCompanyUB([&](int, const QString& companyId, double) {
                placed = placed || companyId == company.CompanyId();
            });
            const int index = !placed ? -1
                              : rowMode && !IsValidAccountNumber(accountRow->AccountNo())
                                  ? rowModeIndex
                                  : accounts.IndexOfNumber(accountRow->AccountNo());
            if (index >= 0 && std::none_of(found.begin(), found.end(), [index](const auto& f) { return f.first == index; }))
                found.emplace_back(index, CarriedRowKey(layoutRow->GUID()));
        }
    }
}

// The key of the balance sheet's row where the eliminations take the company's other equity (the
// main row its acquisition row is connected to): the row the year's result comes to and the
// dividends go from. Empty when there is none.
QString OtherEquityRowKey(IGroupRoot* root, const TAmRow* row)
{
    if (!row || !row->IsConnected() || row->MainConnection()->Layout != TAmLayout::Balance)
        return {};
    const TVnRMRow* layoutRow = ConnectedRow(root, *row->MainConnection());
    return layoutRow ? CarriedRowKey(layoutRow->GUID()) : QString();
}

} // namespace

std::vector<int> TAcquisitionModule::RowAccountIndexes(int32_t amRowId, const TJuridicalPerson& company) const
{
    std::vector<int> indexes;
    for (const auto& [index, row] : RowAccountsWithRows(amRowId, company))
        indexes.push_back(index);
    return indexes;
}

std::vector<std::pair<int, QString>> TAcquisitionModule::RowAccountsWithRows(int32_t amRowId,
                                                                             const TJuridicalPerson& company) const
{
    std::vector<std::pair<int, QString>> found;
    CollectRowAccounts(m_root, m_rows.Find(amRowId), company, found);
    return found;
}

double TAcquisitionModule::FirstPurchaseRate(const QString& companyId, bool* boughtLastYear)
{
    double purchaseRate = 0;
    bool lastYear = false;
    const TJuridicalPerson* company = m_root->FindCompany(companyId);
    // Its analyses only: a K3 subsidiary's FORVARV that leaves them to its ACQ holds no purchase.
    for (const TFormPages& analysis : company ? AcquisitionAnalysesOf(*company) : std::vector<TFormPages>()) {
        const TValuePath& form = analysis.Form;
        TValuePath purchase, followUp, rate;
        if (!DcChildPath(form, QStringLiteral("Purchase"), purchase) || !DcGetBool(purchase)
            || !DcChildPath(form, QStringLiteral("AcqRate"), rate))
            continue;
        if (DcChildPath(form, QStringLiteral("FollowUp"), followUp) && DcGetBool(followUp))
            continue;
        purchaseRate = DcGetFloat(rate);
        // Whole months from the purchase to this year's start: twelve at most for a purchase of
        // last year (of its first day twelve, of its last none).
        TValuePath date, thisYear, months;
        lastYear = DcChildPath(form, QStringLiteral("AcqDate"), date) && !DcIsNothing(date)
                   && DcChildPath(form, QStringLiteral("AcqYear"), thisYear) && !DcGetBool(thisYear)
                   && DcChildPath(form, QStringLiteral("MonthsBefore"), months) && DcGetInteger(months) <= 12;
        if (purchaseRate > 0)
            break;
    }
    if (boughtLastYear)
        *boughtLastYear = purchaseRate > 0 && lastYear;
    return purchaseRate > 0 ? purchaseRate : 0;
}

double TAcquisitionModule::PreAcquisitionTranslation(const TJuridicalPerson& company) const
{
    if (!company.IsForeign())
        return 0;
    double moved = 0;
    for (const TFormPages& analysis : AcquisitionAnalysesOf(company)) {
        const TValuePath& form = analysis.Form;
        const auto flag = [&form](const char* name) {
            TValuePath field;
            return DcChildPath(form, QLatin1String(name), field) && DcGetBool(field);
        };
        const auto number = [&form](const char* name) {
            TValuePath field;
            return DcChildPath(form, QLatin1String(name), field) ? DcGetFloat(field) : 0.0;
        };
        // A first purchase of this year: a follow-up buys no result before control, the group
        // held the company then.
        if (!flag("Purchase") || flag("FollowUp") || !flag("AcqYear") || !flag("CountsThisYear"))
            continue;
        TValuePath result;
        if (!analysis.Field(1, 13, result))
            continue;
        // A profit (a positive result before the purchase) at an average above the purchase's
        // rate is more kroner in the company's equity than the purchase eliminated: the
        // elimination's translation takes them as credit.
        moved -= number("CountedShare") * DcGetFloat(result) * (number("YearRate") - number("AcqRate"));
    }
    return RoundHalfEven(0, moved);
}

std::vector<TJuridicalPerson*> TAcquisitionModule::ApplyCarriedEquityRates()
{
    std::vector<TJuridicalPerson*> changed;
    const TCurrencyTranslationForm* table = m_root->CurrencyTable();
    const TForeignCarry* carry = m_root->ForeignCarry();
    const QString otherEquityRow = OtherEquityRowKey(m_root, m_rows.Find(kEarnedEquityAmRows[0]));
    for (TJuridicalPerson* company : m_root->OwnedCompanies()) {
        if (!company)
            continue;
        TSortedAccountList& accounts = company->Accounts();
        std::vector<double> rates(size_t(accounts.Count()), 0.0);
        const double average = table ? table->GetRatePerUnit(accounts.Currency(), kRateAverage) : -1;
        const TForeignCarryRecord* found = carry ? carry->Find(company->CompanyId()) : nullptr;
        if (found && (!found->EquityKnown || found->Currency != accounts.Currency()))
            found = nullptr;
        // The rate of the company's first purchase: without a carry (the year it was bought) its
        // equity's rate, with one what the carry holds of the equity it bought.
        const double purchaseRate = company->IsForeign() ? FirstPurchaseRate(company->CompanyId()) : 0;
        const std::optional<TForeignCarryRecord> atThePurchase =
            found ? std::optional(CarriedAtThePurchase(*found, purchaseRate)) : std::nullopt;
        const TForeignCarryRecord* carried = atThePurchase ? &*atThePurchase : nullptr;
        if (company->IsForeign() && average > 0 && (carried || purchaseRate > 0)) {
            // The year's result in the balance keeps the average rate, unless the balance does
            // not hold it (its year-result accounts keep last year's: earned equity).
            const bool open = accounts.YearOpen();
            bool typed = false;
            const auto group = [&](std::initializer_list<int32_t> ids, double carriedKr, double carriedOwn,
                                   const QString& mainRow) {
                std::vector<std::pair<int, QString>> taking;
                for (int32_t id : ids)
                    for (const auto& [index, row] : RowAccountsWithRows(id, *company)) {
                        const TAccountClass* account = accounts.Items(index);
                        if (account->ExplicitRate != 0 || account->RateKind == kRateOwn)
                            typed = true;
                        else if (open || account->RateKind != kRateAverage)
                            taking.emplace_back(index, row);
                    }
                if (!carried) {
                    double own = 0;
                    for (const auto& [index, row] : taking)
                        own += accounts.Items(index)->Balance;
                    if (std::fabs(own) >= 0.005)
                        for (const auto& [index, row] : taking)
                            rates[size_t(index)] = purchaseRate;
                    return;
                }
                std::vector<TCarriedUnit> moved;
                KeepUnmovedKroner(accounts, *carried, average, taking, moved, rates, carriedKr, carriedOwn);
                double own = 0;
                for (const auto& [index, row] : taking)
                    own += accounts.Items(index)->Balance;
                for (const TCarriedUnit& unit : moved)
                    own += unit.Own;
                // What moved holds the rest of what was carried and its movement since at the
                // average rate.
                ShareMovedKroner(accounts, *carried, moved, taking, carriedKr + (own - carriedOwn) * average, mainRow,
                                 rates);
            };
            group({kPaidInEquityAmRow}, carried ? carried->PaidInKr : 0, carried ? carried->PaidInOwn : 0, QString());
            group({kEarnedEquityAmRows[0], kEarnedEquityAmRows[1]}, carried ? carried->EarnedKr : 0,
                  carried ? carried->EarnedOwn : 0, otherEquityRow);
            if (typed)
                std::fill(rates.begin(), rates.end(), 0.0);
        }
        bool differs = false;
        for (int i = 0; i < accounts.Count(); ++i)
            if (std::fabs(accounts.Items(i)->CarriedRate - rates[size_t(i)]) > 1e-12) {
                accounts.Edit(i)->CarriedRate = rates[size_t(i)];
                differs = true;
            }
        if (differs)
            changed.push_back(company);
    }
    return changed;
}
