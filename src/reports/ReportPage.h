#pragma once

#include "reports/PrnObj.h"
#include "reports/ReportTypes.h"
#include "reports/SavePos.h"
#include "reports/ZolRowFrame.h"
#include "System/Base/SortedObjectList.h"

#include <cstdint>
#include <memory>
#include <vector>

class TZolReport;

// The objects of one row in x order; objects without position come first, and an object placed
// at the x of objects already there goes before them. Owns its objects.
class TPsSortedRowItemsList : public TSortedObjectList
{
public:
    TPsSortedRowItemsList();

    // Answers the object's index.
    int Add(std::unique_ptr<TPrnObj> object);
    TPrnObj* Item(int index) const { return static_cast<TPrnObj*>(GetItem(index)); }
    int Count() const { return GetCount(); }

    int Compare(TObject* a, TObject* b) const override;
};

// One row of a page's header, body or footer: its objects and the metrics that make its height.
// Lengths are 300-dpi device units.
class TRowObj
{
public:
    // A new open row at the report's current y.
    explicit TRowObj(TZolReport& report);
    TRowObj(const TRowObj&) = delete;
    TRowObj& operator=(const TRowObj&) = delete;

    // Open until ended.
    bool IsOpen() const { return Points == kOpen; }
    // Takes the object's font and frame into the row's metrics and files it by x.
    void AddObject(std::unique_ptr<TPrnObj> object);
    // Closes the row with its spacing (and points for a fixed height) and a copy of the row
    // frame, if any; the report's y moves down by the row's height.
    void EndRow(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame);
    // The fixed height of a points row; otherwise the spacing times the text metrics, or of an
    // empty line in the report's default font when the row holds no text. The row frame's room
    // does not count. An unknown spacing raises EReportException "RowSpaceing error".
    int GetHeight() const;
    // No text object (page numbers count as text).
    bool IsEmpty() const;
    // Removes the objects placed after the first count ones, newest first. The row's x order
    // says nothing about when an object came, so the placing order is kept for this.
    void RemoveObjectsPlacedAfter(int count);
    // Open again, as before it was ended: single spacing and no row frame.
    void Reopen();

    TPsSortedRowItemsList& Items() { return m_items; }
    const TPsSortedRowItemsList& Items() const { return m_items; }
    const TZolRowFrame* RowFrame() const { return m_rowFrame.get(); }

    static constexpr std::int32_t kOpen = -1;

    // From the top of the printable area.
    std::int32_t Y = 0;
    TZolReport* Report;
    // Largest ascent plus external leading, and largest descent, of the row's fonts.
    std::int32_t Ascent = 0;
    std::int32_t Descent = 0;
    // Largest top and bottom padding of the frames of the row's objects.
    std::int32_t FieldFrameTop = 0;
    std::int32_t FieldFrameBottom = 0;
    // Room of the row frame above and below the text.
    std::int32_t RowFrameTop = 0;
    std::int32_t RowFrameBottom = 0;
    TRowSpacing Spacing = rs1;
    // kOpen while open.
    std::int32_t Points = kOpen;
    // A row printed again at the top of a page the body ran onto (a table's heading row): it is
    // there for the page alone, and the exports, which write the rows as one flow, leave it out.
    bool Repeated = false;

private:
    TPsSortedRowItemsList m_items;
    // The objects of m_items in the order they were placed.
    std::vector<TPrnObj*> m_placed;
    std::shared_ptr<const TZolRowFrame> m_rowFrame;
};

using TRowList = std::vector<std::unique_ptr<TRowObj>>;

// One page: the rows of its header, body and footer.
class TPage
{
public:
    TRowList& Rows(TReportPart where);
    const TRowList& Rows(TReportPart where) const;

    bool HeaderDone = false;
    bool FooterDone = false;
    // Where the body starts: the height of the header.
    std::int32_t BodyTop = 0;
    // The room kept at the bottom for the footer.
    std::int32_t FooterHeight = 0;
    TRowList HeaderRows;
    TRowList BodyRows;
    TRowList FooterRows;
};
