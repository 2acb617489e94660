/*
 * Prints forms page by page through a form view that is kept off the screen, to a printer or into
 * a PDF file. CreateDraftPrint settles the destination and makes the shared print object,
 * PrintDraftPage may then run several times into the same job, and FreeDraftPrint ends it. Inside,
 * PrintForm repeats a pass for each copy, a pass walks the instances, and the view is stepped
 * through each instance's pages. A page that fails or is cancelled stops the pages, instances and
 * copies after it.
 */
#include "reports/group/DuzoViewDraftPrint.h"

#include "System/Base/MessageService.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/DuzoViewOptions.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "System/Base/ZolMessages.h"
#include "System/Base/ui/ZolViewManager.h"
#include "dc/FeRoot.h"
#include "group/VnRoot.h"
#include "reports/ExportSupport.h"
#include "reports/PdfExportSettings.h"
#include "reports/PrintDestination.h"
#include "reports/ZolPrinter.h"

#include <QPainter>

namespace {

constexpr int kMsgDraftNoPrinter = 3506;

const QString kDraftNoPrinterTopic = QStringLiteral("INFO_10029");
// The left margin of a draft page, in tenths of a millimetre.
constexpr int kDraftMargin = 100;

// Null until CreateDraftPrint succeeds and again after FreeDraftPrint; PrintDraftPage returns
// false while it is null.
std::unique_ptr<TDuzoViewDraftPrint> g_draftPrint;
// The draft print writes a PDF file in place of a printer.
bool g_draftPdf = false;

// Runs FormEnds with the state of FormBegins when the form's pages are done, also when printing
// raised.
class DraftFormBracket
{
public:
    DraftFormBracket(TDuzoViewDraftPrint& print, const QString& formId) : m_print(print)
    {
        // Both callbacks are optional; without FormBegins the state handed to FormEnds stays 0.
        if (m_print.FormBegins)
            m_print.FormBegins(formId, m_state);
    }
    ~DraftFormBracket()
    {
        if (m_print.FormEnds)
            m_print.FormEnds(m_state);
    }

private:
    TDuzoViewDraftPrint& m_print;
    std::intptr_t m_state = 0;
};

// The form view shows the model while its pages print; closed again in any case.
class DraftShownModel
{
public:
    DraftShownModel(TZOLViewManager& host, const std::shared_ptr<TDuzoModel>& model, int startPage) : m_host(host)
    {
        TDuzoViewOptions options;
        options.PrintOnly = true;
        options.SkipInitialFocus = true;
        options.StartPage = startPage;
        m_host.ShowModelView(model, &options);
    }
    ~DraftShownModel() { m_host.CloseActiveView(0); }

private:
    TZOLViewManager& m_host;
};

} // namespace

TDuzoViewDraftPrint::TDuzoViewDraftPrint() = default;

TDuzoViewDraftPrint::~TDuzoViewDraftPrint()
{
    // The view host goes before the job is ended. PrnEndDoc runs only for a job that BeginJob
    // started, so an object that printed nothing ends none.
    m_host.reset();
    if (m_jobStarted)
        PrnEndDoc();
}

TDuzoView* TDuzoViewDraftPrint::View() const
{
    return m_host ? qobject_cast<TDuzoView*>(m_host->GetActiveView()) : nullptr;
}

bool TDuzoViewDraftPrint::PrintForm(TDuzoModelManager& models, int rootId, const QString& formOrPageId,
                                    int firstInstance, int lastInstance, int copies)
{
    QString id = formOrPageId;
    id.remove(u' ');
    QString formId = id;
    int page = 0;
    // A page's name narrows the print to that page. Any other id is taken as a form id with page
    // 0, which PrintOnePass reads as the form's first to last page.
    if (const TDuzoPageData* data = GetDuzoPackageData().FindPageByName(id)) {
        formId = data->FormId;
        page = data->PageNo;
    }
    bool all = true;
    // Copies are whole passes: 2 copies of pages 1 to 3 come out as 1 2 3 1 2 3. With 0 copies
    // nothing prints and the result is true.
    for (int copy = 0; copy < copies && all; ++copy)
        all = PrintOnePass(models, rootId, formId, page, firstInstance, lastInstance);
    return all;
}

bool TDuzoViewDraftPrint::PrintOnePass(TDuzoModelManager& models, int rootId, const QString& formId, int page,
                                       int firstInstance, int lastInstance)
{
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(formId);
    if (!form || form->Pages.empty())
        return false;
    const int firstPage = page ? page : form->Pages.front();
    const int lastPage = page ? page : form->Pages.back();
    // Made after the checks, so the callbacks run only for a form that has pages, once per pass
    // and not per instance.
    const DraftFormBracket bracket(*this, formId);
    bool all = true;
    for (int instance = firstInstance; instance <= lastInstance && all; ++instance) {
        const bool exists = DcFormExists(rootId, formId, instance);
        // An instance the group lacks is skipped without failing the pass, unless ModelProvider is
        // set, which then gets the model before it prints. Without a provider, a range of 1 to 3
        // with 2 missing prints 1 and 3 and can still return true.
        if (!exists && !ModelProvider)
            continue;
        std::shared_ptr<TDuzoModel> model = models.GetModel(formId, instance);
        if (!exists)
            ModelProvider(formId, instance, *model);
        all = PrintPageRange(model, firstPage, lastPage);
    }
    return all;
}

bool TDuzoViewDraftPrint::BeginJob()
{
    // The job starts with the first model to print and lasts until the destructor, so later forms
    // and copies join it. A failed PrnBeginDoc leaves the state unchanged, and the next call tries
    // again.
    if (m_jobStarted)
        return true;
    if (!PrnBeginDoc())
        return false;
    m_jobStarted = true;
    m_host = std::make_unique<TZOLViewManager>();
    m_host->setAttribute(Qt::WA_DontShowOnScreen);
    m_host->resize(800, 1000);
    return true;
}

bool TDuzoViewDraftPrint::PrintPageRange(const std::shared_ptr<TDuzoModel>& model, int firstPage, int lastPage)
{
    if (!model || !BeginJob())
        return false;
    // Has to live until the last page is printed: its destructor closes the view that the pointer
    // below refers to.
    const DraftShownModel shown(*m_host, model, firstPage);
    TDuzoView* view = View();
    if (!view)
        return false;
    const QString name = model->FormId();
    bool printed = PrintShownPage(name);
    while (printed && view->PageNo() != lastPage) {
        const int before = view->PageNo();
        view->StepPage(true);
        // When StepPage no longer moves the view, the loop ends with the pages printed so far
        // counted as success, so a last page that cannot be reached does not loop forever. With
        // firstPage equal to lastPage only the page above prints.
        if (view->PageNo() == before)
            break;
        printed = PrintShownPage(name);
    }
    return printed;
}

// One job page with the page the view shows, the cancel window telling which.
bool TDuzoViewDraftPrint::PrintShownPage(const QString& modelName)
{
    TDuzoView* view = View();
    if (!view || !view->Proxy() || PrnAborted())
        return false;
    PrnSetJobTitle(modelName + u'-' + QString::number(view->PageNo()));
    // A view that only prints is never activated: its controls read their values here.
    view->FeCommands().RefreshAll();
    PrnNewPage();
    PrnStartPage(false);
    QPainter* painter = PrinterObjectsExist() ? GetZolPrinter().GetHandle() : nullptr;
    if (!painter || !painter->isActive() || PrnAborted())
        return false;
    // The page is drawn from the painter's untransformed origin, and restore gives the job its own
    // transform back afterwards.
    painter->save();
    painter->resetTransform();
    const bool drawn =
        view->Proxy()->PrintControls(*painter, kDraftMargin, false, view->Bridge() ? view->Bridge()->GetFooterText() : QString());
    painter->restore();
    PrnEndPage();
    // A cancel while the page was being drawn also counts as failure, which ends the callers'
    // loops.
    return drawn && !PrnAborted();
}

bool CreateDraftPrint()
{
    std::unique_ptr<TPdfExportSettings> pdfSettings;
    switch (ChoosePrintDestination(ExportFileTitle(), pdfSettings)) {
    case TPrintDestination::Nowhere:
        return false;
    case TPrintDestination::PdfFile:
        // The pages go into the file the user named, written when the print is freed.
        GetZolPrinter().BeginPdfDocument(*pdfSettings, nullptr);
        // Tells FreeDraftPrint that a PDF document was begun here and has to be ended.
        g_draftPdf = true;
        break;
    case TPrintDestination::Printer: {
        QString device, driver, port;
        if (!TZolPrinter::ReadWindowsDefaultPrinter(device, driver, port)) {
            ShowMsg(TZOLMessageKind::Error, kMsgDraftNoPrinter, MessageFileText(kMsgDraftNoPrinter, QStringLiteral("No printer is installed.")), QString(), kDraftNoPrinterTopic);
            return false;
        }
        break;
    }
    }
    g_draftPrint = std::make_unique<TDuzoViewDraftPrint>();
    // The group's forms keep the document's current module: whatever a form makes current while
    // its pages print is undone.
    g_draftPrint->FormBegins = [](const QString&, std::intptr_t& state) {
        // The module pointer travels as an integer and is cast back in FormEnds; a null module is
        // put back as null.
        TVnRoot* root = GetVnGroupRoot();
        state = reinterpret_cast<std::intptr_t>(root ? root->CurrentModule() : nullptr);
    };
    g_draftPrint->FormEnds = [](std::intptr_t state) {
        // The root is fetched anew, so nothing is restored if the group is gone by then.
        if (TVnRoot* root = GetVnGroupRoot())
            root->SetCurrentModule(reinterpret_cast<TProtoModule*>(state));
    };
    return true;
}

void FreeDraftPrint()
{
    // Freed first because the destructor ends the print job, which has to be finished before the
    // PDF document is ended. Clearing the flag lets a second call do nothing.
    g_draftPrint.reset();
    if (g_draftPdf) {
        g_draftPdf = false;
        GetZolPrinter().EndPdfDocument();
    }
}

TDuzoViewDraftPrint* DraftPrint()
{
    return g_draftPrint.get();
}

bool PrintDraftPage(const QString& formOrPageId, int firstInstance, int lastInstance, int copies)
{
    TVnRoot* root = GetVnGroupRoot();
    // The shared pointer keeps the model manager alive while its forms print.
    std::shared_ptr<TDuzoModelManager> models = root ? root->ModelManager() : nullptr;
    if (!g_draftPrint || !models)
        return false;
    return g_draftPrint->PrintForm(*models, models->Root(), formOrPageId, firstInstance, lastInstance, copies);
}
