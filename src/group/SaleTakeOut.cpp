#include "group/AcquisitionModule.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "System/Base/DecimalRounding.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/DcForms.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"

// A subsidiary the group sold every share of leaves the group with the sale. Its own column keeps
// what its file holds (its year up to the sale), and the column "Eliminering av aksjer" takes every
// balance row of it out again, so that the group column shows none of its balances. Its result up
// to the sale stays in the group's result: the year-result row keeps it, and the other equity
// gives it up instead. In a year after the sale the company is consolidated with nothing: its
// income rows leave too, and none of its eliminations is written.

namespace {

// The acquisition rows the surplus values are eliminated on, and that of their deferred tax.
constexpr int32_t kSurplusAmRows[] = {221, 222, 223, 224};
constexpr int32_t kDeferredTaxAmRow = 231;
// The group column the take-out stands in.
constexpr int kSharesKind = 2;

bool FormFlag(const TValuePath& form, const QString& name)
{
    TValuePath field;
    return DcChildPath(form, name, field) && DcGetBool(field);
}

double FormFloat(const TValuePath& form, const QString& name)
{
    TValuePath field;
    return DcChildPath(form, name, field) ? DcGetFloat(field) : 0;
}

// The company's amount on a table row as its own column shows it: its account rows' amounts.
double CompanyRowAmount(const TVnRMRow& row, const QString& companyId)
{
    double sum = 0;
    for (int i = 0; i < row.ChildCount(); ++i)
        if (const auto* account = dynamic_cast<const TVnAccountRow*>(row.GetChild(i)))
            account->ForEachCompanyUB([&](int, const QString& id, double ub) {
                if (id == companyId)
                    sum += ub;
            });
    return sum;
}

template <class RowKind>
void AddTakeOuts(TVnRowManager* layout, TAmLayout kind, const QString& companyId,
                 std::map<TSaleTakeOutKey, double>& takeOut)
{
    if (!layout)
        return;
    layout->ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* tableRow = dynamic_cast<const RowKind*>(row);
        if (!tableRow || tableRow->TableRowIndex() < 0)
            return;
        const double amount = CompanyRowAmount(*tableRow, companyId);
        if (amount != 0)
            takeOut[{kind, companyId, tableRow->TableRowIndex()}] -= amount;
    });
}

// A company's surplus values (forms VARDE) by the acquisition row they are eliminated on, in its
// currency: what remained at the sale and what was amortised this year up to it; and their
// deferred tax (on its own row) at the sale and released this year, as liabilities are signed.
struct TSurplusInCurrency
{
    std::map<int32_t, double> AtSale, Year;
};

TSurplusInCurrency SurplusValuesOf(int rootId, const QString& companyId)
{
    TSurplusInCurrency surplus;
    TDuzoInstanceList instances;
    DcListInstances(rootId, QStringLiteral("VARDE"), instances);
    for (int i = 0; i < instances.Count(); ++i) {
        TValuePath form, id, row;
        if (!DcFindFormPath(rootId, QStringLiteral("VARDE"), instances.Item(i), form)
            || !DcChildPath(form, QStringLiteral("CompanyId"), id) || DcGetText(id) != companyId
            || !DcChildPath(form, QStringLiteral("sid1 F2 value"), row))
            continue;
        const int32_t amRow = DcGetInteger(row);
        surplus.AtSale[amRow] += FormFloat(form, QStringLiteral("sid1 F14 value"));
        surplus.Year[amRow] -= FormFloat(form, QStringLiteral("sid1 F13 value"));
        surplus.AtSale[kDeferredTaxAmRow] -= FormFloat(form, QStringLiteral("sid1 F17 value"));
        surplus.Year[kDeferredTaxAmRow] += FormFloat(form, QStringLiteral("sid1 F18 value"));
    }
    return surplus;
}

} // namespace

TChangeYear TAcquisitionModule::YearOfChange(const TValuePath& analysis)
{
    // The analysis answers whether it counts this year, for the forms' figures as for these.
    if (FormFlag(analysis, QStringLiteral("CountsThisYear")))
        return TChangeYear::ThisYear;
    return FormFlag(analysis, QStringLiteral("AfterTheYear")) ? TChangeYear::Later : TChangeYear::Earlier;
}

TValuePath TAcquisitionModule::WholeSaleAnalysis(const QString& companyId) const
{
    // The company's analyses, on ACQ or on a K3 subsidiary's FORVARV.
    for (const TFormPages& analysis : AcquisitionAnalyses(m_root->RootId())) {
        TValuePath id;
        const TValuePath& form = analysis.Form;
        if (DcChildPath(form, QStringLiteral("CompanyId"), id) && DcGetText(id) == companyId
            && FormFlag(form, QStringLiteral("SellsAll")) && CountsThisYear(form))
            return form;
    }
    return {};
}

double TAcquisitionModule::WholeSaleRate(const QString& companyId) const
{
    const TValuePath sale = WholeSaleAnalysis(companyId);
    return sale.IsValid() ? FormFloat(sale, QStringLiteral("AcqRate")) : 0;
}

bool TAcquisitionModule::SoldWholeThisYear(const TJuridicalPerson& company)
{
    const TValuePath consolidation = EliminationsOf(company).Form;
    return consolidation.IsValid() && FormFlag(consolidation, QStringLiteral("SoldOutThisYear"));
}

TSurplusAtSale TAcquisitionModule::SurplusAtSale(const QString& companyId, int tableRow) const
{
    // Read from the forms when asked, not while the take-outs are written: the sale's rate and
    // the surplus values are the forms' own figures once the group's recalculation is done.
    const TJuridicalPerson* company = m_root->FindCompany(companyId);
    if (tableRow < 0 || !company || !SoldWholeThisYear(*company))
        return {};
    const TValuePath consolidation = EliminationsOf(*company).Form;
    std::vector<int32_t> rows(std::begin(kSurplusAmRows), std::end(kSurplusAmRows));
    rows.push_back(kDeferredTaxAmRow);
    std::vector<int32_t> onRow;
    for (const int32_t amRow : rows)
        if (const TAmRow* row = m_rows.Find(amRow); row && FirstTableRow(*row, TAmLayout::Balance) == tableRow)
            onRow.push_back(amRow);
    if (onRow.empty())
        return {};
    const TSurplusInCurrency surplus = SurplusValuesOf(m_root->RootId(), companyId);
    // As the consolidation writes them while it holds the company: each row's amount in the
    // currency rounded once, at the sale's rate for what remained then, at the average for the
    // year's amortisation.
    const double rate = WholeSaleRate(companyId);
    const double average = FormFloat(consolidation, QStringLiteral("AverageRate"));
    TSurplusAtSale amounts;
    amounts.Held = true;
    for (const int32_t amRow : onRow) {
        const auto atSale = surplus.AtSale.find(amRow);
        const auto year = surplus.Year.find(amRow);
        if (atSale != surplus.AtSale.end())
            amounts.AtSale += RoundHalfEven(0, atSale->second * rate);
        if (year != surplus.Year.end())
            amounts.Year += RoundHalfEven(0, year->second * average);
    }
    return amounts;
}

double TAcquisitionModule::SaleTakeOut(TAmLayout layout, const QString& companyId, int tableRow) const
{
    const auto it = m_saleTakeOut.find({layout, companyId, tableRow});
    return it == m_saleTakeOut.end() ? 0 : it->second;
}

void TAcquisitionModule::WriteSaleTakeOuts()
{
    std::map<TSaleTakeOutKey, double> takeOut;
    m_companiesGone.clear();
    TCompanyList* list = m_active ? m_root->CompanyList() : nullptr;
    for (int i = 0; list && i < list->GetChildCount(); ++i) {
        const TJuridicalPerson* company = list->GetChildCompany(i);
        if (!company)
            continue;
        const TValuePath form = EliminationsOf(*company).Form;
        if (!form.IsValid() || !FormFlag(form, QStringLiteral("SoldOut")))
            continue;
        const QString& id = company->CompanyId();
        AddTakeOuts<TBalansSaldoRad>(m_root->BalanceLayout(), TAmLayout::Balance, id, takeOut);
        if (!FormFlag(form, QStringLiteral("SoldOutThisYear"))) {
            m_companiesGone.insert(id);
            AddTakeOuts<TResultatSaldoRad>(m_root->IncomeLayout(), TAmLayout::Income, id, takeOut);
            continue;
        }
        // The result up to the sale, as the income statement sums it (a profit negative), stays
        // on the year-result row; the other equity gives it up.
        const TAmRow* resultRow = m_rows.Find(kYearResultAmRow);
        const TAmRow* equityRow = m_rows.Find(kEarnedEquityAmRow);
        const int resultTableRow = resultRow ? FirstTableRow(*resultRow, TAmLayout::Balance) : -1;
        const int equityTableRow = equityRow ? FirstTableRow(*equityRow, TAmLayout::Balance) : -1;
        if (resultTableRow < 0 || equityTableRow < 0)
            continue;
        const double result = FormFloat(form, QStringLiteral("YearResult"));
        takeOut[{TAmLayout::Balance, id, resultTableRow}] += result;
        takeOut[{TAmLayout::Balance, id, equityTableRow}] -= result;
    }
    if (takeOut.empty() && m_saleTakeOut.empty())
        return;
    WithLayoutsUpdating([&] {
        const auto write = [this](const TSaleTakeOutKey& key, double value) {
            TVnRowManager* layout = key.Layout == TAmLayout::Income ? m_root->IncomeLayout() : m_root->BalanceLayout();
            if (IVnGridManager* grid = layout ? layout->GridManager() : nullptr)
                grid->SetGroupCellValue(key.TableRow, key.CompanyId, value, kSharesKind);
        };
        // A cell the take-out left goes back to 0; the export fields write theirs again after it.
        for (const auto& [key, value] : m_saleTakeOut)
            if (!takeOut.count(key))
                write(key, 0);
        m_saleTakeOut = takeOut;
        for (const auto& [key, value] : m_saleTakeOut)
            write(key, value);
    });
}
