#pragma once

#include "reports/FtInfo.h"
#include "reports/PdfDocument.h"
#include "reports/PrinterPlatform.h"

#include <QImage>
#include <QPainter>
#include <memory>
#include <optional>

class IPrintJobWindow;
class TPdfExportSettings;
class TPrinterOption;
class TPrintOutStruct;

// The form information of a fillable first PDF page. No caller passes one; the type only keeps
// the operation's shape.
class TPdfFormInfo;

// A rectangle in tenths of a millimetre.
struct TTenthMMRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TTenthMMRect&) const = default;
};

// The printer driver of the page print engine and of the program's own PDF output. A job draws
// pages in units of 1/300 inch on the chosen printer (through the printer platform), into a held
// PDF document, or, for old laser printers, into a spool file that is printed at the end. The
// printer and its device mode come from the printer preferences; a stored printer that is gone
// falls back to the desktop's default. Every failure is shown once and aborts the job, which the
// caller then ends as usual.
class TZolPrinter
{
public:
    // Units per inch of every page.
    static constexpr int kUnits = 300;

    TZolPrinter();
    ~TZolPrinter();
    TZolPrinter(const TZolPrinter&) = delete;
    TZolPrinter& operator=(const TZolPrinter&) = delete;

    // ---- device ----
    // The desktop's default printer; false unless device, driver and port are all known.
    static bool ReadWindowsDefaultPrinter(QString& device, QString& driver, QString& port);
    void SelectDevice(const QString& driver, const QString& device, const QString& port);
    void GetDevice(QString& driver, QString& device, QString& port) const;
    QString DeviceName() const { return m_device; }
    QString PortName() const { return m_port; }
    // The painter of the running job; none outside a job.
    QPainter* GetHandle() const { return m_dc; }
    TFtInfo& GetFontInfo() { return m_fontInfo; }
    // The printable area of the current printer; empty when it cannot be opened.
    TTenthMMRect GetPrintableArea();
    // Lines of six to the inch on the printable height; 0 outside a job.
    int LinesPerPage() const;
    bool Aborted() const { return m_aborted; }
    // The device mode of the running job (after the preferences were applied).
    const std::optional<TDeviceMode>& DeviceMode() const { return m_deviceMode; }
    bool DuplexOn() const { return m_duplexOn; }
    // The device mode's duplex code (1 one-sided, 2 long edge, 3 short edge).
    std::int16_t DuplexValue() const { return m_duplexValue; }
    int PageCounter() const { return m_pageCounter; }
    // Loads the preferences and opens their printer (else the default) with its device mode.
    bool OpenPrinter();

    // ---- jobs ----
    bool BeginDoc(bool startJob, bool showWindow);
    void EndDoc(bool endJob);
    void SetJobTitle(const QString& title);
    // After an odd page of a duplex job: an empty back, so the next copy starts on a new sheet.
    void FillDuplexSheet();
    // The Cancel button of the abort window.
    void CancelJob() { m_aborted = true; }
    // Lets pending events run; false once the job is aborted.
    bool PrintAbortProc();
    // Shows message 1109 with the text of the code and aborts the job.
    void ReportError(int code);

    // ---- pages (in units of 1/300 inch) ----
    void NewPage();
    void StartPage(bool landscape);
    void EndPage();
    void SetPageOrigin(const QRect& rect, bool fit);
    // Paper as the driver code (9 A4), orientation 1 portrait or 2 landscape.
    void SetPaperAndOrientation(int paperSize, int orientation);
    void WriteText(const QString& text);
    void WriteLine(const QString& text);
    void CarriageReturn() { m_cursorX = 1; }
    void SetTextStyle(int code);
    void SetBold(bool on) { SetTextStyle(on ? 0 : 1); }
    // y is the baseline plus 60 units.
    void AddText(int x, int y, const QString& text, std::int16_t fontCode);
    // Both y values lie 65 units below the line.
    void DrawLine(int x1, int y1, int x2, int y2, int lineType);
    int CursorX() const { return m_cursorX; }
    int CursorY() const { return m_cursorY; }
    bool Spooling() const { return m_spool; }

    // ---- PDF output ----
    // Frees a document still held and creates a new one from the settings. The first job begins
    // it.
    void BeginPdfDocument(const TPdfExportSettings& settings, TPdfFormInfo* formInfo);
    bool IsPdfActive() const { return m_pdfDocument != nullptr; }
    // Writes the file when a job began the document (and opens it in the reader when asked);
    // a document no job began writes nothing and starts no reader.
    void EndPdfDocument();
    // Hands the held document over without ending it; the driver forgets it.
    std::unique_ptr<TPdfDocument> DetachPdfDocument();

    // The held document, for the driver's jobs; none while no PDF document is held.
    TPdfDocument* PdfDocument() const { return m_pdfDocument.get(); }
    int PdfPageCount() const { return m_pdfPageCount; }
    void SetPdfPageCount(int count) { m_pdfPageCount = count; }
    bool Started() const { return m_started; }
    void SetStarted(bool value) { m_started = value; }

private:
    struct TAreaCache
    {
        QString Driver, Device, Port;
        QPoint Offset;
        int DpiX = 0, DpiY = 0;
        QSize Printable;
        bool Valid = false;
    };

    void ForgetPdfDocument();
    bool OpenConnection(const QString& device);
    void LoadDeviceMode();
    void ApplyPreferences(TDeviceMode& mode, std::uint32_t supported);
    bool BeginPdfJob(bool startJob);
    bool BeginPrinterJob(bool startJob, bool showWindow);
    void BeginJob();
    void EndJob();
    bool StartDevicePage();
    int EndDevicePage();
    void CloseAbortDialog();
    void DrawDeferred(const TDrawTextColl& list, bool rightAligned, int& cachedCode, int& ascent);
    void MapPdfPage();
    bool FillAreaCache();

    TAreaCache m_area;
    bool m_a3 = false;
    int m_cursorX = 1;
    QPainter* m_dc = nullptr;
    std::unique_ptr<IPrintJobWindow> m_abortWindow;
    TFtInfo m_fontInfo;
    int m_pageCounter = 0;
    bool m_patternRule = false;
    TDrawTextColl m_rightTexts;
    int m_cursorY = 1;
    std::int16_t m_defaultSource = 0;
    std::int16_t m_duplexValue = 0;
    TDrawTextColl m_leftTexts;
    bool m_aborted = false;
    bool m_started = false;
    std::unique_ptr<TPdfDocument> m_pdfDocument;
    int m_pdfPageCount = 0;
    TPdfFormInfo* m_pdfFormInfo = nullptr;
    bool m_spool = false;
    QString m_device;
    QString m_driver;
    QString m_port;
    std::optional<TDeviceMode> m_deviceMode;
    bool m_duplexOn = false;
    QPoint m_origin;
    bool m_jobStarted = false;
    int m_scaleX = kUnits;
    int m_scaleY = kUnits;
    std::unique_ptr<TPrintOutStruct> m_spoolWriter;
    int m_openDevicePages = 0;

    // Where the job draws: the printer, or (spooling) a small image that only measures fonts.
    std::unique_ptr<IPrinterConnection> m_connection;
    QPainter m_canvas;
    QImage m_measureImage;
    bool m_pdfJob = false;
    bool m_docStarted = false;
};

// Shown while a job prints; the note export switches it off for its run.
extern bool ShowPrintProgress;

// The preferences, then the driver; true when both exist. Freed together at the end.
bool CreatePrinterObjects();
void FreePrinterObjects();
// The driver; made with the preferences on first use when the program has not made them.
TZolPrinter& GetZolPrinter();
bool PrinterObjectsExist();

QString CurrentPrinterDevice();
QString CurrentPrinterPort();
int PrinterLinesPerPage();

// The driver's job, page and text operations on the global driver, for the page engine and the
// list prints.
bool PrnBeginDoc();
bool PrnBeginDocEx(bool startJob, bool showWindow);
void PrnEndDoc();
void PrnEndDocEx(bool endJob);
void PrnNewPage();
void PrnStartPage(bool landscape);
void PrnEndPage();
void PrnSetJobTitle(const QString& title);
void PrnFillDuplexSheet();
bool PrnAborted();
void PrnSetBold(bool on);
void PrnSetTextStyle(int code);
void PrnWriteText(const QString& text);
void PrnWriteLine(const QString& text);
