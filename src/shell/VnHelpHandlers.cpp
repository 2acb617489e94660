#include "shell/VnHelpHandlers.h"

#include "System/Base/HelpSystem.h"
#include "framework/ProtoWindowManager.h"
#include "framework/ui/ProtoMonitor.h"
#include "group/CashFlowLayoutHooks.h"
#include "group/CompanyList.h"
#include "group/VnAvsIndDoc.h"
#include "group/VnDuzoForm.h"
#include "shell/VnActions.h"
#include "shell/VnApp.h"
#include "shell/VnResourceDataModule.h"
#include "tables/VnCashFlowDocs.h"
#include "tables/VnTableDoc.h"

namespace {

// The document types F1 tells apart beyond those named by their own headers.
constexpr int kHelpDocTypeNone = 0;
constexpr int kHelpDocTypeDataEntryForm = 7;
constexpr int kHelpDocTypeReportPreview = 18;
// The start page is the main window's first page.
constexpr int kHelpStartPage = 0;

TProtoEngine* ActiveHelpDocument(TVnApp& app, int& docType)
{
    TProtoWindowManager* wm = app.WindowManager();
    TProtoMonitor* monitor = wm ? wm->ActiveMonitor() : nullptr;
    auto* engine = monitor ? dynamic_cast<TProtoEngine*>(monitor->Group()) : nullptr;
    docType = engine ? engine->DocType() : kHelpDocTypeNone;
    return engine;
}

// The page of the view in front: its document knows its topic.
void ShowDocumentHelp(TVnApp& app, TProtoEngine* document, int docType)
{
    switch (docType) {
    case kHelpDocTypeNone: THelpSystem::ShowTopic(QStringLiteral("Welcome")); break;
    // The form's page answers through the form view, which knows the page shown.
    case kHelpDocTypeDataEntryForm: app.PostCommandId(::kCommandPageHelp); break;
    case kHelpDocTypeReportPreview: THelpSystem::ShowTopic(QStringLiteral("PsReportPreviewEmbedded")); break;
    case ::kDocTypeBalanceTable:
    case ::kDocTypeIncomeTable:
        if (auto* table = dynamic_cast<TVnTableDoc*>(document))
            table->ShowHelp();
        break;
    case TCompanyList::kDocType: ShowCompanyListHelp(); break;
    case ::kDocTypeBalanceLayout:
    case ::kDocTypeResultLayout:
        if (auto* layout = dynamic_cast<TVnAvsIndDoc*>(document))
            layout->ShowHelp();
        break;
    case ::kDocTypeCashFlowLayout:
        if (auto* layout = dynamic_cast<TVnCashFlowRMDoc*>(document))
            layout->Help();
        break;
    case ::kDocTypeCashFlowTable:
        if (auto* table = dynamic_cast<TVnCashFlowTableDoc*>(document))
            table->Help();
        break;
    default: break;
    }
}

void HelpF1ActionExecute(TVnApp& app)
{
    if (app.ShownPage() == kHelpStartPage) {
        THelpSystem::ShowTopic(QStringLiteral("StartPage"));
        return;
    }
    int docType = kHelpDocTypeNone;
    TProtoEngine* document = ActiveHelpDocument(app, docType);
    ShowDocumentHelp(app, document, docType);
}

} // namespace

void WireHelpHandlers(TVnResourceDataModule& module)
{
    // "&Innehåll", "N&yheter", "&Arbetsgång" and "&Kontakta ..." share it: each names its topic.
    module.SetExecuteHandler(QStringLiteral("HelpContentsActionExecute"), [](TVnAction& sender) {
        if (auto* action = dynamic_cast<TTkExtraStringAction*>(&sender))
            THelpSystem::ShowTopic(action->ExtraString());
    });
    module.SetExecuteHandler(QStringLiteral("HelpF1ActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            HelpF1ActionExecute(*app);
    });
}
