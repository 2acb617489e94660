#include "group/DefaultIntervals.h"

#include "group/ChartOfAccounts.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/VnRoot.h"
#include "group/VnRowManager.h"

#include <QHash>
#include <algorithm>

namespace {

// The defaults of one row. Set 0 places the companies on BAS, set 1 those on the Norwegian chart
// (group/ChartOfAccounts.h). Set 0 takes the current BAS chart's intervals, or the older chart's
// (BAS 95, BAS 96: cash on 1010, fixed assets on 18-19, equity on 29) in a group whose BAS
// companies are all on that one: the two give the same numbers other meanings.
struct TDefaultRow
{
    const char* Guid;
    const char* Bas; // lines separated by "\n"; "" for one empty line
    const char* Norwegian;
    const char* OlderBas;
};

const TDefaultRow kIncomeRows[] = {
    {"SUM{C76F6EFB-E59F-4CD2-B0BC-C1DF20928065}", "3000-3799", "3000-3599", "3000-3599"},
    {"SUM{E377EFDD-D399-4347-B071-8385FCCF7059}", "3800-3999", "3600-3859,3870-3879,3900-3999", "3600-3999"},
    {"{9D7F8D4C-464A-4C7F-A66E-901AA4B80115}", "4900-4999", "4190,4192-4199,4290-4299", "7900-7999"},
    {"{527A1864-2F12-4ECF-82CF-501179615F6A}", "", "4990-4999", ""},
    {"SUM{53B21C42-A8FE-46A3-BE4E-27F4AAD8E5B3}", "4000-4899",
     "4000-4189,4191,4200-4289,4300-4399,4410,4420-4421,4500-4599,4800,4900-4989", "4000-4999"},
    {"SUM{35E88C66-4585-4A4C-8A42-CD72344AADA0}", "7000-7699", "5000-5999", "5000-5999"},
    {"{A82E9F3D-F15B-42DD-A9F8-41C43ACF2A19}", "7800-7899", "6000-6049", "7800-7849"},
    {"{AC2C3286-C519-4649-BA4D-AE8073D3D161}", "7700-7799", "6050-6099", "7850-7869,8720-8789"},
    {"SUM{DD47AE18-F469-4D05-8F53-718910DDF23F}", "5000-6999,7900-7999",
     "6100-7079,7090-7370,7390-7439,7450-7451\n7500-7529,7540-7999", "6000-7799,7870-7899,8700-8719"},
    {"SUM{0F549788-6005-469C-A282-7C9D394CB021}", "8000-8099", "8000-8029", ""},
    {"{3BD1FC9E-95BB-4D85-A0AF-634DE66653AB}", "8100-8199", "8090-8099", ""},
    {"{67319CA5-85F4-4F55-AECB-2DADC30F8949}", "", "8030-8039", "8060-8069"},
    {"SUM{4D2F8882-3589-47F9-9972-320FA8709253}", "8300-8399", "8040-8079", "8020-8049,8080-8099,8130-8149"},
    {"SUM{23152C47-662D-4582-995F-1E8D129F0027}", "8200-8299", "8080-8089,8100-8109", ""},
    {"{48FE06BA-9098-4C3F-BFA8-7CA26558D527}", "", "8120-8129", ""},
    {"{60FA6E21-1F8B-457E-B09A-14AC5FE67A9E}", "", "8130-8139", "8160-8169"},
    {"SUM{E99C5437-6CAF-44C1-8C1B-AEE326522139}", "8400-8499", "8140-8199", "8180-8399"},
    // BAS's appropriations: within the result before tax, on a row of their own.
    {"{A4D56CF3-02A9-45F0-AFB3-9B652BC9FC41}", "8800-8899", "", ""},
    {"SUM{7DB5E758-E786-4CAB-AC23-4B0B75563462}", "8910-8989", "8300-8329,8600", "8800-8829"},
    {"{26677370-454F-4D09-BADB-AD697DC6DAF5}", "8700-8749", "8400-8499", "8400-8699"},
    {"{AB4704C5-C812-4CBC-B229-8622408220FB}", "8750-8799", "8500-8599", "8790-8799"},
    {"SUM{AC80AD79-F263-4159-B866-23A77B965788}", "", "8601-8629", ""},
    // The year's result as the closing entry books it: BAS 8999, the Norwegian chart's 8800.
    {"{85BBE641-E9FB-4BEC-8746-21964E0C432E}", "8990-8999", "8800-8999", "8830-8999"},
    {"{ADA86776-E707-4F02-8CF8-C44152F4F884}", "", "", ""},
};

const TDefaultRow kBalanceRows[] = {
    {"{57F81F85-5717-4AAD-AB6B-B324302D8FFD}", "1010-1019", "1000-1019", "1740-1799"},
    {"{CBE17559-A5C7-485F-9D1F-9BC77CB2AF08}", "1020-1069,1080-1099", "1020-1069", "1700-1729"},
    {"{45BD44F5-61B2-4D6B-8435-6B525C6D18E3}", "1370-1379", "1070-1079", "1670-1679"},
    {"{8E344717-D946-49A1-ACF0-C19F5F8DCC0A}", "1070-1079", "1080-1089", "1730-1739"},
    {"SUM{5291742A-2A59-42AD-BDE4-759DABF9BBC7}", "1100-1199", "1100-1199", "1900-1929,1940-1979"},
    {"SUM{9D82F1D2-2B4F-404E-BBC4-D4360996EE74}", "1200-1219", "1200-1219", "1880-1899,1930-1939"},
    {"SUM{2A25626C-85E1-4641-84BE-39F9ACA8F2D4}", "", "1220-1229", "1800-1819"},
    {"SUM{E039599C-D0A6-43ED-ABA0-A947DA78E570}", "1220-1299", "1230-1299", "1820-1879"},
    {"SUM{A8C5BCE1-D27F-4E98-BCAD-EBE0375729AA}", "1300-1319", "1300-1309", "1610-1619"},
    {"SUM{AAC87C68-3EBA-4E99-B70A-52909EB21317}", "", "1310-1319", ""},
    {"{E903491F-EA4C-45F8-8ED6-0545E11CE6F7}", "1320-1329", "1320-1329,1354-1355", "1650-1659"},
    {"SUM{3BF4DD8B-9A21-4D54-BEAA-004E9BB72588}", "1330-1339", "1330-1339", ""},
    {"{1DA6FCC0-5015-46D1-A6B8-11454A27D3FA}", "1340-1349", "1340-1349", ""},
    {"{BC4C1240-1A02-410C-89B5-1C433EC4B73F}", "1350-1359", "1350-1353,1356-1359", "1600-1609,1620-1629,1990-1999"},
    {"{6EE6DECB-131D-4BFF-98B5-A893754A8787}", "", "1360-1369", "1630-1649,1660-1669,1680-1689,1980-1989"},
    {"SUM{86E9C27C-122A-403A-8B11-9B50EA5F9659}", "1360-1369,1380-1399", "1370-1399", ""},
    {"SUM{7ED8C19E-6FC4-4C5A-A1D1-F4390EC7E638}", "1400-1499",
     "1400-1409,1420-1429,1440-1449,1460-1469\n1480-1499", "1510-1599"},
    {"SUM{B6A3E4C5-5FD4-44E7-92F3-F66FAD109869}", "1500-1599", "1500-1539,1550-1559,1580-1589",
     "1200-1239,1250-1259,1290-1299"},
    {"SUM{1111E695-0E7D-4AC9-BDC6-72C0D1E6B695}", "1600-1799", "1560-1579,1600-1679", "1260-1289,1300-1499"},
    {"{47BCC0D4-415B-4642-9A81-77AE4CAB6BF7}", "", "1780-1789", ""},
    {"{90950F0B-2D1B-4120-A4F0-563A9A766F80}", "", "1800-1809", "1120-1129"},
    {"{F0990299-A29C-4165-B6BB-802CE5217B7E}", "", "1810-1819", "1100-1119"},
    {"{7C3908C0-4484-4A44-87A8-689C820632E3}", "", "1830-1839,1850-1859", "1130-1139"},
    {"{90C8C71D-392D-40EC-9F64-F794CFC5A095}", "", "1870-1879", "1140-1179"},
    {"SUM{FFDCD488-D190-4323-9323-7EAEAC7410D0}", "1800-1899", "1820-1829,1840-1849,1860-1869,1880-1899",
     "1180-1199"},
    {"{8A33B1A1-8A28-4D52-A30B-B5D8DDA2CFC4}", "1900-1999", "1900-1959", "1000-1001"},
    // Equity, each account on the row of what its own chart calls it. The Norwegian chart (NS 4102):
    // share capital 2000, own shares 2010, share premium 2020, other paid-in capital 2030, the fund
    // for valuation differences 2041-2042 and 2045, other equity 2050, the fund for unrealised
    // gains 2055, the uncovered loss 2080. BAS (2081-2099): share capital 2081 and the members' contributions of an
    // economic association 2083 are the company's capital ("selskapskapital"); the share capital
    // not yet registered 2082, the subordinated contributions 2084 and the shareholders'
    // contributions 2093 are other paid-in capital; own shares 2094; the share premium 2097; its
    // restricted funds (2085-2089) have a row of their own; the fair-value fund 2096 stands on the
    // fund for unrealised gains; the free equity is other equity.
    // BAS's 2010-2079 hold the equity of a sole trader or partnership, other equity too.
    {"{CA26F4BB-E753-4926-988D-CE8F6CE4FA19}", "2081,2083", "2000-2009", "2900-2919"},
    {"{6D53610A-2862-4CCB-8CA4-0F0D298A6125}", "2094", "2010-2019", ""},
    {"{E74A3C26-EDC2-461E-AAC9-2F9C28921BA4}", "2097", "2020-2029", "2930-2939"},
    {"{82259F61-3B4D-487D-B429-91E0407F3FC0}", "2082,2084,2093", "2030-2039", ""},
    {"{0065787C-DB7A-4FE0-A165-F3E5D94CC865}", "", "2041-2042,2045", ""},
    {"{B586DC5E-749C-40F5-B469-EEF0B40800FE}", "2096", "2055", ""},
    // The Norwegian chart has no 2090-2099: BAS's numbers, for a company read from an SIE file that
    // a group of an earlier version still keeps on that chart.
    {"{8BFB83DE-891C-4DF3-A4CA-65089AEA5B4F}", "2000-2080,2090-2092,2095,2098", "2050-2054,2056-2059,2090-2098",
     "2920-2929,2940-2979"},
    {"{0B755367-C959-4ED5-ADC9-B0783106A572}", "", "2080-2089", "2990-2999"},
    {"{7D2E4A91-3C58-4B6F-A0D7-5E81F2C94B36}", "2085-2089", "", ""},
    {"{9BD460E2-3A06-49AF-A763-CF0BF7F424B0}", "", "", ""},
    {"{22CCADC9-BFCF-4149-9EB9-2D9674FD7ACB}", "2099", "2099", "2980"},
    {"{FE436922-66EB-4060-940C-7CB25815B8EE}", "", "", ""},
    {"{F555A30F-478A-44F8-A530-7FB732CE9BDD}", "", "", ""},
    // BAS's untaxed reserves stand between the equity and the provisions, on a row of their own.
    {"{906BC504-93B2-4227-BB29-9887FA1372D7}", "2100-2199", "", ""},
    {"{CFDBED87-3175-4D1C-932D-83E6FB57C10E}", "2210-2219,2230-2239", "2100-2109", "2740-2749"},
    {"{F9BECBE2-A79D-413C-9B1B-C3A4C1760B4B}", "2240-2249", "2120-2129", "2700-2709"},
    {"SUM{34F4AB98-952B-48CD-81E8-81C4D0FCE2C9}", "2200-2209,2220-2229,2250-2299", "2110-2119,2130-2169,2180-2199",
     "2750-2759"},
    {"{83267B24-861E-4017-A797-9C612AF17E00}", "2320-2329", "2200-2209", "2730-2739"},
    {"{BEF7802C-AA0D-48AF-B2C4-90B1CC6CC142}", "2310-2319", "2210-2219", "2710-2719"},
    {"{884A6E58-E820-4DE1-800C-2E16FDC14A71}", "2330-2359", "2220-2249", "2720-2729"},
    {"SUM{B9A504FA-050E-4D7E-8D30-06D1395C287C}", "2300-2309,2360-2399", "2250-2299", "2760-2799"},
    {"{F21545BC-97C2-4CFC-BCB0-685A84863721}", "", "2300-2319", ""},
    {"{58B841BE-9D57-47D6-AB60-C865CEC45D73}", "", "", ""},
    {"{C817AC30-4B08-477C-905C-818A201005FD}", "2410-2419,2480-2489", "2360-2399", "2100-2159,2170-2189"},
    {"SUM{1B30F775-F89A-45BA-93CD-5BB96A55E633}", "2440-2449", "2400-2499", "2000-2099"},
    {"SUM{F1E6067A-7FA9-4E1F-8EF5-67FCAFF9AC19}", "2500-2599", "2500-2549", "2500-2599"},
    {"SUM{771F127B-AF3B-4B8A-91E6-F651D983B309}", "2600-2799", "2600-2799", "2200-2399"},
    // The dividend owed has a row of its own: BAS 2898, the Norwegian chart's group 28 ("Avsatt
    // utbytte" on 2800).
    {"{D1B7A2C4-5E3F-4A8B-9C6D-7E2F1A0B3C55}", "2898", "2800-2899", ""},
    {"SUM{E54832C6-DC11-408C-9ADD-1E3D54761C13}", "2400-2409,2420-2439,2450-2479,2490-2499,2800-2897,2899-2999",
     "2900-2999", "2160-2169,2400-2499,2600-2629,2640-2679,2690-2699"},
};

template <size_t N>
QStringList Lookup(const TDefaultRow (&table)[N], const QString& guid, bool set0, bool olderBas)
{
    // GUIDs compare exactly, case included.
    for (const TDefaultRow& row : table) {
        if (guid == QLatin1String(row.Guid)) {
            const char* text = !set0 ? row.Norwegian : olderBas ? row.OlderBas : row.Bas;
            return QString::fromLatin1(text).split(QLatin1Char('\n'));
        }
    }
    return {};
}

// Whether the BAS companies of the layout's group are all on the older BAS chart (and there is
// at least one): only then does set 0 take that chart's intervals.
bool GroupOnOlderBasOnly(const TVnRowManager& layout)
{
    IGroupRoot* root = layout.GroupRoot();
    if (!root)
        return false;
    bool older = false;
    bool current = false;
    const auto look = [&](const TJuridicalPerson* company) {
        if (company) {
            older = older || company->ChartOfAccounts == kChartOlderBas;
            current = current || company->ChartOfAccounts == kChartBas;
        }
    };
    look(root->ParentCompany());
    for (const TJuridicalPerson* company : root->OwnedCompanies())
        look(company);
    return older && !current;
}

struct TSavedIntervals
{
    TRMRow* Row;
    QStringList Set0;
    QStringList Set1;
};

void SetBoth(TRMRow& row, QStringList set0, QStringList set1)
{
    row.SetAccountIntervals(1, set1);
    row.SetAccountIntervals(0, set0);
}

void ClearAll(const std::vector<TSavedIntervals>& rows)
{
    for (const TSavedIntervals& saved : rows)
        SetBoth(*saved.Row, {}, {});
}

std::vector<TSavedIntervals> AffectedRows(TVnRowManager& layout, bool income)
{
    std::vector<TSavedIntervals> rows;
    // Every row of the layout, hidden ones too: a hidden row keeping an old interval would
    // block the default of another row.
    layout.ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* vnRow = dynamic_cast<const TVnRMRow*>(row);
        if (!vnRow || vnRow->IsPlacementRow() || row->IntervalSetCount() < 2)
            return;
        const bool affected = row->RowType() == 2 || (income && row->RowType() == 1);
        if (affected)
            rows.push_back({row, row->GetIntervalSet(0), row->GetIntervalSet(1)});
    });
    return rows;
}

// The group keeps the rows' intervals: when a row's intervals are not what they were, the group
// has changed (defaults that stand already change nothing).
void MarkChangedIntervals(TVnRowManager& layout, const std::vector<TSavedIntervals>& rows)
{
    const bool changed = std::any_of(rows.begin(), rows.end(), [](const TSavedIntervals& saved) {
        return saved.Row->GetIntervalSet(0) != saved.Set0 || saved.Row->GetIntervalSet(1) != saved.Set1;
    });
    IGroupRoot* root = layout.GroupRoot();
    if (TVnRoot* group = changed && root ? TVnRoot::FindById(root->RootId()) : nullptr)
        group->SetModified(true);
}

} // namespace

QStringList DefaultIncomeIntervals(const QString& rowGuid, bool set0, bool olderBas)
{
    return Lookup(kIncomeRows, rowGuid, set0, olderBas);
}

QStringList DefaultBalanceIntervals(const QString& rowGuid, bool set0, bool olderBas)
{
    return Lookup(kBalanceRows, rowGuid, set0, olderBas);
}

bool ApplyDefaultIntervals(TVnRowManager& layout, bool incomeStatement)
{
    const std::vector<TSavedIntervals> rows = AffectedRows(layout, incomeStatement);
    const bool olderBas = GroupOnOlderBasOnly(layout);
    const auto defaults = [incomeStatement, olderBas](const QString& guid, bool set0) {
        return incomeStatement ? DefaultIncomeIntervals(guid, set0, olderBas)
                               : DefaultBalanceIntervals(guid, set0, olderBas);
    };
    // One bracket and one placement lock: the accounts are placed again once, at the end.
    layout.BeginUpdate();
    layout.LockPlacement();
    bool applied = true;
    try {
        try {
            // Old intervals go first, so that a default never meets the old interval of a row
            // that has not been reached yet.
            ClearAll(rows);
            for (const TSavedIntervals& saved : rows)
                SetBoth(*saved.Row, defaults(saved.Row->GUID(), true), defaults(saved.Row->GUID(), false));
        } catch (const EAvsIntervallError& error) {
            applied = false;
            const TRMRow* conflict = error.ConflictRow();
            ClearAll(rows);
            for (const TSavedIntervals& saved : rows)
                SetBoth(*saved.Row, saved.Set0, saved.Set1);
            ShowGroupMessage(QStringLiteral("F7630"), 0,
                             QStringLiteral("Standardkontointervallen kunde inte läggas till: ett intervall krockar "
                                            "med raden \"%1\". Inga intervall har ändrats.")
                                 .arg(conflict ? conflict->Caption() : QString()));
        }
        layout.UnlockPlacement();
    } catch (...) {
        layout.EndUpdate();
        throw;
    }
    layout.EndUpdate();
    if (applied)
        MarkChangedIntervals(layout, rows);
    return applied;
}

bool StandsOnOlderBasIntervals(TVnRowManager& layout, bool incomeStatement)
{
    // An empty line is no interval: a row set to the default "" holds one empty line.
    const auto intervals = [](QStringList lines) {
        lines.removeAll(QString());
        return lines;
    };
    for (const TSavedIntervals& row : AffectedRows(layout, incomeStatement)) {
        const QString guid = row.Row->GUID();
        const QStringList older = intervals(incomeStatement ? DefaultIncomeIntervals(guid, true, true)
                                                            : DefaultBalanceIntervals(guid, true, true));
        const QStringList current = intervals(incomeStatement ? DefaultIncomeIntervals(guid, true, false)
                                                              : DefaultBalanceIntervals(guid, true, false));
        if (!older.isEmpty() && older != current && intervals(row.Set0) == older)
            return true;
    }
    return false;
}

bool SetDefaultAccountIntervals(bool incomeStatement, bool balanceSheet)
{
    IGroupRoot* root = GetVnRoot();
    if (!root) {
        ShowGroupMessage(QStringLiteral("I7631"), 0, QStringLiteral("Ingen root finns!"));
        return false;
    }
    bool applied = true;
    if (incomeStatement && root->IncomeLayout())
        applied = ApplyDefaultIntervals(*root->IncomeLayout(), true) && applied;
    if (balanceSheet && root->BalanceLayout())
        applied = ApplyDefaultIntervals(*root->BalanceLayout(), false) && applied;
    return applied;
}
