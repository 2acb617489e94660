/*
 * Lays out a company's account list as a printed page and sends it to the printer or the preview.
 * The header is repeated on each page, and the body gives one row per account with a balance,
 * followed by the rounding row and the control totals. Whether the company's currency differs from
 * the home currency decides which columns, rates and totals appear, and the list's row mode
 * decides whether number and name share one column. The page copies its data, but the account list
 * and root inside are plain pointers that have to stay valid until the page is rendered.
 */
#include "import/ui/AccountGridPrint.h"
#include "import/ui/CompanyDataMessages.h"

#include "System/Base/ZolFormatting.h"
#include "framework/TvBasic.h"
#include "group/AccountClass.h"
#include "group/CurrencyTranslationForm.h"
#include "group/GroupRoot.h"
#include "group/SortedAccountList.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/RendableReport.h"
#include "System/Data/DataProvider.h"

namespace {

const QString kTitle = QStringLiteral("Företagskonton");
const QString kBoldMedium = QStringLiteral("BM");
const QString kNormal = QStringLiteral("NM");
const QString kBoldLarge = QStringLiteral("BL");
const QString kChecksum = QStringLiteral("Checksumma");
constexpr double kMargin = 15;
// Numbers and amounts are right-aligned, so their X is a right edge; for names it is the left
// edge. Numbers end at 15 and names run from 20 to 80.
constexpr double kNumberX = 15;
constexpr double kNameX = 20;
constexpr double kNameWidth = 60;
// Equals kNameX + kNameWidth (20 + 60), so a row caption fills the space of the number and name
// columns together.
constexpr double kCaptionWidth = 80;
constexpr double kBalanceX = 120;
constexpr double kRateX = 140;
constexpr double kTranslatedX = 175;
constexpr int kRowHeight = 12;


} // namespace

TAccountGridPrint::TAccountGridPrint(TDataProviderRef dataProvider, TAccountGridData data)
    : TVnPrnPage(std::move(dataProvider), kTitle), m_data(std::move(data))
{
    SetLeftMargin(kMargin);
    SetRightMargin(kMargin);
}

// False without accounts, so whatever is guarded by this may use m_data.Accounts without a null
// test of its own.
bool TAccountGridPrint::Foreign() const
{
    return m_data.Accounts && !IsHomeCurrency(m_data.Root, m_data.Accounts->Currency());
}

void TAccountGridPrint::PrintPageHeader(int page)
{
    TVnPrnPage::PrintPageHeader(page);
    PrintGroupReportHeader(*this, TvGetMsgText(companydatamsg::kPageTitle), m_data.Root);
    NewRow(rsUserDefinedPoints, kRowHeight);
    PrintText(TvGetMsgText(companydatamsg::kCompanyHeading), kBoldMedium, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kRowHeight);
    PrintText(m_data.CompanyName, kNormal, false, nullptr, kCaptionWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kRowHeight);
    PrintText(m_data.CompanyId, kNormal, false, nullptr, kCaptionWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kRowHeight);
    // The rates stand on the first page only, while the column headings below are repeated on
    // every page.
    if (page == 1 && Foreign())
        PrintRatesLine();
    NewRowWithSpace(rs15);
    PrintColumnHeadings();
    NewRow(rsUserDefinedPoints, kRowHeight);
}

// Called only when Foreign() holds, which guarantees the account list that the currency is read
// from. The three rates are put on one line in a fixed order: average, closing, own.
void TAccountGridPrint::PrintRatesLine()
{
    NewRowWithSpace(rs15);
    PrintText(TvGetMsgText(companydatamsg::kRates), kBoldMedium, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kRowHeight);
    const TCurrencyTranslationForm* table = m_data.Root ? m_data.Root->CurrencyTable() : nullptr;
    const QString currency = m_data.Accounts->Currency();
    QStringList parts;
    for (std::uint8_t kind : {kRateAverage, kRateClosing, kRateOwn}) {
        const double rate = table ? table->GetRatePerUnit(currency, kind) : -1;
        parts << RateKindText(kind) + QStringLiteral(" = ") + FormatAmount(rate, 0, 6, false, true, false);
    }
    PrintText(parts.join(QStringLiteral("    ")), kNormal, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

void TAccountGridPrint::PrintColumnHeadings()
{
    const auto heading = [this](const QString& text, TTabAlignment alignment, double x) {
        PrintText(text, kBoldLarge, false, nullptr, TPrnTextObj::kTextWidth, alignment, x);
    };
    // In row mode one heading covers both columns, matching the body, where number and name are
    // joined into one caption.
    if (m_data.Accounts && m_data.Accounts->RowMode()) {
        heading(TvGetMsgText(companydatamsg::kPrintRowHeading), tabLeft, 0);
    } else {
        heading(TvGetMsgText(companydatamsg::kAccountHeading), tabRight, kNumberX);
        heading(TvGetMsgText(companydatamsg::kAccountName), tabLeft, kNameX);
    }
    if (Foreign()) {
        heading(TvGetMsgText(companydatamsg::kBalanceHeading) + u' ' + m_data.Accounts->Currency(), tabRight, kBalanceX);
        heading(TvGetMsgText(companydatamsg::kRateHeading), tabRight, kRateX);
    }
    // Printed for home companies too; theirs is then the only amount column.
    heading(TvGetMsgText(companydatamsg::kHomeCurrency), tabRight, kTranslatedX);
}

// Right-aligned at x, so the amounts of a column line up at their last digit.
void TAccountGridPrint::PrintAmount(double value, double x)
{
    PrintText(BalanceText(value), kNormal, false, nullptr, TPrnTextObj::kTextWidth, tabRight, x);
}

// Without accounts nothing is printed, not even the totals. The totals come ready from m_data and
// are not added up here, so rows left out of the print do not change them.
void TAccountGridPrint::PrintBody()
{
    const TSortedAccountList* accounts = m_data.Accounts;
    if (!accounts)
        return;
    const bool rowMode = accounts->RowMode();
    const bool foreign = Foreign();
    for (int i = 0; i < accounts->Count(); ++i) {
        const TAccountClass& account = *accounts->Items(i);
        // Accounts with a zero balance get no row; the test comes before any printing, so no blank
        // line is left behind.
        if (account.Balance == 0)
            continue;
        if (rowMode) {
            // An account that stands on no row is told by its number, as on the page.
            const QString caption =
                account.Number != 0 ? QString::number(account.Number) + u' ' + account.Name : account.Name;
            PrintText(caption, kNormal, false, nullptr, kCaptionWidth, tabLeft, 0);
        } else {
            PrintText(QString::number(account.Number), kNormal, false, nullptr, TPrnTextObj::kTextWidth, tabRight,
                      kNumberX);
            PrintText(account.Name, kNormal, false, nullptr, kNameWidth, tabLeft, kNameX);
        }
        // A home company's balance appears only in the translated column, so its own-currency
        // column would repeat the same figure.
        if (foreign) {
            PrintAmount(account.Balance, kBalanceX);
            PrintText(RateShownText(account), kNormal, false, nullptr,
                      TPrnTextObj::kTextWidth, tabRight, kRateX);
        }
        // As on the page: a balance without a rate has no figure in kroner.
        if (const TTranslationResult translated = account.TranslateBalance(accounts->Currency()); translated.Ok)
            PrintAmount(translated.Value, kTranslatedX);
        NewRow(rsUserDefinedPoints, kRowHeight);
    }
    NewRow(rsUserDefinedPoints, kRowHeight);
    // The rounding row shows the list's currency difference, which arises only from translation,
    // in the column of the translated balances.
    if (foreign) {
        PrintText(m_data.RoundText, kNormal, false, nullptr, kNameWidth, tabLeft, kNameX);
        PrintAmount(accounts->GetCurrencyDiff(), kTranslatedX);
        NewRow(rsUserDefinedPoints, kRowHeight);
    }
    PrintText(kChecksum, kNormal, false, nullptr, TPrnTextObj::kTextWidth, tabLeft, rowMode ? 0 : kNameX);
    // The own-currency total means something only beside the group total of another currency.
    if (foreign)
        PrintAmount(m_data.Totals.Own, kBalanceX);
    // The group total is left blank unless the totals say it could be translated, as with the
    // single rows above.
    if (m_data.Totals.Translated)
        PrintAmount(m_data.Totals.Group, kTranslatedX);
    NewRow(rsUserDefinedPoints, kRowHeight);
}

// Each copy is a report of its own, given to the manager separately: 3 copies make three Print
// calls, or three Preview calls. All share one data provider. With copies at 0 or below nothing
// happens.
void PrintAccountGrid(const TAccountGridData& data, int copies, bool preview)
{
    auto provider = std::make_shared<TDataProvider>();
    for (int copy = 0; copy < copies; ++copy) {
        const std::shared_ptr<TZolReport> page = MakeReport<TAccountGridPrint>(provider, data);
        if (preview)
            GetReportGeneratorManager().Preview(page, 1);
        else
            GetReportGeneratorManager().Print(page);
    }
}
