#pragma once

#include <cstdint>

// The charts of accounts a company of the group can be on, stored with the company as one byte
// (`TJuridicalPerson::ChartOfAccounts`).
//
// The Norwegian chart and the Swedish BAS chart give the same numbers other meanings, so the rows
// of the group layouts place them through different interval sets: set 1 the Norwegian chart,
// set 0 BAS. The Norwegian chart keeps the value every company had by default (1), so a group
// saved before the charts were told apart places its companies as it did. The older BAS chart
// (BAS 95, BAS 96) is kept apart from the current one (EU-BAS 97 and every later BAS), so that
// the default intervals can serve a group that holds only the older one.
enum TChartOfAccounts : uint8_t {
    kChartOlderBas = 0,  // BAS 95, BAS 96
    kChartNorwegian = 1, // the Norwegian chart: year-end archives, text files, companies keyed in
    kChartBas = 2,       // EU-BAS 97, EU-BAS 99, BAS 2000 and every later BAS; an SIE file without a chart type
};

// The interval set of the group layouts through which a company on `chart` is placed.
inline uint8_t IntervalSetOfChart(uint8_t chart)
{
    return chart == kChartNorwegian ? 1 : 0;
}

// Whether `chart` is one of the Swedish BAS charts.
inline bool IsBasChart(uint8_t chart)
{
    return chart != kChartNorwegian;
}

// Which accounts a company on `chart` may carry with either sign without being listed among the
// wrong signs (`TVnRMPosNegList::IsExempt`): 0 the older BAS chart's (its contra accounts under
// 1700-1999), 1 those of the current BAS chart, which the Norwegian chart shares.
inline uint8_t PosNegRuleOfChart(uint8_t chart)
{
    return chart == kChartOlderBas ? 0 : 1;
}

// Whether an income-statement account of a company on `chart` holds the amortisation of intangible
// assets, where its chart tells it from the depreciation of tangible ones on the same row of the
// income statement: the Norwegian chart's 6020-6029 (6000-6019 the tangible), the current BAS
// chart's 7810-7819 (7820-7899 the tangible). The older BAS chart is not told apart.
inline bool IsIntangibleAmortisationAccount(uint8_t chart, int32_t accountNo)
{
    if (chart == kChartNorwegian)
        return accountNo >= 6020 && accountNo <= 6029;
    if (chart == kChartBas)
        return accountNo >= 7810 && accountNo <= 7819;
    return false;
}

// A BAS company's input VAT (2640-2649) is a claim kept among the debts: a debit is its normal sign
// there, not a wrong one.
inline bool IsBasInputVatDebit(uint8_t chart, int32_t accountNo, bool debit)
{
    return debit && IsBasChart(chart) && accountNo >= 2640 && accountNo <= 2649;
}
