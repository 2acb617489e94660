// The statement's own words on what it cannot show in figures: the figures a year without last
// year's cannot make, the forms nobody filled in, and the balance lines whose change no line of
// the statement explains.
#include "System/Base/DecimalRounding.h"
#include "group/AcquisitionModule.h"
#include "group/CompanyList.h"
#include "group/BalansAvsInd.h"
#include "group/ChartOfAccounts.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/StatementLayouts.h"
#include "group/VnRowManager.h"
#include "tables/CfGridManager.h"
#include "tables/GridManager.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoApi/DuzoValues.h"
#include "group/DcForms.h"
#include "group/ForeignCarry.h"
#include "group/JuridicalPerson.h"
#include "tables/VnCashFlowRowManager.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

// The template's row of the dividends the group owes.
const QString kDividendsOwedRowGuid = QStringLiteral("{D1B7A2C4-5E3F-4A8B-9C6D-7E2F1A0B3C55}");
// The words on a foreign company whose last year's closing rate the statement does not know
// (its year made by an earlier version, or its last year typed in a period column).
const char* const kLastRateMissingWords =
    "Fjorårets balansekurs for %1 er ikke kjent, så det valutakursene flyttet på varige "
    "driftsmidler, langsiktig gjeld og merverdier hos %2 kan ikke regnes ut og står i avviket. "
    "Skriv den inn som Fjorårets balansekurs for %1 på siden Valutor under Verktyg > "
    "Inställningar..., eller lag året med Nytt år fra fjorårets konsern.";
// The words on a foreign subsidiary sold whole this year whose balances at the start "Nytt år"
// did not carry: the line of exchange rates takes its translation differences at the sale, on the
// basis of this year's own column (its earned equity at the rates the group carries it at), against
// last year's translation differences as the period column holds them for the whole group, and
// the minority's share of last year's is known only where it is typed.
const char* const kSoldWithoutStartWords =
    "%1 er solgt i år, og årets begynnelse er ikke laget med Nytt år: omregningsdifferansene "
    "selskapet hadde ved årets begynnelse, og minoritetens andel av dem, er ikke kjent. Effekt av "
    "valutakursendringer tar med omregningsdifferansene selskapet tok med seg ved salget, mot "
    "fjorårets tall for hele konsernet, og avviket holder forskjellen. Minoritetens andel av "
    "fjorårets omregningsdifferanser kan skrives inn på siden Kontantstrøm i konsernet.";
// The words on a foreign company bought this year whose purchase has no rate in its analysis.
const char* const kPurchaseRateMissingWords =
    "Kursen på oppkjøpstidspunktet mangler for %2 (%1), så det valutakursene flyttet på varige "
    "driftsmidler, langsiktig gjeld og merverdier der siden kjøpet, kan ikke regnes ut og står i "
    "avviket. Skriv den inn i feltet «Kurs på oppkjøpstidspunktet» i oppkjøpsanalysen.";
// The balance sheet's minority interests and the income statement's minority share of the result.
const QString kMinorityRowGuid = QStringLiteral("{FE436922-66EB-4060-940C-7CB25815B8EE}");
const QString kMinorityResultRowGuid = QStringLiteral("{ADA86776-E707-4F02-8CF8-C44152F4F884}");
// The template's line of ordinary depreciation: it reads the income statement's depreciation of
// fixed assets and intangible assets, which share a row.
const QString kDepreciationLineGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000007}");
// The acquisition row of goodwill.
constexpr qint32 kGoodwillFmRow = 292;
// The template's lines of paid-in equity and of dividends paid, where they are typed.
const QString kPaidInLineGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000036}");
const QString kDividendsPaidLineGuid = QStringLiteral("{C5F10000-0000-4000-8000-000000000038}");
// The balance sheet's sum of intangible assets, which the line of intangible assets reads.
const QString kIntangibleAssetsSumGuid = QStringLiteral("{658FA986-14D4-4A49-9A84-2FC6799C68E1}");

// The kinds of balance line a statement's lines explain together, and the kind no line explains.
enum class TCfLineKind { Goodwill, FixedAssets, LongTermDebts, DividendsOwed, Other };

// A statement line (the template's row by GUID) or an item of the group's cash-flow form, and the
// sign that turns it into the change of the balance lines it explains (in the accounts' signs).
struct TCfExplanation
{
    const char* Source;
    bool Item;
    double Sign;
};

// What explains each kind: goodwill changes by its amortisation, this year's purchases and sales;
// fixed assets by what is bought and sold (the proceeds with the loss or gain), depreciation,
// write-downs and what this year's acquisitions brought in; long-term debts by what is borrowed
// and repaid and what the acquisitions brought in; the dividends owed by the dividends paid.
std::vector<TCfExplanation> ExplanationsOf(TCfLineKind kind)
{
    switch (kind) {
    case TCfLineKind::Goodwill:
        return {{"{C5F10000-0000-4000-8000-000000000062}", false, -1},
                {"Goodwill ved oppkjøp", true, 1},
                {"Goodwill solgt med aksjer", true, 1}};
    case TCfLineKind::FixedAssets:
        return {{"{C5F10000-0000-4000-8000-000000000047}", false, -1},
                {"{C5F10000-0000-4000-8000-000000000049}", false, -1},
                {"{C5F10000-0000-4000-8000-000000000082}", false, -1},
                {"{C5F10000-0000-4000-8000-000000000007}", false, -1},
                {"{C5F10000-0000-4000-8000-000000000009}", false, -1},
                {"Varige driftsmidler ved oppkjøp", true, 1}};
    case TCfLineKind::LongTermDebts:
        return {{"{C5F10000-0000-4000-8000-000000000055}", false, -1},
                {"{C5F10000-0000-4000-8000-000000000057}", false, -1},
                {"Langsiktig gjeld ved oppkjøp", true, 1}};
    case TCfLineKind::DividendsOwed: return {{"{C5F10000-0000-4000-8000-000000000038}", false, -1}};
    case TCfLineKind::Other: break;
    }
    return {};
}

TCfLineKind KindOf(const TVnRMRow& line)
{
    if (line.FmRowId() == kGoodwillFmRow)
        return TCfLineKind::Goodwill;
    if (line.GUID() == kDividendsOwedRowGuid)
        return TCfLineKind::DividendsOwed;
    if (line.RowTypeIndex() == brtAT)
        return TCfLineKind::FixedAssets;
    if (line.RowTypeIndex() == brtLS)
        return TCfLineKind::LongTermDebts;
    return TCfLineKind::Other;
}

// The rows a sum row of the balance sheet adds up: the rows before it under its heading since the
// sum before it, with everything below them.
void AddSummedRows(const TRMRow& sum, QSet<const TRMRow*>& rows)
{
    const TRMRow* heading = sum.GetParentRow();
    if (!heading)
        return;
    for (int i = sum.IndexInParent() - 1; i >= 0; --i) {
        const TRMRow* before = heading->GetChild(i);
        if (before->RowType() == kStatementSum)
            break;
        for (const TRMRow* row = before; row && (row == before || before->IsDescendant(row)); row = row->NextRow())
            rows.insert(row);
    }
}

// A kind of balance line of the statement: its rows and their change this year.
struct TCfLineGroup
{
    std::vector<const TVnRMRow*> Rows;
    std::vector<double> Changes;
    std::vector<bool> HaveBalance;
    double Change = 0;
};

// The captions the words name for a group: the rows that changed, else those with a balance,
// else all of them.
QStringList NamedCaptions(const TCfLineGroup& group)
{
    QStringList changed, held, all;
    for (size_t i = 0; i < group.Rows.size(); ++i) {
        all << group.Rows[i]->Caption();
        if (RoundHalfEven(0, group.Changes[i]) != 0)
            changed << group.Rows[i]->Caption();
        if (group.HaveBalance[i])
            held << group.Rows[i]->Caption();
    }
    return !changed.isEmpty() ? changed : !held.isEmpty() ? held : all;
}

// "a, b og c".
QString Enumeration(const QStringList& parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" og ") + parts.back();
}

// A company of the group (by its column of the worksheets) as the statement weighs what the rates
// moved on its lines: a foreign company's closing and average rates of the year, as its
// eliminations translate at them, and last year's closing rate where it is known.
struct TCfCompany
{
    TJuridicalPerson* Company = nullptr;
    int Column = -1;
    bool Foreign = false;
    double Closing = 0;
    double Average = 0;
    double LastClosing = 0;
    // Last year's closing rate is known (always, for a company in the group's own currency).
    bool LastRateKnown = false;
};

// A foreign company's rate of this year as its consolidation form holds it, which its column is
// translated at (kroner for one unit of its currency): "Balanskurs" or "Genomsnittskurs"; 0 where
// the form holds none.
double YearRateOf(const TJuridicalPerson& company, const QString& name)
{
    const TFormPages eliminations = EliminationsOf(company);
    TValuePath rate;
    return eliminations.IsValid() && DcChildPath(eliminations.Form, name, rate) ? DcGetFloat(rate) : 0;
}

std::vector<TCfCompany> GroupCompaniesOf(IVnGridManager* grid, const ICfLastYear* last)
{
    std::vector<TCfCompany> result;
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    if (!worksheet)
        return result;
    // The company columns stand in the order of the group's companies.
    const std::vector<TJuridicalPerson*> companies = worksheet->GroupCompanies();
    for (size_t i = 0; i < companies.size() && int(i) < worksheet->CompanyColumnCount(); ++i) {
        TJuridicalPerson* company = companies[i];
        if (!company)
            continue;
        TCfCompany entry{company, int(i), company->IsForeign()};
        entry.LastRateKnown = !entry.Foreign;
        if (entry.Foreign) {
            entry.Closing = YearRateOf(*company, QStringLiteral("Balanskurs"));
            entry.Average = YearRateOf(*company, QStringLiteral("Genomsnittskurs"));
            // A company whose rates of the year are missing is translated at none: the
            // worksheets say so, and nothing here can be weighed.
            if (entry.Closing <= 0 || entry.Average <= 0)
                continue;
            entry.LastRateKnown = last && last->ClosingRate(company->CompanyId(), company->GetCurrency(), entry.LastClosing)
                                  && entry.LastClosing > 0;
        }
        result.push_back(entry);
    }
    return result;
}

// A company's balance on a row this year, in kroner: its own column, or the group's columns
// that belong to it (its eliminations, goodwill and surplus values).
double CompanyBalance(TGridManager& worksheet, const TCfCompany& company, int row, bool groupColumns)
{
    if (!groupColumns)
        return worksheet.GetValue(TGridManager::kPartCompany, company.Column, row);
    double sum = 0;
    const QString& id = company.Company->CompanyId();
    worksheet.GroupGrid().ForEachInnerColumn([&](TVnColumn* column) {
        if (column->Id() == id)
            if (const TVnCell* cell = column->GetCell(row))
                sum += cell->GetValue();
    });
    return sum;
}

// What the companies' own columns moved on the goodwill rows Lines: goodwill a company bought
// with a business (cash) or amortised (the line of depreciation), read as its other intangible
// assets are. What the group's columns moved, those of no company included, is the group's
// change less it. False where a company holds goodwill of its own whose balance at the start
// "Nytt år" did not carry.
bool OwnGoodwillChange(TGridManager& worksheet, const std::vector<const TVnRMRow*>& lines, const ICfLastYear* last,
                       double& change)
{
    change = 0;
    const std::vector<TJuridicalPerson*> companies = worksheet.GroupCompanies();
    for (size_t i = 0; i < companies.size() && int(i) < worksheet.CompanyColumnCount(); ++i) {
        if (!companies[i])
            continue;
        for (const TVnRMRow* line : lines) {
            double opening = 0;
            const bool known = last && last->Balance(companies[i]->CompanyId(), line->GUID(), false, opening);
            const double closing = worksheet.GetValue(TGridManager::kPartCompany, int(i), line->TableRowIndex());
            if (!known && closing != 0)
                return false;
            change += closing - opening;
        }
    }
    return true;
}

// What the rates moved this year on the goodwill of the companies' acquisitions, which the group's
// columns of the goodwill row hold (a foreign company's remaining goodwill in its currency at the
// closing rate), worked out from each acquisition analysis in the company's currency: the
// goodwill held at the start at this year's closing rate less last year's, and the year's flows
// at this year's closing rate less their own: the goodwill of a purchase or a sale of this year
// at its rate, the year's amortisation at the average. A company's own goodwill is no
// acquisition's, so nothing of it counts here. False where a foreign company held goodwill of an
// acquisition at the start and last year's closing rate of its currency is not known, or where a
// purchase or a sale of this year has no rate: then nothing here tells.
// The goodwill row and the amortisation show each company's goodwill rounded as a whole (at the
// start, at the end, amortised): what the rates moved is worked on those figures, so that the
// change of the row less the amortisation shown leaves no øre on the line of intangible assets.
bool AcquiredGoodwillRates(int rootId, const std::vector<TCfCompany>& companies, double& rates)
{
    rates = 0;
    // Each foreign company's goodwill at the end, at the start and amortised, in kroner unrounded.
    struct TShownGoodwill
    {
        double End = 0, Start = 0, Amortised = 0;
    };
    QHash<QString, TShownGoodwill> shown;
    for (const TFormPages& analysis : AcquisitionAnalyses(rootId)) {
        const TValuePath& form = analysis.Form;
        TValuePath id;
        if (!DcChildPath(form, QStringLiteral("CompanyId"), id))
            continue;
        const QString companyId = DcGetText(id);
        const auto company = std::find_if(companies.begin(), companies.end(), [&companyId](const TCfCompany& entry) {
            return entry.Company->CompanyId() == companyId;
        });
        // The rates move nothing on a Norwegian company's goodwill.
        if (company == companies.end() || !company->Foreign)
            continue;
        // The goodwill of the acquisition (a sale's negative), amortised before this year and
        // up to its end, in the currency as the balance sheet carries it: a purchase's exact
        // amount, a sale's whole units.
        TValuePath rate, yearCur, goodwillCur, beforeCur, toEndCur;
        if (!DcChildPath(form, QStringLiteral("AcqRate"), rate) || !DcChildPath(form, QStringLiteral("GoodwillYearCur"), yearCur)
            || !DcChildPath(form, QStringLiteral("GoodwillCur"), goodwillCur)
            || !DcChildPath(form, QStringLiteral("GoodwillBeforeCur"), beforeCur)
            || !DcChildPath(form, QStringLiteral("GoodwillToEndCur"), toEndCur))
            return false;
        const double goodwill = DcGetFloat(goodwillCur);
        const double before = DcGetFloat(beforeCur);
        const double year = DcGetFloat(toEndCur) - before;
        // The year's amortisation in kroner is its unrounded amount in the currency at the
        // average.
        const bool made = TAcquisitionModule::CountsThisYear(form);
        const double atStart = made ? 0 : goodwill - before;
        if (atStart != 0 && !company->LastRateKnown)
            return false;
        if (made && goodwill != 0 && DcGetFloat(rate) <= 0)
            return false;
        rates -= year * company->Closing - DcGetFloat(yearCur) * company->Average;
        if (atStart != 0)
            rates += atStart * (company->Closing - company->LastClosing);
        if (made)
            rates += goodwill * (company->Closing - DcGetFloat(rate));
        // The goodwill a sale of this year took ("Goodwill solgt med aksjer") is its kroner at
        // the sale's rate rounded: what the rounding left is no rates'.
        if (made && goodwill < 0)
            rates -= RoundHalfEven(0, goodwill * DcGetFloat(rate)) - goodwill * DcGetFloat(rate);
        TShownGoodwill& amounts = shown[companyId];
        amounts.End += (goodwill - before - year) * company->Closing;
        amounts.Start += atStart * company->LastClosing;
        amounts.Amortised += DcGetFloat(yearCur) * company->Average;
    }
    for (const TShownGoodwill& amounts : std::as_const(shown))
        rates += RoundHalfEven(0, amounts.End) - amounts.End - (RoundHalfEven(0, amounts.Start) - amounts.Start)
                 + RoundHalfEven(0, amounts.Amortised) - amounts.Amortised;
    // To the øre, as what the rates moved on the other lines.
    rates = RoundHalfEven(2, rates);
    return true;
}

// What the rates moved on the goodwill rows Lines, whose change is Change and whose change the
// statement's lines explain by Explanation (the acquisitions' purchases, sales and amortisation):
// nothing in a group without a foreign company; else what they moved on the acquisitions'
// goodwill, worked out from the analyses. Where that cannot be worked out, the change of the
// group's columns less the explanation: the change less the companies' own goodwill change,
// where "Nytt år" carried it, else the whole change.
double GoodwillRates(IGroupRoot* root, TGridManager& worksheet, const std::vector<const TVnRMRow*>& lines,
                     const std::vector<TCfCompany>& companies, const ICfLastYear* last, double change, double explanation)
{
    if (std::none_of(companies.begin(), companies.end(), [](const TCfCompany& company) { return company.Foreign; }))
        return 0;
    if (double acquired = 0; root && AcquiredGoodwillRates(root->RootId(), companies, acquired))
        return acquired;
    double own = 0;
    if (!OwnGoodwillChange(worksheet, lines, last, own))
        own = 0;
    return change - own - explanation;
}

// A company whose own column of the balance worksheet is empty: its accounts of the year are not
// read yet.
bool HoldsNothing(TGridManager& worksheet, const TCfCompany& company)
{
    for (int row = 0; row < worksheet.RowCount(); ++row)
        if (worksheet.GetValue(TGridManager::kPartCompany, company.Column, row) != 0)
            return false;
    return true;
}

// What the rates moved this year on a foreign company's balance of a row, in kroner: the balance
// at the start in its currency at the change from last year's closing rate to this year's, and
// the year's flows in its currency at this year's closing rate less the average, the flows
// being the change of the balance in its currency. With B1 and B0 the balances in its currency
// at the end and the start, B0 (C1 - C0) + (B1 - B0) (C1 - A) = B1 (C1 - A) - B0 (C0 - A).
double RatesMoved(const TCfCompany& company, double closingKroner, double openingKroner)
{
    if (!company.Foreign || !company.LastRateKnown)
        return 0;
    const double closing = closingKroner / company.Closing;
    const double opening = openingKroner / company.LastClosing;
    // To the øre: what the division by the rates leaves below it is no amount.
    return RoundHalfEven(2, closing * (company.Closing - company.Average) - opening * (company.LastClosing - company.Average));
}

// The same where the company's balances at last year's end are not known (a year whose last
// year was typed in a period column): the balance at the start in its currency is taken as the
// balance at the end less the year's flows the statement reads of the company, at the average
// rate. Exact when every flow is typed; a flow forgotten on a foreign company then moves what is
// left over by the flow at last year's closing rate instead of the average, which the group's
// rest still shows.
double RatesMovedByFlows(const TCfCompany& company, double closingKroner, double flowsKroner)
{
    const double closing = closingKroner / company.Closing;
    const double flows = flowsKroner / company.Average;
    return RoundHalfEven(2, (closing - flows) * (company.Closing - company.LastClosing)
                                + flows * (company.Closing - company.Average));
}

// What the group's columns of one company (by its worksheet column) moved on the intangible assets
// the line of intangible assets reads, goodwill aside: its surplus values there. No cash moves in
// them: what the rates moved, and the rest, their amortisation and write-downs, which the lines
// of depreciation and write-downs read.
struct TCfSurplusPart
{
    int Column = -1;
    double Rates = 0;
    double Amortised = 0;
};

// What a company's acquisition analyses (its ACQ, or the analysis a K3 subsidiary's FORVARV
// carries) hold of its surplus values on the acquisition rows Rows. Of acquisitions before this
// year, the year's amortisation in its own currency. Of its purchase this year, what they were
// at the purchase, in kroner at the purchase's rate (as its balance at the acquisition on its
// page "Kontantstrøm" holds them), and their amortisation since, in its own currency.
struct TCfAcquiredSurplus
{
    bool Earlier = false;
    bool ThisYear = false;
    double EarlierAmortised = 0;
    double BoughtKroner = 0;
    double BoughtAmortised = 0;
};

// False when a surplus value there cannot be read so: a follow-up purchase of this year, whose
// surplus values came in with no balance at the acquisition, or a foreign purchase of this year
// whose rate is missing.
bool AcquisitionSurplusValues(int rootId, const TJuridicalPerson& company, const QSet<qint32>& rows,
                              TCfAcquiredSurplus& values)
{
    values = {};
    const QString valuation = QStringLiteral("VARDE");
    TDuzoInstanceList instances;
    DcListInstances(rootId, valuation, instances);
    for (int i = 0; i < instances.Count(); ++i) {
        TValuePath form, companyId, debt, row;
        if (!DcFindFormPath(rootId, valuation, instances.Item(i), form) || !DcChildPath(form, QStringLiteral("CompanyId"), companyId)
            || DcGetText(companyId) != company.CompanyId() || !DcChildPath(form, QStringLiteral("IsDebt"), debt) || DcGetBool(debt)
            || !DcChildPath(form, QStringLiteral("sid1 F2 value"), row) || !rows.contains(DcGetInteger(row)))
            continue;
        const TValuePath analysis = AnalysisOfValuation(rootId, form).Form;
        TValuePath followUp, rate, atPurchase, year;
        if (!analysis.IsValid() || !DcChildPath(form, QStringLiteral("sid1 F13 value"), year))
            return false;
        // A purchase that counts from a later year brings none of this year's surplus values.
        const TChangeYear counts = TAcquisitionModule::YearOfChange(analysis);
        if (counts == TChangeYear::Later)
            continue;
        if (counts == TChangeYear::Earlier) {
            values.Earlier = true;
            values.EarlierAmortised += DcGetFloat(year);
            continue;
        }
        if (!DcChildPath(analysis, QStringLiteral("FollowUp"), followUp) || DcGetBool(followUp)
            || !DcChildPath(analysis, QStringLiteral("AcqRate"), rate) || DcGetFloat(rate) <= 0
            || !DcChildPath(form, QStringLiteral("sid1 F5 value"), atPurchase))
            return false;
        values.ThisYear = true;
        values.BoughtKroner += DcGetFloat(atPurchase) * DcGetFloat(rate);
        values.BoughtAmortised += DcGetFloat(year);
    }
    return true;
}

// Whether an analysis of the group holds a purchase or a sale that counts this year: it moves the
// minority interests with no line of the statement. A sale or a further purchase dated after the
// year's end moves nothing yet.
bool SharesMovedThisYear(int rootId)
{
    for (const TFormPages& analysis : AcquisitionAnalyses(rootId))
        if (TAcquisitionModule::CountsThisYear(analysis.Form))
            return true;
    return false;
}

// A company first bought this year, as its analysis counts the purchase in the year (whatever its
// date, as the consolidation counts it): what it brought in is its balance at the acquisition.
bool BoughtThisYear(const TJuridicalPerson& company)
{
    TValuePath bought;
    return DcChildPath(company.Forms().PathOfName(QStringLiteral("KOMPKF")), QStringLiteral("AcquiredThisYear"), bought)
           && DcGetBool(bought);
}

// The companies the group sold every share of this year.
std::vector<const TJuridicalPerson*> SoldWholeThisYear(IGroupRoot* root)
{
    std::vector<const TJuridicalPerson*> sold;
    TCompanyList* list = root ? root->CompanyList() : nullptr;
    for (int i = 0; list && i < list->GetChildCount(); ++i)
        if (const TJuridicalPerson* company = list->GetChildCompany(i);
            company && TAcquisitionModule::SoldWholeThisYear(*company))
            sold.push_back(company);
    return sold;
}

// What left the change lines with a company sold whole this year on a balance line its surplus
// values (or their deferred tax) stand on, in the accounts' signs: all of their change but the
// year's amortisation up to the sale, which the line of depreciation (or the tax cost) reads. Of
// a company in kroner that is what they stood at at the sale. A foreign company's stood at the
// start at last year's closing rate (as "Nytt år" carried its group columns) and were amortised at
// the average: what the rates moved on them up to the sale left with it too (the line of exchange
// rates leaves out the translation they carried: TranslationOfSurplusValuesSold). Where its
// balances at the start are not carried, their amount at the sale at the sale's rate left, and
// the lines keep what the rates moved.
double SurplusLeftOn(IGroupRoot* root, const ICfLastYear* last, const TJuridicalPerson& company, const TVnRMRow& line)
{
    TAcquisitionModule* module = root ? root->AcquisitionModule() : nullptr;
    if (!module || line.TableRowIndex() < 0)
        return 0;
    const TSurplusAtSale surplus = module->SurplusAtSale(company.CompanyId(), line.TableRowIndex());
    if (!surplus.Held)
        return 0;
    double start = 0;
    if (!company.IsForeign() || !last || !last->Balance(company.CompanyId(), line.GUID(), true, start))
        return surplus.AtSale;
    return start + surplus.Year;
}

// What left the change lines on a balance line with a company sold whole this year: its own
// balance there at the sale, which the sale takes out of its column, and its surplus values. Its
// column translates a foreign company's balances at the year's closing rate; AtSaleRate takes its
// own balance at the sale's rate instead, as the group held it when it left.
double LeftWithSale(IGroupRoot* root, const ICfLastYear* last, const TJuridicalPerson& company, const TVnRMRow& line,
                    bool atSaleRate = false)
{
    TAcquisitionModule* module = root ? root->AcquisitionModule() : nullptr;
    if (!module || line.TableRowIndex() < 0)
        return 0;
    double own = -module->SaleTakeOut(TAmLayout::Balance, company.CompanyId(), line.TableRowIndex());
    if (atSaleRate && company.IsForeign()) {
        const double closing = YearRateOf(company, QStringLiteral("Balanskurs"));
        const double sale = module->WholeSaleRate(company.CompanyId());
        if (closing > 0 && sale > 0)
            own = RoundHalfEven(2, own / closing * sale);
    }
    return own + SurplusLeftOn(root, last, company, line);
}

// The rate of this year's first purchase of a company (kroner for one unit of its currency), as
// its analysis (its ACQ, or the FORVARV of a K3 subsidiary that carries its own) translates the
// purchase; 0 where the analysis holds none.
double PurchaseRateOf(int rootId, const TJuridicalPerson& company)
{
    for (const TFormPages& analysis : AcquisitionAnalyses(rootId)) {
        const TValuePath& form = analysis.Form;
        TValuePath id, purchase, followUp, rate;
        if (!DcChildPath(form, QStringLiteral("CompanyId"), id) || DcGetText(id) != company.CompanyId()
            || !TAcquisitionModule::CountsThisYear(form) || !DcChildPath(form, QStringLiteral("Purchase"), purchase)
            || !DcGetBool(purchase) || (DcChildPath(form, QStringLiteral("FollowUp"), followUp) && DcGetBool(followUp)))
            continue;
        return DcChildPath(form, QStringLiteral("AcqRate"), rate) ? DcGetFloat(rate) : 0;
    }
    return 0;
}

// What the rates moved on a foreign company's balance of a row since its purchase this year, in
// kroner: its balance at the purchase in its currency at the change from the purchase's rate to
// this year's closing rate, and the flows since in its currency at the closing rate less the
// average, the flows being the change of the balance in its currency. With B1 and Bp the balances
// in its currency at the end and at the purchase, P the purchase's rate: B1 C1 - Bp P - (B1 - Bp) A
// = B1 (C1 - A) - Bp (P - A). AtPurchase is the balance at the purchase in kroner at P, as its page
// "Kontantstrøm" holds it.
double RatesMovedSincePurchase(const TCfCompany& company, double closingKroner, double atPurchaseKroner, double purchaseRate)
{
    const double closing = closingKroner / company.Closing;
    const double atPurchase = atPurchaseKroner / purchaseRate;
    return RoundHalfEven(2, closing * (company.Closing - company.Average) - atPurchase * (purchaseRate - company.Average));
}

// The balance rows the line of intangible assets reads, goodwill aside unless asked for.
std::vector<const TVnRMRow*> IntangibleLines(const TRMRow& intangibles, bool withGoodwill = false)
{
    QSet<const TRMRow*> read{&intangibles};
    if (intangibles.RowType() == kStatementSum)
        AddSummedRows(intangibles, read);
    std::vector<const TVnRMRow*> lines;
    for (const TRMRow* row : read) {
        const auto* line = dynamic_cast<const TVnRMRow*>(row);
        if (line && line->RowType() == kStatementText && line->TableRowIndex() >= 0 && !line->GUID().isEmpty()
            && (withGoodwill || KindOf(*line) != TCfLineKind::Goodwill))
            lines.push_back(line);
    }
    return lines;
}

// What the rates moved on the foreign companies' own intangible assets (their own columns, goodwill
// bought with a business included), as on the lines whose flows are typed, where "Nytt år" carried the company's balances
// and last year's closing rate. Elsewhere nothing tells: its purchases there are typed nowhere, so
// its balance at the start in its currency is not known, and the line keeps what they moved.
double OwnIntangibleRates(IVnGridManager* grid, const TRMRow* intangibles, const ICfLastYear* last)
{
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    if (!worksheet || !intangibles || !last || !grid->HasReferenceValues())
        return 0;
    const std::vector<const TVnRMRow*> lines = IntangibleLines(*intangibles, true);
    double rates = 0;
    for (const TCfCompany& company : GroupCompaniesOf(grid, last)) {
        if (!company.Foreign || !company.LastRateKnown)
            continue;
        double closing = 0, opening = 0;
        bool known = true;
        for (const TVnRMRow* line : lines) {
            double carried = 0;
            known = known && last->Balance(company.Company->CompanyId(), line->GUID(), false, carried);
            closing += CompanyBalance(*worksheet, company, line->TableRowIndex(), false);
            opening += carried;
        }
        if (known)
            rates += RatesMoved(company, closing, opening);
    }
    return rates;
}

// The parts of the companies whose balances at last year's end are carried, and, of a foreign
// one, whose last year's closing rate is known. Where nothing carried them, a company's part is
// read from its surplus values' amortisation this year, at the average rate, the balance at the
// start in its currency being the balance at the end plus that amortisation. A company bought
// this year held nothing at the start: what its purchase brought in is its balance at the
// acquisition, an item of its own, so its part is read from the purchase (its surplus values
// then, at the purchase's rate, and their amortisation since, at the average rate), whatever
// last year's rate. Elsewhere the change stays on the line.
std::vector<TCfSurplusPart> IntangibleSurplusParts(IGroupRoot* root, IVnGridManager* grid, const TRMRow* intangibles,
                                                   const ICfLastYear* last)
{
    std::vector<TCfSurplusPart> parts;
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    if (!root || !worksheet || !intangibles || !grid->HasReferenceValues())
        return parts;
    const std::vector<const TVnRMRow*> lines = IntangibleLines(*intangibles);
    QSet<qint32> acquisitionRows;
    for (const TVnRMRow* line : lines)
        if (line->FmRowId() > 0)
            acquisitionRows.insert(line->FmRowId());
    for (const TCfCompany& company : GroupCompaniesOf(grid, last)) {
        double closing = 0, opening = 0;
        bool known = last != nullptr;
        for (const TVnRMRow* line : lines) {
            double carried = 0;
            known = known && last->Balance(company.Company->CompanyId(), line->GUID(), true, carried);
            closing += CompanyBalance(*worksheet, company, line->TableRowIndex(), true);
            opening += carried;
        }
        TCfAcquiredSurplus acquired;
        // A company sold whole this year: all of its surplus values' change there but the year's
        // amortisation up to the sale left with it (SurplusLeftOn); the rest is that amortisation.
        if (TAcquisitionModule::SoldWholeThisYear(*company.Company)) {
            if (!known)
                continue;
            double left = 0;
            for (const TVnRMRow* line : lines)
                left += LeftWithSale(root, last, *company.Company, *line);
            parts.push_back({company.Column, 0, closing + left - opening});
            continue;
        }
        if (BoughtThisYear(*company.Company)) {
            if (!AcquisitionSurplusValues(root->RootId(), *company.Company, acquisitionRows, acquired) || !acquired.ThisYear
                || acquired.Earlier)
                continue;
            // What the rates moved since the purchase: S1 C1 - S0 P + a A, the amortisation a A
            // being the line of depreciation's. A Norwegian company's rest is no rates'.
            const double amortised = RoundHalfEven(2, -acquired.BoughtAmortised * (company.Foreign ? company.Average : 1));
            const double rates = company.Foreign ? RoundHalfEven(2, closing - acquired.BoughtKroner - amortised) : 0;
            parts.push_back({company.Column, rates, amortised});
            continue;
        }
        if ((company.Foreign && !company.LastRateKnown) || (closing == 0 && opening == 0))
            continue;
        if (!known) {
            if (!AcquisitionSurplusValues(root->RootId(), *company.Company, acquisitionRows, acquired) || !acquired.Earlier
                || acquired.ThisYear)
                continue;
            const double flows = RoundHalfEven(2, -acquired.EarlierAmortised * (company.Foreign ? company.Average : 1));
            parts.push_back({company.Column, company.Foreign ? RatesMovedByFlows(company, closing, flows) : 0, flows});
            continue;
        }
        const double rates = RatesMoved(company, closing, opening);
        parts.push_back({company.Column, rates, closing - opening - rates});
    }
    return parts;
}

// The KOMPKF field of one company that makes up an item of the group's cash-flow form, and the
// sign the group's sum gives it; none for an item that belongs to no one company.
// Some items count a field only for a company bought this year, or bought after its first day.
enum class TCfItemScope { Always, BoughtThisYear, BoughtDuringYear };
struct TCfCompanyItem
{
    const char* Item;
    const char* Field;
    double Sign;
    TCfItemScope Scope = TCfItemScope::Always;
};
constexpr TCfCompanyItem kCompanyItems[] = {
    {"Utbetalinger ved kjøp av varige driftsmidler", "sid1 F10 value", -1},
    {"Innbetalinger ved salg av varige driftsmidler", "sid1 F13 value", 1},
    {"Utbytte betalt til minoritet", "sid1 F19 value", -1},
    {"Opptak av langsiktig gjeld", "sid1 F22 value", 1},
    {"Nedbetaling av langsiktig gjeld", "sid1 F25 value", -1},
    {"Tap/gevinst ved salg av anleggsmidler", "sid1 F44 value", 1},
    {"Avskrivninger før oppkjøp", "sid1 F41 value", -1, TCfItemScope::BoughtDuringYear},
    {"Nedskrivninger før oppkjøp", "sid1 F42 value", -1, TCfItemScope::BoughtDuringYear},
    {"Varige driftsmidler ved oppkjøp", "sid1 F46 value", 1, TCfItemScope::BoughtThisYear},
    {"Langsiktig gjeld ved oppkjøp", "sid1 F47 value", -1, TCfItemScope::BoughtThisYear},
};

const TCfCompanyItem* CompanyItemOf(const QString& item)
{
    for (const TCfCompanyItem& entry : kCompanyItems)
        if (item == QString::fromUtf8(entry.Item))
            return &entry;
    return nullptr;
}

double CompanyItemAmount(const TCfCompany& company, const TCfCompanyItem& item)
{
    const TValuePath form = company.Company->Forms().PathOfName(QStringLiteral("KOMPKF"));
    TValuePath field, scope;
    if (!form.IsValid() || !DcChildPath(form, QString::fromUtf8(item.Field), field))
        return 0;
    if (item.Scope != TCfItemScope::Always
        && (!DcChildPath(form,
                         item.Scope == TCfItemScope::BoughtThisYear ? QStringLiteral("AcquiredThisYear")
                                                                   : QStringLiteral("AcquiredDuringYear"),
                         scope)
            || !DcGetBool(scope)))
        return 0;
    return item.Sign * DcGetFloat(field);
}

} // namespace

namespace {

TCfLastYearSource& LastYearSource()
{
    static TCfLastYearSource source;
    return source;
}

// Last year as the group's carry holds it ("Nytt år").
class TCarriedLastYear : public ICfLastYear
{
public:
    bool ClosingRate(const QString& companyId, const QString& currency, double& rate) const override
    {
        rate = Carry ? Carry->LastClosingRate(companyId, currency) : 0;
        return rate > 0;
    }
    bool Balance(const QString& companyId, const QString& rowGuid, bool groupColumns, double& kroner) const override
    {
        const TCarriedRows* rows = Carry ? Carry->Rows(companyId) : nullptr;
        kroner = rows ? (groupColumns ? rows->GroupKr : rows->OwnKr).value(rowGuid) : 0;
        return rows != nullptr;
    }
    bool AverageRate(const QString& companyId, const QString& currency, double& rate) const override
    {
        const TForeignCarryRecord* record = Carry ? Carry->Find(companyId) : nullptr;
        rate = record && record->Currency.compare(currency, Qt::CaseInsensitive) == 0 ? record->AverageRate : 0;
        return rate > 0;
    }
    const TForeignCarry* Carry = nullptr;
};

// What the statement of the group knows of last year: the source installed, else the carry.
const ICfLastYear* LastYearOf(IGroupRoot* root)
{
    if (LastYearSource())
        return LastYearSource()(root);
    static TCarriedLastYear carried;
    carried.Carry = root ? root->ForeignCarry() : nullptr;
    return carried.Carry ? &carried : nullptr;
}

// "Nytt år" keeps each company's balances of the closing year in kroner, per balance-sheet row:
// its own worksheet column and the group's columns that belong to it, so that the next year's
// statement knows each company's balances at the start.
void CarryCompanyRows(IGroupRoot& root, TForeignCarry& carry)
{
    TVnRowManager* balance = root.BalanceLayout();
    auto* worksheet = balance ? dynamic_cast<TGridManager*>(balance->GridManager()) : nullptr;
    if (!worksheet)
        return;
    const std::vector<TJuridicalPerson*> companies = worksheet->GroupCompanies();
    for (size_t i = 0; i < companies.size() && int(i) < worksheet->CompanyColumnCount(); ++i) {
        if (!companies[i])
            continue;
        const TCfCompany company{companies[i], int(i)};
        TCarriedRows rows;
        balance->ForEachRowButCompanyRows([&](TRMRow* row) {
            const auto* line = dynamic_cast<const TVnRMRow*>(row);
            if (!line || line->RowType() != kStatementText || line->TableRowIndex() < 0 || line->GUID().isEmpty())
                return;
            if (const double own = CompanyBalance(*worksheet, company, line->TableRowIndex(), false); own != 0)
                rows.OwnKr.insert(line->GUID(), own);
            if (const double group = CompanyBalance(*worksheet, company, line->TableRowIndex(), true); group != 0)
                rows.GroupKr.insert(line->GUID(), group);
        });
        carry.SetRows(company.Company->CompanyId(), rows);
    }
}

} // namespace

void RegisterCashFlowCarry()
{
    RegisterForeignCarryPart(QStringLiteral("CashFlowRows"), CarryCompanyRows);
}

TCfLastYearSource SetCfLastYearSource(TCfLastYearSource source)
{
    return std::exchange(LastYearSource(), std::move(source));
}

QStringList TVnCashflowRowManager::FiguresNeedingLastYear() const
{
    QStringList figures{QString::fromUtf8("beholdningen ved periodens begynnelse"),
                        QString::fromUtf8("endringene i balansepostene")};
    if (const QStringList sums = SumsNeedingLastYear(); !sums.isEmpty())
        figures << QString::fromUtf8("summene som bygger på dem (%1)").arg(sums.join(QStringLiteral(", ")));
    if (TableRowOfGuid(kCfCheckRowGuid) >= 0)
        figures << QString::fromUtf8("avviket");
    return figures;
}

double TVnCashflowRowManager::LeftAtSales(const TVnRMRow& row, bool atSaleRates) const
{
    TAcquisitionModule* module = m_root ? m_root->AcquisitionModule() : nullptr;
    const std::vector<const TJuridicalPerson*> sold = SoldWholeThisYear(m_root);
    if (!module || sold.empty() || row.VnLayout() != m_root->BalanceLayout())
        return 0;
    QSet<const TRMRow*> rows;
    if (row.RowType() == kStatementSum)
        AddSummedRows(row, rows);
    else
        rows.insert(&row);
    const ICfLastYear* last = LastYearOf(m_root);
    double left = 0;
    for (const TRMRow* covered : rows) {
        const auto* line = dynamic_cast<const TVnRMRow*>(covered);
        if (!line || line->RowType() != kStatementText || line->TableRowIndex() < 0)
            continue;
        for (const TJuridicalPerson* company : sold)
            left += LeftWithSale(m_root, last, *company, *line, atSaleRates);
    }
    return left;
}

double TVnCashflowRowManager::TranslationOfSurplusValuesSold() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    TAcquisitionModule* module = m_root ? m_root->AcquisitionModule() : nullptr;
    const ICfLastYear* last = LastYearOf(m_root);
    if (!balance || !module || !last)
        return 0;
    double translation = 0;
    for (const TJuridicalPerson* company : SoldWholeThisYear(m_root)) {
        const TValuePath sale = module->WholeSaleAnalysis(company->CompanyId());
        TValuePath sold, carried;
        if (!company->IsForeign() || !sale.IsValid() || !DcChildPath(sale, QStringLiteral("SoldSurplusTranslation"), sold)
            || !DcChildPath(sale, QStringLiteral("EarlierSurplusCarried"), carried))
            continue;
        // The surplus values net of tax at the start as the balance sheet showed them, at last
        // year's closing rate, and as the group carried them (the purchases' rates, less what was
        // amortised at the average rates of the years closed): the translation they carried then.
        double start = 0;
        bool known = true;
        balance->ForEachRowButCompanyRows([&](TRMRow* row) {
            const auto* line = dynamic_cast<const TVnRMRow*>(row);
            if (!known || !line || line->RowType() != kStatementText || line->TableRowIndex() < 0
                || !module->SurplusAtSale(company->CompanyId(), line->TableRowIndex()).Held)
                return;
            double carriedKr = 0;
            known = last->Balance(company->CompanyId(), line->GUID(), true, carriedKr);
            start += carriedKr;
        });
        // In whole kroner, as the figures it stands in hold it.
        if (known)
            translation += RoundHalfEven(0, DcGetFloat(sold) - (start - DcGetFloat(carried)));
    }
    return translation;
}

double TVnCashflowRowManager::GoodwillSoldRounding() const
{
    TAcquisitionModule* module = m_root ? m_root->AcquisitionModule() : nullptr;
    if (!module)
        return 0;
    const auto number = [](const TValuePath& form, const char* name, double& value) {
        TValuePath field;
        if (!DcChildPath(form, QString::fromLatin1(name), field))
            return false;
        value = DcGetFloat(field);
        return true;
    };
    double rounding = 0;
    for (const TJuridicalPerson* company : SoldWholeThisYear(m_root)) {
        const TValuePath sale = module->WholeSaleAnalysis(company->CompanyId());
        double took = 0, soldKr = 0, amortisedKr = 0;
        if (!company->IsForeign() || !sale.IsValid() || !number(sale, "SoldGoodwillTranslation", took)
            || !number(sale, "SoldGoodwillKr", soldKr))
            continue;
        // This year's amortisation up to the sale, as the income statement shows it, and how far
        // the closed years' amortisation as their statements showed it, each year rounded on its
        // own, lies from its exact kroner (none kept of years closed by an earlier version).
        const TFormPages eliminations = EliminationsOf(*company);
        const TValuePath consolidation = eliminations.Form;
        TValuePath incomeSign, amortised;
        double shownRounding = 0;
        if (!eliminations.Field(3, 312, amortised)
            || !number(consolidation, "GoodwillShownCarried", shownRounding)
            || !DcChildPath(consolidation, QStringLiteral("IncomeSign"), incomeSign))
            continue;
        amortisedKr = DcGetFloat(amortised);
        const int sign = DcGetInteger(incomeSign);
        // The goodwill as the statements held it at the start of the year: each purchase's kroner
        // as its analysis shows them, for what the sales of closed years left the group of it
        // (a purchase after a sale holds none of what it sold), less what was amortised of it
        // before this year; those exact amounts lie from the whole kroner shown by the closed
        // years' amortisation, each year rounded on its own, and by the earlier sales' carrying
        // amounts, each rounded once. This year's sales before this one took their carrying
        // amounts in whole kroner.
        double bought = 0, amortisedBefore = 0, salesRounding = 0, soldThisYear = 0;
        bool known = true;
        for (const TFormPages& analysis : AcquisitionAnalysesOf(*company)) {
            if (!known)
                break;
            const TValuePath& form = analysis.Form;
            TValuePath purchase, thisYear, sellsAll;
            if (!DcChildPath(form, QStringLiteral("Purchase"), purchase) || !DcChildPath(form, QStringLiteral("AcqYear"), thisYear)
                || !DcChildPath(form, QStringLiteral("SellsAll"), sellsAll)) {
                known = false;
                break;
            }
            if (!DcGetBool(purchase)) {
                double saleRounding = 0, carriedKr = 0;
                known = number(form, "SoldGoodwillRounding", saleRounding) && number(form, "SoldGoodwillCarriedKr", carriedKr);
                if (!known || DcGetBool(sellsAll))
                    continue;
                if (DcGetBool(thisYear))
                    soldThisYear += carriedKr;
                else
                    salesRounding += saleRounding;
                continue;
            }
            double goodwill = 0, rate = 0, before = 0, held = 0;
            known = number(form, "PurchaseGoodwill", goodwill) && number(form, "AcqRate", rate)
                    && number(form, "GoodwillAmortisedBeforeKr", before) && number(form, "ScheduleHeld", held);
            if (!known || goodwill <= 0 || held <= 0)
                continue;
            bought += held * RoundHalfEven(0, goodwill * rate);
            amortisedBefore += held * before;
        }
        if (!known)
            continue;
        // Rounded once, the exact amount less every rounding the statements took is what they
        // held, whatever number of sales came before. A sale closed by an earlier version kept
        // none of its rounding: with one such sale the once-rounded amount still finds it.
        const double carriedAsShown = RoundHalfEven(0, bought - amortisedBefore - shownRounding - salesRounding)
                                      - soldThisYear - sign * amortisedKr;
        rounding += took - (soldKr - carriedAsShown);
    }
    return rounding;
}

double TVnCashflowRowManager::CashLeftAtSales(bool atSaleRates) const
{
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (row->GUID() != kCfEndCashRowGuid)
            continue;
        for (int i = 0; i < row->ChildCount(); ++i) {
            const auto* import = dynamic_cast<const TVnImportCfRow*>(row->GetChild(i));
            if (!import || import->LinkMode() != 0 || import->SwitchUbAndIb())
                continue;
            // The pass reaches the end of the period after the investing lines: its link may not
            // be looked up yet.
            const TRMRow* linked = import->LinkedRow() ? import->LinkedRow() : FindStatementRow(import->ImportRowGuid());
            const auto* cash = dynamic_cast<const TVnRMRow*>(linked);
            if (cash) {
                const double left = LeftAtSales(*cash, atSaleRates);
                return TVnImportCfRow::ShownReversed(*cash) ? -left : left;
            }
        }
    }
    return 0;
}

QStringList TVnCashflowRowManager::SoldWithoutCarriedStart() const
{
    QStringList names;
    const ICfLastYear* last = LastYearOf(m_root);
    for (const TJuridicalPerson* company : SoldWholeThisYear(m_root)) {
        double kroner = 0;
        if (company->IsForeign() && (!last || !last->Balance(company->CompanyId(), QString(), false, kroner)))
            names << company->Name();
    }
    return names;
}

QStringList TVnCashflowRowManager::Notices() const
{
    QStringList lines;
    if (m_missingReference)
        lines << QString::fromUtf8("Fjorårets tall mangler, så %1 kan ikke beregnes og er utelatt. Legg inn "
                                   "fjorårets tall i en periodekolonne i arbeidsarkene, eller lag året fra "
                                   "fjorårets konsern med Nytt år.")
                     .arg(Enumeration(FiguresNeedingLastYear()));
    lines << LastYearsColumnWords();
    // A year without last year's figures shows no change lines, which is all the balances at an
    // acquisition are for.
    for (const QString& name : m_missingReference ? QStringList() : m_missingAcquisitions)
        lines << QString::fromUtf8("Balansen ved oppkjøpet mangler for %1, så det selskapet brakte inn ved "
                                   "kjøpet, teller med i endringslinjene. Skriv den inn på selskapets side "
                                   "Kontantstrøm.")
                     .arg(name);
    for (const QString& name : m_missingPreAcquisitionIncome)
        lines << QString::fromUtf8("Avskrivninger, nedskrivninger og skattekostnad fra årets begynnelse til "
                                   "oppkjøpet mangler for %1, så linjene fra resultatregnskapet tar med det "
                                   "selskapet hadde før kjøpet. Skriv dem inn på selskapets side Kontantstrøm.")
                     .arg(name);
    if (!m_missingReference)
        for (const TCfMissingRate& rate : MissingLastRates())
            lines << QString::fromUtf8(rate.AtPurchase ? kPurchaseRateMissingWords : kLastRateMissingWords)
                         .arg(rate.Currency, Enumeration(rate.Companies));
    // Said where the check row holds something: a start that happens to match takes nothing from it.
    double outBy = 0;
    if (!m_missingReference && (m_checkDifference || (CheckDifference(outBy) && outBy != 0)))
        for (const QString& name : SoldWithoutCarriedStart())
            lines << QString::fromUtf8(kSoldWithoutStartWords).arg(name);
    if (m_checkDifference) {
        lines << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke lik "
                                   "beholdningen ved periodens slutt: avviket står nederst.")
                     + UnexplainedBalanceWords() + EquityWords() + LastYearUnbalancedWords();
    } else if (double difference = 0; CheckDifference(difference) && difference != 0) {
        // A statement laid out by an earlier version has no check row of its own.
        bool hasCheckRow = false;
        for (TRMRow* row = Root(); row && !hasCheckRow; row = row->NextRow())
            hasCheckRow = row->GUID() == kCfCheckRowGuid;
        if (!hasCheckRow)
            lines << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke lik "
                                       "beholdningen ved periodens slutt: avviket er %1.")
                             .arg(FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0, difference))
                         + UnexplainedBalanceWords() + EquityWords() + LastYearUnbalancedWords();
    }
    return lines;
}

QStringList TVnCashflowRowManager::SumsNeedingLastYear() const
{
    QStringList captions;
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        const auto* line = dynamic_cast<const TVnCashflowRow*>(row);
        if (line && line->IsTableRow() && line->Visible() && (row->RowType() == kCfSum || row->RowType() == kCfTotalSum)
            && RowNeedsLastYear(row))
            captions << row->Caption();
    }
    return captions;
}

QStringList TVnCashflowRowManager::LastYearsColumnWords() const
{
    QStringList lines;
    if (!m_table)
        return lines;
    const TVnGrid& sums = m_table->SumGrid();
    for (int i = 2; i < sums.ColumnCount(); ++i) {
        const TVnColumn* column = sums.GetColumn(i);
        if (!column->WithoutLastYear())
            continue;
        const QString& period = column->GetPeriod();
        const QString caption = !column->Caption().isEmpty() ? column->Caption()
                                                             : CfPeriodCaption(period.left(8), period.mid(9, 8));
        lines << QString::fromUtf8("Kolonnen %1 er laget av et år uten fjorårets tall: %2 er utelatt der.")
                     .arg(caption, Enumeration(FiguresNeedingLastYear()));
    }
    return lines;
}

double TVnCashflowRowManager::ItemAmount(const QString& name) const
{
    for (int i = 0; i < m_fields->Count(); ++i) {
        if (m_fields->Field(i).Name == name) {
            double first = 0, second = 0, third = 0;
            m_fields->GetValues(i, first, second, third);
            return first;
        }
    }
    return 0;
}

double TVnCashflowRowManager::LineAmount(const QString& guid) const
{
    for (TRMRow* row = Root(); row; row = row->NextRow()) {
        if (row->GUID() == guid)
            if (const auto* line = dynamic_cast<const TCashflowRow*>(row))
                return line->SignedUB();
    }
    return 0;
}

bool TVnCashflowRowManager::CompanyLineAmount(const QString& source, bool item, const TJuridicalPerson& company,
                                              int column, double& amount) const
{
    amount = 0;
    if (item) {
        const TCfCompanyItem* entry = CompanyItemOf(source);
        if (!entry)
            return ItemAmount(source) == 0;
        amount = CompanyItemAmount({const_cast<TJuridicalPerson*>(&company), column}, *entry);
        return true;
    }
    const TRMRow* line = nullptr;
    for (TRMRow* row = Root(); row && !line; row = row->NextRow())
        if (row->GUID() == source)
            line = row;
    if (!line)
        return true;
    for (int i = 0; i < line->ChildCount(); ++i) {
        const auto* child = dynamic_cast<const TVnImportCfRow*>(line->GetChild(i));
        if (!child) {
            if (const auto* other = dynamic_cast<const TCashflowRow*>(line->GetChild(i)); other && other->SignedUB() != 0)
                return false;
            continue;
        }
        double part = 0;
        if (child->LinkMode() == 1) {
            const QString name = child->VifIndex() >= 0 && child->VifIndex() < m_fields->Count()
                                     ? m_fields->Field(child->VifIndex()).Name
                                     : QString();
            const TCfCompanyItem* entry = CompanyItemOf(name);
            if (!entry) {
                if (child->SignedUB() != 0)
                    return false;
                continue;
            }
            part = child->SwitchUbAndIb() ? 0 : CompanyItemAmount({const_cast<TJuridicalPerson*>(&company), column}, *entry);
        } else {
            const auto* statementRow = dynamic_cast<const TVnRMRow*>(child->LinkedRow());
            TVnRowManager* statement = statementRow ? statementRow->VnLayout() : nullptr;
            auto* worksheet = statement ? dynamic_cast<TGridManager*>(statement->GridManager()) : nullptr;
            if (!worksheet || statementRow->TableRowIndex() < 0 || child->SwitchUbAndIb()) {
                if (child->SignedUB() != 0)
                    return false;
                continue;
            }
            const int row = statementRow->TableRowIndex();
            const TCfCompany entry{const_cast<TJuridicalPerson*>(&company), column};
            part = CompanyBalance(*worksheet, entry, row, false) + CompanyBalance(*worksheet, entry, row, true);
            if (TVnImportCfRow::ShownReversed(*statementRow))
                part = -part;
        }
        amount += child->ChangeSign() ? -part : part;
    }
    if (const auto* shown = dynamic_cast<const TCashflowRow*>(line); shown && shown->ChangeSign())
        amount = -amount;
    return true;
}

std::vector<TCfLineRest> TVnCashflowRowManager::LineRests() const
{
    std::vector<TCfLineRest> rests;
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    IVnGridManager* grid = balance ? balance->GridManager() : nullptr;
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    if (!grid || !worksheet || !grid->HasReferenceValues())
        return rests;
    // The rows the statement reads, and those a sum it reads adds up, stand on their lines; the
    // equity changes through the result and what is typed in the rows of equity paid in and
    // dividends paid (EquityRests).
    const QSet<const TRMRow*> read = StatementRowsRead();
    QSet<const TRMRow*> equityParents;
    balance->ForEachRowButCompanyRows([&equityParents](TRMRow* row) {
        if (row->RowType() == kStatementText && row->RowTypeIndex() == brtEK && row->GetParentRow())
            equityParents.insert(row->GetParentRow());
    });
    // The lines no row reads, by kind; a line no statement line explains is a group of its own.
    std::map<TCfLineKind, TCfLineGroup> explained;
    std::vector<TCfLineGroup> alone;
    balance->ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* line = dynamic_cast<const TVnRMRow*>(row);
        if (!line || line->RowType() != kStatementText || line->TableRowIndex() < 0 || read.contains(line)
            || equityParents.contains(line->GetParentRow()))
            return;
        const int index = line->TableRowIndex();
        const TCfLineKind kind = KindOf(*line);
        TCfLineGroup& group = kind == TCfLineKind::Other ? alone.emplace_back() : explained[kind];
        group.Rows.push_back(line);
        // A subsidiary sold whole this year counts up to its sale: what left with it is no change.
        group.Changes.push_back(grid->GetGroupTotal(index) + LeftAtSales(*line) - grid->GetReferenceValue(index));
        group.HaveBalance.push_back(grid->GetGroupTotal(index) != 0 || grid->GetReferenceValue(index) != 0);
        group.Change += group.Changes.back();
    });
    const ICfLastYear* last = LastYearOf(m_root);
    const std::vector<TCfCompany> companies = GroupCompaniesOf(grid, last);
    // Whether the statement's line reads a flow typed on the companies' pages.
    const auto ReadsTypedItem = [this](const QString& guid) {
        for (TRMRow* row = Root(); row; row = row->NextRow()) {
            if (row->GUID() != guid)
                continue;
            for (int i = 0; i < row->ChildCount(); ++i) {
                const auto* child = dynamic_cast<const TVnImportCfRow*>(row->GetChild(i));
                if (child && child->LinkMode() == 1 && child->VifIndex() >= 0 && child->VifIndex() < m_fields->Count()
                    && CompanyItemOf(m_fields->Field(child->VifIndex()).Name))
                    return true;
            }
            return false;
        }
        return false;
    };
    // The lines of depreciation and write-downs also read what the surplus values on intangible
    // assets were amortised by, which the fixed assets did not move by.
    const std::vector<TCfSurplusPart> surplus =
        IntangibleSurplusParts(m_root, grid, FindStatementRow(kIntangibleAssetsSumGuid), last);
    const auto amortisedOnIntangibles = [&surplus](int column) {
        double amortised = 0;
        for (const TCfSurplusPart& part : surplus)
            if (column < 0 || part.Column == column)
                amortised += part.Amortised;
        return amortised;
    };
    const std::vector<double> ownByColumn = OwnAmortisedIntangiblesByColumn();
    const auto ownAmortised = [&ownByColumn](int column) {
        double amortised = 0;
        for (size_t i = 0; i < ownByColumn.size(); ++i)
            if (column < 0 || int(i) == column)
                amortised += ownByColumn[i];
        return amortised;
    };
    for (const auto& [kind, group] : explained) {
        double explanation = 0;
        for (const TCfExplanation& source : ExplanationsOf(kind))
            explanation += source.Sign
                           * (source.Item ? ItemAmount(QString::fromUtf8(source.Source))
                                          : LineAmount(QString::fromLatin1(source.Source)));
        // Nor by the companies' own amortisation of intangible assets, which that line reads too.
        if (kind == TCfLineKind::FixedAssets)
            explanation -= amortisedOnIntangibles(-1) - ownAmortised(-1);
        // Nor by the dividends paid that the equity's fall this year takes: a dividend decided and
        // paid in the year never stood among the dividends owed.
        if (kind == TCfLineKind::DividendsOwed) {
            std::vector<TCfCompanyRest> lastYear;
            double equity = 0, taken = 0;
            EquityRests(lastYear, equity, taken);
            explanation -= taken;
        }
        // What no line explains is what the check lacks of it: a line that grew (in the accounts'
        // signs) without a flow leaves the statement's change of cash that much too high.
        TCfLineRest& rest = rests.emplace_back();
        rest.Captions = NamedCaptions(group);
        rest.Typed = kind == TCfLineKind::FixedAssets || kind == TCfLineKind::LongTermDebts;
        const bool weighed = kind != TCfLineKind::DividendsOwed;
        bool heldAtStart = false;
        for (const TVnRMRow* line : group.Rows)
            heldAtStart = heldAtStart || grid->GetReferenceValue(line->TableRowIndex()) != 0;
        // The acquisitions' goodwill moves by their purchases, sales and amortisation, each at
        // its own rate, and by what the rates moved on it, worked out from the analyses. A
        // company's own goodwill is no acquisition's and its change no rates': what is left of
        // it is a flow no line explains.
        if (kind == TCfLineKind::Goodwill) {
            rest.Rates = GoodwillRates(m_root, *worksheet, group.Rows, companies, last, group.Change, explanation);
            rest.Rest = group.Change - explanation - rest.Rates;
            continue;
        }
        // Each company's part: its change on the lines less its flows and what the rates moved
        // on it; a company whose balances at the start are not known has no part of its own.
        for (const TCfCompany& company : companies) {
            // A company bought this year held nothing of the group's at the start, whatever was
            // carried: what it brought in is its balance at the purchase, an item of its own.
            const bool bought = BoughtThisYear(*company.Company);
            // A company sold whole this year counts up to its sale: its own balances then, whose
            // rates are the ones weighed here, and of its surplus values all of their change but
            // the year's amortisation left with it (SurplusLeftOn).
            const bool sold = TAcquisitionModule::SoldWholeThisYear(*company.Company);
            double closing = 0, opening = 0, ownClosing = 0, ownOpening = 0;
            bool known = true, held = false;
            for (const TVnRMRow* line : group.Rows) {
                const int row = line->TableRowIndex();
                for (const bool groupColumns : {false, true}) {
                    double carried = 0;
                    if (!bought)
                        known = known && last
                                && last->Balance(company.Company->CompanyId(), line->GUID(), groupColumns, carried);
                    double balance = CompanyBalance(*worksheet, company, row, groupColumns);
                    if (sold && groupColumns)
                        balance += LeftWithSale(m_root, last, *company.Company, *line);
                    held = held || balance != 0 || carried != 0;
                    closing += balance;
                    opening += carried;
                    if (!groupColumns) {
                        ownClosing += balance;
                        ownOpening += carried;
                    }
                }
            }
            // The company's own flows on the lines, as the statement's lines read them, and of
            // them its balance at the purchase; how many of them are typed.
            double flows = 0, atPurchase = 0;
            int typedFlows = 0;
            bool own = true;
            for (const TCfExplanation& source : ExplanationsOf(kind)) {
                double part = 0;
                const QString name = source.Item ? QString::fromUtf8(source.Source) : QString::fromLatin1(source.Source);
                own = own && CompanyLineAmount(name, source.Item, *company.Company, company.Column, part);
                if (part != 0 && (source.Item ? CompanyItemOf(name) != nullptr : ReadsTypedItem(name)))
                    ++typedFlows;
                flows += source.Sign * part;
                if (const TCfCompanyItem* item = source.Item ? CompanyItemOf(name) : nullptr;
                    item && item->Scope == TCfItemScope::BoughtThisYear)
                    atPurchase += source.Sign * part;
            }
            if (kind == TCfLineKind::FixedAssets)
                flows -= amortisedOnIntangibles(company.Column) - ownAmortised(company.Column);
            // A company whose balances at the start nobody carried and whose accounts of the year
            // are not read yet (it holds nothing) may have held part of the group's balances at
            // the start: without last year's rate nothing tells.
            const bool mayHaveHeld = held || (!known && heldAtStart && HoldsNothing(*worksheet, company));
            double rates = 0;
            if (bought) {
                // Weighed from its purchase, whatever last year's rate.
                if (company.Foreign && weighed && held) {
                    const double purchaseRate = m_root ? PurchaseRateOf(m_root->RootId(), *company.Company) : 0;
                    if (purchaseRate <= 0) {
                        rest.Unweighed.push_back({company.Company->GetCurrency(), {company.Company->Name()}, true});
                        continue;
                    }
                    rates = RatesMovedSincePurchase(company, closing, atPurchase, purchaseRate);
                }
            } else if (company.Foreign && weighed && (company.LastRateKnown ? held : mayHaveHeld)) {
                if (company.LastRateKnown && known)
                    rates = sold ? RatesMoved(company, ownClosing, ownOpening) : RatesMoved(company, closing, opening);
                else if (company.LastRateKnown && own)
                    rates = RatesMovedByFlows(company, closing, flows);
                else {
                    rest.Unweighed.push_back({company.Company->GetCurrency(), {company.Company->Name()}});
                    continue;
                }
            }
            rest.Rates += rates;
            if (!known || !own)
                continue;
            const double companyRest = closing - opening - rates - flows;
            // Each typed flow holds whole kroner, its øre rounded or left out: less than a krone
            // of it is its rounding.
            if (typedFlows > 0 && std::fabs(companyRest) < typedFlows)
                rest.Rounding += companyRest;
            else if (RoundHalfEven(0, companyRest) != 0)
                rest.Companies.push_back({company.Company->Name(), companyRest, {}});
        }
        rest.Rest = group.Change - explanation - rest.Rates - rest.Rounding;
    }
    for (const TCfLineGroup& group : alone)
        rests.push_back({NamedCaptions(group), group.Change, false, 0, {}, {}, {}});
    if (TCfLineRest minority; MinorityRest(minority))
        rests.push_back(minority);
    return rests;
}

bool TVnCashflowRowManager::MinorityRest(TCfLineRest& rest) const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    TVnRowManager* income = m_root ? m_root->IncomeLayout() : nullptr;
    auto* worksheet = balance ? dynamic_cast<TGridManager*>(balance->GridManager()) : nullptr;
    IVnGridManager* results = income ? income->GridManager() : nullptr;
    const auto* minority = dynamic_cast<const TVnRMRow*>(FindStatementRow(kMinorityRowGuid));
    const auto* share = dynamic_cast<const TVnRMRow*>(FindStatementRow(kMinorityResultRowGuid));
    if (!worksheet || !results || !worksheet->HasReferenceValues() || !minority || !share || minority->TableRowIndex() < 0
        || share->TableRowIndex() < 0 || SharesMovedThisYear(m_root->RootId()))
        return false;
    // In the accounts' signs: the minority's share of a profit is a credit on both rows.
    const double turn = TVnImportCfRow::ShownReversed(*minority) ? -1 : 1;
    const double change = turn * (worksheet->GetGroupTotal(minority->TableRowIndex())
                                  - worksheet->GetReferenceValue(minority->TableRowIndex()));
    const double result = MinorityShareOfResult();
    // The minority's share of this year's translation differences (an increase of its equity,
    // as the line of exchange rates adds it) and the dividends paid to it (outflows, negative).
    const double translation = ItemAmount(QString::fromUtf8("Minoritetens andel av omregningsdifferanser"));
    const double dividends = ItemAmount(QString::fromUtf8("Utbytte betalt til minoritet"));
    rest.Captions = QStringList{minority->Caption()};
    rest.Rest = change - result + translation + dividends;
    // The rows of paid-in equity, and what the group's own paid-in equity (the parent's: a
    // subsidiary's is eliminated) changed by, an increase positive.
    std::vector<const TVnRMRow*> paidInRows;
    double groupPaidIn = 0;
    worksheet->RowManager()->ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* line = dynamic_cast<const TVnRMRow*>(row);
        if (!line || line->RowType() != kStatementText || line->TableRowIndex() < 0 || line->FmRowId() != kPaidInEquityAmRow
            || line->GUID().isEmpty())
            return;
        paidInRows.push_back(line);
        groupPaidIn -= (TVnImportCfRow::ShownReversed(*line) ? -1 : 1)
                       * (worksheet->GetGroupTotal(line->TableRowIndex()) - worksheet->GetReferenceValue(line->TableRowIndex()));
    });
    // Each company with a minority, and the minority's share of what the company took in as
    // paid-in equity this year (its own column's change on those rows; a foreign company's new
    // capital stands there at the average rate, as its equity is translated): cash the group got
    // from outside it, in the rest's sign (what the check lacks of it). Only the row of paid-in
    // equity shows it, which also holds the group's own; what is typed there beyond the group's
    // own paid-in equity is the minority's.
    const ICfLastYear* last = LastYearOf(m_root);
    struct THolder
    {
        QString Name;
        double PaidIn = 0;
    };
    std::vector<THolder> holders;
    double minorityPaidIn = 0;
    for (const TCfCompany& company : GroupCompaniesOf(worksheet, last)) {
        double carried = 0;
        if (last)
            last->Balance(company.Company->CompanyId(), minority->GUID(), true, carried);
        if (CompanyBalance(*worksheet, company, minority->TableRowIndex(), true) == 0 && carried == 0)
            continue;
        THolder& holder = holders.emplace_back();
        holder.Name = company.Company->Name();
        // The eliminations' first page holds the share the group owns and the minority's.
        const TFormPages eliminations = EliminationsOf(*company.Company);
        TValuePath owned, minorityShare;
        if (!last || !eliminations.Field(1, 1, owned) || DcGetFloat(owned) <= 0 || !eliminations.Field(1, 3, minorityShare))
            continue;
        double paidIn = 0;
        bool known = true;
        for (const TVnRMRow* line : paidInRows) {
            double opening = 0;
            known = known && last->Balance(company.Company->CompanyId(), line->GUID(), false, opening);
            paidIn += (TVnImportCfRow::ShownReversed(*line) ? -1 : 1)
                      * (CompanyBalance(*worksheet, company, line->TableRowIndex(), false) - opening);
        }
        if (!known)
            continue;
        // In the accounts' signs new capital is a credit: the check lacks the minority's share.
        holder.PaidIn = RoundHalfEven(2, DcGetFloat(minorityShare) * paidIn);
        minorityPaidIn += holder.PaidIn;
    }
    // What is typed as paid in beyond the group's own, up to the minority's: it explains the
    // minority's paid-in equity, first of the first company.
    double typed = std::clamp(LineAmount(kPaidInLineGuid) - groupPaidIn, 0.0, std::max(0.0, -minorityPaidIn));
    rest.Rest += typed;
    if (RoundHalfEven(0, rest.Rest) == 0)
        return false;
    double named = 0;
    for (THolder& holder : holders) {
        const double covered = std::min(typed, -holder.PaidIn);
        typed -= std::max(0.0, covered);
        const double left = holder.PaidIn + std::max(0.0, covered);
        if (RoundHalfEven(0, left) == 0)
            continue;
        rest.Companies.push_back({holder.Name, left, QString::fromUtf8("innbetalt egenkapital fra minoriteten")});
        named += left;
    }
    // The rest belongs to the company the minority belongs to, where only one has a minority.
    if (holders.size() == 1 && RoundHalfEven(0, rest.Rest - named) != 0)
        rest.Companies.push_back({holders.front().Name, rest.Rest - named, {}});
    return true;
}

double TVnCashflowRowManager::MinorityShareOfResult() const
{
    TVnRowManager* income = m_root ? m_root->IncomeLayout() : nullptr;
    IVnGridManager* results = income ? income->GridManager() : nullptr;
    const auto* share = dynamic_cast<const TVnRMRow*>(FindStatementRow(kMinorityResultRowGuid));
    if (!results || !share || share->TableRowIndex() < 0)
        return 0;
    return (TVnImportCfRow::ShownReversed(*share) ? -1 : 1) * results->GetGroupTotal(share->TableRowIndex());
}

QSet<const TRMRow*> TVnCashflowRowManager::StatementRowsRead() const
{
    QSet<const TRMRow*> read;
    ForEachImportRow([&read](TVnImportCfRow& row) {
        if (row.LinkMode() != 0 || !row.LinkedRow())
            return;
        read.insert(row.LinkedRow());
        if (row.LinkedRow()->RowType() == kStatementSum)
            AddSummedRows(*row.LinkedRow(), read);
    });
    return read;
}

bool TVnCashflowRowManager::EquityChangesTold() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    IVnGridManager* grid = balance ? balance->GridManager() : nullptr;
    return grid && dynamic_cast<TGridManager*>(grid) && grid->HasReferenceValues() && balance->GetAretsResultatRow()
           && !SharesMovedThisYear(m_root->RootId());
}

bool TVnCashflowRowManager::EquityRests(std::vector<TCfCompanyRest>& lastYearResults, double& rest,
                                        double& dividendsTaken) const
{
    lastYearResults.clear();
    rest = 0;
    dividendsTaken = 0;
    if (!EquityChangesTold())
        return false;
    TVnRowManager* balance = m_root->BalanceLayout();
    IVnGridManager* grid = balance->GridManager();
    auto& worksheet = dynamic_cast<TGridManager&>(*grid);
    const auto* yearResult = dynamic_cast<const TVnRMRow*>(balance->GetAretsResultatRow());
    // The rows of the majority's equity the statement does not read (the translation differences
    // are the line of exchange rates', the minority interests MinorityRest's), the year's result
    // among them.
    const QSet<const TRMRow*> read = StatementRowsRead();
    std::vector<const TVnRMRow*> rows;
    balance->ForEachRowButCompanyRows([&](TRMRow* row) {
        const auto* line = dynamic_cast<const TVnRMRow*>(row);
        if (line && line->RowType() == kStatementText && line->TableRowIndex() >= 0 && !read.contains(line)
            && ((line->RowTypeIndex() == brtEK && line->GUID() != kMinorityRowGuid) || line == yearResult))
            rows.push_back(line);
    });
    if (!yearResult || std::find(rows.begin(), rows.end(), yearResult) == rows.end())
        return false;
    const auto turn = [](const TVnRMRow& line) { return TVnImportCfRow::ShownReversed(line) ? -1.0 : 1.0; };
    // This year's equity before this year's result against last year's with last year's result:
    // what the equity changed by beyond the result the statement begins with, in the accounts'
    // signs (a fall positive), as the check holds it.
    double change = 0;
    for (const TVnRMRow* line : rows) {
        const int index = line->TableRowIndex();
        if (line != yearResult)
            change += turn(*line) * grid->GetGroupTotal(index);
        change -= turn(*line) * grid->GetReferenceValue(index);
    }
    // The eliminations move the minority's share of the year's result out of the other equity
    // into the minority interests, whose change it explains (MinorityRest): the group's equity
    // did not fall by it. Its share of the translation differences moves out of the row of
    // them, which the line of exchange rates reads; a dividend the company paid it leaves the
    // company's equity and the minority's share of that equity alike, so these rows never held
    // it.
    if (FindStatementRow(kMinorityRowGuid))
        change += MinorityShareOfResult();
    // The same in each company's own column, where "Nytt år" carried its balances; and last year's
    // result in it, which its equity lost where its file never moved that result into it, at this
    // year's average rate (the equity's rates move it out at that rate).
    struct TCandidate
    {
        QString Company;
        double Change = 0, LastYear = 0;
    };
    std::vector<TCandidate> candidates;
    const ICfLastYear* last = LastYearOf(m_root);
    double companiesChange = 0;
    int counted = 0, companies = 0;
    const std::vector<TJuridicalPerson*> members = worksheet.GroupCompanies();
    for (size_t i = 0; i < members.size() && int(i) < worksheet.CompanyColumnCount(); ++i)
        companies += members[i] ? 1 : 0;
    for (const TCfCompany& company : GroupCompaniesOf(grid, last)) {
        const QString& id = company.Company->CompanyId();
        double own = 0, lastResult = 0;
        bool known = last != nullptr;
        for (const TVnRMRow* line : rows) {
            double carried = 0;
            known = known && last->Balance(id, line->GUID(), false, carried);
            if (line != yearResult)
                own += turn(*line) * CompanyBalance(worksheet, company, line->TableRowIndex(), false);
            own -= turn(*line) * carried;
            if (line == yearResult)
                lastResult = turn(*line) * carried;
        }
        if (!known)
            continue;
        ++counted;
        companiesChange += own;
        double rate = 1;
        if (company.Foreign) {
            double lastAverage = 0;
            if (!last->AverageRate(id, company.Company->GetCurrency(), lastAverage))
                continue;
            rate = company.Average / lastAverage;
        }
        const double lastYear = RoundHalfEven(2, -lastResult * rate);
        if (RoundHalfEven(0, lastYear) != 0)
            candidates.push_back({company.Company->Name(), own, lastYear});
    }
    // A company whose own equity lost last year's result, or that and what the group's columns
    // gave back (a dividend it paid its parent, eliminated there), lost it without a closing: a
    // krone either way is the rates' rounding. What the group's columns give back in full is a
    // dividend to the parent, whatever its amount. The group's columns are those of no company's
    // own: known only where every company's own column is.
    const bool columnsKnown = counted == companies;
    bool columnsTaken = !columnsKnown;
    const double groupColumns = change - companiesChange;
    double named = 0;
    for (const TCandidate& candidate : candidates) {
        if (!columnsTaken && std::fabs(candidate.Change + groupColumns) < 1) {
            columnsTaken = true;
            continue;
        }
        bool lost = std::fabs(candidate.Change - candidate.LastYear) < 1;
        if (!lost && !columnsTaken && std::fabs(candidate.Change - candidate.LastYear + groupColumns) < 1)
            lost = columnsTaken = true;
        if (!lost)
            continue;
        lastYearResults.push_back({candidate.Company, candidate.LastYear, {}});
        named += candidate.LastYear;
    }
    // What the row of equity paid in (an inflow) holds of the rest, and of what is left of a fall,
    // what the row of dividends paid (an outflow) holds: a dividend decided and paid this year.
    // What it holds beyond is last year's dividend owed, paid this year (the dividends owed tell it).
    rest = change - named + LineAmount(kPaidInLineGuid);
    dividendsTaken = std::clamp(-LineAmount(kDividendsPaidLineGuid), 0.0, std::max(0.0, rest));
    rest -= dividendsTaken;
    return !lastYearResults.empty() || RoundHalfEven(0, rest) != 0;
}

QString TVnCashflowRowManager::EquityWords() const
{
    std::vector<TCfCompanyRest> lastYear;
    double rest = 0, dividends = 0;
    if (!EquityRests(lastYear, rest, dividends))
        return {};
    const auto shown = [this](double amount) {
        return FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0,
                                  ShownCashflowAmount(WithDecimals(), ValueScale(), amount));
    };
    QString words;
    QStringList companies;
    for (const TCfCompanyRest& company : lastYear)
        companies << QString::fromUtf8("%1 (%2 av avviket)").arg(company.Company, shown(company.Rest));
    if (!companies.isEmpty())
        words += QString::fromUtf8(" Fjorårets resultat har gått ut av egenkapitalen uten årsavslutning hos %1: "
                                   "%2 ikke ført det over til egenkapitalen. Les inn en fil der fjorårets resultat "
                                   "er ført over til egenkapitalen.")
                     .arg(Enumeration(companies),
                          QString::fromUtf8(companies.size() > 1 ? "filene har" : "filen har"));
    if (RoundHalfEven(0, rest) > 0)
        words += QString::fromUtf8(" Konsernets egenkapital er redusert utover årets resultat og "
                                   "omregningsdifferansene uten en linje i oppstillingen (%1 av avviket), for "
                                   "eksempel med utbytte til morselskapets eiere: skriv det i raden Utbetalt utbytte "
                                   "(Vantrol > Avsnittsindelning kassaflöde).")
                     .arg(shown(rest));
    else if (RoundHalfEven(0, rest) < 0)
        words += QString::fromUtf8(" Konsernets egenkapital er økt utover årets resultat og omregningsdifferansene "
                                   "uten en linje i oppstillingen (%1 av avviket), for eksempel med innbetalt "
                                   "egenkapital: skriv den i raden Innbetalt egenkapital (Vantrol > "
                                   "Avsnittsindelning kassaflöde).")
                     .arg(shown(rest));
    return words;
}

double TVnCashflowRowManager::RoundingOfTypedFlows() const
{
    double rounding = 0;
    for (const TCfLineRest& rest : LineRests())
        rounding += rest.Rounding;
    return rounding;
}

double TVnCashflowRowManager::RatesPartOfTypedLines() const
{
    double part = 0;
    for (const TCfLineRest& rest : LineRests())
        part += rest.Rates;
    return part;
}

double TVnCashflowRowManager::RatesPartOfIntangibles() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    IVnGridManager* grid = balance ? balance->GridManager() : nullptr;
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    const TRMRow* intangibles = FindStatementRow(kIntangibleAssetsSumGuid);
    if (!grid || !intangibles || !grid->HasReferenceValues())
        return 0;
    double part = 0;
    for (const TCfSurplusPart& surplus : IntangibleSurplusParts(m_root, grid, intangibles, LastYearOf(m_root)))
        part += surplus.Rates;
    part += OwnIntangibleRates(grid, intangibles, LastYearOf(m_root));
    // The goodwill rows the line of intangible assets reads: what the rates moved on the
    // acquisitions' goodwill there (see LineRests). A company's own goodwill stays on the line:
    // what it paid is cash.
    QSet<const TRMRow*> rows{intangibles};
    if (intangibles->RowType() == kStatementSum)
        AddSummedRows(*intangibles, rows);
    std::vector<const TVnRMRow*> goodwill;
    double change = 0;
    for (const TRMRow* row : rows) {
        const auto* line = dynamic_cast<const TVnRMRow*>(row);
        if (!line || line->RowType() != kStatementText || line->TableRowIndex() < 0 || KindOf(*line) != TCfLineKind::Goodwill)
            continue;
        goodwill.push_back(line);
        change += grid->GetGroupTotal(line->TableRowIndex()) - grid->GetReferenceValue(line->TableRowIndex());
    }
    if (goodwill.empty() || !worksheet)
        return part;
    double explanation = 0;
    for (const TCfExplanation& source : ExplanationsOf(TCfLineKind::Goodwill))
        explanation += source.Sign
                       * (source.Item ? ItemAmount(QString::fromUtf8(source.Source)) : LineAmount(QString::fromLatin1(source.Source)));
    const ICfLastYear* last = LastYearOf(m_root);
    return part + GoodwillRates(m_root, *worksheet, goodwill, GroupCompaniesOf(grid, last), last, change, explanation);
}

std::vector<double> TVnCashflowRowManager::OwnAmortisedIntangiblesByColumn() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    auto* worksheet = balance ? dynamic_cast<TGridManager*>(balance->GridManager()) : nullptr;
    if (!worksheet)
        return {};
    // The companies of the group by id, with their worksheet columns.
    QHash<QString, std::pair<const TJuridicalPerson*, int>> companies;
    const std::vector<TJuridicalPerson*> members = worksheet->GroupCompanies();
    std::vector<double> amounts(std::min(members.size(), size_t(std::max(0, worksheet->CompanyColumnCount()))), 0.0);
    for (size_t i = 0; i < amounts.size(); ++i) {
        if (!members[i])
            continue;
        // What is typed as depreciated before a purchase in the year holds its intangible and
        // tangible assets together: its part of the line is not known.
        TValuePath during;
        if (DcChildPath(members[i]->Forms().PathOfName(QStringLiteral("KOMPKF")), QStringLiteral("AcquiredDuringYear"), during)
            && DcGetBool(during))
            continue;
        companies.insert(members[i]->CompanyId(), {members[i], int(i)});
    }
    const TRMRow* line = nullptr;
    for (TRMRow* row = Root(); row && !line; row = row->NextRow())
        if (row->GUID() == kDepreciationLineGuid)
            line = row;
    if (!line || companies.isEmpty())
        return amounts;
    const auto* shown = dynamic_cast<const TCashflowRow*>(line);
    for (int i = 0; i < line->ChildCount(); ++i) {
        const auto* child = dynamic_cast<const TVnImportCfRow*>(line->GetChild(i));
        const TRMRow* read = child && child->LinkMode() == 0 && !child->SwitchUbAndIb() ? child->LinkedRow() : nullptr;
        if (!read)
            continue;
        // The accounts placed on the row read, each in the accounts' signs (debits positive) as
        // the company's column holds it; the line takes them as it takes that row.
        const double sign = (child->ChangeSign() ? -1 : 1) * (shown && shown->ChangeSign() ? -1 : 1);
        for (const TRMRow* row = read; row && (row == read || read->IsDescendant(row)); row = row->NextRow()) {
            const TVnAccountRow* account = AsAccountRow(row);
            if (!account || account->AccountNo() == 0)
                continue;
            QSet<QString> seen;
            account->ForEachCompanyUB([&](int, const QString& id, double) {
                const auto company = companies.constFind(id);
                if (company == companies.constEnd() || seen.contains(id))
                    return;
                seen.insert(id);
                const TJuridicalPerson& person = *company->first;
                if (!IsIntangibleAmortisationAccount(person.ChartOfAccounts, account->AccountNo()))
                    return;
                if (const TAccountClass* held = person.FindAccountByNumber(account->AccountNo()))
                    amounts[size_t(company->second)] += sign * held->TranslateBalance(person.GetCurrency()).Value;
            });
        }
    }
    return amounts;
}

double TVnCashflowRowManager::OwnAmortisedIntangibles() const
{
    double amount = 0;
    for (const double part : OwnAmortisedIntangiblesByColumn())
        amount += part;
    return amount;
}

double TVnCashflowRowManager::AmortisedPartOfIntangibles() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    double part = 0;
    for (const TCfSurplusPart& surplus : IntangibleSurplusParts(m_root, balance ? balance->GridManager() : nullptr,
                                                                FindStatementRow(kIntangibleAssetsSumGuid),
                                                                LastYearOf(m_root)))
        part += surplus.Amortised;
    return part;
}

std::vector<TCfMissingRate> TVnCashflowRowManager::MissingLastRates() const
{
    std::vector<TCfMissingRate> missing;
    for (const TCfLineRest& rest : LineRests())
        for (const TCfMissingRate& company : rest.Unweighed) {
            auto currency = std::find_if(missing.begin(), missing.end(), [&company](const TCfMissingRate& entry) {
                return entry.AtPurchase == company.AtPurchase
                       && entry.Currency.compare(company.Currency, Qt::CaseInsensitive) == 0;
            });
            if (currency == missing.end())
                currency = missing.insert(missing.end(), {company.Currency, {}, company.AtPurchase});
            for (const QString& name : company.Companies)
                if (!currency->Companies.contains(name))
                    currency->Companies << name;
        }
    return missing;
}

std::vector<TCfUnexplainedLines> TVnCashflowRowManager::UnexplainedBalanceLines() const
{
    std::vector<TCfUnexplainedLines> unexplained;
    // What a company bought this year brought in stands in its lines while its balances at the
    // purchase are missing: that is what the words name, not flows to type.
    const bool purchaseMissing = !m_missingAcquisitions.isEmpty() && !m_missingReference;
    double named = 0;
    for (const TCfLineRest& rest : LineRests()) {
        // Kroner: what rounds away explains nothing. A line on which what the rates moved is not
        // known for some company holds that too: the words say which rate is missing instead.
        if ((purchaseMissing && rest.Typed) || !rest.Unweighed.empty() || RoundHalfEven(0, rest.Rest) == 0)
            continue;
        double companies = 0;
        for (const TCfCompanyRest& company : rest.Companies) {
            unexplained.push_back({rest.Captions, company.Rest, false, company.Company, company.Flow});
            companies += company.Rest;
        }
        if (RoundHalfEven(0, rest.Rest - companies) != 0)
            unexplained.push_back({rest.Captions, rest.Rest - companies, false, {}, {}});
        named += rest.Rest;
    }
    if (double difference = 0; purchaseMissing && CheckDifference(difference)) {
        const double atPurchase = RoundAmount(WithDecimals(), ValueScale(), difference - named);
        if (atPurchase != 0)
            unexplained.insert(unexplained.begin(), {m_missingAcquisitions, atPurchase, true, {}, {}});
    }
    return unexplained;
}

QString TVnCashflowRowManager::UnexplainedBalanceWords() const
{
    QStringList named;
    QString atPurchase;
    for (const TCfUnexplainedLines& lines : UnexplainedBalanceLines()) {
        const QString amount = FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0,
                                                  ShownCashflowAmount(WithDecimals(), ValueScale(), lines.Amount));
        if (lines.AtPurchase)
            atPurchase = QString::fromUtf8(" Balansen ved oppkjøpet for %1 mangler (%2 av avviket).")
                             .arg(Enumeration(lines.Captions), amount);
        else if (!lines.Company.isEmpty() && !lines.Flow.isEmpty())
            named << QString::fromUtf8("%1 hos %2, %3 (%4 av avviket)")
                         .arg(lines.Captions.join(QStringLiteral(" og ")), lines.Company, lines.Flow, amount);
        else if (!lines.Company.isEmpty())
            named << QString::fromUtf8("%1 hos %2 (%3 av avviket)")
                         .arg(lines.Captions.join(QStringLiteral(" og ")), lines.Company, amount);
        else
            named << QString::fromUtf8("%1 (%2 av avviket)").arg(lines.Captions.join(QStringLiteral(" og ")), amount);
    }
    if (named.isEmpty())
        return atPurchase;
    return atPurchase
           + QString::fromUtf8(" Endret uten en linje i oppstillingen som forklarer dem: %1. Kjøp og salg av "
                               "driftsmidler, lån og avdrag og utbytte til minoriteten skrives inn på hvert selskaps side "
                               "Kontantstrøm (under Oversikt mens kontantstrømmen er åpen); innbetalt egenkapital og "
                               "utbetalt utbytte i radene for dem.")
                 .arg(named.join(QStringLiteral("; ")));
}

QString TVnCashflowRowManager::LastYearUnbalancedWords() const
{
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    auto* worksheet = balance ? dynamic_cast<TGridManager*>(balance->GridManager()) : nullptr;
    if (!worksheet || !worksheet->HasReferenceValues())
        return {};
    // Last year's column of the balance sheet, as its control row shows it: its debits less its
    // credits. Every balance line of the statement reads its change from that column, so what it
    // is out by stands in the check as it is.
    const double outBy = worksheet->GetColumnCheck(TGridManager::kPartTotal, 2);
    const auto shown = [this](double amount) {
        return FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0,
                                  ShownCashflowAmount(WithDecimals(), ValueScale(), amount));
    };
    if (RoundAmount(WithDecimals(), ValueScale(), outBy) == 0)
        return {};
    QString words = QString::fromUtf8(" Fjorårets balanse går ikke opp: kontrollraden i fjorårets kolonne er %1, "
                                      "og det står i avviket.")
                        .arg(shown(outBy));
    // A foreign company's column that did not balance when "Nytt år" closed last year held its
    // translation difference not yet booked (the Differens of its page "Saldo"): booked this year,
    // it joins this year's on the line of exchange rates.
    const ICfLastYear* last = LastYearOf(m_root);
    QStringList unbooked;
    for (const TCfCompany& company : GroupCompaniesOf(worksheet, last)) {
        if (!company.Foreign || BoughtThisYear(*company.Company))
            continue;
        double held = 0;
        bool known = last != nullptr;
        balance->ForEachRowButCompanyRows([&](TRMRow* row) {
            const auto* line = dynamic_cast<const TVnRMRow*>(row);
            if (!known || !line || line->RowType() != kStatementText || line->TableRowIndex() < 0 || line->GUID().isEmpty())
                return;
            double kroner = 0;
            known = last->Balance(company.Company->CompanyId(), line->GUID(), false, kroner);
            held += kroner;
        });
        if (known && RoundAmount(WithDecimals(), ValueScale(), held) != 0)
            unbooked << QStringLiteral("%1 %2").arg(company.Company->Name(), shown(held));
    }
    if (!unbooked.isEmpty())
        words += QString::fromUtf8(" Omregningsdifferanse fra i fjor som ikke var ført da året ble avsluttet med Nytt år: "
                                   "%1. Føres den i år, står den i linjen Effekt av valutakursendringer sammen med årets.")
                     .arg(Enumeration(unbooked));
    return words;
}
