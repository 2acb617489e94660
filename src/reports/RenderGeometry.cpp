// Margin checks and the placing of report pages on sheets.
#include "reports/RenderOptions.h"

#include <algorithm>
#include <utility>

namespace {

// 1 when the printer margin is the larger (the page margin lies in the unprintable area), -1 when
// it is the smaller, 0 when they are equal or either is undefined.
int RenderGeometryCompareMargin(double printerMargin, double pageMargin)
{
    if (TMargins::IsUndefined(printerMargin) || TMargins::IsUndefined(pageMargin) || printerMargin == pageMargin)
        return 0;
    return printerMargin > pageMargin ? 1 : -1;
}

} // namespace

// An undefined side takes the printer's margin. If that is unknown too, it stays undefined for
// CheckMargins, where it then counts as no conflict, or becomes 0 for ComputePageGeometry, which
// has to calculate with it.
void TRenderOptions::FillUndefinedMargins(TMargins& margins, bool zeroIfUnknown) const
{
    for (int side = 0; side < TMargins::kSides; ++side) {
        if (!TMargins::IsUndefined(margins[side]))
            continue;
        margins[side] = m_printerMargins[side];
        if (TMargins::IsUndefined(margins[side]) && zeroIfUnknown)
            margins[side] = 0;
    }
}

// Writes only the sides that fail and goes through all four, so the caller must preset the result
// to undefined. A printer margin of 5 against a page margin of 3 puts 5 into that side.
bool TRenderOptions::CheckSide(const TMargins& filled, const TMargins& printer, TMargins& corrected) const
{
    bool ok = true;
    for (int side = 0; side < TMargins::kSides; ++side) {
        if (RenderGeometryCompareMargin(printer[side], filled[side]) == 1) {
            corrected[side] = printer[side];
            ok = false;
        }
    }
    return ok;
}

// Mode 0 checks the given margins alone, mode 1 also checks them mirrored, and mode 2 also checks
// the stored even margins. A failure of the given margins returns first, so correctedEven then
// stays undefined.
bool TRenderOptions::CheckMargins(const TMargins& margins, TMargins& corrected, TMargins& correctedEven,
                                  std::uint8_t mode) const
{
    corrected = TMargins::Undefined();
    correctedEven = TMargins::Undefined();
    TMargins filled = margins;
    FillUndefinedMargins(filled, false);
    if (!CheckSide(filled, m_printerMargins, corrected))
        return false;
    if (mode == 1) {
        // On even pages left and right swap, so each side must also clear the opposite printer
        // margin.
        TMargins swapped = m_printerMargins;
        std::swap(swapped.Left, swapped.Right);
        TMargins mirrored = TMargins::Undefined();
        // With printer margins of 5 left and 10 right, page margins of 7 and 12 pass the first
        // check. Mirrored, the left side has to clear 10, so 7 is refused and 10 is the value
        // reported for it.
        if (!CheckSide(filled, swapped, mirrored)) {
            for (int side = 0; side < TMargins::kSides; ++side)
                corrected[side] = std::max(corrected[side], mirrored[side]);
            return false;
        }
    } else if (mode == 2) {
        TMargins even = m_marginsEven;
        FillUndefinedMargins(even, false);
        return CheckSide(even, m_printerMargins, correctedEven);
    }
    return true;
}

void TRenderOptions::ShiftIntoTarget(TPageGeometry& source, const TPageGeometry& target) const
{
    // Left moves the page right (taking from the right margin), top moves it down.
    for (const auto& [near, far] : {std::pair{0, 2}, std::pair{1, 3}}) {
        const double from = source.Margins[near];
        const double to = target.Margins[near];
        if (TMargins::IsUndefined(from) || TMargins::IsUndefined(to) || from >= to)
            continue;
        // The far margin loses what the near one gains, so the area between them keeps its size:
        // left 10 and right 15 against a target left of 14 become 14 and 11. A far margin smaller
        // than the shift turns negative.
        source.Margins[far] -= to - from;
        source.Margins[near] = to;
    }
}

void TRenderOptions::ShrinkIntoTarget(TPageGeometry& source, const TPageGeometry& target, const TMargins& extra) const
{
    const TMargins& s = source.Margins;
    const TMargins& t = target.Margins;
    // The extra margins hold the half of the sheet that belongs to the other page, so that half is
    // not available for scaling.
    const double available[2] = {target.Width - extra.Left - extra.Right, target.Height - extra.Top - extra.Bottom};
    const double targetSize[2] = {target.Width, target.Height};
    const double sourceSize[2] = {source.Width, source.Height};
    double scale[2] = {1, 1};
    for (int axis = 0; axis < 2; ++axis) {
        const int near = axis;
        const int far = axis + 2;
        // Pages that fit keep their size; they are never enlarged.
        if (targetSize[axis] - t[far] >= sourceSize[axis] - s[far])
            continue;
        // Equal near margins, as ShiftIntoTarget leaves them after a move, stay fixed and only the
        // area between the margins is scaled. For 297 mm onto 210 mm with margins of 10 throughout
        // that gives 190 / 277, about 0.69. Otherwise the near margin is scaled along: with a
        // source near margin of 20 it is 200 / 287, about 0.70.
        if (s[near] == t[near])
            scale[axis] = (available[axis] - t[far] - t[near]) / (sourceSize[axis] - s[far] - s[near]);
        else
            scale[axis] = (available[axis] - t[far]) / (sourceSize[axis] - s[far]);
    }
    // Mode 2 keeps the proportions by using the smaller factor for both axes; mode 3 leaves each
    // axis its own.
    if (m_scalingMode == 2)
        scale[0] = scale[1] = std::min(scale[0], scale[1]);
    source.ScaleX = scale[0];
    source.ScaleY = scale[1];
}

// The caller supplies source.Margins; sizes and scales are overwritten here. The target margins
// must be complete before the page is shifted or shrunk, because both steps measure against them.
void TRenderOptions::ComputePageGeometry(int printPageNo, int page, int sheetCounter, TPaperSize paperSize,
                                         TPrinterOrientation orientation, TPageGeometry& source,
                                         TPageGeometry& target) const
{
    // Decides which number makes a page even: the printed number for numbering 0, the page for 1,
    // and the counter otherwise or when the printed number is -1.
    int parity = sheetCounter;
    if (m_pageNumbering == 0 && printPageNo != -1)
        parity = printPageNo;
    else if (m_pageNumbering == 1)
        parity = page;
    const bool even = parity % 2 == 0;

    source.Width = PaperWidthMM(paperSize);
    source.Height = PaperHeightMM(paperSize);
    if (orientation == poLandscape)
        std::swap(source.Width, source.Height);
    target.Width = PaperWidthMM(m_paperSize);
    target.Height = PaperHeightMM(m_paperSize);
    if (m_orientation == poLandscape)
        std::swap(target.Width, target.Height);

    target.ScaleX = 1;
    target.ScaleY = 1;
    TMargins extra;
    if (m_pagesPerSheet == 2) {
        // Two pages share the sheet: upper and lower half on portrait, left and right on landscape.
        const bool first = sheetCounter % 2 != 0;
        // On upright A4 the first page of a pair, the one with an odd counter, gets 148.5 mm extra
        // at the bottom and the second the same at the top.
        if (m_orientation == poPortrait) {
            target.ScaleY = 0.5;
            (first ? extra.Bottom : extra.Top) = target.Height / 2;
        } else {
            target.ScaleX = 0.5;
            (first ? extra.Right : extra.Left) = target.Width / 2;
        }
    }

    target.Margins = (m_twoSidedMargins == 2 && even) ? m_marginsEven : m_marginsOdd;
    FillUndefinedMargins(target.Margins, true);
    // Swapping after the filling moves sides taken from the printer along with the others.
    if (m_twoSidedMargins == 1 && even)
        std::swap(target.Margins.Left, target.Margins.Right);

    source.ScaleX = 1;
    source.ScaleY = 1;
    if (m_scalingMode >= 1)
        ShiftIntoTarget(source, target);
    if (m_scalingMode >= 2)
        ShrinkIntoTarget(source, target, extra);

    // Both the sheet's margin and the scaled page margin must be kept, so the larger wins: a page
    // margin of 20 at scale 0.5 against a sheet margin of 8 gives 10. The other page's half is
    // added last.
    const TMargins& s = source.Margins;
    TMargins& t = target.Margins;
    t.Left = std::max(t.Left, source.ScaleX * s.Left) + extra.Left;
    t.Top = std::max(t.Top, source.ScaleY * s.Top) + extra.Top;
    t.Right = std::max(t.Right, source.ScaleX * s.Right) + extra.Right;
    t.Bottom = std::max(t.Bottom, source.ScaleY * s.Bottom) + extra.Bottom;
}
