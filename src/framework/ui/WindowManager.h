#pragma once

#include "framework/ProtoWindowManager.h"
#include "framework/ui/FrameworkApplication.h"
#include "framework/ui/ProtoMonitor.h"

#include <QPointer>
#include <QStringList>
#include <exception>
#include <memory>

class QWidget;
class TProtoPlatForm;
namespace vn {
class InstanceChannel;
}

// Window commands of the window manager and the main window.
constexpr std::uint16_t kCommandCloseRequested = 5121;
constexpr std::uint16_t kCommandUpdateControls = 5122;
constexpr std::uint16_t kCommandFreeActiveMonitor = 5126;
constexpr std::uint16_t kCommandCloseAllMonitors = 5127;
constexpr std::uint16_t kCommandDocumentActivated = 5128;
constexpr std::uint16_t kCommandFirstMonitorOpened = 5130;
constexpr std::uint16_t kCommandLastMonitorClosed = 5131;
constexpr std::uint16_t kCommandLookOutFolderChanging = 5135;
constexpr std::uint16_t kCommandLookOutFolderChanged = 5136;
// Request code of the idle pass (platform request message).
constexpr std::uint16_t kRequestIdle = 5132;
// At most this many monitors are open besides a modal one.
constexpr int kMaxMonitors = 5;

// The lines the exception handler writes for an exception that is no engine failure.
QStringList ExceptionReportLines(const TExceptionSender& sender, const std::exception& error);

// The window manager: creates the main window, routes window messages into the application's
// command chain, docks document monitors into the main window (one shown at a time; monitors as
// separate MDI windows are not offered), runs modal monitors and closes the monitors of a document
// or a root. It handles the program's idle pass, exceptions that reach the message loop, the close
// query of the main window and command lines handed over by a second start.
class TWindowManager : public QObject, public TProtoWindowManager
{
    Q_OBJECT
public:
    // Construction fails (nullptr) when the screen is smaller than 640 by 480; MDI mode raises.
    static std::unique_ptr<TWindowManager> Create(TProtoPlatForm* application, bool mdiMode, const QString& title,
                                                  const QString& resourcePrefix);
    ~TWindowManager() override;

    // The process-wide window manager when it is this class; nullptr otherwise.
    static TWindowManager* Current();

    // The error box of a screen smaller than 640 by 480 ("För låg skärmupplösning:..."); false
    // when too small.
    static bool CheckScreenSize(const QSize& screen);
    static QString ScreenTooSmallText(const QSize& screen);

    TProtoPlatForm* Application() const { return m_application; }
    QWidget* MainForm() const { return m_mainForm; }
    IMainWindowHost* MainWindowHost() const override { return m_mainWindowHost; }
    const QString& Title() const { return m_title; }
    const QString& ResourcePrefix() const { return m_resourcePrefix; }
    const QStringList& MonitorNames() const { return m_monitorNames; }
    TProtoMonitor* RunningModalMonitor() const { return m_runningModal; }
    bool MonitorShown() const { return m_monitorShown; }
    QWidget* AcceleratorWindow() const { return m_acceleratorWindow; }
    // The top-level-modal flag, published as the outermost-modal-level answer.
    bool IsModalRunning() const { return m_topLevelModal; }
    // This copy holds the running mark of the program (the application name); a copy started
    // while another held it holds none and does not listen for hand-overs.
    bool HoldsRunningMark() const;

    // ---- the contract ----
    void LoadAccelerators(const QString& prefix) override;
    void Run() override;
    std::intptr_t SendToMainWindow(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                   std::uint16_t wparam) override;
    void PostToMainWindow(const TPostedRequest& request) override;
    int MonitorCount() override;
    TProtoMonitor* CreateMonitorFor(TProtoGroup* document, std::intptr_t viewParameter, int kind) override;
    void OpenMonitor(TProtoGroup* document, std::intptr_t viewParameter) override;
    void ShowDocument(TProtoGroup* document, std::intptr_t viewParameter) override;
    void ShowDocumentModal(TProtoGroup* document, std::intptr_t viewParameter) override;
    int ExecMonitorModal(TProtoGroup* document, std::intptr_t viewParameter) override;
    void CloseMonitorsOfGroup(TProtoGroup* group) override;
    void CloseMonitorsOfRoot(int rootId) override;
    void FreeMonitor(TProtoMonitor* monitor) override;
    void CloseAllMonitors() override;
    TProtoMonitor* ActiveMonitor() override;
    int ActiveDocType() override;
    void RegisterMonitorName(const QString& name) override;
    void ActivateRoot(int rootId) override;
    void HandleAccelerator(TMessage& message) override;
    bool IsMainWindowEnabled() override;

    // ---- program-level events ----
    // The message hook: sees every posted record before its window; true when handled.
    bool AppMessage(IMessageWindow* window, TMessage& message);
    void AppIdle();
    void AppException(const TExceptionSender& sender, const std::exception& error);
    void ScreenActiveFormChange();
    // False when a layer refused the close (it marked command 5121 handled).
    bool MainFormCloseQuery();
    // A command line handed over by a second start of the program.
    void DdeExecuteMacro(const QStringList& lines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TWindowManager(TProtoPlatForm* application, const QString& title, const QString& resourcePrefix);
    void CreateMainWindow();
    void InstallApplicationEvents();
    void OpenInstanceChannel();
    void SendCommand(std::uint16_t command, std::intptr_t lparam = 0);
    bool IsRegisteredMonitor(const TProtoMonitor* monitor) const;
    QList<TProtoMonitor*> MonitorsOnScreen() const;
    void CloseCollected(const QList<TProtoMonitor*>& monitors);
    void UpdateHeader();
    void MakeRootCurrent(TProtoGroup* document);
    void OnIdlePass();

    TProtoPlatForm* m_application;
    QPointer<QWidget> m_mainForm;
    IMainWindowHost* m_mainWindowHost = nullptr;
    QString m_title;
    QString m_resourcePrefix;
    QPointer<TProtoMonitor> m_runningModal;
    bool m_topLevelModal = false;
    QPointer<QWidget> m_acceleratorWindow;
    bool m_monitorShown = false;
    QStringList m_monitorNames;
    bool m_eventsSinceIdle = true;
    bool m_inIdle = false;
    std::unique_ptr<vn::InstanceChannel> m_instanceChannel;
};
