/*
 * Chooses and opens the printer, builds its device mode from the preferences and runs a job from
 * BeginDoc to EndDoc. BeginDoc clears the state of the last job and sets m_pdfJob and m_spool,
 * which later steps read to tell a PDF, spooled or direct job apart. A direct job starts its
 * printer document only in StartDevicePage, with the first page. ReportError and CancelJob set
 * m_aborted, and EndJob then aborts the printer document instead of ending it. A PDF document is
 * made before its jobs, outlives EndDoc and leaves through EndPdfDocument or DetachPdfDocument.
 */
#include "reports/ZolPrinter.h"

#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolMessages.h"
#include "platform/Exception.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrintDestination.h"
#include "reports/PrintOutStruct.h"
#include "reports/PrinterDevice.h"
#include "reports/PrinterOption.h"
#include "reports/ReportDialogs.h"

#include <QCoreApplication>
#include <cerrno>

bool ShowPrintProgress = true;

namespace {

std::unique_ptr<TPrinterOption> g_printerOption;
std::unique_ptr<TZolPrinter> g_zolPrinter;

// Messages 1111 and 1112 share this text, so both dead ends of OpenPrinter read the same.
QString NoPrinterText()
{
    return MessageFileText(1111, QStringLiteral("No printer is installed."));
}
const QString kNoPrinterTopic = QStringLiteral("INFO_10029");
// The answers of a page end while the user or the application aborts the job.
constexpr int kDriverUserAbort = -3;
constexpr int kDriverAppAbort = -2;
// Paper code A4.
constexpr std::int16_t kPaperA4 = 9;

// A device mode holds at most kDeviceNameLength characters of the name, so a long name is also
// compared by its cut start. Both tests look for containment, not equality; an empty stored name
// never matches.
bool SamePrinterName(const QString& stored, const QString& printer)
{
    return !stored.isEmpty() && (stored.contains(printer) || printer.left(TDeviceMode::kDeviceNameLength).contains(stored));
}

// Opens a printer only when the platform lists exactly this name. An empty driver or port is
// filled in from the list, so a device name alone is enough. The caller owns the connection; null
// means no platform, no name or no such printer.
std::unique_ptr<IPrinterConnection> OpenPlatformPrinter(const QString& device, const QString& driver,
                                                        const QString& port)
{
    IPrinterPlatform* platform = GetPrinterPlatform();
    if (!platform || device.isEmpty())
        return nullptr;
    for (const TPlatformPrinter& printer : platform->Printers()) {
        if (printer.Name == device)
            return platform->Open(TPlatformPrinter{device, driver.isEmpty() ? printer.Driver : driver,
                                                   port.isEmpty() ? printer.Port : port});
    }
    return nullptr;
}

} // namespace

// ---- object ----

TZolPrinter::TZolPrinter()
{
    // Without preferences the three names stay empty, and BeginDoc looks for the default printer
    // later.
    if (TPrinterOption* options = GetPrinterOption()) {
        options->Load(true);
        if (options->HasDevice()) {
            m_device = options->Device();
            m_driver = options->Driver();
            m_port = options->Port();
        } else {
            ReadWindowsDefaultPrinter(m_device, m_driver, m_port);
        }
    }
}

// The painter must end before the members go: m_measureImage is declared after m_canvas and so is
// destroyed first, while a painter may still be active on it.
TZolPrinter::~TZolPrinter()
{
    if (m_canvas.isActive())
        m_canvas.end();
}

// When the printer is found but its driver or port is empty, the result is false although the
// three strings are already filled. BeginDoc relies on this: it ignores the result and tests only
// the device name.
bool TZolPrinter::ReadWindowsDefaultPrinter(QString& device, QString& driver, QString& port)
{
    IPrinterPlatform* platform = GetPrinterPlatform();
    if (!platform)
        return false;
    const QString name = platform->DefaultPrinterName();
    const QList<TPlatformPrinter> printers = platform->Printers();
    for (const TPlatformPrinter& printer : printers) {
        // A desktop without a named default prints on its first printer.
        if (printer.Name == name || name.isEmpty()) {
            device = printer.Name;
            driver = printer.Driver;
            port = printer.Port;
            return !device.isEmpty() && !driver.isEmpty() && !port.isEmpty();
        }
    }
    return false;
}

// The order here is driver, device, port, while ReadWindowsDefaultPrinter takes the device first.
// All are strings, so the compiler does not notice a swap.
void TZolPrinter::SelectDevice(const QString& driver, const QString& device, const QString& port)
{
    m_driver = driver;
    m_device = device;
    m_port = port;
    m_area.Valid = false;
}

void TZolPrinter::GetDevice(QString& driver, QString& device, QString& port) const
{
    driver = m_driver;
    device = m_device;
    port = m_port;
}

// The metrics are kept for one combination of the three names. A running job's connection is asked
// when there is one; otherwise a temporary one is opened and closed again on return. The cache is
// emptied first, so after a failure it stays invalid and the next call tries again.
bool TZolPrinter::FillAreaCache()
{
    if (m_area.Valid && m_area.Driver == m_driver && m_area.Device == m_device && m_area.Port == m_port)
        return true;
    m_area = TAreaCache{};
    std::unique_ptr<IPrinterConnection> temporary;
    IPrinterConnection* printer = m_connection.get();
    if (!printer) {
        temporary = OpenPlatformPrinter(m_device, m_driver, m_port);
        printer = temporary.get();
    }
    if (!printer)
        return false;
    const TDeviceMetrics metrics = printer->Metrics();
    // GetPrintableArea divides by both values, so a printer that reports no resolution counts as
    // unavailable.
    if (metrics.DpiX <= 0 || metrics.DpiY <= 0)
        return false;
    m_area = {m_driver, m_device, m_port, metrics.Offset, metrics.DpiX, metrics.DpiY, metrics.PrintablePixels, true};
    return true;
}

TTenthMMRect TZolPrinter::GetPrintableArea()
{
    if (!FillAreaCache())
        return {};
    TTenthMMRect area;
    // An inch has 254 tenths of a millimetre. At 600 dpi an offset of 100 pixels gives 42 after
    // truncation and 43 with the added 1; a printable width of 4760 pixels gives 2015, so Right is
    // 2058.
    area.Left = m_area.Offset.x() * 254 / m_area.DpiX + 1;
    area.Top = m_area.Offset.y() * 254 / m_area.DpiY + 1;
    area.Right = area.Left + m_area.Printable.width() * 254 / m_area.DpiX;
    area.Bottom = area.Top + m_area.Printable.height() * 254 / m_area.DpiY;
    return area;
}

int TZolPrinter::LinesPerPage() const
{
    if (!m_connection)
        return 0;
    const TDeviceMetrics metrics = m_connection->Metrics();
    // 50 units are a sixth of an inch: 100 pixels at 600 dpi, so a printable height of 6800 pixels
    // holds 68 lines. Below 6 dpi the line height truncates to 0, which the next line keeps out of
    // the division.
    const int lineHeight = 50 * metrics.DpiY / kUnits;
    return lineHeight > 0 ? metrics.PrintablePixels.height() / lineHeight : 0;
}

// ---- opening the printer ----

bool TZolPrinter::OpenConnection(const QString& device)
{
    m_connection = OpenPlatformPrinter(device, m_driver, m_port);
    return m_connection != nullptr;
}

// The result is that of loading the preferences, not of opening the printer. False can therefore
// come back with a connection open, which is why BeginDoc and BeginPrinterJob reset m_connection
// on failure.
bool TZolPrinter::OpenPrinter()
{
    TPrinterOption& options = *GetPrinterOption();
    const bool loaded = options.Load(true);
    // A device in the preferences replaces one chosen through SelectDevice; the default is read
    // only when neither gives a name.
    if (options.HasDevice())
        SelectDevice(options.Driver(), options.Device(), options.Port());
    else if (m_device.isEmpty())
        ReadWindowsDefaultPrinter(m_device, m_driver, m_port);
    if (!OpenConnection(m_device)) {
        ShowMsg(TZOLMessageKind::Error, 1110,
                MessageFileText(1110, QStringLiteral("Can't find the selected printer. The default printer will be used.")));
        // The default is read into local strings, so when there is none the driver keeps its old
        // selection. When there is one, it is selected and also handed to the preferences, because
        // the next OpenPrinter would otherwise select the missing printer again.
        QString device, driver, port;
        if (!ReadWindowsDefaultPrinter(device, driver, port)) {
            ShowMsg(TZOLMessageKind::Error, 1111, NoPrinterText(), QString(), kNoPrinterTopic);
            return false;
        }
        SelectDevice(driver, device, port);
        options.SetDevice(driver, device, port);
        options.Load(false);
        options.Save(true);
        if (!OpenConnection(m_device)) {
            ShowMsg(TZOLMessageKind::Error, 1112, NoPrinterText(), QString(), kNoPrinterTopic);
            return false;
        }
    }
    LoadDeviceMode();
    return loaded;
}

// The stored device mode when it is a whole record of this printer that the driver accepts, else
// the driver's own; then the preferences on top.
void TZolPrinter::LoadDeviceMode()
{
    const TPrinterOption& options = *GetPrinterOption();
    const TDeviceMode driverMode = m_connection->DriverDeviceMode();
    TDeviceMode mode = driverMode;
    TDeviceMode stored;
    // The tests run from left to right: the name is compared only after the record was decoded,
    // and the driver is asked only about a record of this printer. If one fails, mode stays the
    // driver's own.
    if (!options.DeviceModeData.isEmpty() && TDeviceMode::FromHex(options.DeviceModeData, stored)
        && SamePrinterName(stored.DeviceName, m_device) && m_connection->ValidateDeviceMode(stored))
        mode = stored;
    // Support is judged by the driver's field mask, since the stored record's mask may name other
    // fields.
    ApplyPreferences(mode, driverMode.Fields);
    m_connection->ResetDevice(mode);
    // Codes 2 and 3 are the two-sided ones. Without duplex support the flag keeps the false set by
    // BeginDoc, whatever the mode's code says.
    if (driverMode.Fields & TDeviceMode::kFieldDuplex)
        m_duplexOn = mode.Duplex == 2 || mode.Duplex == 3;
    m_defaultSource = mode.DefaultSource;
    m_duplexValue = mode.Duplex;
    m_deviceMode = mode;
}

// Each preference that is taken over adds its bit to mask, and mask then replaces the mode's field
// set, so the driver is asked only about the changed values. With nothing to change, the mode and
// its fields stay untouched.
void TZolPrinter::ApplyPreferences(TDeviceMode& mode, std::uint32_t supported)
{
    const TPrinterOption& options = *GetPrinterOption();
    std::uint32_t mask = 0;
    if (options.A3) {
        // Pages of this driver are A4 only, whatever the preference says.
        m_a3 = true;
        mode.PaperSize = kPaperA4;
        mask |= TDeviceMode::kFieldPaperSize;
    }
    // Without duplex support the driver's own choices stand for all four.
    if (options.Duplex > 0 && (supported & TDeviceMode::kFieldDuplex)) {
        // Orientation and tray are looked at only inside this branch, so a Duplex preference of 0
        // leaves them to the driver too.
        std::int16_t value = 0;
        if (TPrinterOption::MapDeviceValue(options.Duplex, TPrinterOption::TDeviceValueKind::Duplex, value)) {
            mode.Duplex = value;
            mask |= TDeviceMode::kFieldDuplex;
        }
        if (options.Orientation > 0 && (supported & TDeviceMode::kFieldOrientation)
            && TPrinterOption::MapDeviceValue(options.Orientation, TPrinterOption::TDeviceValueKind::Orientation,
                                              value)) {
            mode.Orientation = value;
            mask |= TDeviceMode::kFieldOrientation;
        }
        if (options.Tray > 0 && (supported & TDeviceMode::kFieldDefaultSource)) {
            // The tray number goes into the mode as it is, whereas duplex and orientation codes
            // are translated by MapDeviceValue first.
            mode.DefaultSource = std::int16_t(options.Tray);
            mask |= TDeviceMode::kFieldDefaultSource;
        }
    }
    if (mask != 0) {
        mode.Fields = mask;
        m_connection->ValidateDeviceMode(mode);
    }
}

// ---- jobs ----

bool TZolPrinter::BeginDoc(bool startJob, bool showWindow)
{
    // A second begin is refused before anything is reset, so the running job keeps its state.
    if (m_started)
        return false;
    m_area.Valid = false;
    m_a3 = false;
    m_deviceMode.reset();
    m_duplexOn = false;
    m_jobStarted = false;
    bool ok = false;
    if (IsPdfActive() && !PrinterInstalled()) {
        // A PDF page needs no printer: on a machine with none its pages are A4 portrait, as no
        // printer's device mode can say otherwise.
        m_deviceMode = TDeviceMode{};
        ok = BeginPdfJob(startJob);
        m_aborted = !ok;
        m_started = ok;
        return ok;
    }
    if (m_device.isEmpty())
        ReadWindowsDefaultPrinter(m_device, m_driver, m_port);
    if (m_device.isEmpty()) {
        ReportError(10032);
        return false;
    }
    // With a printer installed, a PDF job opens it as well: NewPage takes the page's first
    // orientation from the device mode that OpenPrinter loads.
    if (IsPdfActive()) {
        if (!OpenPrinter()) {
            m_connection.reset();
            return false;
        }
        ok = BeginPdfJob(startJob);
    } else {
        ok = BeginPrinterJob(startJob, showWindow);
    }
    m_aborted = !ok;
    m_started = ok;
    return ok;
}

// Needs a held document and a filled m_deviceMode, because both are dereferenced. BeginDoc
// provides the mode, either a default one or the one from OpenPrinter.
bool TZolPrinter::BeginPdfJob(bool startJob)
{
    // Set before BeginJob, which reads it to keep a PDF job out of the spool file.
    m_pdfJob = true;
    m_deviceMode->PaperSize = kPaperA4;
    if (startJob)
        BeginJob();
    // A job that drew no page leaves the document begun for the next one.
    if (m_pdfPageCount == 0 && !m_pdfDocument->Printing())
        m_pdfDocument->BeginDoc();
    m_leftTexts.Clear();
    m_rightTexts.Clear();
    return true;
}

bool TZolPrinter::BeginPrinterJob(bool startJob, bool showWindow)
{
    m_pdfJob = false;
    // A printer that could not be opened has said why (not found, none installed).
    if (!OpenPrinter()) {
        m_connection.reset();
        m_aborted = true;
        return false;
    }
    if (!m_connection) {
        ReportError(10030);
        return false;
    }
    // Without registered dialogs the job runs with no window. The cancel handler holds this
    // driver's pointer and only sets the abort flag; the job notices it at its next check.
    if (IReportDialogs* dialogs = GetReportDialogs()) {
        m_abortWindow = dialogs->CreatePrintJobWindow(showWindow && ShowPrintProgress);
        if (m_abortWindow)
            m_abortWindow->SetCancelHandler([this] { CancelJob(); });
    }
    // Texts still waiting from an earlier job would otherwise be drawn at the end of this job's
    // first page.
    m_leftTexts.Clear();
    m_rightTexts.Clear();
    if (startJob) {
        BeginJob();
        m_patternRule = GetPrinterOption()->PCLPattern32;
    }
    return true;
}

// The document itself starts with its first page, once that page's paper and orientation are
// set on the printer.
void TZolPrinter::BeginJob()
{
    m_spool = GetPrinterOption()->PCLPattern32;
    m_docStarted = false;
    m_openDevicePages = 0;
    if (m_pdfJob) {
        m_spool = false;
    } else if (m_spool) {
        try {
            const QString userName = GetZOLGlobal().UserName();
            // The file name depends on the user name, so different users working from one program
            // folder get different files.
            m_spoolWriter = std::make_unique<TPrintOutStruct>(vn::ProgramDir() + u'/' + userName + QStringLiteral("sp.dmp"),
                                                              ApplicationTitle() + QStringLiteral(" 16"));
            m_spoolWriter->WriteDeviceRecord(m_device, m_driver, m_port);
        } catch (const Exception& e) {
            vn::LogLine(e.Message());
            m_spoolWriter.reset();
            m_spool = false;
            ReportError(10030);
        }
        // A painter works on one device at a time, so it must leave the old one before it can
        // begin on the image. The image gives the font code an active canvas to measure with.
        if (m_canvas.isActive())
            m_canvas.end();
        m_measureImage = QImage(8, 8, QImage::Format_ARGB32);
        m_canvas.begin(&m_measureImage);
    }
    m_jobStarted = true;
}

// EndJob comes first, as it needs the connection and canvas that are released below. m_pdfJob is
// cleared last because the steps before it still test it. Setting m_dc to null makes later text
// and line calls outside a page return without drawing. A held PDF document is kept for the next
// job.
void TZolPrinter::EndDoc(bool endJob)
{
    m_started = false;
    if (endJob)
        EndJob();
    m_fontInfo.RestoreFont();
    if (m_dc && m_dc->isActive())
        GetPrinterOption()->ReleasePen(*m_dc);
    m_connection.reset();
    m_deviceMode.reset();
    m_leftTexts.Clear();
    m_rightTexts.Clear();
    if (!m_pdfJob) {
        CloseAbortDialog();
        if (m_canvas.isActive())
            m_canvas.end();
    }
    m_fontInfo.SetDevice(nullptr);
    m_dc = nullptr;
    m_pdfJob = false;
}

void TZolPrinter::EndJob()
{
    m_jobStarted = false;
    // The PDF document stays begun, so several jobs can add pages to one file.
    if (m_pdfJob)
        return;
    if (m_spoolWriter) {
        // Moved into a local first, so the driver no longer holds the writer even if Finish
        // throws, and the writer is freed on return.
        std::unique_ptr<TPrintOutStruct> writer = std::move(m_spoolWriter);
        writer->Finish();
        if (m_aborted)
            ReportError(10031);
        return;
    }
    // The printer document starts with the first page, so a job without one has nothing to end or
    // abort.
    if (!m_docStarted || !m_connection)
        return;
    m_docStarted = false;
    if (!m_aborted) {
        if (m_openDevicePages > 0)
            EndDevicePage();
        if (!m_connection->EndDoc(m_canvas))
            ReportError(10031);
    } else if (!m_connection->AbortDoc(m_canvas)) {
        ReportError(10031);
    }
    m_openDevicePages = 0;
}

void TZolPrinter::CloseAbortDialog()
{
    m_abortWindow.reset();
}

// The page counter restarts even for a null title or a PDF job, so FillDuplexSheet judges odd and
// even from the last title on. An empty title that is not null still changes the window text.
void TZolPrinter::SetJobTitle(const QString& title)
{
    if (!m_pdfJob && !title.isNull() && m_abortWindow)
        m_abortWindow->SetDialogText(QStringLiteral("Printing %1").arg(title));
    m_pageCounter = 0;
}

// The Cancel click is delivered while events run, so the flag is read afterwards. Other queued
// events run here too and may call back into the driver in the middle of a job.
bool TZolPrinter::PrintAbortProc()
{
    QCoreApplication::processEvents();
    return !m_aborted;
}

void TZolPrinter::ReportError(int code)
{
    // Saved first, because the calls below may overwrite errno before the message text is built.
    const int systemError = errno;
    // Without a printer the step that failed has no reason of its own (its code would read 0).
    if ((code == 10030 || code == 12030) && !PrinterInstalled())
        code = 10032;
    ShowMsg(TZOLMessageKind::Error, 1109, TPrinterDevice::ErrorText(code, systemError));
    m_aborted = true;
}

// After three pages the counter is odd and an empty fourth side follows; after four nothing
// happens. The empty side is not counted in m_pageCounter.
void TZolPrinter::FillDuplexSheet()
{
    if (m_pdfJob || m_pageCounter % 2 == 0 || !m_duplexOn)
        return;
    if (m_spool) {
        if (m_spoolWriter)
            m_spoolWriter->EndPageMark();
        return;
    }
    if (m_openDevicePages > 0)
        EndDevicePage();
    if (!StartDevicePage()) {
        ReportError(10030);
        return;
    }
    m_canvas.drawText(0, 0, QStringLiteral("     "));
    const int result = EndDevicePage();
    // The two abort codes are not reported, since they mean that the job was already cancelled.
    if (result < 0 && result != kDriverAppAbort && result != kDriverUserAbort)
        ReportError(result);
}

// The first page starts the document and later ones only add a page. m_docStarted is set only on
// success, so after a failed start the next page tries to start the document again.
bool TZolPrinter::StartDevicePage()
{
    if (!m_connection)
        return false;
    bool ok = false;
    if (!m_docStarted) {
        ok = m_connection->StartDoc(m_canvas, ApplicationTitle().left(255));
        m_docStarted = ok;
    } else {
        ok = m_connection->NewPage(m_canvas);
    }
    if (ok)
        ++m_openDevicePages;
    return ok;
}

// Sends nothing to the printer: the sheet is finished by the next NewPage or EndDoc of the
// connection. It clears the count, so a page is not closed twice, and lets a waiting Cancel take
// effect.
int TZolPrinter::EndDevicePage()
{
    m_openDevicePages = 0;
    return PrintAbortProc() ? 1 : kDriverAppAbort;
}

// ---- PDF output ----

void TZolPrinter::BeginPdfDocument(const TPdfExportSettings& settings, TPdfFormInfo* formInfo)
{
    // A document still being written is aborted before its replacement is made, so its pages are
    // given up.
    if (m_pdfDocument && m_pdfDocument->Printing())
        m_pdfDocument->Abort();
    m_pdfDocument = std::make_unique<TPdfDocument>();
    ApplyPdfSettings(settings, *m_pdfDocument);
    m_pdfFormInfo = formInfo;
    m_pdfPageCount = 0;
}

// The driver lets go of the document before ending it, so IsPdfActive is already false while
// EndDoc runs.
void TZolPrinter::EndPdfDocument()
{
    m_pdfFormInfo = nullptr;
    std::unique_ptr<TPdfDocument> document = std::move(m_pdfDocument);
    ForgetPdfDocument();
    if (document && document->Printing())
        document->EndDoc();
}

std::unique_ptr<TPdfDocument> TZolPrinter::DetachPdfDocument()
{
    std::unique_ptr<TPdfDocument> document = std::move(m_pdfDocument);
    ForgetPdfDocument();
    return document;
}

// Callers move the document out first, since the reset here would destroy it. Clearing m_started
// lets the next BeginDoc through even when no EndDoc came before.
void TZolPrinter::ForgetPdfDocument()
{
    m_pdfDocument.reset();
    m_pdfFormInfo = nullptr;
    m_pdfPageCount = 0;
    m_started = false;
}

// ---- process-wide objects ----

TPrinterOption* GetPrinterOption()
{
    return g_printerOption.get();
}

// The preferences must come first, because the driver's constructor reads them. Objects that
// already exist are kept, so repeated calls do no harm.
bool CreatePrinterObjects()
{
    if (!g_printerOption)
        g_printerOption = std::make_unique<TPrinterOption>();
    if (!g_zolPrinter)
        g_zolPrinter = std::make_unique<TZolPrinter>();
    return g_printerOption && g_zolPrinter;
}

void FreePrinterObjects()
{
    g_zolPrinter.reset();
    g_printerOption.reset();
}

bool PrinterObjectsExist()
{
    return g_printerOption && g_zolPrinter;
}

TZolPrinter& GetZolPrinter()
{
    if (!g_zolPrinter)
        CreatePrinterObjects();
    return *g_zolPrinter;
}

// This function and the two below do not create the driver: without one they return an empty name
// or 0.
QString CurrentPrinterDevice()
{
    return g_zolPrinter ? g_zolPrinter->DeviceName() : QString();
}

QString CurrentPrinterPort()
{
    return g_zolPrinter ? g_zolPrinter->PortName() : QString();
}

int PrinterLinesPerPage()
{
    return g_zolPrinter ? g_zolPrinter->LinesPerPage() : 0;
}
