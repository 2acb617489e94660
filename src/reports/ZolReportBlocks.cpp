/*
 * Saves layout positions and rolls the page model back to them when what was printed since held
 * only empty data. Empty-line blocks and line blocks share one stack, whose top entry holds the
 * start of the line in progress; NewRow or LineEnd then keeps that line or takes it back.
 * Anything-in-fields blocks have a stack of their own and are decided at their end. Keep-together
 * blocks are not rolled back: the overflow check reads them to choose the rows that move to the
 * next page.
 */
#include "reports/ZolReport.h"

#include "System/Base/ZolMessages.h"

// The blocks of the layout: rows kept together on one page, lines that vanish when their data
// fields are empty, and whole blocks that vanish when none of their fields has a value. Each
// remembers a layout position to which the report can go back.

void TZolReport::ShowBlockError(int number, const QString& text)
{
    ShowMsg(TZOLMessageKind::Error, number, text);
}

// Also null while a page break prints a header or footer inside a body block, so a row end there
// cannot take back the body's line.
TSavePos* TZolReport::OpenEmptyLineBlock()
{
    TSavePos* line = m_emptyLineStack.Top();
    return line && line->Active && line->ReportPart == CurrentReportPart() ? line : nullptr;
}

int TZolReport::RowCountIn(TReportPart where)
{
    if (m_currentPage < 1 || m_currentPage > int(m_pages.size()))
        return 0;
    return int(Page(m_currentPage).Rows(where).size());
}

// RowIndex is the number of rows, so the row that may still be open is the one before it. Objects
// printed next would join that row, hence its object count and metrics are saved as well.
TSavePos TZolReport::CapturePosition(TReportPart where)
{
    TSavePos position;
    position.ReportPart = where;
    position.Page = m_currentPage;
    position.RowIndex = RowCountIn(where);
    position.Y = m_currentY;
    if (position.RowIndex > 0) {
        const TRowObj& last = *Page(m_currentPage).Rows(where).back();
        position.ObjectCount = last.Items().Count();
        position.LastRowOpen = last.IsOpen();
        position.SavedAscent = last.Ascent;
        position.SavedDescent = last.Descent;
        position.SavedFieldFrameTop = last.FieldFrameTop;
        position.SavedFieldFrameBottom = last.FieldFrameBottom;
    }
    return position;
}

// Page 0 means that no start is saved yet: the first object of a line records it and later ones
// leave it alone. The new position replaces the whole entry, flags included, so this must run
// before the object's HasData and HasContent are set.
void TZolReport::SaveLinePosition(bool forced)
{
    TSavePos* line = OpenEmptyLineBlock();
    if (!line)
        return;
    if (line->Page != 0) {
        if (forced)
            line->Forced = true;
        return;
    }
    TSavePos position = CapturePosition(line->ReportPart);
    position.Forced = forced;
    position.Depth = line->Depth;
    *line = position;
}

void TZolReport::RestorePosition(TSavePos& entry)
{
    // A line of labels alone has no data and stays. Otherwise, with RowIndex 5 and ObjectCount 2
    // saved, a part grown to 8 rows is cut to 5, and the fifth row to its first 2 objects.
    if (entry.Page != 0 && entry.HasData && !entry.HasContent && entry.Page <= int(m_pages.size())) {
        // The rows come from the current part, so the caller must be in the part where the entry
        // was saved.
        TRowList& rows = Page(entry.Page).Rows(CurrentReportPart());
        const std::size_t kept = std::min(std::size_t(std::max(entry.RowIndex, 0)), rows.size());
        rows.resize(kept);
        m_pages.resize(std::size_t(entry.Page));
        m_currentPage = entry.Page;
        m_currentY = entry.Y;
        if (kept > 0 && int(kept) == entry.RowIndex) {
            TRowObj& row = *rows.back();
            row.RemoveObjectsPlacedAfter(entry.ObjectCount);
            if (entry.LastRowOpen)
                row.Reopen();
            row.Ascent = entry.SavedAscent;
            row.Descent = entry.SavedDescent;
            row.FieldFrameTop = entry.SavedFieldFrameTop;
            row.FieldFrameBottom = entry.SavedFieldFrameBottom;
        }
    }
    // Cleared even when nothing was taken back, so the next object saves a new start.
    entry.Page = 0;
}

// --- keep-together blocks --------------------------------------------------------------------

void TZolReport::BeginNoPageBreak()
{
    TSavePos block;
    block.Page = m_currentPage;
    block.RowIndex = RowCountIn(rpBody);
    block.Y = m_currentY;
    m_keepTogetherBlocks.Add(block);
}

void TZolReport::EndNoPageBreak()
{
    m_keepTogetherBlocks.RemoveLast();
}

// --- empty-line blocks and line blocks -------------------------------------------------------

void TZolReport::BeginDontPrintEmptyLines()
{
    const TReportPart where = CurrentReportPart();
    // Nested calls in one part only count up and share the entry; a header printed within a body
    // block gets its own.
    if (TSavePos* top = m_emptyLineStack.Top(); top && top->ReportPart == where) {
        ++top->Depth;
        return;
    }
    TSavePos entry = CapturePosition(where);
    entry.Depth = 1;
    m_emptyLineStack.Push(entry);
}

void TZolReport::EndDontPrintEmptyLines()
{
    TSavePos* top = m_emptyLineStack.Top();
    if (top && top->Depth > 1)
        --top->Depth;
    else
        m_emptyLineStack.Pop();
}

void TZolReport::LineBegin()
{
    TSavePos* line = OpenEmptyLineBlock();
    if (!line) {
        if (const TSavePos* top = m_emptyLineStack.Top(); top && top->Forced)
            ShowBlockError(3700, QStringLiteral("You can't nest LineBlock."));
        return;
    }
    // Once Forced is set, NewRow neither takes the line back nor starts a new one, so the block
    // can span several rows until LineEnd.
    if (line->Page == 0)
        SaveLinePosition(true);
    else if (!line->Forced)
        line->Forced = true;
    else
        ShowBlockError(3700, QStringLiteral("You can't nest LineBlock."));
}

void TZolReport::LineEnd()
{
    TSavePos* line = OpenEmptyLineBlock();
    if (!line) {
        ShowBlockError(3702, QStringLiteral("Unneeded LineBlock."));
        return;
    }
    if (line->Page == 0) {
        ShowBlockError(3701, QStringLiteral("LineBegin must be set before LineEnd."));
        return;
    }
    RestorePosition(*line);
    // The line block is over; a LineBegin elsewhere is no nesting.
    line->Forced = false;
}

// --- anything-in-fields blocks ---------------------------------------------------------------

void TZolReport::BeginAnythingInFields()
{
    TSavePos entry = CapturePosition(CurrentReportPart());
    // Set from the start, so a block that prints no data field at all vanishes too.
    entry.HasData = true;
    m_anythingStack.Push(entry);
}

void TZolReport::EndAnythingInFields()
{
    TSavePos* top = m_anythingStack.Top();
    if (!top)
        return;
    if (!top->HasContent)
        RestorePosition(*top);
    m_anythingStack.Pop();
}
