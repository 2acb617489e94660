/*
 * Decides when the program looks for newer versions and what the user is asked about them. Each
 * entry point first stores the caller's host, path and names in the shared update settings, which
 * the later steps read back. The start-up check then passes a row of gates, fetches the list file,
 * notes the day and asks one question about the offer; it comes as a blocking function and as an
 * object that fetches on its own thread. The check on request explains each refusal to the user
 * and otherwise hands over to the update dialog.
 */
#include "shell/UpdateCheck.h"

#include "System/Base/HttpProxy.h"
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
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {

constexpr int kUpdateDisabled = 2401;
constexpr int kUpdateNoConnection = 2402;
constexpr int kUpdateLaterVersion = 2403;
constexpr int kUpdateNextYearVersion = 2414;
// Values GetInternetConnectionType() is compared with. The start-up check goes online with 1
// (after a question) and 2, and refuses other values; the check on request refuses only 0.
constexpr std::uint8_t kUpdateNotConnected = 0;
constexpr std::uint8_t kUpdateAskFirst = 1;
constexpr std::uint8_t kUpdateConnected = 2;

// Counts whole days from 30 December 1899, so 1 January 1900 gives 2. The time of day plays no
// part: a check at 23:59 and a start at 00:01 fall on different days.
int UpdateCheckToday()
{
    return int(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

// Returns the shared settings object itself, not a copy, so what a caller sets on the result is
// seen by later readers too.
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

// One answer for the whole list, with Release winning: a single applicable pack is enough for it,
// even when a version for the next year is offered as well, and the user then gets question 2403
// but not 2414.
TUpdateOffer FindUpdateOffer(const TServicePackages& list)
{
    if (IsNewReleaseOffered(list))
        return TUpdateOffer::Release;
    for (int i = 0; i < list.Count(); ++i)
        if (IsApplicablePack(list.Items(i)))
            return TUpdateOffer::Release;
    return IsNewYearVersionOffered(list) ? TUpdateOffer::NextYear : TUpdateOffer::None;
}

// An open modal dialog comes first, since a question parented to the window behind it could end up
// under it. The result is null when no window of the program is active; the dialog then has no
// parent.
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

namespace {

// The steps of the start-up check before the list is fetched: true when it is to be fetched.
bool StartupUpdateCheckDue(const QString& host, const QString& path, const QString& applicationId,
                           const QString& listFileName, const QString& applicationName)
{
    TZolUpdateSettings& settings = StoreUpdateCheckSettings(host, path, applicationId, listFileName);
    // Filled in only while empty, so a name or folder set earlier is kept.
    if (settings.ProgramFileName.isEmpty())
        settings.ProgramFileName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (settings.ProgramFolder.isEmpty())
        settings.ProgramFolder = vn::ProgramDir() + u'/';
    // The day is compared for equality, not order: with a stored day later than today, as after
    // the clock was set back, the check still runs.
    if (!IsUpdateEnabled() || GetInternetConnectionType() == kUpdateNotConnected
        || GetLastUpdateCheck() == UpdateCheckToday())
        return false;
    // The day is not noted on this path, so the log line returns at each start that gets this far.
    if (settings.GetHost().isEmpty()) {
        vn::LogLine(QStringLiteral("CheckForUpdatesAtStart: no update server is set up (settings \"Update\", \"Host\")."));
        return false;
    }
    // Asked last, so the user is not bothered when an earlier gate already rules the check out. A
    // "no" leaves the day unnoted, and the next start asks again.
    return AskBeforeUpdateCheck(applicationName);
}

// The steps after the fetch: the list read, the day noted, and the user asked about what it
// offers; true when the user wants it now.
bool AskAboutStartupOffer(bool fetched)
{
    TServicePackages list;
    const TUpdateOffer offer = list.ReadFetched(fetched) ? FindUpdateOffer(list) : TUpdateOffer::None;
    // Noted after a failed fetch too, and before the question: neither a dead connection nor the
    // answer brings the check back the same day.
    SetLastUpdateCheck(UpdateCheckToday());
    const QString& title = ZolUpdateSettings().ApplicationTitle;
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

} // namespace

bool CheckForUpdatesAtStart(const QString& host, const QString& path, const QString& applicationId,
                            const QString& listFileName, const QString& applicationName)
{
    if (!StartupUpdateCheckDue(host, path, applicationId, listFileName, applicationName))
        return false;
    // Removed before the download so that an older list is not lying there if the transfer fails.
    QFile::remove(TServicePackages::ListFile());
    return AskAboutStartupOffer(DownloadUrlToFile(TServicePackages::ListUrl(), TServicePackages::ListFile(),
                                                  THttpCallKind::UpdateList));
}

TStartupUpdateCheck::TStartupUpdateCheck(const QString& host, const QString& path, const QString& applicationId,
                                         const QString& listFileName, const QString& applicationName,
                                         std::function<void(bool)> done)
{
    // When no check is due m_thread stays null, which Running() and the destructor both test for.
    if (!StartupUpdateCheckDue(host, path, applicationId, listFileName, applicationName))
        return;
    // Everything the fetch needs is read here, on the GUI thread: the thread only transfers.
    const QString url = TServicePackages::ListUrl();
    const QString file = TServicePackages::ListFile();
    QFile::remove(file);
    // The options are copied into the thread's function, but they carry a pointer to m_cancel, so
    // this object must outlive the thread.
    vn::http::Options options = HttpOptionsFor(THttpCallKind::UpdateList);
    options.cancel = &m_cancel;
    // Shared by the thread, which writes it, and the finished handler, which reads it after the
    // thread's work is over; so it needs no lock.
    auto fetched = std::make_shared<bool>(false);
    m_thread.reset(QThread::create([url, file, options, fetched] {
        const vn::http::Result result = vn::http::GetToFile(url, file, options);
        if (!result.ok)
            vn::LogLine(QStringLiteral("CheckForUpdatesAtStart: ") + result.error);
        *fetched = result.ok;
    }));
    // With m_context as receiver the handler runs on that object's thread, not on the fetching
    // one, and is dropped when m_context is destroyed. Connected before start(), so that the end
    // of a quick fetch is not missed.
    QObject::connect(m_thread.get(), &QThread::finished, &m_context, [this, fetched, done = std::move(done)] {
        // An abandoned check asks nothing and leaves the day unnoted.
        if (m_cancel.load())
            return;
        const bool wanted = AskAboutStartupOffer(*fetched);
        if (done)
            done(wanted);
    });
    m_thread->start();
}

TStartupUpdateCheck::~TStartupUpdateCheck()
{
    if (!m_thread)
        return;
    // The flag goes up before the wait, so the transfer can stop early instead of running to its
    // end. The wait is needed because the thread still points to m_cancel and Qt aborts the
    // program when a running QThread is destroyed.
    m_cancel = true;
    m_thread->wait();
}

bool TStartupUpdateCheck::Running() const
{
    // Already false while the question about the offer is open, since the thread has ended by
    // then.
    return m_thread && !m_thread->isFinished();
}

bool ShowUpdateForm()
{
    TUpdateForm form(UpdateDialogParent());
    form.SetHeader(ZolUpdateSettings().ApplicationTitle);
    // The form's constructor has already fetched the list, so a failed or cancelled load is known
    // here and no dialog appears.
    if (form.Cancelled())
        return false;
    return form.exec() == kMrOk;
}

// Unlike the start-up check it neither looks at the day of the last check nor notes it.
bool CheckForUpdatesNow(const QString& host, const QString& path, const QString& applicationId,
                        std::function<bool()> beforeUpdate, const QString& listFileName)
{
    TZolUpdateSettings& settings = StoreUpdateCheckSettings(host, path, applicationId, listFileName);
    // Kept in the shared settings, where the dialog's Download button picks it up after the
    // backups.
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
    // The zero timer puts the quit off until control is back in the event loop, so this function
    // still returns its result to the caller first.
    if (updated && settings.RestartAfterUpdate)
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return updated;
}
