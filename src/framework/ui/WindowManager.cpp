/*
 * Runs the application's windows: it creates the main window, opens, reuses and closes the
 * monitors that show documents, and handles program-wide messages, idle passes and exceptions.
 * Create installs the hooks, then the main window, then the instance channel; the destructor takes
 * the hooks back before it deletes the window. Documents come in through ShowDocument for the
 * docked view or ShowDocumentModal for a modal one. The main window is told of the first monitor
 * opening and the last one closing by commands, with m_monitorShown remembering that a monitor was
 * active. m_runningModal and m_topLevelModal describe the innermost modal monitor and are saved
 * and restored around each nested one.
 */
#include "framework/ui/WindowManager.h"

#include "framework/DcEngineException.h"
#include "framework/DebugWindowLog.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/TvBasic.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/RuntimeMenu.h"
#include "framework/ui/RuntimeToolbar.h"
#include "framework/ui/WmMainForm.h"
#include "System/Base/ApplicationEvents.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/MessageService.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "System/Base/ui/InfoForm.h"
#include "System/Base/ui/MessageInterface.h"
#include "System/Base/ui/ScreenCursor.h"
#include "System/Base/ui/UiElem.h"
#include "platform/ExceptionStack.h"
#include "platform/InstanceChannel.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// Monitor kinds registered by the framework, in this order; the product adds its own.
const char* const kFrameworkMonitorNames[] = {
    "FormManager", "WpMonitor",          "MultiMonitor",         "QueryMonitor", "InfoMonitor", "DocOverViewMonitor",
    "QVlmMonitorClassName", "QueryOverViewMonitor", "DgMonitor", "PSReportMonitor", "WpToolMonitor"};

// The framework's own exceptions carry their message as a QString; for others what() is read as
// UTF-8.
QString ErrorMessage(const std::exception& error)
{
    if (auto* own = dynamic_cast<const Exception*>(&error))
        return own->Message();
    return QString::fromUtf8(error.what());
}

} // namespace

// Gives 7 lines for a sender without a component, 9 for a component without a parent and 10 for
// one with a parent. ComponentCount is the number of direct child objects.
QStringList ExceptionReportLines(const TExceptionSender& sender, const std::exception& error)
{
    const QString stars(54, u'*');
    QStringList lines{stars,
                      QStringLiteral("New exception caught in wmEngine:"),
                      QStringLiteral("Message: ") + ErrorMessage(error),
                      QStringLiteral("Exception Class: ") + ClassNameOf(typeid(error)),
                      QStringLiteral("Sender classname: ") + sender.ClassName};
    if (const QObject* component = sender.Component) {
        lines << QStringLiteral("TComponent(sender).name: ") + component->objectName()
              << QStringLiteral("TComponent(sender).ComponentCount: ") + QString::number(component->children().size());
        if (const QObject* owner = component->parent()) {
            lines << QStringLiteral("TComponent(sender).owner.classname: ") + ClassNameOf(typeid(*owner))
                  << QStringLiteral("TComponent(sender).owner.name: ") + owner->objectName();
        }
    } else {
        lines << QStringLiteral("Typecast to TComponent not successful.");
    }
    lines << stars;
    return lines;
}

// ---- construction ----

TWindowManager::TWindowManager(TProtoPlatForm* application, const QString& title, const QString& resourcePrefix)
    : m_application(application), m_title(title), m_resourcePrefix(resourcePrefix)
{
    // IsRegisteredMonitor accepts only names in this list, so a monitor kind missing from it is
    // not found by MonitorsOnScreen and is not closed by the functions built on it.
    for (const char* name : kFrameworkMonitorNames)
        RegisterMonitorName(QLatin1String(name));
}

// Has two ways to fail: it throws for MDI mode or when PostInit fails, and returns null after
// telling the user that the screen is too small. Callers have to check for null.
std::unique_ptr<TWindowManager> TWindowManager::Create(TProtoPlatForm* application, bool mdiMode,
                                                       const QString& title, const QString& resourcePrefix)
{
    if (mdiMode)
        throw Exception(QStringLiteral("TWindowManager.Create: monitors are docked; MDI mode is not offered"));
    std::unique_ptr<TWindowManager> wm(new TWindowManager(application, title, resourcePrefix));
    QGuiApplication::setApplicationDisplayName(title);
    if (!PostInit())
        throw Exception(QStringLiteral("Error UiElem.PostInit"));
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen there is no size to check, and the start goes on.
    if (screen && !CheckScreenSize(screen->size()))
        return nullptr;
    // The hooks are in place before the main window exists, so its creation already runs under
    // them; AppMessage lets everything pass while m_mainForm is null.
    wm->InstallApplicationEvents();
    wm->CreateMainWindow();
    wm->OpenInstanceChannel();
    // The hook holds a bare pointer to the manager, which is why the destructor has to clear it.
    SetOutermostModalLevelHook([wm = wm.get()] { return wm->IsModalRunning(); });
    return wm;
}

TWindowManager::~TWindowManager()
{
    // The channel's listener and the hooks below call back into this object, so they are taken
    // away before anything else is torn down.
    m_instanceChannel.reset();
    FreeInfoWindow();
    SetMessageHook(nullptr);
    SetApplicationExceptionHandler(nullptr);
    SetOutermostModalLevelHook(nullptr);
    // The main window goes with its manager; its docked monitors have let go of their documents.
    // Whatever the deletion sets off finds no main window any more.
    // The run-time menu goes back to its host form and is freed with it, before the window.
    FreeRuntimeMenus();
    QWidget* mainForm = m_mainForm;
    m_mainForm = nullptr;
    m_mainWindowHost = nullptr;
    delete mainForm;
}

TWindowManager* TWindowManager::Current()
{
    return dynamic_cast<TWindowManager*>(TProtoWindowManager::Instance());
}

QString TWindowManager::ScreenTooSmallText(const QSize& screen)
{
    return QString::fromUtf8("För låg skärmupplösning:%1 Krävs 640x480")
        .arg(QString::number(screen.width()) + u'.' + QString::number(screen.height()));
}

bool TWindowManager::CheckScreenSize(const QSize& screen)
{
    // Both sides must reach the limit, and the limit itself passes: 640x480 is accepted, 1024x479
    // is not.
    if (screen.width() >= 640 && screen.height() >= 480)
        return true;
    bool ticked = false;
    ShowErrorDialog(ApplicationTitle(), ScreenTooSmallText(screen), QString(), ticked, false, QString());
    return false;
}

namespace {
// Tells of outside events on their way to any object. The window system's paint requests do not
// count, as the idle pass's own repaints would start the next pass.
class TOutsideEventWatch : public QObject
{
public:
    TOutsideEventWatch(std::function<void()> seen, QObject* parent) : QObject(parent), m_seen(std::move(seen)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (event->spontaneous() && type != QEvent::Paint && type != QEvent::UpdateRequest && type != QEvent::Expose)
            m_seen();
        // The watch only notes the event; false lets it go on to its receiver.
        return false;
    }

private:
    std::function<void()> m_seen;
};
} // namespace

void TWindowManager::InstallApplicationEvents()
{
    SetMessageHook([this](IMessageWindow* window, TMessage& message) { return AppMessage(window, message); });
    SetApplicationExceptionHandler(
        [this](const TExceptionSender& sender, const std::exception& error) { AppException(sender, error); });
    // The dispatcher emits aboutToBlock just before the event loop would wait, so the idle pass
    // comes after the pending events are handled. Nested modal loops emit it as well.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnIdlePass(); });
    }
    // Outside events (input, the window system) are seen on their way to any object.
    if (QCoreApplication* core = QCoreApplication::instance())
        core->installEventFilter(new TOutsideEventWatch([this] { m_eventsSinceIdle = true; }, this));
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] { ScreenActiveFormChange(); });
}

void TWindowManager::CreateMainWindow()
{
    m_mainWindowHost = m_application ? m_application->CreateMainWindow() : nullptr;
    m_mainForm = dynamic_cast<QWidget*>(m_mainWindowHost);
    // Without an application, or with a host that is not a widget, there is no main window. The
    // functions that send to it test m_mainForm and then do nothing.
    if (!m_mainForm)
        return;
    // No icon resource "AppIcon_MainWindow" ships with the program; the window keeps the default.
    m_mainForm->installEventFilter(this);
    m_mainForm->setWindowTitle(m_title);
    // Menu and toolbar are loaded before show(), so the window appears with them in place.
    if (qobject_cast<TWmMainForm*>(m_mainForm)) {
        LoadRunTimeMenu(m_resourcePrefix.toUpper());
        LoadRunTimeToolbar(m_resourcePrefix.toUpper());
    }
    m_mainForm->show();
}

void TWindowManager::OpenInstanceChannel()
{
    m_instanceChannel = std::make_unique<vn::InstanceChannel>(QCoreApplication::applicationName());
    // Only the instance that gets the running mark listens. The lines it receives go to
    // DdeExecuteMacro.
    if (m_instanceChannel->TakeRunningMark())
        m_instanceChannel->Listen([this](const QStringList& lines) { DdeExecuteMacro(lines); });
}

bool TWindowManager::HoldsRunningMark() const
{
    return m_instanceChannel && m_instanceChannel->HoldsRunningMark();
}

// ---- the contract ----

void TWindowManager::LoadAccelerators(const QString&)
{
    // The program carries no accelerator tables; both stay empty and nothing is translated.
}

void TWindowManager::Run()
{
    QApplication::exec();
    ReturnMainMenu();
}

std::intptr_t TWindowManager::SendToMainWindow(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                               std::uint16_t wparam)
{
    // Answers 0 for another target or without a main window, which a caller cannot tell from a
    // handler that returned 0. Note the order of the parameters: lparam comes before wparam here,
    // but after it in SendMessage.
    if (target != static_cast<TObject*>(this) || !m_mainForm)
        return 0;
    return SendMessage(dynamic_cast<IMessageWindow*>(m_mainForm.data()), message, wparam, lparam);
}

void TWindowManager::PostToMainWindow(const TPostedRequest& request)
{
    if (m_mainForm)
        PostMessage(dynamic_cast<IMessageWindow*>(m_mainForm.data()), request.Msg, request.WParam, request.LParam);
}

void TWindowManager::SendCommand(std::uint16_t command, std::intptr_t lparam)
{
    SendToMainWindow(this, kWmCommand, lparam, command);
}

int TWindowManager::MonitorCount()
{
    // Looks at the main window's active view alone, so the result is 0 or 1. A hidden view counts
    // as none.
    TProtoMonitor* view = m_mainWindowHost ? m_mainWindowHost->ActiveView() : nullptr;
    return view && view->isVisible() ? 1 : 0;
}

TProtoMonitor* TWindowManager::CreateMonitorFor(TProtoGroup* document, std::intptr_t viewParameter, int kind)
{
    if (!m_application)
        return nullptr;
    // Kind 2 is what ExecMonitorModal asks for and gets a monitor of its own; other kinds are
    // docked in the main window's dock host.
    if (kind == 2)
        return m_application->CreateMonitor(document, viewParameter, kind);
    return m_application->CreateDockedMonitor(document, viewParameter,
                                              m_mainWindowHost ? m_mainWindowHost->DockHost() : nullptr);
}

void TWindowManager::MakeRootCurrent(TProtoGroup* document)
{
    if (m_application)
        m_application->SetCurrentRoot(GroupRootId(document));
}

void TWindowManager::UpdateHeader()
{
    if (m_mainWindowHost)
        m_mainWindowHost->UpdateHeader();
}

void TWindowManager::OpenMonitor(TProtoGroup* document, std::intptr_t viewParameter)
{
    // Taken before the new monitor exists, as it decides below whether the main window was empty
    // and has to be told of a first monitor.
    const int count = MonitorCount();
    if (!document || count >= kMaxMonitors)
        return;
    CloseInfoWindow();
    // Held in a QPointer because the old monitor may be deleted while the new one is created and
    // shown. It is closed only after the new one is on screen.
    QPointer<TProtoMonitor> previous = ActiveMonitor();
    TProtoMonitor* monitor = CreateMonitorFor(document, viewParameter, 1);
    if (monitor) {
        MakeRootCurrent(document);
        monitor->show();
        monitor->repaint();
        monitor->SetShown(true);
        if (count == 0)
            SendCommand(kCommandFirstMonitorOpened);
        SendCommand(kCommandDocumentActivated, reinterpret_cast<std::intptr_t>(document));
        if (previous && previous != monitor)
            previous->close();
        UpdateHeader();
        // Puts the focus back on the child that last had it inside the monitor, or on the monitor
        // itself if there is none.
        if (QWidget* control = monitor->focusWidget())
            control->setFocus();
        else
            monitor->setFocus();
    }
    ScreenActiveFormChange();
}

int TWindowManager::ActiveDocType()
{
    TProtoMonitor* monitor = ActiveMonitor();
    auto* engine = monitor ? dynamic_cast<TProtoEngine*>(monitor->Group()) : nullptr;
    // 0 stands both for no monitor and for a group that is not an engine.
    return engine ? engine->DocType() : 0;
}

void TWindowManager::ShowDocument(TProtoGroup* document, std::intptr_t viewParameter)
{
    if (!document || !m_application)
        return;
    auto* engine = dynamic_cast<TProtoEngine*>(document);
    const int docType = engine ? engine->DocType() : 0;
    const int kind = m_application->DocTypeToMonitorKind(std::uint8_t(docType));
    TProtoMonitor* monitor = nullptr;
    // The active monitor is reused for the same document type, or for another type shown by the
    // same kind of monitor. With type 0 and nothing open both sides are 0, but ActiveMonitor() is
    // null then and a new monitor is opened.
    if (docType == ActiveDocType())
        monitor = ActiveMonitor();
    else if (TProtoMonitor* active = ActiveMonitor(); active && active->MonitorClass() == kind)
        monitor = active;
    if (monitor) {
        monitor->Replace(document, viewParameter);
        MakeRootCurrent(document);
        if (monitor->isMinimized())
            monitor->showNormal();
        else
            monitor->show();
        UpdateHeader();
    } else {
        OpenMonitor(document, viewParameter);
    }
    ScreenActiveFormChange();
}

void TWindowManager::ShowDocumentModal(TProtoGroup* document, std::intptr_t viewParameter)
{
    auto* engine = dynamic_cast<TProtoEngine*>(document);
    const int kind = m_application && engine ? m_application->DocTypeToMonitorKind(engine->DocType()) : 0;
    TProtoMonitor* running = m_runningModal;
    // A modal monitor of the same kind and root takes the new document in place, so no second
    // modal loop is started on top of it. Anything else runs in its own nested monitor.
    if (running && document && running->MonitorClass() == kind && running->RootId() == GroupRootId(document)) {
        const bool saved = m_topLevelModal;
        // Cleared while the running monitor finishes its old document and takes the new one, and
        // restored on both ways out, also when one of the calls throws.
        m_topLevelModal = false;
        try {
            running->ExecDone(1, false);
            running->Replace(document, viewParameter);
        } catch (...) {
            m_topLevelModal = saved;
            throw;
        }
        m_topLevelModal = saved;
        return;
    }
    ExecMonitorModal(document, viewParameter);
}

// Returns the monitor's Exec result, or 2 if there is no document, too many monitors or no monitor
// could be created. It blocks until the modal monitor ends.
int TWindowManager::ExecMonitorModal(TProtoGroup* document, std::intptr_t viewParameter)
{
    const int count = MonitorCount();
    // The limit is tested with > here and with >= in OpenMonitor, so a modal monitor may still
    // open when the count equals kMaxMonitors.
    if (!document || count > kMaxMonitors)
        return 2;
    if (count == 0)
        SendCommand(kCommandFirstMonitorOpened);
    CloseInfoWindow();
    QPointer<TProtoMonitor> previous = m_runningModal ? m_runningModal.data() : ActiveMonitor();
    QWidget* active = QApplication::activeWindow();
    // The previous monitor is told of the change only if it or the main window was the active
    // window; with another window in front it had already lost its place.
    if (previous && active != previous && (!m_mainForm || active != m_mainForm))
        previous = nullptr;
    if (previous && previous->OnDeactivate)
        previous->OnDeactivate();
    int result = 2;
    if (TProtoMonitor* monitor = CreateMonitorFor(document, viewParameter, 2)) {
        const QPointer<TProtoMonitor> savedRunning = m_runningModal;
        const bool savedTopLevel = m_topLevelModal;
        // Restores the outer modal state before the monitor is freed, because FreeMonitor can send
        // a command and its handlers should see the state of the level they return to.
        const auto end = [&] {
            m_runningModal = savedRunning;
            m_topLevelModal = savedTopLevel;
            FreeMonitor(monitor);
        };
        // Has to be worked out before m_runningModal is set: it is true only if no other modal
        // monitor was running.
        m_topLevelModal = !m_runningModal;
        m_runningModal = monitor;
        try {
            result = monitor->Exec(m_mainForm);
            monitor->ExecDone(result, m_topLevelModal);
        } catch (...) {
            end();
            throw;
        }
        end();
    }
    // The modal loop may have destroyed the previous monitor; the QPointer is null then.
    if (previous && previous->OnActivate)
        previous->OnActivate();
    return result;
}

bool TWindowManager::IsRegisteredMonitor(const TProtoMonitor* monitor) const
{
    return monitor && !monitor->Closed() && m_monitorNames.contains(monitor->MonitorName());
}

QList<TProtoMonitor*> TWindowManager::MonitorsOnScreen() const
{
    QList<TProtoMonitor*> monitors;
    for (IMessageWindow* window : IMessageWindow::Windows()) {
        auto* monitor = dynamic_cast<TProtoMonitor*>(window);
        // Windows that are not monitors become null in the cast, and IsRegisteredMonitor turns
        // null down.
        if (IsRegisteredMonitor(monitor))
            monitors << monitor;
    }
    return monitors;
}

void TWindowManager::CloseCollected(const QList<TProtoMonitor*>& monitors)
{
    const int before = MonitorCount();
    // Closing one monitor may delete another in the list, so each is held in a QPointer and tested
    // before its turn.
    QList<QPointer<TProtoMonitor>> targets(monitors.begin(), monitors.end());
    for (const QPointer<TProtoMonitor>& monitor : targets) {
        if (monitor)
            monitor->close();
    }
    if (!monitors.isEmpty())
        ProcessPendingMessages();
    // The command is sent only if the count went from above 0 to 0, not when the main window was
    // empty from the start. The flag is cleared first so that ScreenActiveFormChange does not send
    // it again.
    if (MonitorCount() == 0 && before > 0) {
        m_monitorShown = false;
        SendCommand(kCommandLastMonitorClosed);
    }
    UpdateHeader();
    ScreenActiveFormChange();
}

void TWindowManager::CloseMonitorsOfGroup(TProtoGroup* group)
{
    // While a modal monitor runs, nothing is closed here; CloseMonitorsOfRoot has no such test.
    if (m_runningModal)
        return;
    QList<TProtoMonitor*> collected;
    for (TProtoMonitor* monitor : MonitorsOnScreen()) {
        if (!monitor->IsMonitorOf(group))
            continue;
        // A docked monitor is closed through its top monitor. Several may share the same one, so
        // it is collected once.
        TProtoMonitor* target = monitor->Docked() ? monitor->TopMonitor() : monitor;
        if (!collected.contains(target))
            collected << target;
    }
    CloseCollected(collected);
}

void TWindowManager::CloseMonitorsOfRoot(int rootId)
{
    QList<TProtoMonitor*> collected;
    for (TProtoMonitor* monitor : MonitorsOnScreen()) {
        // The root -255 stands for every root; CloseAllMonitors passes it.
        if (rootId == -255 || monitor->RootId() == rootId)
            collected << monitor;
    }
    CloseCollected(collected);
}

void TWindowManager::FreeMonitor(TProtoMonitor* monitor)
{
    if (!monitor)
        return;
    monitor->Release();
    // Counted after Release. A modal monitor opened over an empty main window thus ends with the
    // closing command that answers the opening one from ExecMonitorModal.
    if (MonitorCount() == 0) {
        m_monitorShown = false;
        SendCommand(kCommandLastMonitorClosed);
    }
    ScreenActiveFormChange();
}

void TWindowManager::CloseAllMonitors()
{
    CloseMonitorsOfRoot(-255);
}

TProtoMonitor* TWindowManager::ActiveMonitor()
{
    return m_mainWindowHost ? m_mainWindowHost->ActiveView() : nullptr;
}

void TWindowManager::RegisterMonitorName(const QString& name)
{
    if (!m_monitorNames.contains(name))
        m_monitorNames << name;
}

void TWindowManager::ActivateRoot(int rootId)
{
    // The first monitor found for the root is brought up and the search ends. If none shows that
    // root, all monitors are closed.
    for (TProtoMonitor* monitor : MonitorsOnScreen()) {
        if (monitor->RootId() != rootId)
            continue;
        if (monitor->isMinimized())
            monitor->showNormal();
        else
            monitor->show();
        UpdateHeader();
        return;
    }
    CloseAllMonitors();
}

void TWindowManager::HandleAccelerator(TMessage& message)
{
    if (!m_application)
        return;
    // The handler works on a copy, so the caller's message stays unchanged if HandleCommand
    // throws.
    TMessage copy = message;
    m_application->HandleCommand(copy);
    message = copy;
}

bool TWindowManager::IsMainWindowEnabled()
{
    return m_mainForm && m_mainForm->isEnabled() && !QApplication::activeModalWidget();
}

// ---- program-level events ----

bool TWindowManager::AppMessage(IMessageWindow* window, TMessage& message)
{
    // No accelerator tables: nothing is translated here.
    if (!m_application || !m_mainForm || window == dynamic_cast<IMessageWindow*>(m_mainForm.data()))
        return false;
    // The message number is cut to its low 16 bits, so 0x10111 is handled as 0x0111, and the cut
    // number is what goes back to the caller.
    TMessage record{message.Msg & 0xFFFF, message.WParam, message.LParam, 0};
    m_application->HandleCommand(record);
    message.Msg = record.Msg;
    message.WParam = record.WParam;
    message.LParam = record.LParam;
    // A handler reports a message as dealt with by setting its number to 0; true then tells the
    // hook's caller so.
    return message.Msg == 0;
}

void TWindowManager::AppIdle()
{
    // The application's own check runs only while the program is in front; the steps after it run
    // in the background too.
    if (m_application && QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_application->IdleCheck();
    // The objects below the windows that watch for outside changes (attached files) look now.
    TApplicationEvents::NotifyIdle();
    SendToMainWindow(this, kPlatformRequestMessage, 0, kRequestIdle);
}

void TWindowManager::OnIdlePass()
{
    // One pass each time the loop is about to wait after outside events or a requested pass.
    // What the pass itself sets off (repaints, posted events, the display server's answers) is no
    // outside event, so an idle program stays idle; a modal loop opened by the pass itself does
    // not start another.
    if (m_inIdle)
        return;
    // Asked for before the test, so that a request is also taken when outside events alone would
    // start the pass. Left standing, it would start a second one.
    const bool requested = TApplicationEvents::TakePassRequest();
    if (!m_eventsSinceIdle && !requested)
        return;
    // Cleared before the pass, so outside events that arrive during it lead to another pass.
    m_eventsSinceIdle = false;
    m_inIdle = true;
    // m_inIdle is reset only when this call returns. An exception passing through would leave it
    // set and stop all later idle passes, so AppIdle runs under the guard.
    DeliverGuarded(this, [this] {
        AppIdle();
        return true;
    });
    m_inIdle = false;
}

void TWindowManager::AppException(const TExceptionSender& sender, const std::exception& error)
{
    vn::NoteExceptionStack();
    // Engine exceptions show just their message as a serious error, without the report in the
    // debug log.
    if (auto* engineError = dynamic_cast<const EDcEngineException*>(&error)) {
        ShowSeriousError(engineError->Message());
    } else {
        // A failure while the report is built or logged must not keep the user from seeing the
        // original error below.
        try {
            for (const QString& line : ExceptionReportLines(sender, error))
                DebugWindowLog(line);
        } catch (...) {
            DebugWindowLog(QStringLiteral("An exception was caught logging the initial exception"));
        }
        bool ticked = false;
        ShowErrorDialog(m_title, ErrorMessage(error), QString(), ticked, false, QString());
    }
    // Done for both kinds of error, since the code that threw may not have reached the point where
    // it puts the cursor back.
    ResetScreenCursor();
}

void TWindowManager::ScreenActiveFormChange()
{
    QWidget* active = QApplication::activeWindow();
    auto* monitor = dynamic_cast<TProtoMonitor*>(active);
    const bool mainActive = active && active == m_mainForm;
    // Three cases: a registered monitor as active window is taken as it is; for the main window
    // its active view is used; with any other window, or none, there is no accelerator window.
    if (mainActive || !IsRegisteredMonitor(monitor)) {
        if (!mainActive)
            m_acceleratorWindow = nullptr;
        // m_monitorShown makes sure the command goes out once per closing, however often the
        // active window changes afterwards.
        if (m_monitorShown && MonitorCount() == 0) {
            m_monitorShown = false;
            SendCommand(kCommandLastMonitorClosed);
        }
        if (!mainActive)
            return;
        monitor = ActiveMonitor();
        if (!monitor)
            return;
    }
    m_acceleratorWindow = monitor;
    m_monitorShown = true;
}

bool TWindowManager::MainFormCloseQuery()
{
    if (!m_application)
        return true;
    TMessage message{kWmCommand, kCommandCloseRequested, 0, 0};
    m_application->HandleCommand(message);
    // The handler refuses by changing the message number; closing is allowed only if kWmCommand is
    // still there. The monitors are then closed before the window itself.
    const bool allowed = message.Msg == kWmCommand;
    if (allowed) {
        CloseInfoWindow();
        CloseAllMonitors();
    }
    return allowed;
}

bool TWindowManager::eventFilter(QObject* watched, QEvent* event)
{
    // The query comes last in the condition because it has side effects: it asks the application
    // and closes the monitors, so it must run for a close of the main window only.
    if (watched == m_mainForm && event->type() == QEvent::Close && !MainFormCloseQuery()) {
        // Returning true only stops the delivery. Close events start out accepted, so without
        // ignore() Qt would still close the window.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TWindowManager::DdeExecuteMacro(const QStringList& lines)
{
    // An empty list is a plain request to bring the window to the front and skips both tests.
    // Lines to execute need a running application and a main window that is enabled, with no modal
    // window open; otherwise the user gets a message and the lines are dropped.
    if (!lines.isEmpty() && !(m_application && m_application->Running())) {
        TvShowMsgFmt(QStringLiteral("I3810"), 10216, {GetExeBaseName()});
        return;
    }
    if (!lines.isEmpty() && !IsMainWindowEnabled()) {
        TvShowMsg(QStringLiteral("I3811"), 10217);
        return;
    }
    if (m_mainForm) {
        if (m_mainForm->isMinimized()) {
            m_mainForm->showNormal();
        } else {
            m_mainForm->raise();
            m_mainForm->activateWindow();
        }
    }
    // The window is brought up first, so whatever the command line opens appears in a visible
    // program.
    if (!lines.isEmpty() && m_application)
        m_application->ParseCommandLine(lines);
}

#include "moc_WindowManager.cpp"
