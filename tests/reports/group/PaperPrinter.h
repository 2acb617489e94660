#pragma once

// A print-to-file printer with the printout renderer, for one test, and what it printed as text.

#include "reports/PrintoutGenerator.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/FilePrinterCatalog.h"

#include <QFile>
#include <QProcess>

struct PaperPrinter
{
    PaperPrinter()
    {
        printers.Catalog->Printers = {FilePrinter(QStringLiteral("Office"))};
        printers.Catalog->Default = QStringLiteral("Office");
        GetReportGeneratorManager().RegisterRenderer(std::make_shared<TPrintoutGenerator>());
    }
    QString File(int copy = 1) const { return printers.Catalog->OutputFile(QStringLiteral("Office"), copy); }
    // The text of the printed document, or why there is none.
    QString Text() const
    {
        return QFile::exists(File()) ? PdfText(File()) : QStringLiteral("no file: ") + printers.Messages->shown.join('\n');
    }
    // The text with the page's layout kept, so a printed row is one line.
    QString LayoutText() const
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File(), QStringLiteral("-")});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    FilePrinterFixture printers;
};
