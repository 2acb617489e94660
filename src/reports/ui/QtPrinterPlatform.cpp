/*
 * Connects the report printing to Qt's printers. The platform lists the catalog's entries and
 * opens one by name: the catalog creates the QPrinter and fills in its trays, and a connection
 * then owns both. The connection translates between TDeviceMode records and QPrinter settings and
 * runs documents from StartDoc through NewPage to EndDoc or AbortDoc. Spooled documents are
 * painted on the QPrinter itself, while PDF output goes through a page writer that exists only for
 * the current document.
 */
#include "reports/ui/QtPrinterPlatform.h"

#include "reports/PdfPageWriter.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinterInfo>
#include <cerrno>

namespace {

const QString kPort = QStringLiteral("CUPS");

// One row ties a Qt paper source to its bin number and display name. The lookups in both
// directions scan the same table, so a new tray needs only a new row.
struct TSourceBin
{
    QPrinter::PaperSource Source;
    std::int16_t Bin;
    const char* Name;
};

// The Windows bin numbers of the paper sources, so stored trays keep their numbers.
constexpr TSourceBin kSourceBins[] = {
    {QPrinter::OnlyOne, 1, "Upper tray"},          {QPrinter::Lower, 2, "Lower tray"},
    {QPrinter::Middle, 3, "Middle tray"},          {QPrinter::Manual, 4, "Manual feed"},
    {QPrinter::Envelope, 5, "Envelope"},           {QPrinter::EnvelopeManual, 6, "Envelope manual feed"},
    {QPrinter::Auto, 7, "Automatic"},              {QPrinter::Tractor, 8, "Tractor"},
    {QPrinter::SmallFormat, 9, "Small format"},    {QPrinter::LargeFormat, 10, "Large format"},
    {QPrinter::LargeCapacity, 11, "Large capacity"}, {QPrinter::Cassette, 14, "Cassette"},
    {QPrinter::FormSource, 15, "Form source"},
};

// Codes 2 and 3 are the two-sided modes; any other value, 1 included, means one-sided.
QPrinter::DuplexMode DuplexModeOf(std::int16_t code)
{
    switch (code) {
    case 2:
        return QPrinter::DuplexLongSide;
    case 3:
        return QPrinter::DuplexShortSide;
    default:
        return QPrinter::DuplexNone;
    }
}

// Not an exact inverse of DuplexModeOf: automatic duplex becomes 2 and would come back as long
// side.
std::int16_t DuplexCodeOf(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        return 2;
    case QPrinter::DuplexShortSide:
        return 3;
    default:
        return 1;
    }
}

// One opened printer: the QPrinter the documents are drawn on.
class TQtPrinterConnection : public IPrinterConnection
{
public:
    TQtPrinterConnection(TPrinterCatalogEntry entry, std::unique_ptr<QPrinter> printer)
        : m_entry(std::move(entry)), m_printer(std::move(printer))
    {
        if (m_printer->outputFormat() == QPrinter::PdfFormat) {
            // Keeps the file name without its ending, so StartDoc can number the documents. The
            // base stays empty for a printer that does not write PDF.
            m_outputBase = m_printer->outputFileName();
            if (m_outputBase.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                m_outputBase.chop(4);
        }
    }

    TDeviceMode DriverDeviceMode() override
    {
        TDeviceMode mode;
        mode.DeviceName = m_entry.Name.left(TDeviceMode::kDeviceNameLength);
        const QPageLayout layout = m_printer->pageLayout();
        // Orientation is coded as 1 for portrait and 2 for landscape, here and in ResetDevice.
        mode.Orientation = layout.orientation() == QPageLayout::Landscape ? 2 : 1;
        mode.PaperSize = std::int16_t(layout.pageSize().windowsId());
        mode.DefaultSource = m_entry.DefaultBin;
        mode.Duplex = DuplexCodeOf(m_printer->duplex());
        // The field flags tell which values count. Tray and duplex are flagged only when the
        // printer offers them, although their values are filled in anyway.
        mode.Fields = TDeviceMode::kFieldOrientation | TDeviceMode::kFieldPaperSize;
        if (!m_entry.Bins.isEmpty())
            mode.Fields |= TDeviceMode::kFieldDefaultSource;
        if (m_entry.Duplex)
            mode.Fields |= TDeviceMode::kFieldDuplex;
        return mode;
    }

    bool ValidateDeviceMode(TDeviceMode& mode) override
    {
        // A value the printer does not offer falls back to its own, as a driver completes a record.
        const TDeviceMode current = DriverDeviceMode();
        // The paper code must be one the catalog listed for this printer; otherwise the current
        // size is put back.
        if (!m_entry.PaperCodes.contains(mode.PaperSize))
            mode.PaperSize = current.PaperSize;
        if (mode.Orientation != 1 && mode.Orientation != 2)
            mode.Orientation = current.Orientation;
        // A printer without duplex gets its present code even if the record asks for a valid one.
        if (!m_entry.Duplex || mode.Duplex < 1 || mode.Duplex > 3)
            mode.Duplex = current.Duplex;
        return true;
    }

    QList<std::int16_t> Bins() override { return m_entry.Bins; }
    QStringList BinNames() override { return m_entry.BinNames; }
    QList<std::int16_t> PaperCodes() override { return m_entry.PaperCodes; }

    bool ResetDevice(const TDeviceMode& mode) override
    {
        const QPageSize size(QPageSize::id(mode.PaperSize));
        // An unknown paper code leaves the printer's page size unchanged.
        if (size.isValid())
            m_printer->setPageSize(size);
        m_printer->setPageOrientation(mode.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
        if (m_entry.Duplex)
            m_printer->setDuplex(DuplexModeOf(mode.Duplex));
        QPrinter::PaperSource source;
        // The tray must be offered by this printer and known to the table. The test order matters:
        // source has a value only once PaperSourceOfBin has succeeded.
        if (m_entry.Bins.contains(mode.DefaultSource) && PaperSourceOfBin(mode.DefaultSource, source))
            m_printer->setPaperSource(source);
        return true;
    }

    TDeviceMetrics Metrics() override
    {
        TDeviceMetrics metrics;
        const QRect paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
        const QRect page = m_printer->pageRect(QPrinter::DevicePixel).toRect();
        metrics.PaperPixels = paper.size();
        metrics.PrintablePixels = page.size();
        // QPrinter has one resolution, which serves for both directions.
        metrics.DpiX = m_printer->resolution();
        metrics.DpiY = m_printer->resolution();
        // The distance from the paper's corner to the printable area, in device pixels like the
        // two sizes.
        metrics.Offset = page.topLeft() - paper.topLeft();
        return metrics;
    }

    bool StartDoc(QPainter& canvas, const QString& name) override
    {
        m_printer->setDocName(name);
        m_lastError = 0;
        // Cleared before the step so that a failure does not pick up an error left by an earlier
        // call.
        errno = 0;
        if (m_printer->outputFormat() != QPrinter::PdfFormat)
            return Succeeded(canvas.begin(m_printer.get()));
        // Print-to-file printers write each document to a file of its own, through the page
        // writer, with the printer's paper and resolution.
        if (!m_outputBase.isEmpty())
            m_printer->setOutputFileName(QStringLiteral("%1-%2.pdf").arg(m_outputBase).arg(++m_documents));
        m_writer = std::make_unique<TPdfPageWriter>(m_printer->outputFileName());
        m_writer->SetPageLayout(m_printer->pageLayout());
        m_writer->SetResolution(m_printer->resolution());
        m_writer->SetTitle(name);
        m_writer->SetCreator(m_printer->creator());
        return Succeeded(canvas.begin(m_writer.get()));
    }

    bool NewPage(QPainter&) override
    {
        errno = 0;
        if (!m_writer)
            return Succeeded(m_printer->newPage());
        // Takes over the printer's present layout before the page starts, so a ResetDevice between
        // two pages reaches the PDF as well.
        m_writer->SetPageLayout(m_printer->pageLayout());
        return Succeeded(m_writer->NewPage());
    }

    bool EndDoc(QPainter& canvas) override
    {
        errno = 0;
        // The painter must end while its device still exists, and Succeeded may ask the writer for
        // the error, so the writer is released only afterwards.
        const bool ended = Succeeded(canvas.end());
        m_writer.reset();
        return ended;
    }

    bool AbortDoc(QPainter& canvas) override
    {
        if (m_writer) {
            // The painter is ended and the writer released before the file is removed, as both may
            // still be using it.
            if (canvas.isActive())
                canvas.end();
            m_writer.reset();
            // A written file is dropped whole.
            QFile::remove(m_printer->outputFileName());
            return true;
        }
        // The job is aborted before the painter ends, because ending it first would complete the
        // document.
        m_printer->abort();
        if (canvas.isActive())
            canvas.end();
        return true;
    }

    int LastError() const override { return m_lastError; }

private:
    // Keeps the system's reason of a step that failed, taken before anything else can change
    // errno: the page writer's own for a file it writes, else errno as the printer left it.
    bool Succeeded(bool ok)
    {
        if (!ok)
            m_lastError = m_writer && m_writer->SystemError() != 0 ? m_writer->SystemError() : errno;
        return ok;
    }

    TPrinterCatalogEntry m_entry;
    std::unique_ptr<QPrinter> m_printer;
    // StartDoc sets this to zero. A later step that succeeds leaves an earlier error in place.
    int m_lastError = 0;
    // Its presence is what tells NewPage and AbortDoc that the document goes to a PDF file.
    std::unique_ptr<TPdfPageWriter> m_writer;
    QString m_outputBase;
    int m_documents = 0;
};

} // namespace

std::int16_t BinOfPaperSource(QPrinter::PaperSource source)
{
    for (const TSourceBin& entry : kSourceBins) {
        if (entry.Source == source)
            return entry.Bin;
    }
    // Zero means that the source has no bin number; CreatePrinter leaves such trays out.
    return 0;
}

bool PaperSourceOfBin(std::int16_t bin, QPrinter::PaperSource& source)
{
    for (const TSourceBin& entry : kSourceBins) {
        if (entry.Bin == bin) {
            source = entry.Source;
            return true;
        }
    }
    // On a miss the caller's source is left untouched, so it may be read only after a true result.
    return false;
}

QString PaperSourceName(QPrinter::PaperSource source)
{
    for (const TSourceBin& entry : kSourceBins) {
        if (entry.Source == source)
            return QString::fromLatin1(entry.Name);
    }
    return QString();
}

// --- CUPS catalog ------------------------------------------------------------------------------

QList<TPrinterCatalogEntry> TCupsPrinterCatalog::Entries()
{
    // The entries carry no trays yet, because those are known only once CreatePrinter has made the
    // printer.
    QList<TPrinterCatalogEntry> entries;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        TPrinterCatalogEntry entry;
        entry.Name = info.printerName();
        entry.MakeAndModel = info.makeAndModel();
        for (const QPageSize& size : info.supportedPageSizes()) {
            // Page sizes without a Windows code are left out, and a code shared by several sizes
            // is listed once.
            if (const int code = size.windowsId(); code > 0 && !entry.PaperCodes.contains(std::int16_t(code)))
                entry.PaperCodes << std::int16_t(code);
        }
        const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
        // Only an explicit long-side or short-side mode counts; automatic duplex on its own does
        // not.
        entry.Duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
        entries << entry;
    }
    return entries;
}

QString TCupsPrinterCatalog::DefaultName()
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<QPrinter> TCupsPrinterCatalog::CreatePrinter(TPrinterCatalogEntry& entry)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(entry.Name);
    // The printer may have gone since it was listed; the caller then gets null.
    if (info.isNull())
        return nullptr;
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid())
        return nullptr;
    // The trays are the paper sources the print engine reports for this printer.
    entry.Bins.clear();
    entry.BinNames.clear();
    for (const QVariant& value : printer->printEngine()->property(QPrintEngine::PPK_PaperSources).toList()) {
        const auto source = QPrinter::PaperSource(value.toInt());
        if (const std::int16_t bin = BinOfPaperSource(source); bin > 0) {
            // Number and name are added together, so both lists keep the same length and order and
            // can be matched by index.
            entry.Bins << bin;
            entry.BinNames << PaperSourceName(source);
        }
    }
    entry.DefaultBin = BinOfPaperSource(printer->paperSource());
    return printer;
}

// --- platform ----------------------------------------------------------------------------------

TQtPrinterPlatform::TQtPrinterPlatform(std::unique_ptr<IPrinterCatalog> catalog) : m_catalog(std::move(catalog))
{
}

QList<TPlatformPrinter> TQtPrinterPlatform::Printers()
{
    QList<TPlatformPrinter> printers;
    for (const TPrinterCatalogEntry& entry : m_catalog->Entries()) {
        // A printer that reports no model still gets a driver name that is not empty.
        const QString driver = entry.MakeAndModel.isEmpty() ? QStringLiteral("CUPS") : entry.MakeAndModel;
        printers << TPlatformPrinter{entry.Name, driver, kPort};
    }
    return printers;
}

std::unique_ptr<IPrinterConnection> TQtPrinterPlatform::Open(const TPlatformPrinter& printer)
{
    // Each entry is a copy on purpose: CreatePrinter writes the trays into it, and it then moves
    // into the connection. The catalog is read anew on each call, so a name no longer listed gives
    // null.
    for (TPrinterCatalogEntry entry : m_catalog->Entries()) {
        if (entry.Name != printer.Name)
            continue;
        std::unique_ptr<QPrinter> qprinter = m_catalog->CreatePrinter(entry);
        if (!qprinter)
            return nullptr;
        return std::make_unique<TQtPrinterConnection>(std::move(entry), std::move(qprinter));
    }
    return nullptr;
}
