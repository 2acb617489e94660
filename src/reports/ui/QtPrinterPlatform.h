#pragma once

#include "reports/PrinterPlatform.h"

#include <QList>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <memory>

// A printer as the desktop's print system describes it, with its trays by driver bin number.
struct TPrinterCatalogEntry
{
    QString Name;
    QString MakeAndModel;
    QList<std::int16_t> Bins;
    QStringList BinNames;
    // Driver paper codes (QPageSize::windowsId): 1 Letter, 5 Legal, 8 A3, 9 A4 ...
    QList<std::int16_t> PaperCodes;
    bool Duplex = false;
    // The bin the printer feeds from by default; 0 the driver decides.
    std::int16_t DefaultBin = 0;
};

// Where the printers come from: the desktop's print system, or print-to-file printers in tests.
class IPrinterCatalog
{
public:
    virtual ~IPrinterCatalog() = default;
    virtual QList<TPrinterCatalogEntry> Entries() = 0;
    virtual QString DefaultName() = 0;
    // A printer for the entry, which it may complete (the trays a printer reports once opened);
    // nullptr when it cannot be made.
    virtual std::unique_ptr<QPrinter> CreatePrinter(TPrinterCatalogEntry& entry) = 0;
};

// The printers of CUPS (or whatever the desktop uses) as Qt lists them.
class TCupsPrinterCatalog : public IPrinterCatalog
{
public:
    QList<TPrinterCatalogEntry> Entries() override;
    QString DefaultName() override;
    std::unique_ptr<QPrinter> CreatePrinter(TPrinterCatalogEntry& entry) override;
};

// The driver bin of a Qt paper source and back (Upper 1, Lower 2, Middle 3, Manual 4 ...); 0 for
// a source without a bin.
std::int16_t BinOfPaperSource(QPrinter::PaperSource source);
bool PaperSourceOfBin(std::int16_t bin, QPrinter::PaperSource& source);
QString PaperSourceName(QPrinter::PaperSource source);

// The report generator's printers over Qt PrintSupport: the device is the printer name, the driver
// its make and model ("CUPS" when empty), the port "CUPS"; a document is a QPainter on the QPrinter.
class TQtPrinterPlatform : public IPrinterPlatform
{
public:
    explicit TQtPrinterPlatform(std::unique_ptr<IPrinterCatalog> catalog);

    QList<TPlatformPrinter> Printers() override;
    QString DefaultPrinterName() override { return m_catalog->DefaultName(); }
    std::unique_ptr<IPrinterConnection> Open(const TPlatformPrinter& printer) override;

    IPrinterCatalog& Catalog() { return *m_catalog; }

private:
    std::unique_ptr<IPrinterCatalog> m_catalog;
};
