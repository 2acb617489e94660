#pragma once

#include "framework/CommandMessage.h"
#include "System/Base/BaseObject.h"

#include <QList>
#include <QString>
#include <cstdint>

class QWidget;
class TProtoGroup;
class TProtoMonitor;
namespace legacy {
class TMRUFileList;
}

// The main window as the window manager sees it; the main form implements it.
class IMainWindowHost
{
public:
    virtual ~IMainWindowHost() = default;
    // Refreshes the header that shows the active view's caption.
    virtual void UpdateHeader() = 0;
    // The control that docked monitors go into.
    virtual QWidget* DockHost() = 0;
    // The docked monitor on top; nullptr when empty.
    virtual TProtoMonitor* ActiveView() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetStatusPanelText(int index, const QString& text) = 0;
    virtual void SetStatusPanels(const QString& text, const QList<int>& widths) = 0;
    virtual legacy::TMRUFileList* RecentFiles() = 0;
};

// Everything between the application object and the windows: the main window, the message loop,
// and the monitor windows that show documents (at most five). The framework programs against
// this contract; the application creates the one implementation and owns it.
class TProtoWindowManager : public TObject
{
public:
    // Registers the object as the process-wide window manager.
    TProtoWindowManager();
    ~TProtoWindowManager() override;
    TProtoWindowManager(const TProtoWindowManager&) = delete;
    TProtoWindowManager& operator=(const TProtoWindowManager&) = delete;

    // Loads the accelerator tables prefix + "ACCEL_TABLE" and prefix + "MODALACCEL_TABLE".
    virtual void LoadAccelerators(const QString& prefix) = 0;
    // Runs the message loop until the program ends.
    virtual void Run() = 0;
    // Sends the message synchronously to the main window when target is this window manager;
    // answers the result, else 0.
    virtual std::intptr_t SendToMainWindow(TObject* target, std::uint32_t message, std::intptr_t lparam,
                                           std::uint16_t wparam) = 0;
    virtual void PostToMainWindow(const TPostedRequest& request) = 0;
    virtual int MonitorCount() = 0;
    // Kind 2 makes a modal monitor.
    virtual TProtoMonitor* CreateMonitorFor(TProtoGroup* document, std::intptr_t viewParameter, int kind) = 0;
    virtual void OpenMonitor(TProtoGroup* document, std::intptr_t viewParameter) = 0;
    virtual void ShowDocument(TProtoGroup* document, std::intptr_t viewParameter) = 0;
    virtual void ShowDocumentModal(TProtoGroup* document, std::intptr_t viewParameter) = 0;
    // The modal result; 2 (cancelled) when no monitor could be run.
    virtual int ExecMonitorModal(TProtoGroup* document, std::intptr_t viewParameter) = 0;
    virtual void CloseMonitorsOfGroup(TProtoGroup* group) = 0;
    // -255 closes every monitor.
    virtual void CloseMonitorsOfRoot(int rootId) = 0;
    virtual void FreeMonitor(TProtoMonitor* monitor) = 0;
    virtual void CloseAllMonitors() = 0;
    virtual TProtoMonitor* ActiveMonitor() = 0;
    // The document type of the active monitor's group; 0 when there is none.
    virtual int ActiveDocType() = 0;
    virtual void RegisterMonitorName(const QString& name) = 0;
    // Brings the root's first monitor forward; closes every monitor when the root has none.
    virtual void ActivateRoot(int rootId) = 0;
    // Hands a copy of the message to the application's command chain and copies it back.
    virtual void HandleAccelerator(TMessage& message) = 0;
    // The main window exists and no modal dialog is up.
    virtual bool IsMainWindowEnabled() = 0;

    // The main window; nullptr while there is none.
    virtual IMainWindowHost* MainWindowHost() const { return nullptr; }

    // The process-wide window manager; nullptr while none exists.
    static TProtoWindowManager* Instance();
};

// Hands a text to the main window's status area; nothing without a window manager or main window.
void ShowStatusCaption(const QString& text);
