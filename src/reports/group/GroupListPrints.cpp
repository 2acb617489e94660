/*
 * Prints three reports of a group: the currency table, the company list and the rows of a balance
 * or income layout. Each report class puts its column captions in the page header and its rows in
 * the body, placing texts at fixed positions and then ending the row with NewRow. The free
 * function after each class makes a new report per copy over one shared data provider and passes
 * it to HandOver, which prints or previews it.
 */
#include "reports/group/GroupListPrints.h"

#include "System/Base/ZolGlobal.h"
#include "group/BalansAvsInd.h"
#include "group/CompanyList.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupMessages.h"
#include "group/GroupRoot.h"
#include "group/JuridicalPerson.h"
#include "group/ResultatAvsInd.h"
#include "group/VnRowManager.h"
#include "reports/FormatFieldData.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"

#include <QFileInfo>

namespace {
const QString kHeadFont = QStringLiteral("BM");
const QString kRowFont = QStringLiteral("NM");
const QString kSumFont = QStringLiteral("IM");
const QString kFooterFont = QStringLiteral("NS");
constexpr int kRowHeight = 12;

// ---- the currency table ----
const QString kCurrencyReportName = QStringLiteral("Tormelund Vantrol");
const QString kCurrencyTitle = QStringLiteral("Valutor");
// X is the point the text is aligned to, so its meaning follows the alignment: {0, tabLeft} starts
// at 0, while {105, tabRight} ends at 105.
struct TCurrencyColumn
{
    double X;
    TTabAlignment Alignment;
};
// The order and number of entries match the six texts the constructor gathers per currency and the
// six captions of the page header.
constexpr TCurrencyColumn kCurrencyColumns[] = {{0, tabLeft},    {50, tabLeft},   {75, tabCenter},
                                                {105, tabRight}, {135, tabRight}, {165, tabRight}};

// ---- the company list ----
constexpr int kMsgCompanyListTitle = 137;
struct TListColumn
{
    double X;
    double Width;
};
// Each column starts 2 after the end of the one before: 0 + 15 = 15, next at 17; 17 + 70 = 87,
// next at 89.
constexpr TListColumn kListColumns[] = {{0, 15}, {17, 70}, {89, 15}, {106, 15}, {123, 50}};

// ---- the layout ----
constexpr int kMsgLayoutTitle = 138;
constexpr int kMsgFooter = 172;
constexpr int kMsgIncomeTitle = 264;
constexpr int kMsgBalanceTitle = 265;
constexpr int kMsgThousands = 284;
constexpr int kMsgMillions = 285;
constexpr int kMsgIntervalTitle = 293;
constexpr int kMsgDistribution = 343;
constexpr int kMsgAmountUnit = 402;
// This and the next two are measured back from the right edge. With a printable width of 180,
// company amounts end at 150, the empty column at 165, and captions are kept to 135.
constexpr double kCompanyColumn = 30;
constexpr double kEmptyColumn = 15;
constexpr double kCaptionRoom = 45;
constexpr double kHeadingWidth = 150;
constexpr double kIntervalWidth = 140;
constexpr double kStatementIndent = 3;
constexpr double kCompanyIndent = 4;

TReportGeneratorManager& Manager()
{
    return GetReportGeneratorManager();
}

// The copy loops of the callers run for previews too, so 2 copies mean two Preview calls.
void HandOver(const std::shared_ptr<TZolReport>& page, bool print)
{
    if (print)
        Manager().Print(page);
    else
        Manager().Preview(page, 1);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The currency table

TCurrencyPrint::TCurrencyPrint(TDataProviderRef dataProvider, const TCurrencyTranslationForm& table)
    : TZolReport(std::move(dataProvider), kCurrencyReportName)
{
    // Flattens the table into six strings per currency, so two currencies give 12 entries. The
    // texts are taken now, and a later edit of the table does not reach this report.
    for (int i = 0; i < table.Count(); ++i) {
        m_lines << table.Names().value(i) << table.Abbreviations().value(i) << table.Units().value(i)
                << table.RateText(i, kRateClosing) << table.RateText(i, kRateAverage) << table.RateText(i, kRateOwn);
    }
}

// Stops at the shorter of the texts and the column table, so a list of another length cannot read
// past either. The cast keeps the comparison between signed numbers.
void TCurrencyPrint::PrintColumns(const QStringList& texts, const QString& font)
{
    for (int c = 0; c < texts.size() && c < int(std::size(kCurrencyColumns)); ++c)
        PrintText(texts[c], font, false, nullptr, TPrnTextObj::kTextWidth, kCurrencyColumns[c].Alignment,
                  kCurrencyColumns[c].X);
}

void TCurrencyPrint::PrintPageHeader(int page)
{
    TZolReport::PrintPageHeader(page);
    // A report without a root of its own takes the one GetVnRoot finds.
    PrintGroupReportHeader(*this, kCurrencyTitle, m_root ? m_root : GetVnRoot(false));
    NewRow(rs2, 0);
    PrintColumns({QStringLiteral("Benämning"), QStringLiteral("Förk."), QStringLiteral("Antal"), QStringLiteral("BK"),
                  QStringLiteral("GK"), QStringLiteral("EK")},
                 kHeadFont);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

void TCurrencyPrint::PrintBody()
{
    // Steps by whole currencies: with 12 strings i takes 0 and 6. The step, the condition and the
    // mid length all have to follow the number of texts gathered per currency in the constructor.
    for (int i = 0; i + 6 <= m_lines.size(); i += 6) {
        PrintColumns(m_lines.mid(i, 6), kRowFont);
        NewRow(rsUserDefinedPoints, kRowHeight);
    }
}

// HandOver asks whether to print, the opposite of preview, hence the negation. The table is read
// anew for each copy, and a count of 0 or less does nothing.
void PrintCurrencyPages(const TCurrencyTranslationForm& table, int copies, bool preview)
{
    auto provider = std::make_shared<TDataProvider>();
    for (int copy = 0; copy < copies; ++copy)
        HandOver(MakeReport<TCurrencyPrint>(provider, table), !preview);
}

// ---------------------------------------------------------------------------------------------
// The company list

TCompanyListPrint::TCompanyListPrint(TDataProviderRef dataProvider, TCompanyList& list, const QString& title)
    : TVnPrnPageBase(std::move(dataProvider), title), m_list(list), m_title(title)
{
    // The page header reads GroupRoot(), so the root must be set before the first page prints.
    SetGroupRoot(list.Root());
}

void TCompanyListPrint::PrintColumns(const QStringList& texts, const QString& font)
{
    for (int c = 0; c < texts.size() && c < int(std::size(kListColumns)); ++c)
        PrintText(texts[c], font, false, nullptr, kListColumns[c].Width, tabLeft, kListColumns[c].X);
}

void TCompanyListPrint::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, m_title, GroupRoot());
    // The heading leaves its last row (the parent's organisation number) open: it is ended first,
    // so that the gap of 2 points comes below it and the captions do not print over it.
    NewRow(rs1, 0);
    NewRow(rsUserDefinedPoints, 2);
    PrintColumns({QStringLiteral("Klientnr."), QStringLiteral("Selskapsnavn"), QStringLiteral("K-forhold"),
                  QStringLiteral("Andel i %"), QStringLiteral("Filnavn")},
                 kHeadFont);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

void TCompanyListPrint::PrintBody()
{
    // The parent company comes first, then the children in index order. A missing parent enters as
    // a null pointer and is passed over in the loop below, as is a null child.
    std::vector<TJuridicalPerson*> companies{m_list.GetParentCompany()};
    for (int i = 0; i < m_list.GetChildCount(); ++i)
        companies.push_back(m_list.GetChildCompany(i));
    for (TJuridicalPerson* company : companies) {
        if (!company)
            continue;
        // The texts follow the order of kListColumns. Of the consolidated file only the name is
        // shown: "dir/sub/a.dat" prints as "a.dat", and an empty path as an empty text.
        PrintColumns({company->ClientNumber, company->Name(), company->Relation, company->GetShare(),
                      QFileInfo(company->ConsolidatedFile).fileName()},
                     kRowFont);
        NewRow(rsUserDefinedPoints, kRowHeight);
    }
}

// Mode 1 prints; other values preview.
void PrintCompanyListPages(TCompanyList& list, int mode, int copies)
{
    auto provider = std::make_shared<TDataProvider>();
    for (int copy = 0; copy < copies; ++copy)
        HandOver(MakeReport<TCompanyListPrint>(provider, list, GroupMessageText(kMsgCompanyListTitle)), mode == 1);
}

// ---------------------------------------------------------------------------------------------
// The layout

TPrintAvsInd::TPrintAvsInd(TDataProviderRef dataProvider, TVnRowManager& layout, const QString& title)
    : TVnPrnPageBase(std::move(dataProvider), title), m_layout(layout)
{
    SetGroupRoot(layout.GroupRoot());
}

// The kind is read from the layout's runtime type, so a class derived from TBalansAvsInd counts as
// a balance too, and any other layout is treated as income. This works because m_layout refers to
// the caller's object, which must therefore outlive the report.
bool TPrintAvsInd::IsBalance() const
{
    return dynamic_cast<const TBalansAvsInd*>(&m_layout) != nullptr;
}

void TPrintAvsInd::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, GroupMessageText(IsBalance() ? kMsgBalanceTitle : kMsgIncomeTitle), GroupRoot());
    NewRow(rs2, 0);
    const double width = GetPrintableWidth();
    PrintText(QString(), kHeadFont, false, nullptr, kHeadingWidth, tabLeft, 0);
    // The caption is right-aligned at the same x as the amounts in PrintCompanyRow, and the last
    // caption at the x used by text and sum rows. Move a caption and its amounts together.
    PrintText(QStringLiteral("Selskap"), kHeadFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight,
              width - kCompanyColumn);
    PrintText(QString(), kHeadFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, width - kEmptyColumn);
    PrintText(IsBalance() ? QStringLiteral("UB") : QStringLiteral("Res. i år"), kHeadFont, false, nullptr,
              TPrnTextObj::kTextWidth, tabRight, width);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

void TPrintAvsInd::PrintBody()
{
    // Kronor need no unit line; thousands and millions do.
    const int scale = m_layout.ValueScale();
    if (scale == vsThousend || scale == vsMillion) {
        PrintText(GroupMessageText(kMsgAmountUnit) + u' ' + GroupMessageText(scale == vsThousend ? kMsgThousands : kMsgMillions),
                  kRowFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    }
    // Both rows are ended whether or not a unit line was printed, so the layout starts at the same
    // height in either case: the first ends the unit line, the second leaves a gap.
    NewRow(rs1, 0);
    NewRow(rs1, 0);
    m_layout.ForEachRow([this](TRMRow* row) { PrintRow(*row); });
}

void TPrintAvsInd::PrintPageFooter(int page)
{
    TVnPrnPageBase::PrintPageFooter(page);
    PrintText(GroupMessageText(kMsgFooter) + u' ' + GetZOLGlobal().ShortVersion(), kFooterFont, false, nullptr,
              TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs1, 0);
}

// Takes the unscaled amount and scales it here, so callers must not scale it first. Millions get 1
// decimal whatever WithDecimals says; the other scales get 2 with it and 0 without.
void TPrintAvsInd::PrintAmount(double amount, double x)
{
    const int decimals = m_layout.ValueScale() == vsMillion ? 1 : m_layout.WithDecimals() ? 2 : 0;
    const TFormatFloat format(szAlways, decimals, decimals, dsDefault, false, QString(), stoDefault);
    PrintFloat(m_layout.Scaled(amount), format, kRowFont, false, nullptr, tabRight, x);
}

// Picks the row's layout by its runtime type, and the first match wins, so a class derived from
// one tested here must be tested before its base. A row of a type not named here prints nothing
// and takes no space.
void TPrintAvsInd::PrintRow(TRMRow& row)
{
    if (dynamic_cast<TVnBolagRad*>(&row))
        PrintCompanyRow(row);
    else if (dynamic_cast<TBalansRubrikRad*>(&row))
        PrintHeading(row, false);
    else if (dynamic_cast<TResultatRubrikRad*>(&row))
        PrintHeading(row, true);
    else if (dynamic_cast<TBalansSaldoRad*>(&row) || dynamic_cast<TResultatSaldoRad*>(&row))
        PrintTextRow(row);
    else if (dynamic_cast<TBalansSummaRad*>(&row))
        PrintSumRow(row, 1);
    else if (dynamic_cast<TResultatSummaRad*>(&row))
        PrintSumRow(row, 0);
    else if (dynamic_cast<TResultatFordelningRad*>(&row)) {
        // A distribution row shows a fixed message text, not its own caption, and no amount.
        PrintText(GroupMessageText(kMsgDistribution), kRowFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
        NewRow(rs1, 0);
    }
}

void TPrintAvsInd::PrintCompanyRow(TRMRow& row)
{
    const double width = GetPrintableWidth();
    // The unchecked cast relies on PrintRow having tested the type; calling this with another kind
    // of row is undefined behaviour.
    const auto& company = static_cast<TVnBolagRad&>(row);
    PrintText(company.CompanyName(), kRowFont, false, nullptr, width - kCaptionRoom, tabLeft,
              row.Level() * kCompanyIndent);
    PrintAmount(row.GetUB(), width - kCompanyColumn);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

void TPrintAvsInd::PrintHeading(TRMRow& row, bool income)
{
    // The indent grows by 3 per level: a heading at level 2 starts at 6 and its intervals at 9.
    const double x = kStatementIndent * row.Level();
    PrintText(row.Caption(), kHeadFont, false, nullptr, kHeadingWidth, tabLeft, x);
    NewRow(rs1, 0);
    if (!income)
        return;
    // An income heading lists the intervals of its current chart.
    const QStringList& intervals = row.GetIntervalSet(1);
    // Without intervals the interval title is left out too, so no title stands over an empty list.
    if (intervals.isEmpty())
        return;
    PrintText(GroupMessageText(kMsgIntervalTitle), kRowFont, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, x);
    NewRow(rs1, 0);
    for (const QString& interval : intervals) {
        PrintText(interval, kHeadFont, false, nullptr, kIntervalWidth, tabLeft, x + kStatementIndent);
        NewRow(rs1, 0);
    }
}

void TPrintAvsInd::PrintTextRow(TRMRow& row)
{
    const double width = GetPrintableWidth();
    const double x = kStatementIndent * row.Level();
    // Keeps the caption and its amount on one page. The call must be paired with EndNoPageBreak
    // below, so an early return must not be put between them.
    BeginNoPageBreak();
    // The indent is taken off the width so that captions end at the same place at any level. With
    // a width of 180 and level 2, x is 6 and the room 129, which ends at 135, as it does at level
    // 0.
    PrintText(row.Caption(), kRowFont, false, nullptr, width - kCaptionRoom - x, tabLeft, x);
    PrintText(QString(), kRowFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, width - kCompanyColumn);
    PrintText(QString(), kRowFont, false, nullptr, TPrnTextObj::kTextWidth, tabRight, width - kEmptyColumn);
    PrintAmount(row.GetUB(), width);
    NewRow(rs1, 0);
    EndNoPageBreak();
}

// The offset moves a sum outwards by whole levels: at level 3 a balance sum (offset 1) starts at 6
// and an income sum (offset 0) at 9. A balance sum at level 0 would come to -3 and is held at the
// left edge.
void TPrintAvsInd::PrintSumRow(TRMRow& row, int levelOffset)
{
    const double x = std::max(0.0, kStatementIndent * (row.Level() - levelOffset));
    PrintText(row.Caption(), kSumFont, false, nullptr, kHeadingWidth, tabLeft, x);
    PrintAmount(row.GetUB(), GetPrintableWidth());
    NewRow(rs1, 0);
}

// As for the company list, mode 1 prints and other values preview; a count of 0 or less does
// nothing. Each copy walks the layout's rows again, so the layout must not change before the last
// one is done.
void PrintLayoutPageCopies(TVnRowManager& layout, int mode, int count)
{
    auto provider = std::make_shared<TDataProvider>();
    for (int copy = 0; copy < count; ++copy)
        HandOver(MakeReport<TPrintAvsInd>(provider, layout, GroupMessageText(kMsgLayoutTitle)), mode == 1);
}
