/*
 * Lays a document out once as rows on A4 pages and replays those pages on a printer or a preview
 * painter. LayOut runs the descendant's header, body and footer hooks; their objects arrive
 * through AddObject, and EndRow closes a row and starts a new page when the body is full. The
 * cursor m_y is shared by all three parts, and the header and footer flags decide which row list
 * receives an object. Row positions are relative to the content origin, so DrawRows serves both
 * canvases and only the origin passed to it differs. The page counter must be set before drawing,
 * because the margins depend on it.
 */
#include "reports/PrnPage.h"

#include "framework/TvBasic.h"
#include "reports/PrinterOption.h"
#include "reports/ZolPrinter.h"
#include "System/Base/ZolSettings.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace pageengine {

namespace {

constexpr double kA4Width = 210;
constexpr double kA4Height = 297;
// The driver's paper and orientation codes.
constexpr int kDriverPaperA4 = 9;

// The driver's deferred texts take the baseline plus this; its lines lie this far below.
constexpr int kPageEngineTextOffset = 60;
constexpr int kPageEngineLineOffset = 65;

// Passes the drawing on to the printer driver and measures with the printer's own fonts. It holds
// only a reference, so the printer must outlive it.
class PageEnginePrinterCanvas : public TPageCanvas
{
public:
    explicit PageEnginePrinterCanvas(TZolPrinter& printer) : m_printer(printer) {}
    void SelectFont(std::int16_t code) override { m_printer.GetFontInfo().SelectFont(code); }
    int TextWidth(const QString& text) override { return m_printer.GetFontInfo().TextWidth(text); }
    void Text(int x, int baseline, const QString& text, std::int16_t fontCode) override
    {
        m_printer.AddText(x, baseline + kPageEngineTextOffset, text, fontCode);
    }
    void Line(int x1, int y1, int x2, int y2, int lineType) override
    {
        m_printer.DrawLine(x1, y1 + kPageEngineLineOffset, x2, y2 + kPageEngineLineOffset, lineType);
    }
    void Frame(int left, int top, int right, int bottom, int lineType) override
    {
        // Built from Line, so each side gets the driver's line offset exactly once.
        Line(left, top, right, top, lineType);
        Line(right, top, right, bottom, lineType);
        Line(right, bottom, left, bottom, lineType);
        Line(left, bottom, left, top, lineType);
    }

private:
    TZolPrinter& m_printer;
};

// Draws straight on a painter, with font information of its own bound to that painter. The painter
// must outlive the canvas.
class PageEnginePainterCanvas : public TPageCanvas
{
public:
    explicit PageEnginePainterCanvas(QPainter& painter) : m_painter(painter) { m_fonts.SetDevice(&painter); }
    void SelectFont(std::int16_t code) override { m_fonts.SelectFont(code); }
    int TextWidth(const QString& text) override { return m_fonts.TextWidth(text); }
    void Text(int x, int baseline, const QString& text, std::int16_t fontCode) override
    {
        m_fonts.SelectFont(fontCode);
        m_painter.setPen(Qt::black);
        m_painter.drawText(x, baseline, text);
    }
    void Line(int x1, int y1, int x2, int y2, int lineType) override
    {
        // Line type 2 is the thick one, 7 units wide; other types are 2 wide.
        m_painter.setPen(QPen(Qt::black, lineType == 2 ? 7 : 2));
        m_painter.drawLine(x1, y1, x2, y2);
    }
    void Frame(int left, int top, int right, int bottom, int lineType) override
    {
        m_painter.setPen(QPen(Qt::black, lineType == 2 ? 7 : 2));
        // A brush left on the painter would fill the rectangle and cover what is already drawn
        // there.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
    }

private:
    QPainter& m_painter;
    TFtInfo m_fonts;
};

// The page engine's measuring device: fonts are measured in units on any painter.
struct PageEngineMeasure
{
    PageEngineMeasure() : Image(8, 8, QImage::Format_ARGB32) { Painter.begin(&Image); }
    // Declared before the painter so that it is destroyed after it: a paint device must outlive
    // the painter active on it.
    QImage Image;
    QPainter Painter;
};

PageEngineMeasure& PageEngineMeasuring()
{
    // Created on first use and shared by all pages from then on.
    static PageEngineMeasure measure;
    return measure;
}

} // namespace

// 25.4 mm are 300 units; 10 mm are 118.11 and become 118.
int Units(double mm)
{
    return RoundEven(mm * 300.0 / 25.4);
}

// Not rounded, so a round trip is inexact: 118 units come back as about 9.99 mm.
double Millimetres(int units)
{
    return units * 25.4 / 300.0;
}

int RoundEven(double value)
{
    // In the default floating-point rounding mode halves go to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return int(std::nearbyint(value));
}

TPrnPage::TPrnPage(const QString& title, bool ownsJob) : m_title(title), m_ownsJob(ownsJob)
{
    m_keepMarks.resize(3);
    // Layout measures on the shared image, so it needs neither a printer nor a preview painter.
    m_fonts.SetDevice(&PageEngineMeasuring().Painter);
    SetPaperAndOrientation(kPaperA4, 0);
}

TPrnPage::~TPrnPage() = default;

// ---- geometry ----

void TPrnPage::SetPaperAndOrientation(std::uint8_t paper, std::uint8_t orientation)
{
    // Another paper is ignored altogether, and the orientation given with it.
    if (paper != kPaperA4)
        return;
    m_paper = paper;
    m_orientation = orientation == 1 ? 1 : 0;
    TTenthMMRect area;
    if (PrinterObjectsExist())
        area = GetZolPrinter().GetPrintableArea();
    // The printable area comes in tenths of a millimetre, measured from the top left of the
    // upright sheet.
    const double left = area.Left / 10.0, top = area.Top / 10.0;
    const double right = area.Right / 10.0, bottom = area.Bottom / 10.0;
    if (m_orientation == 0) {
        m_unprintable[msLeft] = left;
        m_unprintable[msTop] = top;
        // The area gives the right edge, the margin is what remains beyond it: 2050 means 205 mm
        // and leaves 5. Zero counts as unknown and gives no margin.
        m_unprintable[msRight] = area.Right ? kA4Width - right : 0;
        m_unprintable[msBottom] = area.Bottom ? kA4Height - bottom : 0;
        m_pageMargins[msLeft] = 25;
        m_pageMargins[msTop] = 15;
    } else {
        // The area still describes the upright sheet, so the sides move round by a quarter turn:
        // its bottom becomes the left, its left the top, its top the right and its right the
        // bottom. The wide margin of 25 moves from left to top with them.
        m_unprintable[msLeft] = area.Bottom ? kA4Height - bottom : 0;
        m_unprintable[msTop] = left;
        m_unprintable[msRight] = top;
        m_unprintable[msBottom] = area.Right ? kA4Width - right : 0;
        m_pageMargins[msLeft] = 15;
        m_pageMargins[msTop] = 25;
    }
    m_pageMargins[msRight] = 15;
    m_pageMargins[msBottom] = 15;
}

double TPrnPage::PaperWidth() const
{
    return m_orientation == 1 ? kA4Height : kA4Width;
}

double TPrnPage::PaperHeight() const
{
    return m_orientation == 1 ? kA4Width : kA4Height;
}

double TPrnPage::UnprintableMargin(TMarginSide side) const
{
    // Asked on each call, so the same layout is placed without unprintable margins while a PDF is
    // being written.
    if (PrinterObjectsExist() && GetZolPrinter().IsPdfActive())
        return 0;
    return m_unprintable[side];
}

double TPrnPage::PageMargin(TMarginSide side) const
{
    // Even pages of a long-edge duplex job have their binding margin on the right.
    const bool mirrored = PrinterObjectsExist() && GetZolPrinter().DuplexOn() && GetZolPrinter().DuplexValue() == 2
                          && m_callBack.PageCounter % 2 == 0 && m_callBack.PageCounter > 0;
    // Landscape has 15 on both sides, so the swap shows only in portrait.
    if (mirrored && side == msLeft)
        return m_pageMargins[msRight];
    if (mirrored && side == msRight)
        return m_pageMargins[msLeft];
    return m_pageMargins[side];
}

int TPrnPage::EffectiveMargin(TMarginSide side) const
{
    // The added half rounds upward, but exact halves go to even: 25 becomes 25.5 and then 26,
    // while 24 becomes 24.5 and stays 24.
    return RoundEven(std::max(UnprintableMargin(side), PageMargin(side)) + 0.5);
}

int TPrnPage::MarginOffset(TMarginSide side) const
{
    // The conversion to int drops the fraction: 26 less 4.2 gives 21.
    return std::max(0, int(EffectiveMargin(side) - UnprintableMargin(side)));
}

int TPrnPage::ContentOrigin(TMarginSide side) const
{
    // No page of the program has a page frame, so its paddings add nothing.
    return RoundEven(std::max(UnprintableMargin(side), PageMargin(side)) + 0.5);
}

int TPrnPage::PrinterOrigin(TMarginSide side) const
{
    // The printer counts from the corner of its printable area: an origin of 26 mm with 4 mm
    // unprintable leaves 22 mm, which is 260 units.
    return std::max(0, Units(ContentOrigin(side) - UnprintableMargin(side)));
}

int TPrnPage::UsableHeight() const
{
    // With 16 mm at top and bottom, portrait leaves 265 mm or 3130 units. Taking off the half
    // below keeps an even height and lowers an odd one by 1.
    const int h = Units(PaperHeight() - ContentOrigin(msTop) - ContentOrigin(msBottom));
    return RoundEven(h - 0.5);
}

double TPrnPage::DefaultTextWidth()
{
    // Portrait with origins of 26 and 16 gives 210 - 16 - 26 - 3 = 165 mm. DrawRows takes the
    // right edge of row frames from this, so an override moves them too.
    return std::trunc(PaperWidth() - ContentOrigin(msRight) - ContentOrigin(msLeft) - 3);
}

// ---- pages and rows ----

TPagePart TPrnPage::CurrentPart() const
{
    return m_inHeader ? ppHeader : m_inFooter ? ppFooter : ppBody;
}

TPage* TPrnPage::CurrentPage()
{
    // Page numbers start at 1; null means that no page has been started.
    const int number = PageNumber();
    if (number < 1 || number > int(m_pages.size()))
        return nullptr;
    return m_pages[std::size_t(number - 1)].get();
}

TRowList& TPrnPage::CurrentRows()
{
    // The first object or row end may come before any page exists.
    if (!CurrentPage())
        StartPage();
    return CurrentPage()->Rows(CurrentPart());
}

void TPrnPage::AddObject(std::unique_ptr<TPrnObj> object)
{
    TRowList& rows = CurrentRows();
    if (rows.empty() || rows.back()->Closed()) {
        // Page 0 marks an entry without a saved position. It is saved before the new row is added,
        // so the position lies ahead of that row.
        if (TSavePos* entry = EmptyRowEntry(); entry && entry->Page == 0 && m_wrapDepth == 0)
            SavePosition(*entry);
        auto row = std::make_unique<TRowObj>();
        row->Y = m_y;
        row->Page = PageNumber();
        rows.push_back(std::move(row));
    }
    TRowObj& row = *rows.back();
    object->Page = PageNumber();
    object->Row = &row;
    std::int16_t code = 0;
    // An object without a font leaves the row's ascent and descent as they are.
    if (object->GetFont(code)) {
        m_fonts.SelectFont(code);
        // The row keeps the largest measures of its objects, so texts in different fonts share one
        // baseline.
        row.DescentPart = std::max(row.DescentPart, m_fonts.Descent());
        row.AscentPart = std::max(row.AscentPart, m_fonts.Ascent() + m_fonts.ExternalLeading());
    }
    if (const TPrnFrame* frame = object->GetFrame()) {
        row.FrameTop = std::max(row.FrameTop, frame->Top);
        row.FrameBottom = std::max(row.FrameBottom, frame->Bottom);
    }
    // The row takes ownership. The cursor stays where it is until the row is closed.
    row.Insert(std::move(object));
}

void TPrnPage::CloseRow(TRowObj& row, double height, const TPrnFrame* rowFrame)
{
    // A negative height is taken as 0.
    row.Height = std::max(0.0, height);
    if (rowFrame) {
        // Copied, so the row does not depend on the caller's frame.
        row.RowFrame = std::make_unique<TPrnFrame>(*rowFrame);
        row.RowFrameTop = rowFrame->Top;
        row.RowFrameBottom = rowFrame->Bottom;
    }
    // Comes last, because HeightUnits is to be read from the finished row.
    m_y += row.HeightUnits();
}

void TPrnPage::EndRow(double height, const TPrnFrame* rowFrame)
{
    const TPagePart part = CurrentPart();
    TRowList& rows = CurrentRows();
    if (rows.empty() || rows.back()->Closed()) {
        // An empty row never opens a body: blank space at the top of a page is dropped. Headers
        // and footers do get one.
        if (part == ppBody && rows.empty())
            return;
        auto row = std::make_unique<TRowObj>();
        row->Y = m_y;
        row->Page = PageNumber();
        rows.push_back(std::move(row));
    }
    if (TSavePos* entry = EmptyRowEntry(); entry && m_wrapDepth == 0 && entry->Page != 0) {
        // A row in an empty-row block goes when it had fields but none with data, unless it was
        // marked to be kept. It is cut back before it is closed, so this path neither advances the
        // cursor nor checks for a full page.
        const bool drop = !entry->Keep && entry->HasFields && !entry->HasData;
        if (drop) {
            CutBack(*entry);
            return;
        }
        // Clears the saved position, so the next row of the block saves its own.
        entry->Page = 0;
        entry->Keep = false;
    }
    CloseRow(*rows.back(), height, rowFrame);
    // Only the body breaks pages, and the footer's height is already known because StartPage lays
    // the footer out first.
    if (part == ppBody && m_y >= UsableHeight() - CurrentPage()->FooterHeight)
        BodyFull(rows);
}

void TPrnPage::BodyFull(TRowList& rows)
{
    const int fullPage = PageNumber();
    const bool keeping = std::any_of(m_keepMarks.begin(), m_keepMarks.end(), [](const TSavePos& m) { return m.Page; });
    if (keeping) {
        // The new page must come first: the kept rows go to the current page, starting at the
        // cursor its header leaves.
        StartPage();
        MoveKeptRows(fullPage);
        return;
    }
    if (!rows.back()->Items.empty()) {
        // A row alone on its page stays even when it is too tall, since a new page would offer it
        // no more room.
        if (rows.size() == 1)
            return;
        // The list stays valid while pages are added, because m_pages holds pointers to the pages.
        std::unique_ptr<TRowObj> row = std::move(rows.back());
        rows.pop_back();
        StartPage();
        // The header of the new page has set the cursor, so the row and its objects take their new
        // place only now.
        row->Y = m_y;
        row->Page = PageNumber();
        for (auto& item : row->Items)
            item->Page = PageNumber();
        m_y += row->HeightUnits();
        CurrentPage()->BodyRows.push_back(std::move(row));
        return;
    }
    // A blank row at the end of a full page is dropped rather than carried over.
    rows.pop_back();
    StartPage();
}

// The rows of the first keep-together block that began on the full page (not at its first row)
// follow the block to the new page.
void TPrnPage::MoveKeptRows(int fromPage)
{
    auto mark = std::find_if(m_keepMarks.begin(), m_keepMarks.end(),
                             [fromPage](const TSavePos& m) { return m.Page == fromPage && m.Rows > 0; });
    // Without a new page there is nowhere to move to. A block with no rows before it is not found
    // above: it already had the whole page.
    if (mark == m_keepMarks.end() || PageNumber() == fromPage)
        return;
    const int first = mark->Rows;
    TRowList& source = m_pages[std::size_t(fromPage - 1)]->BodyRows;
    TRowList& target = CurrentPage()->BodyRows;
    // The distance the block moves: from 2900 on the old page to 300 on the new one it is -2600.
    // It stays 0 when the block has no rows yet.
    const int yDelta = m_y - (std::size_t(first) < source.size() ? source[std::size_t(first)]->Y : m_y);
    for (std::size_t index = std::size_t(first); index < source.size(); ++index) {
        std::unique_ptr<TRowObj> row = std::move(source[index]);
        // Blank rows are left out until the first row with objects has arrived.
        if (row->Items.empty() && target.empty())
            continue;
        row->Y = m_y;
        row->Page = PageNumber();
        for (auto& item : row->Items)
            item->Page = PageNumber();
        // A row still open has no final height; EndRow advances the cursor for it later.
        if (row->Closed())
            m_y += row->HeightUnits();
        target.push_back(std::move(row));
    }
    // Removes the slots whose rows have moved away and now hold null.
    source.resize(std::size_t(first));
    ShiftPositions(fromPage, first, yDelta);
    for (auto later = mark + 1; later != m_keepMarks.end(); ++later)
        if (later->Page == fromPage && later->Rows >= first) {
            // Blocks begun inside the moved rows are counted anew from the first of them: with
            // first 20, a mark at 23 becomes 3.
            later->Page = PageNumber();
            later->Rows -= first;
            later->Y += yDelta;
        }
}

void TPrnPage::StartPage()
{
    // A page whose body is still empty is used as it is, so repeated calls make no blank pages.
    if (TPage* current = CurrentPage(); current && current->BodyRows.empty())
        return;
    SetPageNumber(PageNumber() + 1);
    // An existing page with that number is used again, with its header and footer as they are.
    if (int(m_pages.size()) < PageNumber())
        m_pages.push_back(std::make_unique<TPage>());
    TPage& page = *CurrentPage();
    // The header leaves the cursor where the body begins; the footer borrows the cursor and puts
    // it back.
    LayOutHeader(page);
    LayOutFooter(page);
}

void TPrnPage::LayOutHeader(TPage& page)
{
    // The header is already there, but the body must still begin below it.
    if (page.HeaderDone) {
        m_y = page.HeaderHeight;
        return;
    }
    page.HeaderDone = true;
    m_y = 0;
    m_inHeader = true;
    PrintHeader(PageNumber());
    // Must run while the flag is set, or it would close a row of the body instead.
    EndRow(0, nullptr);
    m_inHeader = false;
    page.HeaderHeight = m_y;
}

void TPrnPage::LayOutFooter(TPage& page)
{
    if (page.FooterDone)
        return;
    page.FooterDone = true;
    const int saved = m_y;
    // Laid out from 0 to learn its height. With a usable height of 3130 and a footer of 130, its
    // rows then move down by 3000 to end at the bottom.
    m_y = 0;
    m_inFooter = true;
    PrintFooter(PageNumber());
    EndRow(0, nullptr);
    m_inFooter = false;
    page.FooterHeight = m_y;
    const int footerTop = UsableHeight() - page.FooterHeight;
    for (auto& row : page.FooterRows)
        row->Y += footerTop;
    m_y = saved;
}

// ---- the run ----

void TPrnPage::LayOut()
{
    if (m_laidOut)
        return;
    // Set before the hooks run, so a call for the page count from within them does not start a
    // second layout.
    m_laidOut = true;
    m_fonts.SelectDefaultFont();
    StartPage();
    PrintBody();
    // Closes the row the body may have left open.
    EndRow(0, nullptr);
    // Pages at the end with only a header or footer go, so a document without body rows has no
    // pages at all.
    while (!m_pages.empty() && m_pages.back()->BodyRows.empty())
        m_pages.pop_back();
    m_fonts.RestoreFont();
}

int TPrnPage::PageCount()
{
    LayOut();
    return int(m_pages.size());
}

void TPrnPage::Print(int copies)
{
    // When the job cannot be started, none of the hooks run.
    if (m_ownsJob && !PrnBeginDoc())
        return;
    // Runs ahead of the layout, so a descendant can still prepare what its hooks will print.
    BeforePrint();
    LayOut();
    for (int copy = 0; copy < copies; ++copy) {
        OutputPages();
        // One pass has already dealt with the empty document; further copies would repeat its
        // message.
        if (m_pages.empty())
            break;
    }
    AfterPrint();
    if (m_ownsJob)
        PrnEndDoc();
}

void TPrnPage::OutputPages()
{
    if (m_pages.empty()) {
        if (m_nothingToPrintMessage)
            TvShowMsg(QStringLiteral("I5010"), 10708);
        return;
    }
    const bool fixEveryPage =
        TZOLSettings::GetInstance().ReadBool(kPrinterPrefsSection, QStringLiteral("HP4050Fix"), false, false);
    // The driver counts 1 for portrait and 2 for landscape, the page 0 and 1.
    const int driverOrientation = m_orientation == 1 ? 2 : 1;
    if (!fixEveryPage && PrinterObjectsExist())
        GetZolPrinter().SetPaperAndOrientation(kDriverPaperA4, driverOrientation);
    // Each copy counts from 1 again, so its even pages mirror their margins alike.
    m_callBack.PageCounter = 0;
    m_callBack.PageCount = std::int16_t(m_pages.size());
    m_callBack.Paper = m_paper;
    m_callBack.Orientation = m_orientation;
    PrnSetJobTitle(m_title);
    for (auto& page : m_pages)
        PrintOnePage(*page, fixEveryPage);
    PrnFillDuplexSheet();
}

void TPrnPage::PrintOnePage(TPage& page, bool fixEveryPage)
{
    // Raised before the origins are worked out below, because PageMargin reads it to tell even
    // pages.
    ++m_callBack.PageCounter;
    if (PrnAborted() || !PrinterObjectsExist())
        return;
    TZolPrinter& printer = GetZolPrinter();
    PrnNewPage();
    PrnStartPage(m_orientation == 1);
    // With this setting the paper is set after each page start instead of once before the first
    // page.
    if (fixEveryPage && !PrnAborted())
        printer.SetPaperAndOrientation(kDriverPaperA4, m_orientation == 1 ? 2 : 1);
    if (PrnAborted())
        return;
    PageEnginePrinterCanvas canvas(printer);
    canvas.PageNumber = m_callBack.PageCounter;
    canvas.PageCount = m_callBack.PageCount;
    DrawRows(canvas, page, PrinterOrigin(msLeft), PrinterOrigin(msTop));
    // An abort during drawing leaves the page without its regular end.
    if (!PrnAborted())
        PrnEndPage();
}

void TPrnPage::DrawRows(TPageCanvas& canvas, TPage& page, int originX, int originY)
{
    // All three lists share one origin; footer rows already carry their place at the bottom.
    for (TRowList* rows : {&page.HeaderRows, &page.BodyRows, &page.FooterRows}) {
        for (const auto& row : *rows) {
            TDrawRow draw{originY + row->Y, row->HeightUnits(), originX, originY};
            // The frame is drawn before the row's objects, so they lie on top of it. It spans the
            // default text width plus its own left and right distances.
            if (row->RowFrame)
                canvas.Frame(originX - row->RowFrame->Left, draw.Top,
                             originX + Units(DefaultTextWidth()) + row->RowFrame->Right, draw.Top + draw.Height,
                             row->RowFrame->LineType);
            for (const auto& item : row->Items)
                item->Draw(canvas, draw);
        }
    }
}

// ---- preview ----

void TPrnPage::RegisterImage(TQRPreviewImage*)
{
}

void TPrnPage::BeginDrawing(QPainter& painter)
{
    // Laid out before the canvas exists, since DrawPage only shows finished pages. The painter
    // must stay valid until EndDrawing.
    LayOut();
    m_previewCanvas = std::make_unique<PageEnginePainterCanvas>(painter);
}

void TPrnPage::EndDrawing()
{
    m_previewCanvas.reset();
}

void TPrnPage::DrawPage(int pageNumber)
{
    // Draws nothing outside BeginDrawing and EndDrawing or for a number that has no page.
    if (!m_previewCanvas || pageNumber < 1 || pageNumber > int(m_pages.size()))
        return;
    // Lets the preview mirror the margins of even pages as printing does.
    m_callBack.PageCounter = std::int16_t(pageNumber);
    m_previewCanvas->PageNumber = pageNumber;
    m_previewCanvas->PageCount = int(m_pages.size());
    // On screen the page is the whole paper: objects sit at the content origin itself.
    DrawRows(*m_previewCanvas, *m_pages[std::size_t(pageNumber - 1)], Units(ContentOrigin(msLeft)),
             Units(ContentOrigin(msTop)));
}

void TPrnPage::ShowError(int number, const QString& tag)
{
    TvShowMsg(tag, number);
}

} // namespace pageengine
