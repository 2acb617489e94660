#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class QObject;
class QPainter;
class IPrintJobWindow;
class TBooleanPropertyList;

// The vocabulary every part of the report engine shares: layout enumerations, the print options
// record and the contracts between reports, page renderers, export methods, printer settings and
// the print-job dialog. Interfaces are held by std::shared_ptr; whether an object offers a further
// interface (or is of a given class) is asked with dynamic_cast, which also stands in for the
// operations that handed out the implementing object.

enum TPaperSize : std::uint8_t { psA3, psA4 };

// Alignment of a text at its x position: left starts there, centre is centred on it, right ends
// there.
enum TTabAlignment : std::uint8_t { tabLeft, tabCenter, tabRight };

// The font aliases "H0", "H1", "H2", "BL", "BM", "BS", "IL", "IM", "IS", "NL", "NM", "NS", "FL",
// "FM" in this order; the bold-italic aliases have no value here.
enum TFontAlias : std::uint8_t {
    faHeader0, faHeader1, faHeader2, faBoldLarge, faBoldMedium, faBoldSmall, faItalicLarge,
    faItalicMedium, faItalicSmall, faLarge, faMedium, faSmall, faFixedLarge, faFixedMedium
};

// Row spacing: single, one and a half, double, or a fixed height in points.
enum TRowSpacing : std::uint8_t { rs1, rs15, rs2, rsUserDefinedPoints };

enum TPrinterOrientation : std::uint8_t { poPortrait, poLandscape };

// A margin (or any length in mm) that is not given; it is filled from the printer's unprintable
// margin, or 0.
inline constexpr double kUndefinedMargin = -9999;

// Four lengths in mm, always in the order left, top, right, bottom: page margins, printer margins
// and target areas.
struct TMargins
{
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    static constexpr int kSides = 4;
    // Side 0 left, 1 top, 2 right, 3 bottom.
    double& operator[](int side);
    double operator[](int side) const;
    static TMargins Undefined() { return {kUndefinedMargin, kUndefinedMargin, kUndefinedMargin, kUndefinedMargin}; }
    static bool IsUndefined(double value) { return value == kUndefinedMargin; }
    bool operator==(const TMargins&) const = default;
};

// The print settings that travel between the render options and each report. The member defaults
// are the record's default value, which a report created outside a print job starts from.
struct TPrintoutOptions
{
    // The page range ("1,3-5", empty for all pages); "?" means none given: keep the current one.
    QString PageRange = QStringLiteral("?");
    bool FolderPrint = false;
    // Which number decides odd and even pages: 0 the report's print page number, 1 the page
    // number, 2 the sheet counter.
    std::uint8_t PageNumbering = 0;
    // The whole count the options accept (up to 99999), not a byte.
    std::int32_t Copies = 1;
    bool Collate = true;
    // Carried along unchanged.
    bool Reserved = false;
    std::int32_t PagesPerSheet = 1;
    TPrinterOrientation Orientation = poPortrait;
    TPaperSize PaperSize = psA4;
    // 0 one-sided, 1 and 2 two-sided (driver duplex codes 2 and 3).
    std::uint8_t Duplex = 0;
    // Index into the printer's trays; -1 its default tray, -2 manual feed.
    std::int32_t Tray = -1;
    bool KeepOrientation = false;
    // 0 the same margins on every page, 1 left and right swap on even pages, 2 separate even
    // margins.
    std::uint8_t TwoSidedMargins = 0;
    TMargins MarginsOdd;
    TMargins MarginsEven;
    // 0 none, 1 shift into the printable area, 2 shrink proportionally, 3 shrink each axis.
    std::uint8_t ScalingMode = 0;

    bool operator==(const TPrintoutOptions&) const = default;
};

// Settings of the selected printer that decide whether a value comes from the driver or from the
// render options.
class IPrinterSettings
{
public:
    virtual ~IPrinterSettings() = default;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual bool GetDuplexFromDriver() = 0;
    virtual bool GetOrientationFromDriver() = 0;
    virtual bool GetTrayFromDriver() = 0;
    virtual bool GetPaperSizeFromDriver() = 0;
    virtual void SetDuplexFromDriver(bool value) = 0;
    virtual void SetOrientationFromDriver(bool value) = 0;
    virtual void SetTrayFromDriver(bool value) = 0;
    virtual void SetPaperSizeFromDriver(bool value) = 0;
};

// Makes and releases the progress window of a print job.
class IDialogFactory
{
public:
    virtual ~IDialogFactory() = default;
    virtual bool GetShowDialogs() = 0;
    virtual void SetShowDialogs(bool value) = 0;
    virtual std::unique_ptr<IPrintJobWindow> CreateDialog(bool show) = 0;
    // Hides and frees the window and clears the reference.
    virtual bool ReleaseDialog(std::unique_ptr<IPrintJobWindow>& form) = 0;
};

// One printable report.
class IRendableReportData
{
public:
    virtual ~IRendableReportData() = default;
    // Builds the pages; answers the error text, empty on success.
    virtual QString Generate() = 0;
    // Told after the last copy went to the printer, with the text Generate answered.
    virtual void ReportPrinted(const QString& text) = 0;
    virtual bool SetPageRange(QString& sequenceId, const QString& rangeText, bool alternate) = 0;
    virtual bool GetNextPage(int& page) = 0;
    virtual bool GetPreviousPage(int& page) = 0;
    virtual int GetSequenceCount() = 0;
    virtual bool GetPageAt(int& page, int index) = 0;
    virtual int GetSequencePosition() = 0;
    virtual void DrawPage(const QString& reportName, int page, int zoomPercent, QPainter* canvas) = 0;
    // The title of the print job and of exported files.
    virtual QString GetDocumentTitle() = 0;
    virtual QString GetName() = 0;
    virtual int GetResolution() = 0;
    virtual TPrintoutOptions GetPrintoutOptions() = 0;
    virtual void SetOptionsPageRange(const QString& rangeText) = 0;
    virtual QString GetPageRangeText() = 0;
    virtual void SetPageRangeText(const QString& rangeText) = 0;
    virtual int GetPageCount(const QString& reportName) = 0;
    virtual TPaperSize GetPaperSize(const QString& reportName, int page) = 0;
    virtual TMargins GetPageMargins(const QString& reportName, int page) = 0;
    virtual TPrinterOrientation GetPageOrientation(const QString& reportName, int page) = 0;
    virtual int GetPrintPageNo(const QString& reportName, int page) = 0;
    virtual bool GetDeviceTextAlign() = 0;
    virtual void SetDeviceTextAlign(bool value) = 0;
    // Whether drawn pages show labels whole, squeezed into their columns, where the page proper
    // cuts them to fit (a file that is read, not printed). Reports without labels ignore it.
    virtual bool GetWholeLabels() { return false; }
    virtual void SetWholeLabels(bool) {}
};

// The reports of one print job.
class IRendableReportContainer
{
public:
    virtual ~IRendableReportContainer() = default;
    virtual void ResetIteration() = 0;
    // None at the end.
    virtual std::shared_ptr<IRendableReportData> GetNextReport() = 0;
    // None when no report has that name.
    virtual std::shared_ptr<IRendableReportData> FindReport(const QString& name) = 0;
    virtual int GetReportCount() = 0;
    virtual TBooleanPropertyList* GetBooleanProperties() = 0;
    virtual bool GetLocked() = 0;
    virtual void SetLocked(bool value) = 0;
    virtual void SetPrintoutOptions(const TPrintoutOptions& options) = 0;
};

// Draws the pages of report containers: on the printer, in the preview or into a PDF file.
class IPageRenderer
{
public:
    virtual ~IPageRenderer() = default;
    virtual bool BeginJob() = 0;
    virtual bool EndJob() = 0;
    virtual void AbortJob() = 0;
    virtual bool IsPrinting() = 0;
    virtual void RenderContainer(const std::shared_ptr<IRendableReportContainer>& container) = 0;
    virtual bool IsPreviewRenderer() = 0;
    virtual bool IsExportRenderer() = 0;
};

// The options value of an export method: opaque to the manager and the export dialog, handed
// back to the method that made it.
class IExportOptions
{
public:
    virtual ~IExportOptions() = default;
};

// A way to export report containers (a file format or the clipboard). The options frame is a
// widget made by the user-interface side; the logic sees it only as an object.
class IExportFilter
{
public:
    virtual ~IExportFilter() = default;
    virtual QString GetName() = 0;
    virtual QString GetCaption() = 0;
    virtual QString GetCategory() = 0;
    virtual bool BeginExport(const std::shared_ptr<IExportOptions>& options) = 0;
    virtual bool EndExport() = 0;
    virtual void CancelExport() = 0;
    virtual bool IsExporting() = 0;
    virtual void Export(const std::shared_ptr<IRendableReportContainer>& container,
                        const std::shared_ptr<IExportOptions>& options) = 0;
    virtual bool NeedsReportObjects() = 0;
    virtual bool CanExport(const std::shared_ptr<IRendableReportContainer>& container) = 0;
    virtual bool HasOptionsFrame() = 0;
    virtual std::unique_ptr<QObject> CreateOptionsFrame() = 0;
    virtual bool ApplyOptionsFrame(QObject* frame, QString& errorText) = 0;
    virtual std::shared_ptr<IExportOptions> GetOptions() = 0;
};

// The property panel of a band section. No class implements it; a band section only holds a
// reference of this type.
class IPropertyPanel
{
public:
    virtual ~IPropertyPanel() = default;
};
