/*
 * Gathers print objects into rows and works out how high each row is. A row starts at the report's
 * current Y, and its ascent, descent and frame paddings grow as objects are added; EndRow then
 * fixes the spacing and moves the report's Y on by the row's height. Objects sit in a list sorted
 * by position and also in one kept in order of placing, so that the newest can be taken back. A
 * page holds separate row lists for header, footer and body.
 */
#include "reports/ReportPage.h"

#include "reports/FrameTypes.h"
#include "reports/ZolReport.h"

#include <algorithm>
#include <limits>

namespace {


// Objects without position sort before every positioned one.
double RowSortKey(const TPrnObj& object)
{
    const double position = object.GetPosition();
    return position == TPrnObj::kNoPosition ? -std::numeric_limits<double>::infinity() : position;
}

} // namespace

// --- TPsSortedRowItemsList -------------------------------------------------------------------

TPsSortedRowItemsList::TPsSortedRowItemsList()
{
    // Objects at the same position, or several without one, compare as equal and must all stay in
    // the row.
    SetDuplicates(dupAccept);
}

int TPsSortedRowItemsList::Add(std::unique_ptr<TPrnObj> object)
{
    return TSortedObjectList::Add(object.release());
}

int TPsSortedRowItemsList::Compare(TObject* a, TObject* b) const
{
    const double ka = RowSortKey(*static_cast<TPrnObj*>(a));
    const double kb = RowSortKey(*static_cast<TPrnObj*>(b));
    if (ka < kb)
        return -1;
    return ka > kb ? 1 : 0;
}

// --- TRowObj ---------------------------------------------------------------------------------

TRowObj::TRowObj(TZolReport& report) : Y(report.CurrentY()), Report(&report)
{
}

void TRowObj::AddObject(std::unique_ptr<TPrnObj> object)
{
    QString alias;
    IMeasuringCanvas* canvas = Report->MeasuringCanvas();
    if (canvas && object->GetFontAlias(alias)) {
        Report->ApplyFont(canvas, alias);
        Descent = std::max(Descent, canvas->Descent());
        Ascent = std::max(Ascent, canvas->Ascent() + canvas->ExternalLeading());
    }
    if (const TZolFrame* frame = object->GetFrame()) {
        FieldFrameTop = std::max(FieldFrameTop, frame->TopPadding());
        FieldFrameBottom = std::max(FieldFrameBottom, frame->BottomPadding());
    }
    object->Row = this;
    // The raw pointer has to be taken before the move below, which empties object.
    m_placed.push_back(object.get());
    m_items.Add(std::move(object));
}

// The count says how many objects stay: with five placed and a count of 3, the fifth goes, then
// the fourth. A negative count empties the row.
void TRowObj::RemoveObjectsPlacedAfter(int count)
{
    while (int(m_placed.size()) > std::max(count, 0)) {
        TPrnObj* newest = m_placed.back();
        m_placed.pop_back();
        for (int i = 0; i < m_items.Count(); ++i) {
            // Matched by address, since objects with equal positions cannot be told apart by the
            // sort key.
            if (m_items.Item(i) == newest) {
                m_items.Delete(i);
                break;
            }
        }
    }
}

void TRowObj::Reopen()
{
    Spacing = rs1;
    Points = kOpen;
    m_rowFrame.reset();
    RowFrameTop = 0;
    RowFrameBottom = 0;
}

void TRowObj::EndRow(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame)
{
    Spacing = spacing;
    Points = points;
    m_rowFrame = rowFrame ? Report->RowFrameCopy(*rowFrame) : nullptr;
    RowFrameTop = m_rowFrame ? m_rowFrame->RowFrameTop() : 0;
    RowFrameBottom = m_rowFrame ? m_rowFrame->RowFrameBottom() : 0;
    // Comes last because GetHeight reads the Spacing and Points set above.
    Report->SetCurrentY(Report->CurrentY() + GetHeight());
}

int TRowObj::GetHeight() const
{
    if (Spacing == rsUserDefinedPoints)
        return RoundUnits(Points * Report->GetResolution() / kPointsPerInch);
    double factor = 1;
    switch (Spacing) {
    case rs1:
        factor = 1;
        break;
    case rs15:
        factor = 1.5;
        break;
    case rs2:
        factor = 2;
        break;
    default:
        throw EReportException(QStringLiteral("RowSpaceing error"));
    }
    const int frames = FieldFrameTop + FieldFrameBottom;
    // The factor stretches the text but not the frame padding: ascent 40, descent 10, padding 6
    // and rs15 give 1.5 * 50 + 6 = 81.
    const int height = RoundUnits(factor * (Ascent + Descent) + frames);
    if (height != 0)
        return height;
    // A row without measured text or padding still takes up an empty line's height, scaled by its
    // spacing.
    return RoundUnits(factor * Report->EmptyLineExtent() + frames);
}

bool TRowObj::IsEmpty() const
{
    // Only text objects count, so a row holding nothing but other kinds is still empty.
    for (int i = 0; i < m_items.Count(); ++i) {
        if (dynamic_cast<const TPrnTextObj*>(m_items.Item(i)))
            return false;
    }
    return true;
}

// --- TPage -----------------------------------------------------------------------------------

TRowList& TPage::Rows(TReportPart where)
{
    switch (where) {
    case rpHeader:
        return HeaderRows;
    case rpFooter:
        return FooterRows;
    default:
        return BodyRows;
    }
}

const TRowList& TPage::Rows(TReportPart where) const
{
    return const_cast<TPage*>(this)->Rows(where);
}
