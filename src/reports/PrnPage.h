#pragma once

#include "framework/legacy/BasePrnPage.h"
#include "framework/legacy/QRPageSource.h"
#include "reports/FtInfo.h"
#include "reports/PrnPageObjects.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class TProtoDataContainer;

namespace pageengine {

// The print run's record: the page counter decides mirrored margins while pages are drawn.
struct TPsReportCallBackClass
{
    int LoopRow = 0;
    int RowCount = 0;
    int LoopKind = -1;
    std::int16_t PageCounter = 0;
    std::int16_t PageCount = 0;
    int FooterTop = 0;
    std::uint8_t Paper = 3;
    std::uint8_t Orientation = 0;
};

// Margin sides, in the order margins are always given.
enum TMarginSide { msLeft = 0, msTop = 1, msRight = 2, msBottom = 3 };

// The older page engine. A descendant describes its document in PrintHeader, PrintBody and
// PrintFooter through the add and block operations; the engine lays the objects out in rows on A4
// pages and prints them through the printer driver (on paper or into its PDF document), or shows
// them in a preview as its page source. Positions and widths are millimetres; layout works in
// units of 1/300 inch.
class TPrnPage : public TBasePrnPage, public IQRPageSource
{
public:
    static constexpr std::uint8_t kPaperA4 = 3;

    TPrnPage(const QString& title, bool ownsJob);
    ~TPrnPage() override;
    TPrnPage(const TPrnPage&) = delete;
    TPrnPage& operator=(const TPrnPage&) = delete;

    // ---- blocks ----
    virtual void BeginEmptyRowBlock();
    virtual void EndEmptyRowBlock();
    virtual void KeepRow();
    virtual void RewindEmptyRowBlock();
    virtual void BeginKeepTogether();
    virtual void EndKeepTogether();
    virtual void BeginLoop();
    virtual void EndLoop();
    virtual void BeginFieldBlock();
    virtual void EndFieldBlock();

    // ---- add operations ----
    virtual void Line(double x1, double y1, double x2, double y2, int lineType, bool atRow);
    virtual void Text(const QString& text, std::int16_t font, bool countsAsField, const TPrnFrame* frame,
                      int alignment, double x);
    virtual void Number(double value, int decimals, int flags, std::int16_t font, bool countsAsField,
                        const TPrnFrame* frame, double x);
    virtual QStringList SplitLines(const QString& text, std::int16_t font, double x, double rightEdge);
    virtual void WrappedText(const QString& text, std::int16_t font, bool newRowAfterLast, double rowHeight,
                             const TPrnFrame* frame, double x, double rightEdge);
    virtual void CutText(const QString& text, std::int16_t font, const TPrnFrame* frame, double width, int alignment,
                         double x);
    virtual void FillText(const QString& text, QChar fill, std::int16_t font, const TPrnFrame* frame, int alignment,
                          double width, double x);
    // Address-based fields need an address factory this page never has.
    virtual void AddressField();
    virtual void AddressMemo();
    virtual void ValueField(TProtoDataContainer* value, std::int16_t font, const TPrnFrame* frame, int decimals,
                            int flags, double x);
    virtual void ValueField(TProtoDataContainer* value, std::int16_t font, const TPrnFrame* frame, double width,
                            int decimals, int flags, double x);
    virtual void ValueMemo(TProtoDataContainer* value, std::int16_t font, double rowHeight, const TPrnFrame* frame,
                           double x, double rightEdge);
    virtual void PageNumberText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment,
                                double x);
    virtual void BooleanField(TProtoDataContainer* value, const QString& trueText, const QString& falseText,
                              std::int16_t font, int flags, double width, double x);
    virtual void DateText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment, double x);
    virtual void DateField(TProtoDataContainer* value, const QString& format, std::int16_t font,
                           const TPrnFrame* frame, int flags, double x);
    virtual void TimeText(const QString& format, std::int16_t font, const TPrnFrame* frame, int alignment, double x);
    virtual void MacroText(const QString& text, std::int16_t font, const TPrnFrame* frame, int alignment, double x);
    virtual void NewPage();
    virtual void NewRow(const TPrnFrame* rowFrame, double rowHeight);

    // ---- descendant hooks ----
    virtual void BeforePrint() {}
    virtual void PrintHeader(int) {}
    virtual void PrintBody() {}
    virtual void PrintFooter(int) {}
    virtual void AfterPrint() {}
    // The value of a page macro ("%ver"); a name it does not know comes back unchanged.
    virtual void GetMacroValue(const QString& name, QString& value);
    virtual double DefaultTextWidth();

    // ---- the run ----
    // Lays the document out once and prints it the given number of times.
    void Print(int copies);
    // Lays the document out without printing (the preview does it on first use).
    void LayOut();
    int PageCount() override;

    // ---- geometry (mm) ----
    // Paper code 3 (A4) only; orientation 0 portrait, 1 landscape.
    void SetPaperAndOrientation(std::uint8_t paper, std::uint8_t orientation);
    std::uint8_t Paper() const { return m_paper; }
    std::uint8_t Orientation() const { return m_orientation; }
    double PaperWidth() const;
    double PaperHeight() const;
    double UnprintableMargin(TMarginSide side) const;
    double PageMargin(TMarginSide side) const;
    int EffectiveMargin(TMarginSide side) const;
    int MarginOffset(TMarginSide side) const;
    int ContentOrigin(TMarginSide side) const;
    // Where the printer draws the content origin: relative to its printable area.
    int PrinterOrigin(TMarginSide side) const;
    int UsableHeight() const;

    // ---- state ----
    const QString& Title() const { return m_title; }
    bool PrintZeros() const { return m_printZeros; }
    void SetPrintZeros(bool value) { m_printZeros = value; }
    void SetNothingToPrintMessage(bool value) { m_nothingToPrintMessage = value; }
    int CurrentY() const { return m_y; }
    int PageListCount() const { return int(m_pages.size()); }
    TPage& PageRecord(int number) { return *m_pages.at(std::size_t(number - 1)); }
    TPsReportCallBackClass& CallBack() { return m_callBack; }

    // ---- page source of the preview ----
    void RegisterImage(TQRPreviewImage* image) override;
    void BeginDrawing(QPainter& painter) override;
    void EndDrawing() override;
    void DrawPage(int pageNumber) override;

    // Number formatting of Number and ValueField (flags 0x08, 0x10, 0x40, 0x100).
    static QString FormatNumber(double value, int decimals, int flags);
    // Trims, replaces "%%" and the macros GetMacroValue knows; unknown macros disappear.
    QString ExpandMacros(const QString& text);

private:
    friend class TPrnFieldObj;
    friend class TPrnBooleanObj;
    friend class TPrnDateObj;
    friend class TPrnNewRowObj;
    friend class TPrnLineObj;

    TPagePart CurrentPart() const;
    TPage* CurrentPage();
    TRowList& CurrentRows();
    // The one entry point of objects and row ends.
    void AddObject(std::unique_ptr<TPrnObj> object);
    void EndRow(double height, const TPrnFrame* rowFrame);
    void CloseRow(TRowObj& row, double height, const TPrnFrame* rowFrame);
    void BodyFull(TRowList& rows);
    void MoveKeptRows(int fromPage);
    void StartPage();
    void LayOutHeader(TPage& page);
    void LayOutFooter(TPage& page);
    void AddText(std::unique_ptr<TPrnTextObj> text, bool countsAsField);
    void AddFieldText(const QString& text, std::int16_t font, const TPrnFrame* frame, double width, int alignment,
                      double x);
    bool Recording(int message, const QString& tag);
    // A date or time text of the row: its text and the plain text exports use.
    void StampText(TPrnTextKind kind, const QString& text, const QString& plainText, std::int16_t font,
                   const TPrnFrame* frame, int alignment, double x);
    void Record(std::unique_ptr<TPrnObj> object);
    void MarkField(const QString& text);
    void SavePosition(TSavePos& position);
    void CutBack(TSavePos& position);
    void ShiftPositions(int fromPage, int firstMovedRow, int yDelta);
    TSavePos* EmptyRowEntry();
    void DrawRows(TPageCanvas& canvas, TPage& page, int originX, int originY);
    void OutputPages();
    void PrintOnePage(TPage& page, bool fixEveryPage);
    QString CutToWidth(const QString& text, int width);
    void ReplayLoop();
    static void ShowError(int number, const QString& tag);

    QString m_title;
    bool m_ownsJob = false;
    bool m_recording = false;
    bool m_inHeader = false;
    bool m_inFooter = false;
    bool m_laidOut = false;
    bool m_printZeros = true;
    bool m_nothingToPrintMessage = true;
    int m_wrapDepth = 0;
    std::uint8_t m_paper = kPaperA4;
    std::uint8_t m_orientation = 0;
    double m_unprintable[4] = {0, 0, 0, 0};
    double m_pageMargins[4] = {25, 15, 15, 15};
    int m_y = 0;
    TPsReportCallBackClass m_callBack;
    std::vector<TSavePos> m_keepMarks;
    TSavePosStack m_emptyRowStack;
    TSavePosStack m_fieldBlockStack;
    std::vector<std::unique_ptr<TPage>> m_pages;
    std::vector<std::unique_ptr<TPrnObj>> m_loopList;
    TFtInfo m_fonts;
    std::unique_ptr<TPageCanvas> m_previewCanvas;
    bool m_previewing = false;
};

} // namespace pageengine
