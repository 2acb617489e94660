#pragma once

#include "framework/ProtoGroup.h"
#include "platform/Messages.h"

#include <QPointer>
#include <QWidget>
#include <functional>

struct TRequestRecord;

// Request codes a monitor sends or answers with the platform request message.
constexpr std::uint16_t kRequestShellText = 5193;

// A window that shows one document group: it observes the group, hands the keys and commands it
// receives to the group, and sits docked in the main window's host panel or runs as a modal window
// of the window manager. Base of every document view.
class TProtoMonitor : public QWidget, public IMessageWindow, public IGroupNotification
{
    Q_OBJECT
public:
    // Create.
    explicit TProtoMonitor(QWidget* owner = nullptr);
    // CreateDocked: docked into the host (DockInto), inside the parent monitor when there is one.
    TProtoMonitor(QWidget* owner, TProtoMonitor* parentMonitor, const QString& monitorName, QWidget* host);
    // CreateNamed: a stand-alone window of that monitor kind.
    TProtoMonitor(QWidget* owner, const QString& monitorName);
    ~TProtoMonitor() override;

    TProtoGroup* Group() const { return m_group; }
    bool Docked() const { return m_docked; }
    const QString& MonitorName() const { return m_monitorName; }
    TProtoMonitor* ParentMonitor() const { return m_parentMonitor; }
    bool EnterSwitch() const { return m_enterSwitch; }
    void SetEnterSwitch(bool on) { m_enterSwitch = on; }
    bool StandAlone() const { return m_standAlone; }
    QWidget* HostControl() const { return m_host; }
    bool Shown() const { return m_shown; }
    void SetShown(bool value) { m_shown = value; }
    std::uint8_t BorderMode() const { return m_borderMode; }
    // Closed or freed: the window manager no longer counts it, and it no longer observes a group.
    bool Closed() const { return m_closed; }

    // The form's activation events; activation starts as UpdateInfoDocument.
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;

    // ---- operations a view overrides ----
    // Hands the record to the group's command chain.
    virtual void HandleCommand(TMessage& message);
    // Tells the application's info document which group this monitor shows; this program keeps
    // no info document.
    virtual void UpdateInfoDocument();
    void Notify(TProtoGroup* sender, int event, std::intptr_t data) override;
    // A description of the current position.
    virtual QString GetDescription();
    // The control uses Enter itself.
    virtual bool WantsEnterKey(QWidget* control);
    // Shows another document of the monitor's kind in place; raises here.
    virtual void Replace(TProtoGroup* document, std::intptr_t viewParameter);
    // Runs modally and answers the modal result; raises here.
    virtual int Exec(QWidget* ownerWindow);
    virtual void ExecDone(int result, bool topLevelModal);
    virtual bool IsMonitorOf(TProtoGroup* group);
    // The monitor kind the application maps document types to; raises here.
    virtual int MonitorClass();
    // Keeps Tab and the arrow keys for itself (while the Enter switch is off).
    virtual bool WantsDialogKeys();

    void DockInto(QWidget* host);
    void SetGroup(TProtoGroup* group);
    // The group's root id; -1 without a group.
    int RootId() const;
    TProtoMonitor* TopMonitor();
    // The record's kind is the kind and its root id is this monitor's or -1.
    bool MatchesTarget(const TRequestRecord& record, std::uint8_t kind) const;
    // 2 is a modal window without a taskbar button.
    void SetBorderMode(std::uint8_t mode);
    // Sends the text to the main window as a text request (request 5193).
    void PostShellRequest(const QString& text);
    // Accelerators to the window manager; keys and window commands to HandleCommand.
    void HandleMessage(TMessage& message);

    void WndProc(TMessage& message) override;
    // Frees the monitor: it leaves its group at once, hides, and is deleted once control returns
    // to the event loop.
    void Release();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void ApplyWindowFlags();
    bool HandleEnterAsTab(QKeyEvent* event);
    void Detach();

    TProtoGroup* m_group = nullptr;
    bool m_docked = false;
    QString m_monitorName;
    QPointer<TProtoMonitor> m_parentMonitor;
    bool m_enterSwitch = false;
    bool m_standAlone = false;
    QPointer<QWidget> m_host;
    bool m_shown = false;
    std::uint8_t m_borderMode = 0;
    bool m_destroying = false;
    bool m_closed = false;
};
