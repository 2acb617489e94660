#pragma once

#include "reports/group/VnPrnPageBase.h"
#include "tables/TablePrintOptions.h"

#include <QString>
#include <memory>
#include <vector>

class TFieldNote;
class TGridManager;
class TVnColumn;
class TZolRowFrame;

// The columns of one printed page, as indexes into the printed columns (inclusive).
struct TPageBreakData
{
    int FirstColumn = 0;
    int LastColumn = 0;
};

// One caption of the group head line: neighbouring columns of one group share it.
struct TGroupHeaderData
{
    QString Caption;
    // mm: left edge of the group's first column, and the width of its columns together.
    int Left = 0;
    int Width = 0;
    int ColumnCount = 0;
};

// A printed column: the worksheet's column with the part it lies in (TGridManager's part
// numbers), its index there and the caption of the group it belongs to in the head line.
struct TPrintColumn
{
    TVnColumn* Column = nullptr;
    int Part = 0;
    int Index = 0;
    QString GroupCaption;
};

// The printed consolidation worksheet: the columns the options ask for, of one width, cut into
// landscape pages of at most 200 mm of value columns (less what a caption wider than 60 mm takes
// beyond the first 90 mm; at least one column), each page with a two-line column head and
// one ruled row per table row, sums shaded. Values with field notes are numbered in their cells
// and the notes listed at the end. For the export every column goes on one page.
class TPrintGridManager : public TVnPrnPageBase
{
public:
    // Value columns fit in this many mm of a page.
    static constexpr int kColumnRoom = 200;
    // The row caption and the value columns line up at this mm position, or further right where
    // a caption is wider (CaptionEdge).
    static constexpr int kCaptionEdge = 90;
    // The captions print in at least this many mm.
    static constexpr int kRowCaptionWidth = 60;

    TPrintGridManager(TDataProviderRef dataProvider, bool singlePage, const TTablePrintOptions& options,
                      TGridManager& gridManager, const QString& title);
    ~TPrintGridManager() override;

    void PrintPageHeader(int page) override;
    void PrintBody() override;

    const QString& Title() const { return m_title; }
    const std::vector<TPageBreakData>& PageBreaks() const { return m_pageBreaks; }
    const std::vector<TPrintColumn>& Columns() const { return m_columns; }
    int ColumnWidth() const { return m_columnWidth; }
    // Where the captions and the value columns line up (mm), and the width the captions print in:
    // as wide as the widest caption, where that is wider than 60 mm, the value columns beside it
    // taking the room that is left on the page, at least one of them.
    int CaptionEdge() const { return m_captionEdge; }
    int CaptionWidth() const { return m_captionWidth; }
    int CurrentBreak() const { return m_currentBreak; }
    // The notes of the printed cells, in the order of their numbers.
    const std::vector<const TFieldNote*>& Notes() const { return m_notes; }
    // Table rows printed.
    int PrintedRowCount() const { return m_printedRows; }

    // The width (mm) of the value columns when they are fitted: the widest amount of the columns
    // in "NS", kept between 10 and 30 mm.
    int FittedColumnWidth();

private:
    void CollectColumns();
    // The captions' width and edge, measured in the fonts the rows print in.
    void FitCaptions();
    void CutPages();
    void PrintGroupHeadLine(const TPageBreakData& page);
    void PrintCaptionLine(const TPageBreakData& page);
    // frames: the row frame of the page's columns, plain [0] and shaded as a sum row [1].
    void PrintTableRow(const TPageBreakData& page, int row, const std::unique_ptr<TZolRowFrame> (&frames)[2]);
    void PrintValueCell(const TPrintColumn& column, int position, int row);
    double CellValue(const TPrintColumn& column, int row) const;
    bool IsIncomeTable() const;
    bool IsResultRow(int row) const;
    // A heading or sum row of the statement layouts, or the income statement's year-result row.
    bool IsBoldRow(int row) const;
    bool IsSumRow(int row) const;
    // Left edge (mm) of the value column at that position of a page.
    int ColumnLeft(int position) const { return m_captionEdge + (position - 1) * m_columnWidth; }
    // k + 2 cells for k columns, borders left, right and bottom, the last one only left.
    std::unique_ptr<TZolRowFrame> ColumnFrame(int columnCount, bool shadeCaption, bool shadeValues) const;

    TGridManager& m_gridManager;
    // A copy: a preview may outlive the caller's options.
    TTablePrintOptions m_options;
    QString m_title;
    bool m_singlePage;
    std::vector<TPageBreakData> m_pageBreaks;
    std::vector<TPrintColumn> m_columns;
    int m_captionEdge = kCaptionEdge;
    int m_captionWidth = kRowCaptionWidth;
    int m_columnWidth = 30;
    int m_currentBreak = -1;
    int m_nextNoteNumber = 1;
    std::vector<const TFieldNote*> m_notes;
    int m_printedRows = 0;
};
