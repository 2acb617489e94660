#include "reports/group/CashFlowPrints.h"

#include "System/Base/DecimalRounding.h"
#include "System/Base/ZolGlobal.h"
#include "group/GroupMessages.h"
#include "reports/FormatFieldData.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ZolRowFrame.h"
#include "System/Data/DataProvider.h"
#include "group/GroupRoot.h"
#include "group/GroupUtils.h"
#include "tables/CfGridManager.h"
#include "tables/VnCashFlowRowManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMsgCfLayoutTitle = 257;
constexpr int kMsgCfTableTitle = 258;
constexpr int kMsgCfFooter = 373;
constexpr int kCfRowHeight = 12;
constexpr int kCfShade = 15;
// The caption's cell reaches this far beyond the caption's own width, where the first column starts.
constexpr double kCaptionCellExtra = 5;
const QString kCfComments = QStringLiteral("Kolumnkommentarer");

// The frame of a heading or table row: cells from the caption cell's edge (mm) in steps of 25 mm,
// the last one closing the row with its left border.
std::unique_ptr<TZolRowFrame> CfRowFrame(double captionEdge, int columnCount, TBorderSet borders, bool shaded)
{
    auto frame = std::make_unique<TZolRowFrame>();
    const int cells = columnCount + 2;
    frame->SetCellCount(cells);
    for (int i = 0; i < cells - 1; ++i) {
        TCell& cell = frame->GetCell(i);
        cell.SetEdge(captionEdge + i * TPrintCfGridManager::kColumnWidth);
        cell.SetBorders(borders);
        if (shaded)
            cell.SetGrayBackground(kCfShade);
    }
    frame->GetCell(cells - 1).SetBorders(TBorderSet(1));
    return frame;
}

// The font a table row's caption prints in: a check that does not tie out prints in bold.
QString CaptionFont(const TVnCashflowRow* row)
{
    const auto* check = dynamic_cast<const TVnCustomCfRow*>(row);
    return check && check->IsCheckDifference() ? QStringLiteral("BS") : QStringLiteral("NS");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The layout

TPrintCfRowManager::TPrintCfRowManager(TDataProviderRef dataProvider, TVnCashflowRowManager& layout,
                                       const QString& title)
    : TVnPrnPageBase(std::move(dataProvider), title), m_layout(layout), m_title(title)
{
    SetGroupRoot(layout.GroupRoot());
}

void TPrintCfRowManager::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, m_title, GroupRoot());
    NewRow(rsUserDefinedPoints, kCfRowHeight);
}

void TPrintCfRowManager::PrintBody()
{
    for (TRMRow* row = m_layout.Root()->NextRow(); row; row = row->NextRow()) {
        if (!dynamic_cast<TVnCashflowRow*>(row))
            continue;
        const int type = row->RowType();
        const QString font = type == kCfHeader ? QStringLiteral("BM")
                             : type == kCfSum || type == kCfTotalSum ? QStringLiteral("IM")
                                                                      : QStringLiteral("NM");
        PrintText(row->Caption(), font, false, nullptr, 150, tabLeft, 3.0 * row->Level());
        NewRow(rsUserDefinedPoints, kCfRowHeight);
    }
}

void TPrintCfRowManager::PrintPageFooter(int page)
{
    TVnPrnPageBase::PrintPageFooter(page);
    PrintText(GroupMessageText(kMsgCfFooter) + u' ' + GetZOLGlobal().ShortVersion(), QStringLiteral("NM"), false,
              nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs1, 0);
}

// ---------------------------------------------------------------------------------------------
// The table

TPrintCfGridManager::TPrintCfGridManager(TDataProviderRef dataProvider, TCfGridManager& table, const QString& title)
    : TVnPrnPageBase(std::move(dataProvider), title), m_table(table), m_title(title)
{
    SetOrientation(poLandscape);
    SetGroupRoot(table.Layout().GroupRoot());
}

void TPrintCfGridManager::PrintPageHeader(int page)
{
    TVnPrnPageBase::PrintPageHeader(page);
    PrintGroupReportHeader(*this, m_title, GroupRoot());
    NewRow(rsUserDefinedPoints, kCfRowHeight);
}

// Figures on a page of their own without the columns' captions above them could not be read.
void TPrintCfGridManager::PrintRunOnHeading(int)
{
    if (m_runOnFirst >= 0)
        PrintHeadingRow(m_runOnFirst, m_runOnCount);
}

// A column the user did not caption is named by what it holds, as the table's window shows it.
void TPrintCfGridManager::NameColumns()
{
    m_captions.clear();
    for (const TVnColumn* column : m_columns)
        m_captions.push_back(m_table.ColumnCaption(*column));
}

void TPrintCfGridManager::FitCaptions()
{
    m_captionWidth = kCaptionWidth;
    m_columnsPerPage = kColumnsPerPage;
    IMeasuringCanvas* canvas = MeasuringCanvas();
    if (!canvas)
        return;
    int widest = 0;
    for (int row = 0; row < m_table.RowCount(); ++row) {
        const TVnCashflowRow* layoutRow = m_table.Layout().RowAtTableRow(row);
        // A pixel's rounding on top.
        if (layoutRow && ApplyFont(canvas, CaptionFont(layoutRow)))
            widest = std::max(widest, canvas->TextWidth(layoutRow->Caption()) + 1);
    }
    // A caption wider than the page less one column is cut there.
    const double room = GetPrintableWidth() - kCaptionCellExtra - kColumnWidth;
    m_captionWidth = std::clamp(std::ceil(PixelsToMm(widest)), kCaptionWidth, std::max(kCaptionWidth, room));
    const double beside = GetPrintableWidth() - m_captionWidth - kCaptionCellExtra;
    m_columnsPerPage = std::clamp(int(beside / kColumnWidth), 1, kColumnsPerPage);
}

void TPrintCfGridManager::PrintBody()
{
    m_columns = m_table.AllColumns();
    NameColumns();
    FitCaptions();
    m_tablePages = 0;
    const int columnCount = int(m_columns.size());
    const int rowCount = m_table.RowCount();
    PrintNotices();
    for (int first = 0; first < columnCount; first += m_columnsPerPage) {
        const int count = std::min(m_columnsPerPage, columnCount - first);
        // A table without rows still prints its heading row once.
        for (int top = 0, end = 0; top < std::max(rowCount, 1); top = std::max(end, top + 1)) {
            m_runOnFirst = -1;
            if (m_tablePages > 0)
                NewPage();
            ++m_tablePages;
            end = std::min(rowCount, top + kRowsPerPage);
            // A last row (the check "Avvik" last of all) does not go alone onto a page of its
            // own: it stays on this one, and should it not fit there the last two go over
            // together. Nor does the heading row stay alone at the foot of a page: it goes over
            // with the first row (with the first two, when they are the last two).
            if (rowCount - end == 1)
                end = rowCount;
            const int lastTwo = end - 2;
            const int headingWith = lastTwo == top ? end - 1 : top;
            BeginNoPageBreak();
            PrintHeadingRow(first, count);
            for (int row = top; row < end; ++row) {
                if (row == lastTwo && row > top)
                    BeginNoPageBreak();
                PrintTableRow(row, first, count);
                if (row == headingWith) {
                    EndNoPageBreak();
                    // From here on a page the rows run onto by themselves is headed again.
                    m_runOnFirst = first;
                    m_runOnCount = count;
                }
            }
            // The block of the heading row when there were no rows to end it, or of the last two.
            if (end == top || lastTwo > top)
                EndNoPageBreak();
        }
    }
    m_runOnFirst = -1;
    PrintComments();
}

// What the statement cannot show in figures goes on paper above the table, as the window shows it
// above its tables: a printout without it would pass a missing start or an open check as figures.
void TPrintCfGridManager::PrintNotices()
{
    const QStringList notices = m_table.Layout().Notices();
    if (notices.isEmpty())
        return;
    // Broken between words so that each line fits the landscape page in the small font.
    constexpr int kLineCharacters = 130;
    for (const QString& notice : notices) {
        QString line;
        for (const QString& word : notice.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > kLineCharacters) {
                PrintText(line, QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 1);
                NewRow(rs1, 0);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        PrintText(line, QStringLiteral("BS"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 1);
        NewRow(rs1, 0);
    }
    NewRow(rsUserDefinedPoints, kCfRowHeight);
}

void TPrintCfGridManager::PrintHeadingRow(int firstColumn, int count)
{
    const double edge = m_captionWidth + kCaptionCellExtra;
    PrintText(GroupMessageText(kMsgCfTableTitle), QStringLiteral("BS"), false, nullptr, edge, tabLeft, 1);
    for (int c = 0; c < count; ++c)
        PrintText(m_captions[size_t(firstColumn + c)], QStringLiteral("BS"), false, nullptr, kColumnWidth, tabLeft,
                  edge + 1 + kColumnWidth * c);
    const auto frame = CfRowFrame(edge, count, TBorderSet(15), true);
    NewRow(rs1, 0, frame.get());
}

void TPrintCfGridManager::PrintTableRow(int row, int firstColumn, int count)
{
    const TVnCashflowRow* layoutRow = m_table.Layout().RowAtTableRow(row);
    // A check that does not tie out prints in bold: the caption for the year's, each figure for
    // its column's own.
    PrintText(layoutRow ? layoutRow->Caption() : QString(), CaptionFont(layoutRow), false, nullptr, m_captionWidth,
              tabLeft, 1);
    // A heading row heads the rows below it and holds no amount.
    const bool heading = layoutRow && layoutRow->RowType() == kCfHeader;
    const bool checkRow = m_table.IsCheckRow(row);
    for (int c = 0; c < count && !heading; ++c) {
        // A figure the column's year could not make is left out, as the window leaves it blank.
        double value = 0;
        if (!m_table.ShownValue(*m_columns[size_t(firstColumn + c)], row, value))
            continue;
        value = RoundHalfEven(0, value);
        // Blank where the table's window leaves the cell blank; a check keeps its 0, which says
        // that it ties out.
        if (!checkRow && CellAmountText(value, false).isEmpty())
            continue;
        const QString figureFont = checkRow && value != 0 ? QStringLiteral("BS") : QStringLiteral("NS");
        PrintFloat(value, TFormatFloat(szAlways, 0, 0, dsDefault, false, QString(), stoDefault), figureFont,
                   true, nullptr, tabRight, m_captionWidth + kCaptionCellExtra + kColumnWidth - 1 + kColumnWidth * c);
    }
    const auto frame = CfRowFrame(m_captionWidth + kCaptionCellExtra, count, TBorderSet(13), false);
    NewRow(rs1, 0, frame.get());
}

void TPrintCfGridManager::PrintComments()
{
    bool any = false;
    for (const TVnColumn* column : m_columns)
        any = any || column->HasComments();
    if (!any)
        return;
    NewPage();
    PrintText(kCfComments, QStringLiteral("BL"), false, nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
    NewRow(rs1, 0);
    for (const TVnColumn* column : m_columns) {
        if (!column->HasComments())
            continue;
        PrintText(column->Caption().isEmpty() ? QStringLiteral("---") : column->Caption(), QStringLiteral("BM"), false,
                  nullptr, TPrnTextObj::kTextWidth, tabLeft, 0);
        NewRow(rs1, 0);
        PrintLongText(column->Comments().join(u'\n'), QStringLiteral("NM"), 0, 0, rs1, 0, true);
    }
}

// ---------------------------------------------------------------------------------------------

void PrintCashFlowPages(TVnCashflowRowManager& layout, int mode, int copies, bool table)
{
    auto provider = std::make_shared<TDataProvider>();
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    for (int copy = 0; copy < copies; ++copy) {
        std::shared_ptr<TZolReport> page;
        if (table && layout.Table())
            page = MakeReport<TPrintCfGridManager>(provider, *layout.Table(), GroupMessageText(kMsgCfLayoutTitle));
        else
            page = MakeReport<TPrintCfRowManager>(provider, layout, GroupMessageText(kMsgCfLayoutTitle));
        if (mode == 1)
            manager.Print(page);
        else
            manager.Preview(page, 1);
    }
}
