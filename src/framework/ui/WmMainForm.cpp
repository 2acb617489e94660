/*
 * Builds the main window from nested panels and carries out the messages sent to it. A message
 * passes through the application's command chain first, except the close command; what is left is
 * done here or handed to the active docked monitor. The active monitor is looked up in the host
 * panel on demand, so no separate record of it has to be kept in step. Tool bars and tool frames
 * arrive as messages that carry a widget pointer, and the window adopts them into its panels. The
 * panels must exist before the look-out data is loaded, because loading fills and shows them.
 */
#include "framework/ui/WmMainForm.h"

#include "framework/PlatForm.h"
#include "framework/RuntimeMenuHooks.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/RuntimeMenu.h"
#include "framework/ui/RuntimeToolbar.h"
#include "framework/ui/WindowManager.h"
#include "framework/ui/WindowPlacement.h"
#include "System/Base/ZolGlobal.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/ui/UIHelpMethods.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* NewPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

QFrame* NewBevel(QWidget* parent, const char* name)
{
    QFrame* bevel = NewPanel(parent, name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

// The height a docked bar asks for: its fixed height, else its preferred one.
int BarHeight(const QWidget& bar)
{
    // QWIDGETSIZE_MAX is Qt's default maximum, so a smaller value means that a limit was set on
    // the bar.
    if (bar.maximumHeight() < QWIDGETSIZE_MAX)
        return bar.maximumHeight();
    // A widget without a layout or a hint of its own reports an invalid size hint; its current
    // height then counts.
    return bar.sizeHint().isValid() ? bar.sizeHint().height() : bar.height();
}

// Without margins and spacing, the fixed panel heights worked out in DockToolbar and DockToolFrame
// need to allow only for the bar and the bevels.
QVBoxLayout* NewColumn(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

TWmMainForm::TWmMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("WmMainForm"));
    setWindowTitle(QStringLiteral("MainWindow"));
    setFont(QFont(QStringLiteral("Arial"), 8));
    auto* central = new QWidget(this);
    BuildToolAreas(central);
    setCentralWidget(central);

    m_statusPanel0 = new QLabel(statusBar());
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(m_statusPanel0, 1);

    m_menuImages = ReadInitAppInteger(QStringLiteral("MenuImages"), 1, false) != 0;
    m_headerPanel->hide();
    if (!LoadLookOutData()) {
        m_lookOutBar->hide();
        m_headerPanel->hide();
        m_verticalSpacePanel->hide();
    }
    ApplyWindowPlacement(*this);
    m_recentFiles = new legacy::TMRUFileList(this);
    m_recentFiles->LoadRecentFiles();
}

TWmMainForm::~TWmMainForm()
{
    // An exception that left the destructor would end the program, so a failed save is only
    // logged.
    try {
        SaveWindowPlacement(*this);
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TWmMainForm: the window placement was not saved: ") + QString::fromUtf8(e.what()));
    }
}

void TWmMainForm::BuildToolAreas(QWidget* central)
{
    QVBoxLayout* column = NewColumn(central);
    m_toolbarPanel = NewPanel(central, "ToolbarPanel");
    QVBoxLayout* toolbarColumn = NewColumn(m_toolbarPanel);
    m_bevel1 = NewBevel(m_toolbarPanel, "Bevel1");
    m_bevel2 = NewBevel(m_toolbarPanel, "Bevel2");
    toolbarColumn->addWidget(m_bevel1);
    // The stretch keeps the bevels apart at top and bottom; DockToolbar later inserts the bar at
    // index 1, between the first bevel and this stretch.
    toolbarColumn->addStretch(1);
    toolbarColumn->addWidget(m_bevel2);
    // Room for the two bevels alone, the same 4 pixels that DockToolbar adds to the height of a
    // bar.
    m_toolbarPanel->setFixedHeight(4);
    column->addWidget(m_toolbarPanel);

    m_wpToolbarFramePanel = NewPanel(central, "WpToolbarFramePanel");
    QVBoxLayout* frameColumn = NewColumn(m_wpToolbarFramePanel);
    m_bevel3 = NewBevel(m_wpToolbarFramePanel, "Bevel3");
    frameColumn->addStretch(1);
    frameColumn->addWidget(m_bevel3);
    m_wpToolbarFramePanel->hide();
    column->addWidget(m_wpToolbarFramePanel);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_lookOutBar = new QToolBox(central);
    m_lookOutBar->setObjectName(QStringLiteral("OvcLookOutBar"));
    m_lookOutBar->setFixedWidth(80);
    // The signal also fires when code changes the current page, so SetLookOutFolders and the
    // refusal in LookOutFolderChanged block it.
    connect(m_lookOutBar, &QToolBox::currentChanged, this, [this](int index) { LookOutFolderChanged(index); });
    row->addWidget(m_lookOutBar);
    m_externalHostingPanel = new QWidget(central);
    m_externalHostingPanel->setObjectName(QStringLiteral("ExternalHostingPanel"));
    BuildHostArea(m_externalHostingPanel);
    row->addWidget(m_externalHostingPanel, 1);
    column->addLayout(row, 1);
}

void TWmMainForm::BuildHostArea(QWidget* parent)
{
    QVBoxLayout* column = NewColumn(parent);
    m_headerPanel = NewPanel(parent, "OutlookHeaderPanel");
    m_headerPanel->setFixedHeight(24);
    auto* headerRow = new QHBoxLayout(m_headerPanel);
    headerRow->setContentsMargins(4, 0, 4, 0);
    m_headerLabel = new QLabel(m_headerPanel);
    m_headerLabel->setObjectName(QStringLiteral("OutlookHeaderLabel"));
    m_headerLabel->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    m_headerDetailLabel = new QLabel(m_headerPanel);
    m_headerDetailLabel->setObjectName(QStringLiteral("OutlookDetailLabel"));
    m_headerDetailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    headerRow->addWidget(m_headerLabel, 1);
    headerRow->addWidget(m_headerDetailLabel);
    column->addWidget(m_headerPanel);
    m_verticalSpacePanel = NewPanel(parent, "VerticalSpacePanel");
    m_verticalSpacePanel->setFixedHeight(3);
    column->addWidget(m_verticalSpacePanel);
    m_hostingPanel = new QWidget(parent);
    m_hostingPanel->setObjectName(QStringLiteral("HostingPanel"));
    column->addWidget(m_hostingPanel, 1);
}

// False means that no folders were set, either because the resource is absent or because reading
// it raised an Exception, which is logged; the constructor then hides the look-out areas.
bool TWmMainForm::LoadLookOutData()
{
    // The data would be a resource named after the application code; the program ships none.
    QFile resource(QStringLiteral(":/") + GetZOLGlobal().ApplicationCode() + QStringLiteral("OUTLOOKDATA"));
    if (!resource.open(QIODevice::ReadOnly))
        return false;
    try {
        SetLookOutFolders(ReadLookOutData(resource.readAll()));
    } catch (const Exception& e) {
        vn::LogLine(e.Message());
        return false;
    }
    return true;
}

void TWmMainForm::SetLookOutFolders(const QList<TLookOutFolder>& folders)
{
    // Removing and adding pages moves the current index. Unblocked, each such move would run
    // LookOutFolderChanged and send folder commands nobody asked for.
    const QSignalBlocker block(m_lookOutBar);
    while (m_lookOutBar->count() > 0) {
        QWidget* page = m_lookOutBar->widget(0);
        m_lookOutBar->removeItem(0);
        // QToolBox::removeItem only detaches the page; deleting it frees its buttons and their
        // connections too.
        delete page;
    }
    for (const TLookOutFolder& folder : folders) {
        auto* page = new QWidget(m_lookOutBar);
        QVBoxLayout* column = NewColumn(page);
        for (const TLookOutItem& item : folder.Items) {
            auto* button = new QToolButton(page);
            button->setText(item.Caption);
            button->setIcon(QIcon(QStringLiteral(":/") + item.BitmapName));
            button->setIconSize(QSize(32, 32));
            button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            button->setProperty("Tag", int(item.CommandId));
            // Copied by value, because the folder list may be gone by the time the button is
            // clicked.
            const std::uint16_t command = item.CommandId;
            connect(button, &QToolButton::clicked, this, [this, command] {
                // A command the run-time menus have disabled is not given from here either.
                if (!IsMenuDisabled(command))
                    PostMessage(this, kWmCommand, command, 0);
            });
            column->addWidget(button);
        }
        column->addStretch(1);
        m_lookOutBar->addItem(page, folder.Name);
    }
    // The folder to return to when a change is refused; -1 when the list was empty.
    m_lookOutFolder = m_lookOutBar->currentIndex();
    m_lookOutBar->show();
    m_verticalSpacePanel->show();
}

// The tool box already shows the new folder when this runs, while m_lookOutFolder still holds the
// old one. Going from folder 0 to 2, an answer of 1 puts the box back to 0; with any other answer
// the field becomes 2 and the changed command is posted.
void TWmMainForm::LookOutFolderChanged(int index)
{
    if (SendMessage(this, kWmCommand, kCommandLookOutFolderChanging, 0) == 1) {
        // Without the block, putting the old folder back would enter this method again and ask
        // about a change that is being undone.
        const QSignalBlocker block(m_lookOutBar);
        m_lookOutBar->setCurrentIndex(m_lookOutFolder);
        return;
    }
    m_lookOutFolder = index;
    PostMessage(this, kWmCommand, kCommandLookOutFolderChanged, 0);
}

// ---- IMainWindowHost ----

void TWmMainForm::UpdateHeader()
{
    TProtoMonitor* view = ActiveView();
    // isVisibleTo tells whether the bar would show once this window does, so the header is also
    // right while the window itself is still hidden.
    if (m_lookOutBar->isVisibleTo(this) && view) {
        m_headerLabel->setText(view->windowTitle());
        m_headerDetailLabel->clear();
        m_headerPanel->show();
    } else {
        m_headerPanel->hide();
    }
}

QWidget* TWmMainForm::DockHost()
{
    return m_hostingPanel;
}

TProtoMonitor* LastOpenMonitor(const QWidget& panel)
{
    // Qt appends a new child at the end of the list and raise() moves a widget there, so walking
    // backwards finds the topmost monitor first. A closed monitor that is still a child is passed
    // over.
    const QObjectList& children = panel.children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto* monitor = qobject_cast<TProtoMonitor*>(*it);
        if (monitor && !monitor->Closed())
            return monitor;
    }
    return nullptr;
}

TProtoMonitor* TWmMainForm::ActiveView()
{
    return LastOpenMonitor(*m_hostingPanel);
}

void TWmMainForm::SetStatusText(const QString& text)
{
    m_defaultStatusText = text;
    m_statusPanel0->setText(text);
}

// The index counts the panels after panel 0, so 0 is the first of them, which StatusPanel numbers
// 1. An index without a panel is ignored.
void TWmMainForm::SetStatusPanelText(int index, const QString& text)
{
    if (QLabel* panel = StatusPanel(index + 1))
        panel->setText(text);
}

void TWmMainForm::SetStatusPanels(const QString& text, const QList<int>& widths)
{
    // Widths of 80 and 120 give two panels; 0 and 120 give none, since a first width of 0 switches
    // them all off.
    const qsizetype count = widths.isEmpty() || widths.first() == 0 ? 0 : widths.size();
    // Panels are dropped and added at the end only, so those that remain keep their text.
    while (m_statusPanels.size() > count)
        delete m_statusPanels.takeLast();
    while (m_statusPanels.size() < count) {
        auto* panel = new QLabel(statusBar());
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(panel);
        m_statusPanels << panel;
    }
    for (qsizetype i = 0; i < count; ++i)
        m_statusPanels[i]->setFixedWidth(widths[i]);
    // Unlike SetStatusText, this leaves the default status text as it was.
    m_statusPanel0->setText(text);
}

QLabel* TWmMainForm::StatusPanel(int index) const
{
    if (index == 0)
        return m_statusPanel0;
    return index > 0 && index <= m_statusPanels.size() ? m_statusPanels[index - 1] : nullptr;
}

legacy::TMRUFileList* TWmMainForm::RecentFiles()
{
    return m_recentFiles;
}

QWidget* TWmMainForm::TakeMenuBar()
{
    QWidget* bar = menuWidget();
    if (!bar)
        return nullptr;
    // Through the layout: the window's own setter would free the menu bar it replaces.
    layout()->setMenuBar(nullptr);
    bar->hide();
    // Without a parent the bar is no longer freed with the window; the caller owns it from here
    // on.
    bar->setParent(nullptr);
    return bar;
}

void TWmMainForm::RefreshMenuImages()
{
    if (m_menuImages)
        SyncMenuImages(RunTimeMainMenu());
}

// ---- window procedure ----

void TWmMainForm::WndProc(TMessage& message)
{
    TWindowManager* wm = TWindowManager::Current();
    TProtoPlatForm* application = wm ? wm->Application() : nullptr;
    // Worked out before the chain runs, because the close command must bypass it and go straight
    // to close().
    const bool closeCommand = message.Msg == kWmCommand && CommandId(message) == kCommandCloseRequested;
    if (application && !closeCommand)
        application->HandleCommand(message);
    // The message is read again after the chain: a layer that set Msg to 0 has finished with it,
    // and no case below then matches.
    switch (message.Msg) {
    case kWmCommand: HandleWindowCommand(message); break;
    case kPlatformRequestMessage: OfferRequest(message); break;
    case kMessageDockToolbar:
        DockToolbar(reinterpret_cast<QWidget*>(message.LParam));
        RefreshMenuImages();
        message.Result = 1;
        break;
    case kMessageRefreshMenuImages: RefreshMenuImages(); break;
    case kMessageDockToolFrame: DockToolFrame(reinterpret_cast<QWidget*>(message.LParam)); break;
    default: break;
    }
}

// Commands carried out here end with Msg set to 0, which marks them as handled. The look-out query
// and commands passed to a monitor return early and keep whatever Msg holds by then.
void TWmMainForm::HandleWindowCommand(TMessage& message)
{
    TWindowManager* wm = TWindowManager::Current();
    switch (CommandId(message)) {
    case kCommandCloseRequested: close(); break;
    case kCommandUpdateControls: update(); break;
    case kCommandFreeActiveMonitor:
        if (wm)
            wm->FreeMonitor(wm->ActiveMonitor());
        break;
    case kCommandCloseAllMonitors:
        if (wm)
            wm->CloseAllMonitors();
        break;
    // Returns at once so that the answer a layer gave stays in the message for
    // LookOutFolderChanged, and the query does not reach a monitor.
    case kCommandLookOutFolderChanging: return;
    default:
        // Set afresh for each forwarded command, and null when no monitor is open. The QPointer
        // also clears itself if the monitor is destroyed while handling the command.
        m_commandTarget = ActiveView();
        if (m_commandTarget)
            m_commandTarget->WndProc(message);
        return;
    }
    message.Msg = 0;
}

void OfferRequestToOtherWindows(IMessageWindow* self, TMessage& message)
{
    for (IMessageWindow* window : IMessageWindow::Windows()) {
        // Sending the request back to the window that offers it would make it offer the request
        // again, without end.
        if (window == self)
            continue;
        // The first non-zero answer wins and later windows are not asked; if all answer 0, the
        // message's result is left untouched.
        const std::intptr_t answer = SendMessage(window, message.Msg, message.WParam, message.LParam);
        if (answer != 0) {
            message.Result = answer;
            return;
        }
    }
}

void TWmMainForm::OfferRequest(TMessage& message)
{
    OfferRequestToOtherWindows(this, message);
}

void TWmMainForm::DockToolbar(QWidget* toolbar)
{
    if (!toolbar)
        return;
    m_runTimeToolbar = toolbar;
    auto* layout = static_cast<QVBoxLayout*>(m_toolbarPanel->layout());
    toolbar->setParent(m_toolbarPanel);
    layout->insertWidget(1, toolbar, 1);
    toolbar->show();
    // A bar 26 high gives a panel of 30, or 28 once DockToolFrame has hidden the second bevel.
    // isHidden looks at the bevel's own state, so the sum also holds before the window is shown.
    m_toolbarPanel->setFixedHeight(BarHeight(*toolbar) + 4 - (m_bevel2->isHidden() ? 2 : 0));
}

void TWmMainForm::DockToolFrame(QWidget* frame)
{
    if (!frame)
        return;
    auto* layout = static_cast<QVBoxLayout*>(m_wpToolbarFramePanel->layout());
    frame->setParent(m_wpToolbarFramePanel);
    layout->insertWidget(0, frame, 1);
    frame->show();
    // The 2 pixels are for the bevel below the frame: a frame 28 high gives a panel of 30.
    m_wpToolbarFramePanel->setFixedHeight(BarHeight(*frame) + 2);
    m_wpToolbarFramePanel->show();
    // The tool frame's panel has a bevel of its own at the bottom; DockToolbar reads this hidden
    // state when it works out its height.
    m_bevel2->hide();
}

#include "moc_WmMainForm.cpp"
