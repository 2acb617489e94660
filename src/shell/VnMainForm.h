#pragma once

#include "framework/ProtoWindowManager.h"
#include "platform/Messages.h"

#include <QFrame>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

namespace legacy {
class TMRUFileList;
}
class TEmbeddedStartForm;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class TAmGfoMonitor;
class TInfoMonitor;
class TVnAction;
class TVnOutlookForm;
class TVnPopupMenu;
class TVnResourceDataModule;

// A bar the user drags to resize the box beside it (the navigation panel, an acquisition box).
class TVnSizer : public QFrame
{
    Q_OBJECT
public:
    TVnSizer(Qt::Orientation orientation, QWidget* parent);
    // The widget whose width (vertical bar) or height (horizontal bar) the drag changes; the
    // widget lies before a vertical bar and after a horizontal one.
    void SetTarget(QWidget* target) { m_target = target; }
    std::function<void()> OnMoved;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Orientation m_orientation;
    QPointer<QWidget> m_target;
    int m_pressAt = -1;
    int m_startSize = 0;
};

// One tab of the dock box: what choosing it does and its caption; the value is an action for a
// linked-action tab or a page index for a form-view tab.
struct TTabData
{
    std::function<void()> Handler;
    QString Caption;
    TVnAction* Action = nullptr;
    int Page = -1;
};

// The program's main window: the start page and the work area (navigation panel with the
// workflow, acquisition and field-help boxes, and the dock box that hosts the active monitor under
// a row of tabs), the main menu and tool bar built from the data module's actions, and the status
// bar. The window manager talks to it through its host interface.
class TVnMainForm : public QMainWindow, public IMessageWindow, public IMainWindowHost
{
    Q_OBJECT
public:
    explicit TVnMainForm(TVnResourceDataModule& module, QWidget* parent = nullptr);
    ~TVnMainForm() override;

    // ---- IMainWindowHost ----
    // Sets the dock border: none around a form view, else 4 pixels.
    void UpdateHeader() override;
    QWidget* DockHost() override;
    TProtoMonitor* ActiveView() override;
    void SetStatusText(const QString& text) override;
    void SetStatusPanelText(int index, const QString& text) override;
    void SetStatusPanels(const QString& text, const QList<int>& widths) override;
    legacy::TMRUFileList* RecentFiles() override;
    // Page 0 of the notebook.
    TEmbeddedStartForm* StartForm() const { return m_startForm; }

    void WndProc(TMessage& message) override;

    // Takes what the settings keep (tool bar size, window placement, the boxes' switches) and
    // starts the start page's download; waits until the settings are read.
    void ApplySettings();

    // ---- pages ----
    // True shows the start page; false the work area.
    void ShowPage(bool startPage);
    int PageIndex() const;
    void SetPeriodNotice(const QString& text);

    // ---- navigation boxes ----
    bool NavPanelVisible() const { return m_navPanelOn; }
    bool WorkflowVisible() const { return m_workflowOn; }
    bool AcqVisible() const { return m_acqOn; }
    bool AcqHelpVisible() const { return m_acqHelpOn; }
    void SetNavPanelVisible(bool visible);
    void SetWorkflowVisible(bool visible);
    void SetAcqVisible(bool visible);
    void SetAcqHelpVisible(bool visible);
    void RefreshNavigationLayout();
    void ApplyNavigationSettings();

    // ---- status ----
    void UpdateActiveDocumentStatus(TProtoGroup* document);
    // Panel 0 shows the hint, or the status text when the hint is empty.
    void DisplayHint(const QString& hint);
    // A hint inside the bureau's document repository is shown from after the first "Vantrel\".
    static QString ShownHint(const QString& hint);
    // The client-register connection kind (0 none, 1 network, 2 local) for status panel 1.
    std::function<int()> ConnectionKind;
    int StatusPanelCount() const { return 1 + int(m_statusPanels.size()); }
    QLabel* StatusPanel(int index) const;
    QWidget* StatusBarWidget() const { return m_statusBar; }

    // ---- tool bar and menus ----
    // 0 small (16-pixel images, height 25), 1 large (24-pixel images, height 33); other values
    // leave the bar as it is and are only kept.
    int ToolBarSize() const { return m_toolBarSize; }
    // Without a stored size: large from a screen 1024 pixels wide.
    static int DefaultToolBarSize(int screenWidth) { return screenWidth >= 1024 ? 1 : 0; }
    void SetToolBarSize(int size);
    QToolBar* MainToolBar() const { return m_toolBar; }
    QMenu* Menu(const QString& caption) const;
    // The menu item a company-tree submenu goes into (tag 98 in "&Vantrol", 99 in "&Bilagor").
    QAction* MenuItemOfTag(int tag) const;

    // ---- navigation bar, field help and context menu ----
    TVnOutlookForm* OutlookForm() const { return m_outlookForm; }
    TVnPopupMenu* PopupMenu() const { return m_popupMenu; }
    // The monitor of the group's information text in the field-help box; nullptr when none.
    TInfoMonitor* FieldHelpMonitor() const;
    // The acquisition overview in its box; nullptr when none.
    TAmGfoMonitor* AcquisitionOverview() const;

    // ---- dock box ----
    QTabBar* DockTabs() const { return m_tabs; }
    const QList<TTabData>& Tabs() const { return m_tabList; }
    // Tells whether a monitor shows a form view, and its form id and page selector; the
    // forms-engine view unless a test replaces it.
    std::function<bool(QWidget* monitor, QString& formId, QTabBar*& selector)> FormViewOf;
    int DockBorder() const;
    // Keeps a strip of Width pixels at the pages' right edge free for the panel that hangs over
    // it, so that no text, figure or scroll bar of a page lies under the panel's tab.
    void KeepRightEdgeFree(int width);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildPages();
    QWidget* BuildNavPanel(QWidget* parent);
    QGroupBox* NewNavBox(const QString& name, const QString& caption, QWidget* parent,
                         const std::function<void()>& close);
    QWidget* BuildDockBox(QWidget* parent);
    void BuildStatusBar(QWidget* parent);
    void BuildMenus();
    void BuildToolBar();
    QMenu* AddMenu(const QString& caption, const QStringList& items);
    void FillMenu(QMenu* menu, const QStringList& items);
    QAction* HiddenItem(QWidget* container, const QString& name, const QString& caption);
    void ApplyCreationRules();
    void StatusBarResize();
    void UpdateStatusPanel1(TProtoGroup* document);
    void UpdateReportHeader(TProtoGroup* document);
    void UpdateTabs();
    bool UpdateLinkTabs();
    void RebuildTabs(const QList<TTabData>& tabs, int selected);
    void FitDockTabs();
    void DockTabChange(int index);
    void DockBoxButtonClick();
    int StoredTreeHeight() const;
    void AcqSplitterMoved();
    void SplitterMoved();
    void FitNavPanelWidth();
    // The work area's panel width until the user drags it or the overview needs more.
    static constexpr int kDefaultNavPanelWidth = 175;
    // The side panel at Width while the window has the room, narrower (to the default width)
    // where the user makes the window narrower.
    void HoldNavPanelWidth(int width);
    void NavigationMonitors();
    void AcquisitionOverviewMonitor();
    void HandleWindowCommand(TMessage& message);
    bool eventFilter(QObject* watched, QEvent* event) override;
    static int ReadSetting(const QString& section, const QString& name, int defaultValue);
    static void WriteSetting(const QString& section, const QString& name, int value);

    TVnResourceDataModule& m_module;
    legacy::TMRUFileList* m_recentFiles = nullptr;
    TVnPopupMenu* m_popupMenu = nullptr;
    TVnOutlookForm* m_outlookForm = nullptr;
    QString m_statusText;
    int m_toolBarSize = 1;
    QList<TTabData> m_tabList;
    int m_tabLock = 0;
    QString m_tabFormId;

    QStackedWidget* m_notebook = nullptr;
    TEmbeddedStartForm* m_startForm = nullptr;
    QWidget* m_navPanel = nullptr;
    QGroupBox* m_workflowBox = nullptr;
    QGroupBox* m_acqBox = nullptr;
    QGroupBox* m_acqHelpBox = nullptr;
    TVnSizer* m_acqSplitter = nullptr;
    TVnSizer* m_acqHelpSplitter = nullptr;
    TVnSizer* m_splitter = nullptr;
    QFrame* m_dockBox = nullptr;
    QLabel* m_dockCaption = nullptr;
    QLabel* m_periodNotice = nullptr;
    QTabBar* m_tabs = nullptr;
    QToolButton* m_dockCloseButton = nullptr;
    QWidget* m_dockPanel = nullptr;
    QFrame* m_reportHeaderPanel = nullptr;
    QToolButton* m_exportButton = nullptr;
    QToolButton* m_settingsButton = nullptr;
    QLineEdit* m_settingsEdit = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_statusPanel0 = nullptr;
    QList<QLabel*> m_statusPanels;
    QToolBar* m_toolBar = nullptr;
    QList<QMenu*> m_menus;
    QHash<int, QAction*> m_taggedItems;
    bool m_navPanelOn = true;
    bool m_workflowOn = true;
    bool m_acqOn = true;
    bool m_acqHelpOn = true;
    bool m_workAreaShownOnce = false;
    bool m_settingsApplied = false;
};
