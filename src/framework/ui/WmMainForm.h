#pragma once

#include "framework/ProtoWindowManager.h"
#include "framework/ui/LookOutData.h"
#include "framework/ui/ProtoMonitor.h"
#include "platform/Messages.h"

#include <QMainWindow>
#include <QPointer>

namespace legacy {
class TMRUFileList;
}
class QAction;
class QFrame;
class QLabel;
class QToolBox;

// Messages of the main window's tool areas.
constexpr std::uint32_t kMessageDockToolbar = 5287;
constexpr std::uint32_t kMessageRefreshMenuImages = 5288;
constexpr std::uint32_t kMessageDockToolFrame = 5290;

// The last monitor in a host panel that is not closed; nullptr when there is none.
TProtoMonitor* LastOpenMonitor(const QWidget& panel);
// Offers a request to every message window but `self` until one answers non-zero; the answer goes
// into the message's result.
void OfferRequestToOtherWindows(IMessageWindow* self, TMessage& message);

// The framework's main window: a tool-bar panel, a panel for a tool frame, the look-out bar of
// command buttons, the header with the active view's caption, the host panel of the docked
// monitors and the status bar. It hands every message to the application's command chain first.
// No look-out data ships with this program, so the bar, the header and the spacing panel
// stay hidden.
class TWmMainForm : public QMainWindow, public IMessageWindow, public IMainWindowHost
{
    Q_OBJECT
public:
    explicit TWmMainForm(QWidget* parent = nullptr);
    ~TWmMainForm() override;

    // ---- IMainWindowHost ----
    void UpdateHeader() override;
    QWidget* DockHost() override;
    // The last monitor in the host panel that is not closed.
    TProtoMonitor* ActiveView() override;
    void SetStatusText(const QString& text) override;
    void SetStatusPanelText(int index, const QString& text) override;
    // Panels after panel 0 as many as widths (none when the first width is 0); panel 0 takes the
    // rest of the width and shows the text.
    void SetStatusPanels(const QString& text, const QList<int>& widths) override;
    legacy::TMRUFileList* RecentFiles() override;

    void WndProc(TMessage& message) override;

    // Takes the menu bar out of the window without freeing it; nullptr when there is none.
    QWidget* TakeMenuBar();
    // The item whose sub-menu lists the windows.
    QAction* WindowMenu() const { return m_windowMenu; }
    void SetWindowMenu(QAction* item) { m_windowMenu = item; }

    const QString& DefaultStatusText() const { return m_defaultStatusText; }
    int StatusPanelCount() const { return 1 + int(m_statusPanels.size()); }
    QLabel* StatusPanel(int index) const;
    bool MenuImages() const { return m_menuImages; }
    // The monitor that got the last window command no layer handled.
    TProtoMonitor* CommandTarget() const { return m_commandTarget; }

    // Fills the look-out bar with its folders and shows it with the header and the spacing panel.
    // Clicking a button posts its command to this window; changing the folder sends command 5135
    // (an answer of 1 keeps the folder) and then posts 5136.
    void SetLookOutFolders(const QList<TLookOutFolder>& folders);

    QFrame* ToolbarPanel() const { return m_toolbarPanel; }
    QFrame* WpToolbarFramePanel() const { return m_wpToolbarFramePanel; }
    QToolBox* LookOutBar() const { return m_lookOutBar; }
    QFrame* OutlookHeaderPanel() const { return m_headerPanel; }
    QLabel* OutlookHeaderLabel() const { return m_headerLabel; }
    QFrame* VerticalSpacePanel() const { return m_verticalSpacePanel; }
    QWidget* HostingPanel() const { return m_hostingPanel; }

private:
    void BuildToolAreas(QWidget* central);
    void BuildHostArea(QWidget* parent);
    void HandleWindowCommand(TMessage& message);
    void OfferRequest(TMessage& message);
    void DockToolbar(QWidget* toolbar);
    void DockToolFrame(QWidget* frame);
    bool LoadLookOutData();
    void LookOutFolderChanged(int index);
    void RefreshMenuImages();

    QFrame* m_toolbarPanel = nullptr;
    QFrame* m_bevel1 = nullptr;
    QFrame* m_bevel2 = nullptr;
    QFrame* m_wpToolbarFramePanel = nullptr;
    QFrame* m_bevel3 = nullptr;
    QToolBox* m_lookOutBar = nullptr;
    int m_lookOutFolder = 0;
    QWidget* m_externalHostingPanel = nullptr;
    QFrame* m_headerPanel = nullptr;
    QLabel* m_headerLabel = nullptr;
    QLabel* m_headerDetailLabel = nullptr;
    QFrame* m_verticalSpacePanel = nullptr;
    QWidget* m_hostingPanel = nullptr;
    QLabel* m_statusPanel0 = nullptr;
    QList<QLabel*> m_statusPanels;

    QString m_defaultStatusText;
    QPointer<QWidget> m_runTimeToolbar;
    bool m_menuImages = true;
    QPointer<TProtoMonitor> m_commandTarget;
    legacy::TMRUFileList* m_recentFiles = nullptr;
    QPointer<QAction> m_windowMenu;
};
