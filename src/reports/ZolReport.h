#pragma once

#include "reports/MeasuringCanvas.h"
#include "reports/PageSettingList.h"
#include "reports/RendableReport.h"
#include "reports/ReportLogo.h"
#include "reports/ReportPage.h"
#include "reports/SavePos.h"
#include "reports/ZolReportFrame.h"

#include <QDateTime>
#include <QRect>
#include <memory>
#include <vector>

class TZolReport;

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

protected:
    // The canvas generation measures on.
    virtual std::unique_ptr<IMeasuringCanvas> CreateMeasuringCanvas();

    // The layout steps the print operations end in.
    // Into the open last row of the current rows, or a new row.
    void PlaceObject(std::unique_ptr<TPrnObj> object);
    // Closes the last row (a new empty one when it is closed already); at the top of an empty
    // body nothing happens.
    void PlaceRowEnd(TRowSpacing spacing, int points, const TZolRowFrame* rowFrame);
    // The next page with its header and footer, unless the current page's body is empty.
    void StartNextPage();
    // The body, its last row end, and no trailing pages without body rows.
    void FinishReport();

private:
    void RunGeneration();
    void PrintHeaderOf(TPage& page);
    void PrintFooterOf(TPage& page);
    // Width of the body between the layout margins.
    int BodyWidth(int page);
    void DrawRows(QPainter& canvas, const TRowList& rows, int page, int pageCount, int layer);
    void SetPageOneMargin(int side, double mm);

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
