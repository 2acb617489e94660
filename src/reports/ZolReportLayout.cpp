#include "reports/ZolReport.h"

#include <algorithm>

// The layout steps that fill the page model: placing objects into rows, ending rows and moving
// to the next page with its header and footer.

namespace {

// Rows the engine ends itself get single spacing and the 12 points callers commonly pass.
constexpr int kDefaultRowPoints = 12;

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
    // A row end at the very top of a body would only push the body down.
    if (rows.empty() && CurrentReportPart() == rpBody)
        return;
    if (rows.empty() || !rows.back()->IsOpen())
        rows.push_back(std::make_unique<TRowObj>(*this));
    rows.back()->EndRow(spacing, points, rowFrame);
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
