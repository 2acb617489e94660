#pragma once

// The worked example of the worksheets on a real group document: a parent company and a
// subsidiary in SEK (closing rate 95, a currency difference of 5), the balance sheet with the
// bank, share capital, currency difference and trade creditors, and the income statement with
// sales, cost of goods, a total and the year-result row, each with a worksheet holding one
// elimination column (kind 1) and a previous-year column.

#include "TablesTestSupport.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/CompanyListTestSupport.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRoot.h"

namespace tableexample {

const QString kParentId = QStringLiteral("911111111");
const QString kSubId = QStringLiteral("556000-0001");
const QString kDiffGuid = QStringLiteral("{DD000000-0000-0000-0000-0000000000D1}");
const QString kYearGuid = QStringLiteral("{DD000000-0000-0000-0000-0000000000Y1}");

inline std::unique_ptr<TJuridicalPerson> Company(TVnRoot& root, const QString& id, const QString& name,
                                                 const QString& shortName,
                                                 const std::vector<std::pair<int32_t, double>>& accounts,
                                                 const QString& currency)
{
    auto company = grouptest::MakeCompany(&root, id, name, accounts, QStringLiteral("01012022-31122022"));
    company->SetShortName(shortName);
    company->Accounts().SetCurrency(currency);
    for (int i = 0; i < company->Accounts().Count(); ++i) {
        TAccountClass* account = company->Accounts().Edit(i);
        account->RateKind = account->AccountClass == kAccountBalance ? kRateClosing : kRateAverage;
    }
    return company;
}

inline void OpenWorksheet(TVnRowManager& layout)
{
    tabletest::TableShape table = tabletest::StandardTable(layout.TableRowCount());
    table.Groups[1].Inner.push_back(tabletest::ColumnShape{tabletest::kElimId, QStringLiteral("Elim"), 1});
    table.Periods.push_back(tabletest::ColumnShape{QStringLiteral("P2021"), QStringLiteral("2021"), 0}.WithPeriod(
        QStringLiteral("01012021-31122021")));
    QBuffer buffer;
    buffer.setData(tabletest::TableBlock(table));
    buffer.open(QIODevice::ReadOnly);
    layout.SetGridManager(layout.CreateGridManager(buffer, QStringLiteral("2021.1")));
    layout.BuildGrid();
    layout.PlaceAllCompanies();
}

template <class Row>
TRMRow* Add(TRMRow* parent, TVnRowManager& layout, const char* caption, const char* intervals = "", int type = 0)
{
    return grouptest::AddStatementRow<Row>(parent, layout, QString::fromUtf8(caption), QString::fromLatin1(intervals),
                                           type);
}

// Builds the example into the root (the tables library registered).
inline void Build(TVnRoot& root)
{
    QBuffer rates;
    rates.setData(grouptest::StoredTable({{"Svenska kronor", "SEK", "100", "95", "96", "1"}}));
    rates.open(QIODevice::ReadOnly);
    root.CurrencyTable()->LoadFromStream(rates);
    TCompanyList* list = root.GetCompanyList();
    list->AddGroupCompany(Company(root, kParentId, QStringLiteral("Mor AS"), QStringLiteral("Mor"),
                                  {{1930, 800}, {2081, -500}, {2440, -300}}, QStringLiteral("NOK")));
    TJuridicalPerson* sub = list->AddOwnedCompany(
        Company(root, kSubId, QStringLiteral("Datter AB"), QStringLiteral("Datter"),
                {{1930, 1500}, {2081, -600}, {2440, -400}, {3010, -2000}, {5010, 1500}}, QStringLiteral("SEK")),
        false);

    auto balance = std::make_unique<TBalansAvsInd>(&root);
    TRMRow* assets = Add<TBalansRubrikRad>(balance->Root(), *balance, "Eiendeler");
    Add<TBalansSaldoRad>(assets, *balance, "Bankinnskudd", "1900-1959", brtOT);
    Add<TBalansSummaRad>(assets, *balance, "Sum eiendeler");
    TRMRow* equity = Add<TBalansRubrikRad>(balance->Root(), *balance, "Egenkapital og gjeld");
    Add<TBalansSaldoRad>(equity, *balance, "Aksjekapital", "2000-2099", brtEK);
    Add<TBalansSaldoRad>(equity, *balance, "Omregningsdifferanse", "", brtEK)->SetGUID(kDiffGuid);
    Add<TBalansSaldoRad>(equity, *balance, "Leverandørgjeld", "2400-2499", brtKS);
    Add<TBalansSummaRad>(equity, *balance, "Sum egenkapital og gjeld");
    root.SetBalanceLayout(std::move(balance));
    root.SetCurrencyDiffRowGuid(kDiffGuid);
    // The difference account goes to the row the balance sheet names for it.
    sub->Accounts().SetCurrencyDiff(5);
    sub->Accounts().AddCurrencyDiffAccount(sub);
    OpenWorksheet(*root.GetBalanceLayout());

    auto income = std::make_unique<TResultatAvsInd>(&root);
    income->SetChangeSign(true);
    TRMRow* revenue = Add<TResultatRubrikRad>(income->Root(), *income, "Driftsinntekter");
    Add<TResultatSaldoRad>(revenue, *income, "Salgsinntekt", "3000-3999");
    TRMRow* costs = Add<TResultatRubrikRad>(income->Root(), *income, "Driftskostnader");
    Add<TResultatSaldoRad>(costs, *income, "Varekostnad", "4000-5999");
    Add<TResultatSummaRad>(income->Root(), *income, "Resultat", "", kIncomeTotal);
    Add<TResultatSaldoRad>(income->Root(), *income, "Årets resultat", "8900-8999", kIncomeYearResultRow)
        ->SetGUID(kYearGuid);
    income->SetAretsResultatRowGUID(kYearGuid);
    root.SetResultLayout(std::move(income));
    OpenWorksheet(*root.ResultLayout());
}

// The table row of the layout row with that caption; -1 when none.
inline int TableRow(TVnRowManager& layout, const QString& caption)
{
    for (int r = 0; r < layout.TableRowCount(); ++r) {
        if (layout.TableRowAt(r)->Caption() == caption)
            return r;
    }
    return -1;
}

} // namespace tableexample
