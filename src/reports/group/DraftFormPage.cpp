#include "reports/group/DraftFormPage.h"

#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/ui/ZolViewManager.h"
#include "group/VnRoot.h"
#include "reports/ReportGeneratorManager.h"
#include "System/Data/DataProvider.h"
#include "reports/group/VnForePage.h"

#include <QPainter>

namespace {

// The report's units: 300 per inch.
constexpr int kSheetDpi = 300;
// The form page's sheet below the company heading, in report units (190 mm by 240 mm).
constexpr int kSheetWidth = 2244;
constexpr int kSheetHeight = 2835;
// Where the form page starts under the three rows of the company heading (17 mm).
constexpr int kSheetTop = 200;
// The draft printout's left margin in tenths of a millimetre; the report has its own margins.
constexpr int kSheetMargin = 0;

// The view shows the model while its pages are drawn; closed again in any case.
class TShownModel
{
public:
    TShownModel(TZOLViewManager& host, const std::shared_ptr<TDuzoModel>& model, int startPage) : m_host(host)
    {
        TDuzoViewOptions options;
        options.PrintOnly = true;
        options.SkipInitialFocus = true;
        options.StartPage = startPage;
        m_host.ShowModelView(model, &options);
    }
    ~TShownModel() { m_host.CloseActiveView(0); }
    TShownModel(const TShownModel&) = delete;
    TShownModel& operator=(const TShownModel&) = delete;

private:
    TZOLViewManager& m_host;
};

// The page the view shows, drawn as for the draft printout on a sheet of the report's units.
TSheetRecording DrawShownPage(TDuzoView& view)
{
    // A view that only prints is never activated: its controls read their values here.
    view.FeCommands().RefreshAll();
    TSheetRecorder sheet(kSheetWidth, kSheetHeight, kSheetDpi);
    QPainter painter(&sheet);
    view.Proxy()->PrintControls(painter, kSheetMargin, false,
                                view.Bridge() ? view.Bridge()->GetFooterText() : QString());
    painter.end();
    return sheet.TakeRecording();
}

} // namespace

TVnDraftFormPage::TVnDraftFormPage(const QString& formId, int instance)
    : TZolReport(std::make_shared<TDataProvider>(), formId + u'-' + QString::number(instance)),
      m_formId(formId),
      m_instance(instance)
{
    SetDocumentTitle(formId);
}

void TVnDraftFormPage::BeginReport()
{
    TZolReport::BeginReport();
    DrawFormPages();
}

void TVnDraftFormPage::DrawFormPages()
{
    m_sheets.clear();
    TVnRoot* root = GetVnGroupRoot();
    std::shared_ptr<TDuzoModelManager> models = root ? root->ModelManager() : nullptr;
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(m_formId);
    if (!models || !form || form->Pages.empty() || !DcFormExists(models->Root(), m_formId, m_instance))
        return;
    TZOLViewManager host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(800, 1000);
    const TShownModel shown(host, models->GetModel(m_formId, m_instance), form->Pages.front());
    auto* view = qobject_cast<TDuzoView*>(host.GetActiveView());
    if (!view || !view->Proxy())
        return;
    m_sheets.push_back(DrawShownPage(*view));
    while (view->PageNo() != form->Pages.back()) {
        const int before = view->PageNo();
        view->StepPage(true);
        if (view->PageNo() == before)
            break;
        m_sheets.push_back(DrawShownPage(*view));
    }
}

// Each form page on a report page of its own, headed by the company of the form.
void TVnDraftFormPage::PrintBody()
{
    TJuridicalPerson* company = CompanyOfFormOrParent(m_formId, m_instance);
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        if (i > 0)
            NewPage();
        PrintCompanyHeading(*this, company);
    }
}

void TVnDraftFormPage::DrawPage(const QString& reportName, int page, int zoomPercent, QPainter* canvas)
{
    TZolReport::DrawPage(reportName, page, zoomPercent, canvas);
    const int index = page - 1;
    if (!canvas || index < 0 || index >= int(m_sheets.size()))
        return;
    m_sheets[std::size_t(index)].Play(*canvas, QPointF(0, kSheetTop));
}

void RunDraftFormPage(const QString& formId, int instance, bool preview, int copies)
{
    for (int copy = 0; copy < copies; ++copy) {
        auto page = MakeReport<TVnDraftFormPage>(formId, instance);
        if (preview)
            GetReportGeneratorManager().Preview(page, 1);
        else
            GetReportGeneratorManager().Print(page);
    }
}
