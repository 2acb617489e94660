// The statement's own words on what it cannot show in figures: the figures a year without last
// year's cannot make, the forms nobody filled in, and the balance lines whose change no line of
// the statement explains.
#include "System/Base/DecimalRounding.h"
#include "group/BalansAvsInd.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "group/StatementLayouts.h"
#include "group/VnRowManager.h"
#include "tables/CfGridManager.h"
#include "tables/GridManager.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "group/DcForms.h"
#include "group/JuridicalPerson.h"
#include "tables/VnCashFlowRowManager.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// The template's row of the dividends the group owes.
const QString kDividendsOwedRowGuid = QStringLiteral("{D1B7A2C4-5E3F-4A8B-9C6D-7E2F1A0B3C55}");
// The acquisition row of goodwill.
constexpr qint32 kGoodwillFmRow = 292;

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

// A foreign company of the group (by its column of the worksheets) and its closing and average
// rates of the year, as its eliminations translate at them.
struct TCfForeignRates
{
    int Column = -1;
    double Closing = 0;
    double Average = 0;
};

std::vector<TCfForeignRates> ForeignCompanyRates(IVnGridManager* grid)
{
    std::vector<TCfForeignRates> foreign;
    auto* worksheet = dynamic_cast<TGridManager*>(grid);
    if (!worksheet)
        return foreign;
    // The company columns stand in the order of the group's companies.
    const std::vector<TJuridicalPerson*> companies = worksheet->GroupCompanies();
    for (size_t i = 0; i < companies.size() && int(i) < worksheet->CompanyColumnCount(); ++i) {
        TJuridicalPerson* company = companies[i];
        if (!company || !company->IsForeign())
            continue;
        const TValuePath form = company->Forms().PathOfName(company->IsK3() ? QStringLiteral("FORVARV")
                                                                            : QStringLiteral("KOPPLING"));
        TValuePath closing, average;
        TCfForeignRates rates{int(i)};
        if (form.IsValid() && DcChildPath(form, QStringLiteral("Balanskurs"), closing)
            && DcChildPath(form, QStringLiteral("Genomsnittskurs"), average)) {
            rates.Closing = DcGetFloat(closing);
            rates.Average = DcGetFloat(average);
        }
        if (rates.Closing > 0 && rates.Average > 0)
            foreign.push_back(rates);
    }
    return foreign;
}

// At most what the exchange rates can have moved a line group of the foreign companies, in
// kroner: their balance at the start at the change of the closing rate plus the year's change at
// the closing rate less the average. Last year's closing rate and each company's own balances at
// the start are not kept: the closing rate is taken to have moved twice the closing less the
// average rate over the year (the average lies about midway), on the balance at the year's end
// and the year's flows of the line group (each at most what was there at the start); the group's
// own columns (surplus values, their deferred tax and goodwill) at the largest such move of a
// foreign company. A tenth and a krone on top cover the flows' own dates' rates.
double RatesCouldMove(const std::vector<TCfForeignRates>& foreign, IVnGridManager& grid, const TCfLineGroup& group,
                      double flows)
{
    auto* worksheet = dynamic_cast<TGridManager*>(&grid);
    if (!worksheet)
        return 0;
    double largest = 0, bound = 0;
    for (const TCfForeignRates& rates : foreign)
        largest = std::max(largest, std::abs(rates.Closing - rates.Average) / rates.Average);
    for (const TVnRMRow* line : group.Rows) {
        const int row = line->TableRowIndex();
        // The group's columns: the group total less every company's own balance.
        double groupColumns = grid.GetGroupTotal(row);
        for (int i = 0; i < worksheet->CompanyColumnCount(); ++i) {
            const double own = worksheet->GetValue(TGridManager::kPartCompany, i, row);
            groupColumns -= own;
            for (const TCfForeignRates& rates : foreign)
                if (rates.Column == i)
                    bound += 2 * std::abs(own) * std::abs(rates.Closing - rates.Average) / rates.Average;
        }
        bound += 2 * std::abs(groupColumns) * largest;
    }
    bound += 3 * std::abs(flows) * largest;
    return bound * 1.1 + 1;
}

} // namespace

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
    if (m_checkDifference) {
        lines << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke lik "
                                   "beholdningen ved periodens slutt: avviket står nederst.")
                     + UnexplainedBalanceWords();
    } else if (double difference = 0; CheckDifference(difference) && difference != 0) {
        // A statement laid out by an earlier version has no check row of its own.
        bool hasCheckRow = false;
        for (TRMRow* row = Root(); row && !hasCheckRow; row = row->NextRow())
            hasCheckRow = row->GUID() == kCfCheckRowGuid;
        if (!hasCheckRow)
            lines << QString::fromUtf8("Beholdningen ved periodens begynnelse pluss netto endring er ikke lik "
                                       "beholdningen ved periodens slutt: avviket er %1.")
                             .arg(FormatScreenAmount(WithDecimals() ? kAmountTwoDecimals : 0, difference))
                         + UnexplainedBalanceWords();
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

std::vector<TCfLineRest> TVnCashflowRowManager::LineRests() const
{
    std::vector<TCfLineRest> rests;
    TVnRowManager* balance = m_root ? m_root->BalanceLayout() : nullptr;
    IVnGridManager* grid = balance ? balance->GridManager() : nullptr;
    if (!grid || !grid->HasReferenceValues())
        return rests;
    // The rows the statement reads, and those a sum it reads adds up, stand on their lines; the
    // equity changes through the result and what is typed in the rows of equity paid in and
    // dividends paid.
    QSet<const TRMRow*> read;
    ForEachImportRow([&read](TVnImportCfRow& row) {
        if (row.LinkMode() != 0 || !row.LinkedRow())
            return;
        read.insert(row.LinkedRow());
        if (row.LinkedRow()->RowType() == kStatementSum)
            AddSummedRows(*row.LinkedRow(), read);
    });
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
        group.Changes.push_back(grid->GetGroupTotal(index) - grid->GetReferenceValue(index));
        group.HaveBalance.push_back(grid->GetGroupTotal(index) != 0 || grid->GetReferenceValue(index) != 0);
        group.Change += group.Changes.back();
    });
    const std::vector<TCfForeignRates> foreign = ForeignCompanyRates(grid);
    for (const auto& [kind, group] : explained) {
        double explanation = 0;
        for (const TCfExplanation& source : ExplanationsOf(kind))
            explanation += source.Sign
                           * (source.Item ? ItemAmount(QString::fromUtf8(source.Source))
                                          : LineAmount(QString::fromLatin1(source.Source)));
        // What no line explains is what the check lacks of it: a line that grew (in the accounts'
        // signs) without a flow leaves the statement's change of cash that much too high.
        TCfLineRest& rest = rests.emplace_back();
        rest.Captions = NamedCaptions(group);
        rest.Rest = group.Change - explanation;
        rest.Typed = kind == TCfLineKind::FixedAssets || kind == TCfLineKind::LongTermDebts;
        rest.Rates = kind != TCfLineKind::DividendsOwed && !foreign.empty()
                     && std::abs(rest.Rest) <= RatesCouldMove(foreign, *grid, group, explanation);
    }
    for (const TCfLineGroup& group : alone)
        rests.push_back({NamedCaptions(group), group.Change, false, false});
    return rests;
}

double TVnCashflowRowManager::RatesPartOfTypedLines() const
{
    double part = 0;
    for (const TCfLineRest& rest : LineRests())
        part += rest.Rates ? rest.Rest : 0;
    return part;
}

std::vector<TCfUnexplainedLines> TVnCashflowRowManager::UnexplainedBalanceLines() const
{
    std::vector<TCfUnexplainedLines> unexplained;
    // What a company bought this year brought in stands in its lines while its balances at the
    // purchase are missing: that is what the words name, not flows to type.
    const bool purchaseMissing = !m_missingAcquisitions.isEmpty() && !m_missingReference;
    double named = 0;
    for (const TCfLineRest& rest : LineRests()) {
        // Kroner: what rounds away explains nothing.
        if (rest.Rates || (purchaseMissing && rest.Typed) || RoundHalfEven(0, rest.Rest) == 0)
            continue;
        unexplained.push_back({rest.Captions, rest.Rest});
        named += rest.Rest;
    }
    if (double difference = 0; purchaseMissing && CheckDifference(difference)) {
        const double atPurchase = RoundAmount(WithDecimals(), ValueScale(), difference - named);
        if (atPurchase != 0)
            unexplained.insert(unexplained.begin(), {m_missingAcquisitions, atPurchase, true});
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
        else
            named << QString::fromUtf8("%1 (%2 av avviket)").arg(lines.Captions.join(QStringLiteral(" og ")), amount);
    }
    if (named.isEmpty())
        return atPurchase;
    return atPurchase
           + QString::fromUtf8(" Endret uten en linje i oppstillingen som forklarer dem: %1. Kjøp og salg av "
                               "driftsmidler, lån og avdrag skrives inn på hvert selskaps side Kontantstrøm (under "
                               "Oversikt mens kontantstrømmen er åpen); innbetalt egenkapital og utbetalt utbytte i "
                               "radene for dem.")
                 .arg(named.join(QStringLiteral("; ")));
}
