/*
 * Looks for program updates at startup and on command. The startup check calls back when it is
 * done; if an update is wanted, CheckForUpdates passes CloseDocumentsBeforeUpdate on as the step
 * that saves and closes documents. A true result at startup sets the quit state, closes the main
 * window and ends the program.
 */
#include "shell/VnApp.h"

#include "System/Base/MakerAddresses.h"
#include "framework/GloClass.h"
#include "framework/SeStartup.h"
#include "framework/TvBasic.h"
#include "framework/ui/WindowManager.h"
#include "group/VnGlo.h"
#include "shell/UpdateCheck.h"
#include "shell/VnActions.h"
#include "shell/VnGroupServices.h"
#include "shell/VnResourceDataModule.h"

namespace {

constexpr int kQuesCloseAllForUpdate = 10464;
constexpr int kUpdateAnswerYes = 6;
const QString kUpdatePath = QStringLiteral("/update/vantrel/");

// "vn" + the version with its first point as "_" + ".xml": "vn2021_1.xml" for 2021.1.
QString UpdateListFileName()
{
    QString version = GetGloClass().GetVersion();
    const qsizetype point = version.indexOf(u'.');
    // Only the first point is replaced: with the prefix "vn", version 2021.1.3 gives
    // "vn2021_1.3.xml". A version without a point is used unchanged.
    if (point >= 0)
        version[point] = u'_';
    return GetVnGlo().FilePrefix + version + QStringLiteral(".xml");
}

} // namespace

void TVnApp::RunStartupUpdateCheck()
{
    m_startupUpdateCheck = std::make_unique<TStartupUpdateCheck>(
        MakerAddress(TMakerAddress::UpdateHost), kUpdatePath, GetVnGlo().ProductWord, UpdateListFileName(), QString(),
        [this](bool wanted) {
            if (!wanted || !CheckForUpdates())
                return;
            GetGloClass().SetAppState(kAppStateQuit);
            if (auto* wm = dynamic_cast<TWindowManager*>(WindowManager()); wm && wm->MainForm())
                wm->MainForm()->close();
            // Queued, so the exit runs from the event loop after this callback has returned.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        });
}

bool TVnApp::CloseDocumentsBeforeUpdate()
{
    if (IsAnyModified()) {
        // Yes means save and go on; any other answer, or a failed save, returns false before a
        // document is closed.
        if (TvAskMsg(kQuesCloseAllForUpdate, kTvButtonsYesNo, 0) != kUpdateAnswerYes || !SaveCurrentRoot(false, false))
            return false;
    }
    CloseAllDocuments(false);
    return true;
}

bool TVnApp::CheckForUpdates()
{
    if (CheckForUpdatesNow(MakerAddress(TMakerAddress::UpdateHost), kUpdatePath, GetVnGlo().ProductWord,
                           [this] { return CloseDocumentsBeforeUpdate(); }, UpdateListFileName()))
        return true;
    // Documents may have been closed although no update came of it, so the view is chosen by what
    // is open now.
    if (CurrentRoot())
        QueueShellAction(kShowCompanyListAction);
    else
        ShowStartPage(true);
    return false;
}

void WireUpdateHandlers(TVnResourceDataModule& module)
{
    module.SetExecuteHandler(QStringLiteral("UpdateProgramActionExecute"), [](TVnAction&) {
        if (TVnApp* app = CurrentVnApp())
            app->CheckForUpdates();
    });
}
