#pragma once

#include "reports/GlyphRunText.h"
#include "reports/MeasuringCanvas.h"
#include "reports/PageSettingList.h"
#include "reports/RendableReport.h"
#include "reports/ReportLogo.h"
#include "reports/ReportPage.h"
#include "reports/SavePos.h"
#include "reports/ZolReportFrame.h"

#include <QColor>
#include <QDateTime>
#include <QPen>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class TFormatBoolean;
class TFormatDateTime;
class TFormatFieldData;
class TFormatFloat;
class TZolReport;
class TZolReportExprEval;

constexpr double kPointsPerInch = 72;

// Hands out the page engine behind a report, for the exports that read its pages directly.
class IZolReportObject
{
public:
    virtual ~IZolReportObject() = default;
    virtual TZolReport* GetReportObject() = 0;
};

using TPageList = std::vector<std::unique_ptr<TPage>>;

// The page engine every printed page of the program derives from. A report class prints through
// it in PrintPageHeader, PrintBody and PrintPageFooter; Generate builds the pages once, measuring
// text on a 300-dpi canvas, and DrawPage draws any finished page, in any order, on any canvas
// mapped to 1/300 inch with its origin at the top left of the printable area. Positions given by
// report classes are mm; everything stored in rows is 300-dpi device units.
class TZolReport : public TRendableReport, public IZolReportObject
{
public:
    TZolReport(TDataProviderRef dataProvider, const QString& name);
    ~TZolReport() override;

    // Sets up the default fonts.
    void AfterConstruction() override;

    // The renderable report.
    std::shared_ptr<IRendableReportData> GetReportData() override;
    // Builds the pages on the first call; later calls do nothing. The pages built before a
    // failure stay and the failure reaches the caller.
    QString Generate() override;
    // The zoom is not used.
    void DrawPage(const QString& reportName, int page, int zoomPercent, QPainter* canvas) override;
    int GetPageCount(const QString&) override { return int(m_pages.size()); }
    TPaperSize GetPaperSize(const QString&, int) override { return m_paperSize; }
    // The page's margins turned for landscape; page 0 means page 1.
    TMargins GetPageMargins(const QString& reportName, int page) override;
    TPrinterOrientation GetPageOrientation(const QString&, int page) override { return m_orientations.Get(page); }
    int GetPrintPageNo(const QString&, int page) override { return page; }

    TZolReport* GetReportObject() override { return this; }

    // What report classes override.
    // The 17 aliases with "NM" as the default alias.
    virtual void InitDefaultFonts();
    virtual void BeginReport() {}
    virtual void PrintPageHeader(int) {}
    virtual void PrintBody() {}
    // What heads the body of a page the body ran onto by itself, above the rows that moved there
    // (a table's heading row, so that the figures there stand under their captions); its rows
    // are ended. Nothing in the base.
    virtual void PrintRunOnHeading(int) {}
    virtual void PrintPageFooter(int) {}
    virtual void EndReport() {}
    // The value of a % macro; the base knows none and answers the name itself.
    virtual void GetMacroValue(const QString& name, QString& value) { value = name; }
    // Whole mm between the margins of the current page, less 3.
    virtual int GetPrintableWidth();

    // Units: Round is halves to even.
    int MmToPixels(double mm);
    double PixelsToMm(double pixels);
    int PointsToPixels(double points);
    static int MmToTwips(double mm);
    // Width (which 0) or height (which 1) in mm; landscape swaps them.
    static double GetPaperDimension(TPaperSize paper, TPrinterOrientation orientation, int which);

    // Page set-up.
    // Only A4 is accepted; any other size answers false and A4 stays.
    bool SetPaperSize(TPaperSize size);
    // From page 1 on.
    void SetOrientation(TPrinterOrientation orientation);
    // One margin (mm) of page 1's entry, which holds for every page.
    void SetLeftMargin(double mm);
    void SetTopMargin(double mm);
    void SetRightMargin(double mm);
    void SetBottomMargin(double mm);
    TPageOrientationList& Orientations() { return m_orientations; }
    TPageMarginsList& MarginsList() { return m_margins; }
    // Keeps a copy; nullptr removes the frame.
    void SetReportFrame(const TZolReportFrame* frame);
    const TZolReportFrame* ReportFrame() const { return m_reportFrame.get(); }

    // The margins the layout uses for a page: whole mm, turned for landscape, widened by the
    // report frame's insets.
    TMargins EffectiveMargins(int page);
    // The body's height on a page: the paper between the top and bottom margins.
    int BodyHeight(int page);
    // Where the report frame is drawn on a page.
    QRect PrintableRect(int page);
    // The report frame's insets and extras, 0 without a frame.
    int FrameLeftInset() const { return m_reportFrame ? m_reportFrame->LeftInset() : 0; }
    int FrameTopInset() const { return m_reportFrame ? m_reportFrame->TopInset() : 0; }
    int FrameTopExtra() const { return m_reportFrame ? m_reportFrame->TopExtra() : 0; }
    int FrameBottomExtra() const { return m_reportFrame ? m_reportFrame->BottomExtra() : 0; }

    // Fonts.
    TFontList& Fonts() { return m_fonts; }
    const QString& DefaultAlias() const { return m_defaultAlias; }
    void SetDefaultAlias(const QString& alias) { m_defaultAlias = alias; }
    // Sets the alias's font on the canvas (and its colour on a painter); a missing canvas or an
    // alias not in the font list (compared exactly) changes nothing. Answers whether it did.
    bool ApplyFont(IMeasuringCanvas* canvas, const QString& alias);
    bool ApplyFont(QPainter* canvas, const QString& alias);
    // Exists only while the pages are generated.
    IMeasuringCanvas* MeasuringCanvas() const { return m_canvas.get(); }
    // Widths of texts as drawn, kept across the pages drawn.
    TDrawnTextWidths& DrawnWidths() { return m_drawnWidths; }
    // Amounts drawn as glyph runs, kept across the pages drawn.
    TGlyphRunText& GlyphRuns() { return m_glyphRuns; }
    // A copy of the frame for a row to keep. Rows end with one of a few frames, and a copy made
    // for every row cost more than placing its amounts, so a kept copy that draws the same is
    // shared instead.
    std::shared_ptr<const TZolRowFrame> RowFrameCopy(const TZolRowFrame& frame);
    // External leading, ascent and descent of the default font: measured while generating,
    // remembered for drawing and the exports afterwards (0 when never measured).
    int EmptyLineExtent();

    // The page model.
    TPageList& Pages() { return m_pages; }
    // 1-based.
    TPage& Page(int pageNo) { return *m_pages.at(std::size_t(pageNo - 1)); }
    // 1-based, 0 before the first page; drawing sets it to the page drawn.
    int CurrentPage() const { return m_currentPage; }
    void SetCurrentPage(int page) { m_currentPage = page; }
    int CurrentY() const { return m_currentY; }
    void SetCurrentY(int y) { m_currentY = y; }
    bool InHeader() const { return m_inHeader; }
    bool InFooter() const { return m_inFooter; }
    TReportPart CurrentReportPart() const;
    // The rows being filled: of the current page's header, body or footer.
    TRowList& CurrentRows();
    TPgBreakPageList& KeepTogetherBlocks() { return m_keepTogetherBlocks; }
    TSavePosStack& EmptyLineStack() { return m_emptyLineStack; }
    TSavePosStack& AnythingStack() { return m_anythingStack; }
    bool Generated() const { return m_generated; }

    // Report settings.
    bool PrintLogo() const { return m_printLogo; }
    void SetPrintLogo(bool value) { m_printLogo = value; }
    const TReportLogo& ReportLogo() const { return *m_logo; }
    bool PageNumbersInBody() const { return m_pageNumbersInBody; }
    void SetPageNumbersInBody(bool value) { m_pageNumbersInBody = value; }
    // The local date and time the report was made.
    const QDateTime& ReportDate() const { return m_reportDate; }
    void SetReportDate(const QDateTime& date) { m_reportDate = date; }
    // The exports stay silent instead of telling that there is nothing to export.
    bool SuppressNoDataMessage() const { return m_suppressNoDataMessage; }
    void SetSuppressNoDataMessage(bool value) { m_suppressNoDataMessage = value; }
    // From this page count on the spreadsheet export offers the tab-separated one; 0: never.
    int ExcelPageThreshold() const { return m_excelPageThreshold; }
    void SetExcelPageThreshold(int pages) { m_excelPageThreshold = pages; }

    // A non-empty text read as a number with a point, as far as it is one; an empty text answers
    // false and leaves the value alone.
    static bool TextToFloat(const QString& text, double& value);

    // Rows, pages and blocks: what report classes lay out their pages with while the pages are
    // generated. Misused blocks show a numbered error and the report goes on.
    // Ends the current row. In an empty-line block a line that printed data but no value is
    // taken back instead, unless a line block holds it.
    void NewRow(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame = nullptr);
    void NewRowWithSpace(TRowSpacing spacing, const TZolRowFrame* rowFrame = nullptr);
    void NewRowWithFrame(const TZolRowFrame* rowFrame);
    // A page break; refused (3705) inside a keep-together block or a held empty-line position.
    void NewPage();
    // Rows printed between these move to the next page together when the body overflows,
    // unless the block began at the top of a body.
    void BeginNoPageBreak();
    void EndNoPageBreak();
    // Lines printed between these vanish when they printed data but no value.
    void BeginDontPrintEmptyLines();
    void EndDontPrintEmptyLines();
    // Several rows inside an empty-line block that vanish together.
    void LineBegin();
    void LineEnd();
    // Everything printed between these, labels included, vanishes when no data field had a value.
    void BeginAnythingInFields();
    void EndAnythingInFields();
    // A rule (mm): horizontal ones at the top of the row, free ones anywhere on the page.
    void AddLine(std::uint8_t penWidth, bool horizontal, double startX, double startY, double endX, double endY);

    // Print operations. Positions and widths are mm, x from the left edge of the printable area;
    // width -1 means none. Frames are copied. A data field with nothing to show prints no frame.
    // Field operations without address place an empty data object, so the blocks see the missing
    // value; treatAsLabel makes a field count as a label.
    // The text cut from the end to the width; data when isData.
    void PrintText(const QString& text, const QString& alias, bool isData, const TZolFrame* frame, double width,
                   TTabAlignment alignment, double x);
    // A 0 counts as undefined.
    void PrintFloat(double value, const TFormatFloat& format, const QString& alias, bool isData,
                    const TZolFrame* frame, TTabAlignment alignment, double x);
    // Only a text value shows.
    void PrintTextField(const TZolAddressRef& address, const QString& alias, const TZolFrame* frame, double width,
                        bool treatAsLabel, TTabAlignment alignment, double x);
    // An integer or floating-point value with the provider's defined flag; other values show
    // nothing.
    void PrintNumberField(const TZolAddressRef& address, const TFormatFloat& format, const QString& alias,
                          const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x);
    void PrintBooleanField(const TZolAddressRef& address, const TFormatBoolean& format, const QString& alias,
                           const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x);
    // A defined date-time value.
    void PrintDateField(const TZolAddressRef& address, const TFormatDateTime& format, const QString& alias,
                        const TZolFrame* frame, bool treatAsLabel, TTabAlignment alignment, double x);
    // The report date.
    void PrintDate(const TFormatDateTime& format, const QString& alias, const TZolFrame* frame,
                   TTabAlignment alignment, double x);
    // Evaluates the expression (with the report's data provider when it has none) and formats
    // the result by its type: floating-point through a TFormatFloat, integer through a
    // TFormatInteger, boolean through a TFormatBoolean, a text as it is. A format of another
    // class raises EInvalidCast.
    void PrintExpression(TZolReportExprEval& expression, const TFormatFieldData* format, const QString& alias,
                         const TZolFrame* frame, double width, TTabAlignment alignment, double x);
    // The text with its % macros replaced by GetMacroValue; "%%" prints "%", a "#" ends a macro
    // name written directly before other text, and a macro nobody answers vanishes.
    void PrintMacroText(const QString& text, const QString& alias, const TZolFrame* frame, TTabAlignment alignment,
                        double x);
    // The page number ("%P (%T)"), filled in when the page is drawn; in the body only while
    // PageNumbersInBody.
    void PrintPageNo(const QString& format, const QString& alias, const TZolFrame* frame, TTabAlignment alignment,
                     double x);
    // The text wrapped between startX and endX (endX equal to startX: the printable width), a
    // row ended after each line but the last, and after the last too with endWithRow. Its lines
    // are never taken back by an empty-line block.
    void PrintLongText(const QString& text, const QString& alias, double startX, double endX, TRowSpacing spacing,
                       int points, bool endWithRow);
    // A text value as a long text; any other value prints nothing.
    void PrintMemoField(const TZolAddressRef& address, const QString& alias, double startX, double endX,
                        TRowSpacing spacing, int points, bool endWithRow);

protected:
    // The canvas generation measures on.
    virtual std::unique_ptr<IMeasuringCanvas> CreateMeasuringCanvas();

    // The layout steps the print operations end in.
    // Into the open last row of the current rows, or a new row.
    void PlaceObject(std::unique_ptr<TPrnObj> object);
    // Closes the last row (a new empty one when it is closed already); at the top of an empty
    // body nothing happens. A body row that reaches the footer breaks the page.
    void PlaceRowEnd(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame);
    // The next page with its header and footer, unless the current page's body is empty.
    void StartNextPage();
    // The body, its last row end, and no trailing pages without body rows.
    void FinishReport();
    // The common end of the print operations: marks the open blocks and places a text object.
    void AddTextObject(const QString& display, const QString& alias, const QString& exportText, TPrnValueKind kind,
                       bool empty, const TZolFrame* frame, double width, bool isData, TTabAlignment alignment,
                       double x);
    // The text object AddTextObject places, before its export text is set.
    std::unique_ptr<TPrnTextObj> NewTextObject(const QString& display, const QString& alias, TPrnValueKind kind,
                                               bool empty, const TZolFrame* frame, double width, bool isData,
                                               TTabAlignment alignment, double x);
    // The text less characters from its end until it fits the width (mm) in the alias's font,
    // inside the frame's paddings; width 0 or less keeps it whole.
    QString ClipTextToWidth(const QString& text, const QString& alias, double width, const TZolFrame* frame);

private:
    // The newest empty-line entry when it is in force where the report prints; else nullptr.
    TSavePos* OpenEmptyLineBlock();
    // Rows of the current page's header, body or footer; 0 before the first page.
    int RowCountIn(TReportPart where);
    // The layout position now, in the rows of the header, body or footer.
    TSavePos CapturePosition(TReportPart where);
    // An empty-line block remembers where the line began, before its first text or line.
    void SaveLinePosition(bool forced);
    // Takes back everything printed since the entry's position when it printed data but no value.
    void RestorePosition(TSavePos& entry);
    // A body row end that reaches the footer breaks the page.
    void CheckBodyOverflow();
    // The first keep-together block begun on the current page below its top (the rows the page
    // repeats there count as its top); -1 when none.
    int MovableKeepTogetherBlock() const;
    // How many rows at the top of the page's body repeat rows of an earlier page.
    int RepeatedRowsAtTop(int page) const;
    // Moves the current page's body rows from index first on to the next page; the saved
    // positions in them follow (the keep-together blocks after block, -1 for all).
    void MoveRowsToNextPage(int first, int block);
    void ShowBlockError(int number, const QString& text);
    QString ExpandMacros(const QString& text);
    // What a field shows and exports, of which kind, and whether its value is empty.
    struct TFieldValue
    {
        QString Display;
        QString ExportText;
        TPrnValueKind Kind = vkText;
        bool Empty = true;

        // A text exported as shown, empty when it shows nothing.
        static TFieldValue OfText(const QString& display) { return {display, display, vkText, display.isEmpty()}; }
    };
    // Places the field's value as read from the data provider; without address an empty value
    // of the kind.
    void PrintField(const TZolAddressRef& address, TPrnValueKind kind,
                    const std::function<TFieldValue(IDataProvider&)>& read, const QString& alias,
                    const TZolFrame* frame, double width, bool treatAsLabel, TTabAlignment alignment, double x);
    void RunGeneration();
    void PrintHeaderOf(TPage& page);
    void PrintFooterOf(TPage& page);
    // Width of the body between the layout margins.
    int BodyWidth(int page);
    void DrawRows(QPainter& canvas, const TRowList& rows, int page, int pageCount, int layer);
    void SetPageOneMargin(int side, double mm);
    // The font of the item at the report's resolution, made once for each name, size, style and
    // resolution: the items may change between uses, so fonts are found by those values.
    const QFont& MadeFont(const TFontItem& item);

    TPaperSize m_paperSize = psA4;
    TPageOrientationList m_orientations{poPortrait};
    TPageMarginsList m_margins{TMargins{25, 15, 15, 15}};
    std::unique_ptr<TZolReportFrame> m_reportFrame;
    std::unique_ptr<TReportLogo> m_logo;
    bool m_printLogo = false;
    bool m_pageNumbersInBody = true;
    bool m_generated = false;
    std::unique_ptr<IMeasuringCanvas> m_canvas;
    int m_emptyLineExtent = 0;
    TFontList m_fonts;
    struct TMadeFont
    {
        QString FontName;
        std::int32_t Size = 0;
        std::uint8_t Style = 0;
        int Resolution = 0;
        QFont Font;
    };
    std::vector<TMadeFont> m_madeFonts;
    // The painter ApplyFont set a font on last, the font asked for and the painter's copy of it.
    const QPainter* m_fontPainter = nullptr;
    QFont m_painterFontAsked;
    QFont m_painterFontSet;
    // The pen texts are drawn with, made again only for another colour.
    QPen m_textPen;
    QColor m_textPenColor;
    bool m_textPenMade = false;
    TDrawnTextWidths m_drawnWidths;
    TGlyphRunText m_glyphRuns;
    std::vector<std::shared_ptr<const TZolRowFrame>> m_rowFrameCopies;
    QString m_defaultAlias;
    QDateTime m_reportDate;
    TPageList m_pages;
    int m_currentPage = 0;
    int m_currentY = 0;
    bool m_inHeader = false;
    bool m_inFooter = false;
    TPgBreakPageList m_keepTogetherBlocks;
    TSavePosStack m_emptyLineStack{*this, true};
    TSavePosStack m_anythingStack{*this, false};
    bool m_suppressNoDataMessage = false;
    int m_excelPageThreshold = 0;
};
