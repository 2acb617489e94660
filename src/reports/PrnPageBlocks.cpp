/*
 * Draws the objects of a row, keeps saved positions for blocks and replays loops. A TSavePos notes
 * page, rows and Y, with Page 0 meaning unused, and CutBack shortens the page by it. Empty-row
 * blocks are cut back on request, field blocks at their end if no data came, and keep-together
 * marks note where a group starts. In a loop, objects wait in m_loopList until EndLoop replays
 * them for the rows with content by calling the TPrnPage methods again.
 */
#include "reports/PrnPage.h"

#include "framework/legacy/ProtoDataContainer.h"

#include <algorithm>

namespace pageengine {

// ---- rows and objects ----

int TRowObj::HeightUnits() const
{
    // A fixed height wins over the sum of the text and frame parts.
    if (Height > 0)
        return Units(Height);
    return AscentPart + DescentPart + FrameTop + FrameBottom + RowFrameTop + RowFrameBottom;
}

// Keeps Items ordered by position; at equal positions the earlier item stays first.
void TRowObj::Insert(std::unique_ptr<TPrnObj> item)
{
    const double x = item->GetPosition();
    auto at = std::upper_bound(Items.begin(), Items.end(), x,
                               [](double position, const auto& other) { return position < other->GetPosition(); });
    Items.insert(at, std::move(item));
}

void TPrnLineObj::Replay(TPrnPage& page, int)
{
    page.Line(X1, Y1, X2, Y2, LineType, AtRow != 0);
}

void TPrnLineObj::Draw(TPageCanvas& canvas, const TDrawRow& row) const
{
    // With AtRow both ends lie on the top of the row, and Y1 and Y2 are ignored.
    if (AtRow) {
        canvas.Line(row.OriginX + Units(X1), row.Top, row.OriginX + Units(X2), row.Top, LineType);
        return;
    }
    canvas.Line(row.OriginX + Units(X1), row.OriginY + Units(Y1), row.OriginX + Units(X2), row.OriginY + Units(Y2),
                LineType);
}

void TPrnTextObj::Draw(TPageCanvas& canvas, const TDrawRow& row) const
{
    DrawText(canvas, row, Text);
}

// X is the left edge of the text, its right edge with alignment bit 2, or its middle with bit 4.
// At X 500 and a text width of 100 the start is 500, 400 or 450.
void TPrnTextObj::DrawText(TPageCanvas& canvas, const TDrawRow& row, const QString& text) const
{
    canvas.SelectFont(FontCode);
    const int width = canvas.TextWidth(text);
    const int x0 = row.OriginX + Units(X);
    int start = x0;
    if (Alignment & 2)
        start = x0 - width;
    else if (Alignment & 4)
        start = x0 - RoundEven(width / 2.0);
    if (Frame) {
        // Without a fixed width the box is the text plus its side margins. With margins of 5, the
        // same example gives boxes 495 to 605, 395 to 505 and 445 to 555.
        const int frameWidth = Width > 0 ? Units(Width) : width + Frame->Left + Frame->Right;
        int left = x0 - Frame->Left;
        if (Alignment & 2)
            left = x0 + Frame->Right - frameWidth;
        else if (Alignment & 4)
            left = start + width / 2 - frameWidth / 2;
        canvas.Frame(left, row.Top, left + frameWidth, row.Top + row.Height, Frame->LineType);
    }
    const int baseline = row.Top + (Row ? Row->RowFrameTop + Row->FrameTop + Row->AscentPart : 0);
    canvas.Text(start, baseline, text, FontCode);
}

void TPrnPageNoObj::Draw(TPageCanvas& canvas, const TDrawRow& row) const
{
    DrawText(canvas, row, BasePrnPage::ExpandPageMacros(canvas.PageNumber, canvas.PageCount, Format));
}

void TPrnFieldObj::Replay(TPrnPage& page, int loopRow)
{
    Value->SetCurrentRow(loopRow);
    page.ValueField(Value, FontCode, Frame.get(), Width, Decimals, Flags, X);
}

bool TPrnFieldObj::IsEmpty(int loopRow) const
{
    if (!Value)
        return true;
    // The check moves the value to loopRow, since the content can only be judged on that row.
    Value->SetCurrentRow(loopRow);
    return Value->IsEmpty() || Value->GetText().trimmed().isEmpty();
}

int TPrnFieldObj::RowCount() const
{
    return Value ? Value->RowCount() : 0;
}

void TPrnBooleanObj::Replay(TPrnPage& page, int loopRow)
{
    if (Value)
        Value->SetCurrentRow(loopRow);
    page.BooleanField(Value, TrueText, FalseText, FontCode, Flags, Width, X);
}

void TPrnDateObj::Replay(TPrnPage& page, int loopRow)
{
    if (Value)
        Value->SetCurrentRow(loopRow);
    page.DateField(Value, DateFormat, FontCode, Frame.get(), Flags, X);
}

void TPrnNewRowObj::Replay(TPrnPage& page, int)
{
    page.NewRow(RowFrame.get(), RowHeight);
}

// ---- saved positions ----

TSavePos* TPrnPage::EmptyRowEntry()
{
    // Only the innermost block counts, and only in its own page part and outside recording.
    if (m_emptyRowStack.empty() || m_emptyRowStack.back().Part != CurrentPart() || m_recording)
        return nullptr;
    return &m_emptyRowStack.back();
}

// Also saves the measures of the last row, because later items can still enlarge it.
void TPrnPage::SavePosition(TSavePos& position)
{
    const TRowList& rows = CurrentRows();
    position.Part = CurrentPart();
    position.Page = PageNumber();
    position.Rows = int(rows.size());
    position.Items = rows.empty() ? 0 : int(rows.back()->Items.size());
    position.AscentPart = rows.empty() ? 0 : rows.back()->AscentPart;
    position.DescentPart = rows.empty() ? 0 : rows.back()->DescentPart;
    position.FrameTop = rows.empty() ? 0 : rows.back()->FrameTop;
    position.RowHeight = rows.empty() ? -1 : rows.back()->Height;
    position.Y = m_y;
    position.HasData = false;
    position.HasFields = false;
    position.Open = true;
}

void TPrnPage::MarkField(const QString& text)
{
    const bool data = !text.trimmed().isEmpty();
    const TPagePart part = CurrentPart();
    for (TSavePosStack* stack : {&m_emptyRowStack, &m_fieldBlockStack}) {
        for (auto entry = stack->rbegin(); entry != stack->rend(); ++entry) {
            // The innermost entry is marked whatever its part, outer ones only in the current
            // part. HasData stays set once a field had content.
            if (entry != stack->rbegin() && entry->Part != part)
                continue;
            entry->HasFields = true;
            entry->HasData = entry->HasData || data;
        }
    }
}

void TPrnPage::CutBack(TSavePos& position)
{
    if (position.Page == 0 || position.Page > int(m_pages.size()))
        return;
    m_pages.resize(std::size_t(position.Page));
    SetPageNumber(position.Page);
    TRowList& rows = CurrentPage()->Rows(position.Part);
    if (int(rows.size()) > position.Rows)
        rows.resize(std::size_t(position.Rows));
    if (!rows.empty()) {
        TRowObj& last = *rows.back();
        if (int(last.Items.size()) > position.Items)
            last.Items.resize(std::size_t(position.Items));
        last.AscentPart = position.AscentPart;
        last.DescentPart = position.DescentPart;
        last.FrameTop = position.FrameTop;
        last.Height = position.RowHeight;
    }
    m_y = position.Y;
    // Marks on the removed pages are freed. The position's own Page is cleared last, because this
    // loop compares with it; after that the position is used up.
    for (TSavePos& mark : m_keepMarks)
        if (mark.Page > position.Page)
            mark.Page = 0;
    position.Page = 0;
}

// Follows rows moved to the current page, which must already be the new one. If the rows from 10
// on moved, a position with 12 rows becomes 2 there and its Y changes by yDelta.
void TPrnPage::ShiftPositions(int fromPage, int firstMovedRow, int yDelta)
{
    const auto shift = [&](TSavePos& position) {
        if (position.Page == fromPage && position.Part == ppBody && position.Rows >= firstMovedRow) {
            position.Page = PageNumber();
            position.Rows -= firstMovedRow;
            position.Y += yDelta;
        }
    };
    if (!m_emptyRowStack.empty())
        shift(m_emptyRowStack.back());
    for (TSavePos& position : m_fieldBlockStack)
        shift(position);
}

// ---- blocks ----

void TPrnPage::BeginEmptyRowBlock()
{
    // A nested block in the same part only raises Nesting, so both share one saved position.
    if (!m_emptyRowStack.empty() && m_emptyRowStack.back().Part == CurrentPart()) {
        ++m_emptyRowStack.back().Nesting;
        return;
    }
    TSavePos entry;
    entry.Part = CurrentPart();
    entry.Open = true;
    entry.Nesting = 1;
    m_emptyRowStack.push_back(entry);
}

void TPrnPage::EndEmptyRowBlock()
{
    if (m_emptyRowStack.empty())
        return;
    if (m_emptyRowStack.back().Nesting > 1)
        --m_emptyRowStack.back().Nesting;
    else
        m_emptyRowStack.pop_back();
}

void TPrnPage::KeepRow()
{
    TSavePos* entry = EmptyRowEntry();
    if (!entry)
        return;
    if (entry->Keep) {
        ShowError(10220, QStringLiteral("F0022"));
        return;
    }
    if (entry->Page == 0)
        SavePosition(*entry);
    entry->Keep = true;
}

// CutBack clears Page, so rewinding again without a newly saved position is reported as an error.
void TPrnPage::RewindEmptyRowBlock()
{
    if (m_emptyRowStack.empty()) {
        ShowError(10222, QStringLiteral("F0020"));
        return;
    }
    TSavePos& entry = m_emptyRowStack.back();
    if (entry.Page == 0) {
        ShowError(10221, QStringLiteral("F0021"));
        return;
    }
    CutBack(entry);
    entry.Keep = false;
}

// Reuses the first free mark or adds one. From index 2 on it also appends a spare: the third
// nested call on an empty list leaves four marks.
void TPrnPage::BeginKeepTogether()
{
    CurrentRows();
    auto free = std::find_if(m_keepMarks.begin(), m_keepMarks.end(), [](const TSavePos& m) { return m.Page == 0; });
    if (free == m_keepMarks.end())
        free = m_keepMarks.insert(m_keepMarks.end(), TSavePos());
    free->Page = PageNumber();
    free->Part = ppBody;
    free->Rows = int(CurrentPage()->BodyRows.size());
    free->Y = m_y;
    if (free - m_keepMarks.begin() >= 2)
        m_keepMarks.push_back(TSavePos());
}

void TPrnPage::EndKeepTogether()
{
    auto used = std::find_if(m_keepMarks.rbegin(), m_keepMarks.rend(), [](const TSavePos& m) { return m.Page != 0; });
    if (used == m_keepMarks.rend()) {
        ShowError(10224, QStringLiteral("F0024"));
        return;
    }
    *used = TSavePos();
    // The marks behind the cleared one are free as well, so dropping the last loses nothing in
    // use.
    if (m_keepMarks.size() > 3)
        m_keepMarks.pop_back();
}

void TPrnPage::BeginFieldBlock()
{
    TSavePos entry;
    SavePosition(entry);
    m_fieldBlockStack.push_back(entry);
    // The new block counts as a field for the blocks of its part, itself included, but not as
    // data.
    for (TSavePos& older : m_fieldBlockStack)
        if (older.Part == entry.Part)
            older.HasFields = true;
    if (!m_emptyRowStack.empty() && m_emptyRowStack.back().Part == entry.Part)
        m_emptyRowStack.back().HasFields = true;
}

void TPrnPage::EndFieldBlock()
{
    if (m_fieldBlockStack.empty())
        return;
    TSavePos& entry = m_fieldBlockStack.back();
    // A block with only blank fields or uncounted texts is cut back.
    if (!entry.HasData)
        CutBack(entry);
    m_fieldBlockStack.pop_back();
}

// ---- loops ----

void TPrnPage::BeginLoop()
{
    m_recording = true;
}

void TPrnPage::Record(std::unique_ptr<TPrnObj> object)
{
    m_loopList.push_back(std::move(object));
}

void TPrnPage::EndLoop()
{
    if (!m_recording) {
        ShowError(10225, QStringLiteral("F0026"));
        return;
    }
    // Recording must end first, or the replayed calls would be added to the list while it is being
    // walked.
    m_recording = false;
    ReplayLoop();
    m_loopList.clear();
}

void TPrnPage::ReplayLoop()
{
    int rowCount = 0;
    int loopKind = -1;
    for (const auto& object : m_loopList) {
        // The first object with rows sets the count: 0, 5 and 8 give 5. If no object supplies a
        // loop kind, nothing is printed.
        if (rowCount == 0)
            rowCount = object->RowCount();
        if (loopKind == -1)
            loopKind = object->LoopKind();
    }
    m_callBack.RowCount = rowCount;
    m_callBack.LoopKind = loopKind;
    if (loopKind == -1)
        return;
    for (int row = 1; row <= rowCount; ++row) {
        // Rows count from 1, and one where each recorded object is empty is skipped, so it prints
        // no row end either.
        const bool hasValue =
            std::any_of(m_loopList.begin(), m_loopList.end(), [row](const auto& object) { return !object->IsEmpty(row); });
        if (!hasValue)
            continue;
        SetLoopRow(row);
        m_callBack.LoopRow = row;
        for (const auto& object : m_loopList)
            object->Replay(*this, row);
    }
    SetLoopRow(-1);
}

} // namespace pageengine
