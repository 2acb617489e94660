#pragma once

#include "common/RecordingMessages.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/QtPrinterPlatform.h"

#include "System/Base/ZolMessages.h"

#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

// Print-to-file printers for tests: each declares its trays, paper codes and duplex as a driver
// would, and prints PDF files into a folder ("<printer>-<document number>.pdf"). No print server
// is needed. The catalog counts how often a printer was opened.
class FilePrinterCatalog : public IPrinterCatalog
{
public:
    // Unprintable margins of every printer, in mm.
    static constexpr double kMarginMM = 5;

    explicit FilePrinterCatalog(QString folder) : Folder(std::move(folder)) {}

    QList<TPrinterCatalogEntry> Entries() override { return Printers; }
    QString DefaultName() override { return Default; }
    std::unique_ptr<QPrinter> CreatePrinter(TPrinterCatalogEntry& entry) override
    {
        ++Opens;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(OutputBase(entry.Name) + QStringLiteral(".pdf"));
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(kMarginMM, kMarginMM, kMarginMM, kMarginMM), QPageLayout::Millimeter);
        return printer;
    }

    // The file of a printer's document (1 the first of the connection).
    QString OutputFile(const QString& printer, int document) const
    {
        return QStringLiteral("%1-%2.pdf").arg(OutputBase(printer)).arg(document);
    }
    QString OutputBase(const QString& printer) const
    {
        return QDir(Folder).filePath(QString(printer).replace(u' ', u'_'));
    }

    QString Folder;
    QList<TPrinterCatalogEntry> Printers;
    QString Default;
    int Opens = 0;
};

// A printer with two trays (bins 1 and 2), A3 and A4, and duplex.
inline TPrinterCatalogEntry FilePrinter(const QString& name)
{
    TPrinterCatalogEntry entry;
    entry.Name = name;
    entry.MakeAndModel = QStringLiteral("Generic PDF");
    entry.Bins = {1, 2};
    entry.BinNames = {QStringLiteral("Upper tray"), QStringLiteral("Lower tray")};
    entry.PaperCodes = {8, 9};
    entry.Duplex = true;
    return entry;
}

// The text of a PDF file through pdftotext; empty when it cannot be read.
inline QString PdfText(const QString& file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The file printers installed for one test case, with a message handler that records what the
// printing reports; removing it frees the report generator manager and its printer.
struct FilePrinterFixture
{
    FilePrinterFixture()
    {
        auto owned = std::make_unique<FilePrinterCatalog>(Folder.path());
        Catalog = owned.get();
        Platform = std::make_unique<TQtPrinterPlatform>(std::move(owned));
        SetPrinterPlatform(Platform.get());
        SetMessageHandler(Messages);
    }
    ~FilePrinterFixture()
    {
        FreeReportGeneratorManager();
        SetPrinterPlatform(nullptr);
        SetMessageHandler(nullptr);
    }
    FilePrinterFixture(const FilePrinterFixture&) = delete;
    FilePrinterFixture& operator=(const FilePrinterFixture&) = delete;

    QTemporaryDir Folder;
    FilePrinterCatalog* Catalog = nullptr;
    std::unique_ptr<TQtPrinterPlatform> Platform;
    std::shared_ptr<vntest::RecordingMessages> Messages = std::make_shared<vntest::RecordingMessages>();
};
