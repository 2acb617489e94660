#pragma once

#include "framework/legacy/QRPageSource.h"
#include "reports/group/PSReportMonitor.h"
#include "tables/GroupReportDocument.h"

#include <memory>

class QPainter;
class TVnTableDoc;
class TZolReport;

// A worksheet's printout shown as a report document in the main window: its report settings are
// the worksheet's print settings, after which it is shown again.
class TVnGroupTableReport : public TPSReportPageDocument, public IGroupReportDocument, public IQRPageSource
{
public:
    explicit TVnGroupTableReport(TVnTableDoc& table);
    ~TVnGroupTableReport() override;

    TVnTableDoc& Table() const { return m_table; }

    // IGroupReportDocument
    int ReportKind() const override;
    bool ExecuteTablePrintSettings() override;
    void PreviewAgain() override;

    QString SettingsText() const override;

    // TPSReportPageDocument
    IQRPageSource* PageSource() override { return this; }
    TPsPreviewCallback PreviewOwner() override;
    QString Title() const override;
    // The preview's export list of the report generator, as far as its methods are registered.
    int AllowedExports() const override;

    // IQRPageSource
    void RegisterImage(TQRPreviewImage*) override {}
    void BeginDrawing(QPainter& painter) override { m_painter = &painter; }
    void EndDrawing() override { m_painter = nullptr; }
    void DrawPage(int pageNumber) override;
    int PageCount() override;

private:
    void Generate();
    // Runs the preview's export command; false when nothing was exported.
    bool Export(int command, const QVariant& argument);

    TVnTableDoc& m_table;
    std::shared_ptr<TZolReport> m_page;
    QPainter* m_painter = nullptr;
};

// Asks the worksheet's print settings when ask is set (nothing happens when they are cancelled),
// then shows its printout as a report document in the main window; false when nothing is shown.
bool ShowGroupTableReport(TVnTableDoc& table, bool ask);
