#pragma once

// A print-to-file printer with the printout renderer, for one test, and what it printed as text;
// the set-up of the tests that print group pages.

#include "System/Base/DateRules.h"
#include "System/Base/MessageService.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "common/TestSupport.h"
#include "group/GroupPrinting.h"
#include "reports/PrintoutGenerator.h"
#include "reports/group/ReportsGroupLibrary.h"
#include "tables/TablesLibrary.h"
#include "tables/VnTableDoc.h"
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

// The program folder, Norwegian dates and messages, the settings, and the printers of the group
// pages installed; TearDownGroupPrinting undoes it.
inline void SetUpGroupPrinting()
{
    vntest::UseBuildProgramDir();
    GetDateRules().Load(1044, vntest::BuildProgramDir());
    GetZOLGlobal().SetApplicationCode(QStringLiteral("VN"));
    GetZOLGlobal().SetShortVersion(QStringLiteral("2021.1"));
    LoadMessageFile(1044);
    TZOLSettings::Init(QStringLiteral("Tarvesk"), QStringLiteral("Vantrel"), QString());
    RegisterTables();
    RegisterReportsGroup();
}

inline void TearDownGroupPrinting()
{
    SetGroupPrinters({});
    SetTablePrintServices(nullptr);
    UnloadMessageFile();
    TZOLSettings::FreeInstance();
}
