#include "reports/ZolReport.h"

#include <algorithm>
#include <vector>

// The layout steps that fill the page model: placing objects into rows, ending rows, breaking
// the page where the body is full and moving to the next page with its header and footer.

namespace {

// Rows the engine ends itself get single spacing and the 12 points callers commonly pass.
constexpr int kDefaultRowPoints = 12;

// Where the rows from index first on of a page went when they moved to the next page: how many
// of them were kept before each one (leading rows without objects are dropped), and how far the
// kept ones moved down (or up).
struct TRowMove
{
    int FromPage = 0;
    int First = 0;
    std::vector<int> KeptBefore;
    int YDelta = 0;
    int BodyStart = 0;

    // A saved position lies in the moving rows unless it was made inside the row before them,
    // which stays.
    bool Holds(const TSavePos& entry) const
    {
        return entry.Page == FromPage && (entry.RowIndex > First || (entry.RowIndex == First && !entry.LastRowOpen));
    }
    void Shift(TSavePos& entry) const
    {
        const int moved = std::min(entry.RowIndex - First, int(KeptBefore.size()) - 1);
        entry.Page = FromPage + 1;
        entry.RowIndex = KeptBefore[std::size_t(moved)];
        entry.Y = std::max(BodyStart, entry.Y + YDelta);
    }
};

} // namespace

TReportPart TZolReport::CurrentReportPart() const
{
    if (m_inHeader)
        return rpHeader;
    return m_inFooter ? rpFooter : rpBody;
}

TRowList& TZolReport::CurrentRows()
{
    return Page(m_currentPage).Rows(CurrentReportPart());
}

void TZolReport::PlaceObject(std::unique_ptr<TPrnObj> object)
{
    TRowList& rows = CurrentRows();
    if (rows.empty() || !rows.back()->IsOpen())
        rows.push_back(std::make_unique<TRowObj>(*this));
    rows.back()->AddObject(std::move(object));
}

void TZolReport::PlaceRowEnd(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame)
{
    TRowList& rows = CurrentRows();
    const bool body = CurrentReportPart() == rpBody;
    // A row end at the very top of a body would only push the body down.
    if (rows.empty() && body)
        return;
    if (rows.empty() || !rows.back()->IsOpen())
        rows.push_back(std::make_unique<TRowObj>(*this));
    rows.back()->EndRow(spacing, points, rowFrame);
    if (body)
        CheckBodyOverflow();
}

void TZolReport::CheckBodyOverflow()
{
    TPage& page = Page(m_currentPage);
    const int limit = BodyHeight(m_currentPage) - page.FooterHeight - FrameBottomExtra();
    // A row alone on its page stays there, however tall: no new page follows an empty body, nor
    // one that holds only the rows it repeats at its top.
    if (m_currentY < limit || int(page.BodyRows.size()) < RepeatedRowsAtTop(m_currentPage) + 2)
        return;
    const int block = MovableKeepTogetherBlock();
    if (block >= 0) {
        MoveRowsToNextPage(m_keepTogetherBlocks.Item(block).RowIndex, block);
        return;
    }
    // Without a block to keep together the row that crossed the limit opens the next page; so
    // it does when every open block began at the top of a body, where moving would gain nothing.
    MoveRowsToNextPage(int(page.BodyRows.size()) - 1, -1);
}

int TZolReport::RepeatedRowsAtTop(int page) const
{
    const TRowList& rows = m_pages.at(std::size_t(page - 1))->BodyRows;
    int count = 0;
    while (count < int(rows.size()) && rows[std::size_t(count)]->Repeated)
        ++count;
    return count;
}

int TZolReport::MovableKeepTogetherBlock() const
{
    // A block begun right under the rows the page repeats at its top began at the top too.
    const int top = RepeatedRowsAtTop(m_currentPage);
    for (int i = 0; i < m_keepTogetherBlocks.Count(); ++i) {
        const TSavePos& block = m_keepTogetherBlocks.Item(i);
        if (block.Page == m_currentPage && block.RowIndex > top)
            return i;
    }
    return -1;
}

void TZolReport::MoveRowsToNextPage(int first, int block)
{
    TRowMove move;
    move.FromPage = m_currentPage;
    move.First = first;
    StartNextPage();
    TRowList& target = Page(m_currentPage).BodyRows;
    // The rows that head the continued body (a table's heading row) come first; they are the
    // page's own repetition of rows already printed, which the exports leave out.
    PrintRunOnHeading(m_currentPage);
    const std::size_t heading = target.size();
    for (const auto& row : target)
        row->Repeated = true;
    TRowList& source = Page(move.FromPage).BodyRows;
    move.BodyStart = m_currentY;
    move.YDelta = m_currentY - source.at(std::size_t(first))->Y;
    move.KeptBefore.push_back(int(heading));
    for (std::size_t i = std::size_t(first); i < source.size(); ++i) {
        std::unique_ptr<TRowObj> row = std::move(source[i]);
        // Rows without objects at the top of the moved rows would only push them down.
        if (row->Items().Count() > 0 || target.size() > heading) {
            if (target.size() == heading)
                move.YDelta = m_currentY - row->Y;
            row->Y = m_currentY;
            if (!row->IsOpen())
                m_currentY += row->GetHeight();
            target.push_back(std::move(row));
        }
        move.KeptBefore.push_back(int(target.size()));
    }
    source.resize(std::size_t(first));

    // What was saved inside the moved rows follows them, so taking a block back later removes
    // the right rows and a later overflow moves the right ones again.
    if (TSavePos* line = m_emptyLineStack.Top(); line && line->ReportPart == rpBody && move.Holds(*line))
        move.Shift(*line);
    for (int i = 0; i < m_anythingStack.Count(); ++i) {
        TSavePos& entry = m_anythingStack.Item(i);
        if (entry.ReportPart == rpBody && move.Holds(entry))
            move.Shift(entry);
    }
    for (int i = block + 1; i < m_keepTogetherBlocks.Count(); ++i) {
        TSavePos& later = m_keepTogetherBlocks.Item(i);
        if (move.Holds(later))
            move.Shift(later);
    }
}

void TZolReport::StartNextPage()
{
    // No page follows a page whose body is still empty.
    if (m_currentPage > 0 && m_currentPage <= int(m_pages.size()) && Page(m_currentPage).BodyRows.empty())
        return;
    ++m_currentPage;
    if (int(m_pages.size()) < m_currentPage)
        m_pages.push_back(std::make_unique<TPage>());
    TPage& page = Page(m_currentPage);
    if (!page.HeaderDone)
        PrintHeaderOf(page);
    if (!page.FooterDone)
        PrintFooterOf(page);
}

void TZolReport::PrintHeaderOf(TPage& page)
{
    m_currentY = 0;
    m_inHeader = true;
    PrintPageHeader(m_currentPage);
    // Closes the header's open row, or gives an empty header one empty line.
    PlaceRowEnd(rs1, kDefaultRowPoints, nullptr);
    m_inHeader = false;
    page.HeaderDone = true;
    page.BodyTop = m_currentY;
    m_currentY += FrameTopExtra();
}

void TZolReport::PrintFooterOf(TPage& page)
{
    const int bodyY = m_currentY;
    m_currentY = 0;
    m_inFooter = true;
    PrintPageFooter(m_currentPage);
    m_inFooter = false;
    page.FooterDone = true;
    // A last footer row left open takes no room.
    page.FooterHeight = m_currentY;
    if (m_printLogo)
        page.FooterHeight = std::max(page.FooterHeight, m_logo->Height() + TReportLogo::kSpacing);
    const int shift = BodyHeight(m_currentPage) - page.FooterHeight;
    for (const auto& row : page.FooterRows)
        row->Y += shift;
    m_currentY = bodyY;
}

void TZolReport::FinishReport()
{
    PrintBody();
    PlaceRowEnd(rs1, kDefaultRowPoints, nullptr);
    while (!m_pages.empty() && m_pages.back()->BodyRows.empty())
        m_pages.pop_back();
}

void TZolReport::NewRow(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame)
{
    if (TSavePos* line = OpenEmptyLineBlock();
        line && line->Page != 0 && !line->Forced && line->HasData && !line->HasContent) {
        RestorePosition(*line);
        return;
    }
    PlaceRowEnd(spacing, points, rowFrame);
    // The next object of the block saves the start of the next line. The row end may have
    // broken the page, whose header can change the stack, so the entry is looked up again.
    if (TSavePos* line = OpenEmptyLineBlock(); line && !line->Forced)
        line->Page = 0;
}

void TZolReport::NewRowWithSpace(TRowSpacing spacing, const TZolRowFrame* rowFrame)
{
    NewRow(spacing, kDefaultRowPoints, rowFrame);
}

void TZolReport::NewRowWithFrame(const TZolRowFrame* rowFrame)
{
    NewRow(rs1, kDefaultRowPoints, rowFrame);
}

void TZolReport::NewPage()
{
    const TSavePos* line = OpenEmptyLineBlock();
    if ((line && line->Page != 0) || !m_keepTogetherBlocks.IsEmpty()) {
        ShowBlockError(3705, QStringLiteral("NewPage is not allowed in NoPgBreakBegin."));
        return;
    }
    StartNextPage();
}

void TZolReport::AddLine(std::uint8_t penWidth, bool horizontal, double startX, double startY, double endX,
                         double endY)
{
    SaveLinePosition(false);
    PlaceObject(std::make_unique<TPrnLineObj>(*this, penWidth, horizontal, startX, startY, endX, endY));
}
