// Form pages shown in the work area or run as a dialog: command 10000, the form actions and
// "&Sidval...".
#include "shell/VnFormPages.h"

#include "Engines/DuzoApi/DcHooks.h"
#include "Engines/DuzoApi/DcProcedures.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/ui/DebugWindowForm.h"
#include "Engines/DuzoModelManager/ui/DuzoView.h"
#include "dc/DuzoForm.h"
#include "framework/TvBasic.h"
#include "dc/ui/FormManager.h"
#include "framework/ui/WindowManager.h"
#include "group/GroupUtils.h"
#include "shell/VnApp.h"
#include "shell/VnResApp.h"
#include "shell/VnResourceDataModule.h"

#include <QTabBar>

namespace {

// Page ids are cut to this length before they are looked up in the form package.
constexpr int kMaxPageIdLength = 22;
// A page argument of the monitor that asks for the page it names.
constexpr std::intptr_t kShowPageFlag = 512;
constexpr int kModalPageKind = 2;
constexpr int kModalPageHeight = 192;

// The page tab row of the active form view gives way to the main window's own tabs.
void HideActivePageTabs()
{
    TWindowManager* wm = TWindowManager::Current();
    auto* monitor = wm ? dynamic_cast<TFormManager*>(wm->ActiveMonitor()) : nullptr;
    TDuzoView* view = monitor ? monitor->CurrentView() : nullptr;
    // Height 0 takes the row off the screen while the selector itself stays in place for
    // FormViewOfMonitor to hand out.
    if (view && view->TabPageSelector())
        view->TabPageSelector()->setFixedHeight(0);
}

constexpr int kMsgPageNotInPackage = 10089;
constexpr int kMsgFormNotInDocument = 10090;
constexpr int kMsgFormNotInPackage = 10091;

// Says why a page cannot be shown: the form package holds no such form or page, or the document
// no such instance of the form.
void ReportMissingFormPage(const QString& page, int instance)
{
    const TDuzoPackageData& package = GetDuzoPackageData();
    const QString id = page.left(kMaxPageIdLength);
    const TDuzoPageData* pageData = package.FindPageByName(id);
    // A known page names its form itself. For an unknown page the part before the first "-" is
    // taken, so "ABC-3" is reported as form "ABC".
    const QString formName = pageData ? pageData->FormId : id.section(u'-', 0, 0);
    // The form is checked before the page, so an unknown form is reported as such and not as a
    // missing page. When both are known, the missing part must be the instance.
    if (!package.FindForm(formName.left(kMaxFormNameLength)))
        TvShowMsgFmt(QStringLiteral("I6108"), kMsgFormNotInPackage, {formName});
    else if (!pageData)
        TvShowMsgFmt(QStringLiteral("I6109"), kMsgPageNotInPackage, {id});
    else
        TvShowMsgFmt(QStringLiteral("I6110"), kMsgFormNotInDocument, {formName, QString::number(instance)});
}

} // namespace

QString PageIdWithDefaultSuffix(const QString& page)
{
    // "RESULT" and "RESULT-" both become "RESULT-1", while "RESULT-2" stays as it is.
    QString id = page.left(kMaxPageIdLength);
    if (!id.contains(u'-'))
        id += QStringLiteral("-1");
    else if (id.endsWith(u'-'))
        id += u'1';
    // The suffix can push the id past the limit again: 22 characters without "-" grow to 24, and
    // this cut takes the suffix off.
    return id.left(kMaxPageIdLength);
}

TObject* TVnApp::FindFormOfPage(const QString& page, int instance, int& pageKind, int& pageNumber, int& width,
                                int& height, QString& formName)
{
    // The page, its form, the open root and the instance are checked in turn, and null is returned
    // at the first that fails. The page values are written only on success, but formName is
    // already set once the form is found.
    const TDuzoPageData* pageData = GetDuzoPackageData().FindPageByName(page.left(kMaxPageIdLength));
    if (!pageData)
        return nullptr;
    const TDuzoFormData* form = GetDuzoPackageData().FindForm(pageData->FormId.left(kMaxFormNameLength));
    if (!form)
        return nullptr;
    formName = form->FormId;
    TProtoRoot* root = CurrentRoot();
    if (form->Kind != kDataEntryFormKind || !root || !DcFormExists(root->RootId(), form->FormId, instance))
        return nullptr;
    // A page marked as hidden in the package gets the modal kind, which ShowFormPage runs as a
    // dialog.
    pageKind = pageData->Hidden != 0 ? kModalPageKind : 1;
    pageNumber = pageData->PageNo;
    width = 0;
    height = kModalPageHeight;
    return FormDocument(root->RootId(), form, instance);
}

void TVnApp::ShowFormPage(const QString& page, int instance, bool docked)
{
    int pageKind = 0, pageNumber = 0, width = 0, height = 0;
    QString formName;
    auto* form = dynamic_cast<TProtoGroup*>(FindFormOfPage(page, instance, pageKind, pageNumber, width, height,
                                                           formName));
    // A failure is explained only when a document is open; without one the request ends silently.
    if (!form) {
        if (CurrentRoot())
            ReportMissingFormPage(page, instance);
        return;
    }
    // The start page is hidden only after the form is found, so a failed request leaves it on
    // screen.
    ShowStartPage(false);
    TProtoWindowManager* wm = WindowManager();
    if (!wm)
        return;
    if (pageKind == kModalPageKind) {
        ExecDocumentModal(form, pageNumber);
        return;
    }
    // Page number and flag share one argument: page 3 gives 3 | 512 = 515. They stay apart only
    // while page numbers are below 512.
    const std::intptr_t argument = pageNumber | kShowPageFlag;
    if (docked)
        wm->OpenMonitor(form, argument);
    else
        wm->ShowDocument(form, argument);
    // This must come after the page is opened, as it works on the monitor that is active at that
    // moment.
    HideActivePageTabs();
}

void TVnApp::JumpToFormPage()
{
    if (!CurrentRoot())
        return;
    QString formReference;
    int instance = 0;
    if (!AskGoToForm(formReference, instance) || formReference.isEmpty())
        return;
    // "M3RESULT-2" names page RESULT-2 of the form's third instance, as the forms show it.
    const TFormReference reference = ParseFormReference(formReference);
    const QString page = reference.PageId;
    // An instance in the reference wins over the one from the dialog: "M3RESULT-2" gives 3. A
    // reference whose instance is 1 keeps the dialog's number.
    if (reference.Instance != 1)
        instance = reference.Instance;
    // The interceptor gets only the form part, "RESULT" for "RESULT-2"; when it returns true the
    // page is not shown here.
    if (!InterceptShowForm(page.section(u'-', 0, 0), instance))
        ShowFormPage(page, instance, false);
}

void TkFormActionShowForm(TTkFormAction& action, int instance)
{
    TVnApp* app = CurrentVnApp();
    // The instance argument only decides whether anything is shown, with 0 meaning no; the
    // instance shown is the action's own.
    if (app && instance != 0)
        app->ShowFormPage(PageIdWithDefaultSuffix(action.FormID()), action.Instance(), false);
}

bool FormViewOfMonitor(QWidget* monitor, QString& formId, QTabBar*& selector)
{
    auto* formManager = qobject_cast<TFormManager*>(monitor);
    TDuzoView* view = formManager ? formManager->CurrentView() : nullptr;
    // Without a view or model the outputs are left untouched. On success the selector may still be
    // null, so callers must check it.
    if (!view || !view->Model())
        return false;
    formId = view->Model()->FormId();
    selector = view->TabPageSelector();
    return true;
}

void WireFormPageHandlers(TVnResourceDataModule& module)
{
    // This connects the form actions to ShowFormPage through TkFormActionShowForm, which adds the
    // default page suffix on the way.
    module.SetShowFormHandler(TkFormActionShowForm);
    module.SetExecuteHandler(QStringLiteral("DebugJumpToPageActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            app->JumpToFormPage();
    });
    module.SetExecuteHandler(QStringLiteral("DebugTestForestPrintoutActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            app->TestPrint();
    });
    module.SetExecuteHandler(QStringLiteral("DebugShowDebugWindowActionExecute"), [](TVnAction&) {
        // The window is created with its tabs before it is shown.
        CreateDebugWindow(dwfAllTabs);
        ShowDebugWindow();
    });
}
