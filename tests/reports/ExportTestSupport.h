#pragma once

#include "ScriptedReport.h"
#include "ScriptedReportDialogs.h"
#include "common/RecordingMessages.h"
#include "reports/ReportDialogs.h"
#include "System/Base/ZolMessages.h"

#include <QStringList>
#include <memory>

// A statement of the exports' tests: a heading row per page, then per line an account text and a
// right-aligned amount at 180 mm; lines marked "|break" start a new page after them; the footer
// carries the page number. Layout measures with fixed widths, so pages never depend on fonts.
inline std::shared_ptr<ScriptedReport> ExportStatement(const QStringList& lines,
                                                       const QString& pageNumber = QStringLiteral("Side %P av %T"))
{
    auto report = MakeScriptedReport();
    report->FixedCharWidth = 8;
    report->SetDocumentTitle(QStringLiteral("Resultat"));
    report->Header = [](ScriptedReport& r, int page) {
        r.Text(QStringLiteral("Konsern AS - side %1").arg(page), 0, tabLeft, QStringLiteral("BM"));
        r.EndRow();
    };
    report->Body = [lines](ScriptedReport& r) {
        for (const QString& line : lines) {
            const QStringList cells = line.split(u'|');
            r.Text(cells.value(0), 0);
            if (!cells.value(1).isEmpty())
                r.Text(cells.value(1), 180, tabRight);
            r.EndRow();
            if (cells.value(2) == QLatin1String("break"))
                r.NextPage();
        }
    };
    report->Footer = [pageNumber](ScriptedReport& r, int page) {
        r.Text(QStringLiteral("Bunn %1").arg(page), 0, tabLeft, QStringLiteral("IS"));
        r.PageNo(pageNumber, 180, tabRight);
        r.EndRow();
    };
    return report;
}

// The export's windows and messages without a screen, installed while the object lives.
struct ExportDesk
{
    ExportDesk()
    {
        SetReportDialogs(&Dialogs);
        SetMessageHandler(Messages);
    }
    ~ExportDesk()
    {
        SetMessageHandler(nullptr);
        SetReportDialogs(nullptr);
    }
    ExportDesk(const ExportDesk&) = delete;
    ExportDesk& operator=(const ExportDesk&) = delete;

    ScriptedReportDialogs Dialogs;
    std::shared_ptr<vntest::RecordingMessages> Messages = std::make_shared<vntest::RecordingMessages>();
};
