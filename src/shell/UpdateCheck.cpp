#include "shell/UpdateCheck.h"

#include "System/Base/MakerAddresses.h"
#include "System/Base/ShellLaunch.h"
#include "System/Base/ZolMessages.h"
#include "platform/FolderRoles.h"
#include "platform/Log.h"
#include "shell/UpdateForm.h"
#include "shell/UpdateQuestionDlg.h"
#include "shell/update/ServicePackages.h"
#include "shell/update/UpdateSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int kUpdateDisabled = 2401;
constexpr int kUpdateNoConnection = 2402;
constexpr int kUpdateLaterVersion = 2403;
constexpr int kUpdateNextYearVersion = 2414;
constexpr std::uint8_t kUpdateNotConnected = 0;
constexpr std::uint8_t kUpdateAskFirst = 1;
constexpr std::uint8_t kUpdateConnected = 2;

int UpdateCheckToday()
{
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

TZolUpdateSettings& StoreUpdateCheckSettings(const QString& host, const QString& path, const QString& applicationId,
                                             const QString& listFileName)
{
    TZolUpdateSettings& settings = ZolUpdateSettings();
    settings.DefaultHost = host;
    settings.DefaultPath = path;
    settings.ApplicationId = applicationId;
    settings.ListFileName = listFileName;
    return settings;
}

enum class TUpdateOffer { None, Release, NextYear };

TUpdateOffer FindUpdateOffer(const TServicePackages& list)
{
    if (IsNewReleaseOffered(list))
        return TUpdateOffer::Release;
    for (int i = 0; i < list.Count(); ++i)
        if (IsApplicablePack(list.Items(i)))
            return TUpdateOffer::Release;
    return IsNewYearVersionOffered(list) ? TUpdateOffer::NextYear : TUpdateOffer::None;
}

QWidget* UpdateDialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

bool AskBeforeUpdateCheck(const QString& applicationName)
{
    if (!GetShowUpdates())
        return false;
    switch (GetInternetConnectionType()) {
    case kUpdateAskFirst: return AskUpdateQuestion(UpdateDialogParent(), applicationName);
    case kUpdateConnected: return true;
    default: return false;
    }
}

bool CheckForUpdatesAtStart(const QString& host, const QString& path, const QString& applicationId,
                            const QString& listFileName, const QString& applicationName)
{
    TZolUpdateSettings& settings = StoreUpdateCheckSettings(host, path, applicationId, listFileName);
    if (settings.ProgramFileName.isEmpty())
        settings.ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (settings.ProgramFolder.isEmpty())
        settings.ProgramFolder = vn::ProgramDir() + u'/';
    if (!IsUpdateEnabled() || GetInternetConnectionType() == kUpdateNotConnected
        || GetLastUpdateCheck() == UpdateCheckToday())
        return false;
    if (settings.GetHost().isEmpty()) {
        vn::LogLine(QStringLiteral("CheckForUpdatesAtStart: no update server is set up (settings \"Update\", \"Host\")."));
        return false;
    }
    if (!AskBeforeUpdateCheck(applicationName))
        return false;
    TServicePackages list;
    const TUpdateOffer offer = list.Load(false) ? FindUpdateOffer(list) : TUpdateOffer::None;
    SetLastUpdateCheck(UpdateCheckToday());
    const QString& title = settings.ApplicationTitle;
    switch (offer) {
    case TUpdateOffer::Release:
        return AskMsg(kUpdateLaterVersion,
                      QStringLiteral("There exists a later version of %1 to download. Do you want to do that now?").arg(title),
                      TZOLQuestionButtons::YesNo)
               == TZOLAnswer::Yes;
    case TUpdateOffer::NextYear:
        return AskMsg(kUpdateNextYearVersion,
                      QStringLiteral("There exists a version of %1 for the next year to download. Do you want to do that "
                                     "now?")
                          .arg(title),
                      TZOLQuestionButtons::YesNo)
               == TZOLAnswer::Yes;
    case TUpdateOffer::None: break;
    }
    return false;
}

bool ShowUpdateForm()
{
    TUpdateForm form(UpdateDialogParent());
    form.SetHeader(ZolUpdateSettings().ApplicationTitle);
    if (form.Cancelled())
        return false;
    return form.exec() == kMrOk;
}

bool CheckForUpdatesNow(const QString& host, const QString& path, const QString& applicationId,
                        std::function<bool()> beforeUpdate, const QString& listFileName)
{
    TZolUpdateSettings& settings = StoreUpdateCheckSettings(host, path, applicationId, listFileName);
    settings.BeforeUpdate = std::move(beforeUpdate);
    if (!IsUpdateEnabled()) {
        ShowMsg(TZOLMessageKind::Information, kUpdateDisabled,
                QStringLiteral("This function is disabled in current configuration of %1, contact your system "
                               "administrator for further information.")
                    .arg(settings.ApplicationTitle));
        return false;
    }
    if (GetInternetConnectionType() == kUpdateNotConnected) {
        ShowMsg(TZOLMessageKind::Information, kUpdateNoConnection,
                QStringLiteral("You current Internet connection setting states there are no Internet connection "
                               "available. Change your connection type in the settings dialog."));
        return false;
    }
    if (settings.GetHost().isEmpty()) {
        MakerAddressOrMessage(TMakerAddress::UpdateHost);
        return false;
    }
    const bool updated = ShowUpdateForm();
    if (updated && settings.RestartAfterUpdate)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return updated;
}
