#include "shell/VnMainForm.h"

#include "System/Base/ZolSettings.h"
#include "System/Base/ui/HelpWindow.h"
#include "System/Base/ui/MRUFileList.h"
#include "System/Base/ui/TKABStyleManager.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/LegacyMRUFileList.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "framework/ui/WindowPlacement.h"
#include "framework/ui/WmMainForm.h"
#include "framework/SeRoot.h"
#include "framework/TvBasic.h"
#include "group/AcquisitionModule.h"
#include "group/VnRoot.h"
#include "group/ui/AmGfoMonitor.h"
#include "shell/EmbeddedStartForm.h"
#include "shell/InfoMonitor.h"
#include "shell/VnOutlookForm.h"
#include "shell/VnPopupMenu.h"
#include "shell/VnResourceDataModule.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNavPanelWidth = 215;
constexpr int kNavPanelFirst = 1000;
constexpr int kSizerThickness = 16;
constexpr int kBoxHeight = 150;
constexpr int kStatusBarHeight = 19;
constexpr int kReportHeaderHeight = 25;
// The group's information document and the message that gives its title.
constexpr int kGroupInfoDocument = 2;
constexpr int kInfoTitleMessage = 136;

// The caption of the window in front, beside the tabs of its pages: in a narrow main window it
// gives way to the tabs, cut with "…" and whole in its tooltip, rather than standing over them.
class TDockCaptionLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // However narrow the header, the caption keeps its first letters, cut, so that it stays there
    // to point at for its tooltip.
    QSize minimumSizeHint() const override
    {
        const int letters = fontMetrics().horizontalAdvance(text().left(3) + QChar(0x2026));
        const int whole = fontMetrics().horizontalAdvance(text());
        const QMargins margins = contentsMargins();
        return QSize(std::min(letters, whole) + margins.left() + margins.right(), QLabel::minimumSizeHint().height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(room, int(alignment()), shown);
        const QString hint = shown == text() ? QString() : text();
        if (toolTip() != hint)
            setToolTip(hint);
    }
};

QVBoxLayout* NewColumn(QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* NewRow(QWidget* parent)
{
    auto* layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// The menu items: an action name, "-" a separator; a leading "!" keeps the item hidden in this
// menu only, and "#98 " gives the item a tag.
const QStringList kArkivHead{"NewAction", "!HandleK3Action", "OpenAction", "BureauFileListAction", "FileListAction",
                             "CloseAction", "-", "SaveAction", "SaveAsAction", "-", "NewYearAction", "-"};
const QStringList kImportItems{"ImportSIEAction", "ImportHarvelinWithNotesAction", "!",
                               "ImportTextAction", "ImportSubGroupAction", "-",
                               "UpdateGroupCompanyAction", "-", "ExportGroupTotalToTextAction"};
const QStringList kArkivPrint{"-", "PreviewAction", "PSExportAction", "PrintDlgAction"};
const QStringList kSendItems{"PostProjectFileAction", "PostPDFAction", "PDFAction"};
const QStringList kArkivTail{"-",          "MRUAction1", "MRUAction2", "MRUAction3", "MRUAction4",
                             "MRUAction5", "MRUAction6", "MRUAction7", "MRUAction8", "MRUAction9",
                             "-",          "ExitAction"};
const QStringList kRedigeraItems{"CutAction",       "CopyAction",           "PasteAction",
                                 "-",               "EditFieldAction",      "OpenFieldAction",
                                 "RestoreCalculationAction", "ResetFormAction", "-",
                                 "FieldNoteAction", "ShowAllFieldNotesAction", "-",
                                 "ReportSettingsAction", "-",               "PrevPageAction",
                                 "NextPageAction",  "-",                    "BrowseBackAction",
                                 "BrowseForwardAction", "!"};
const QStringList kVantrolItems{"ShowBasicInfoAction",
                                "ShowCompanyListAction",
                                "-",
                                "ShowIncomeRowmanagerAction",
                                "ShowBalanceRowmanagerAction",
                                "ShowCashflowAction",
                                "ReCreateRowManagerAction",
                                "-",
                                "ShowTableIncomeRowmanagerAction",
                                "ShowTableBalanceRowManagerAction",
                                "ShowTableCashFlowAction",
                                "!#98 CompanyGroupTreeCashFlowAction",
                                "!-",
                                "ModuleCreateAction",
                                "ModuleDestroyAction",
                                "!-",
                                "ValidationAction",
                                "ShowNotesAction",
                                "RemoveCompanyNotesAction"};
const QStringList kBilagorItems{"WelcomeTkFormAction",       "EquityTkFormAction",
                                "!NonRestrictedEquityTkFormAction", "SummaryClaimsTkFormAction",
                                "SummarySaleTkFormAction",   "ShowSumVardeTkFormAction",
                                "#99 CompanyGroupTreeAction"};
const QStringList kVisaItems{"ToggleNavPanelAction", "-", "ToggleWorkflowAction", "ToggleAcqAction",
                             "ToggleAcqHelpAction"};
const QStringList kExplorerItems{"ExploreSaveFolderAction", "ExploreHarvelinFilesFolderAction",
                                 "ExploreSieFilesFolderAction", "ExploreRootFolderOfFirstFixedDiskAction", "-",
                                 "ExploreProgramFolderAction"};
const QStringList kVerktygTail{"StartHarvelinAction", "StartBasCodeRightAction", "-", "CalculatorAction", "-",
                               "toolsChangePasswordAction", "ValidateGridAction", "ShowSettingsAction"};
const QStringList kHjalpItems{"NoHjelpNyheterAction", "NoHjelpArbeidsgangAction", "NoHjelpSendTilSupportAction"};
const QStringList kDebugItems{"DebugFillAllFieldsAction", "DebugShowFieldNumbersAction", "-",
                              "DebugJumpToPageAction", "DebugTestForestPrintoutAction",
                              "DebugShowDebugWindowAction", "DebugStartDcDebugAction", "DebugStopDcDebugAction", "-",
                              "ShutOffIsBureauConnectedAction", "ShutOffIsBureauUsedAction", "-",
                              "DebugSaveTemplateAction", "DebugAcqDebugPrintAction",
                              "SetDefaultAccountIntervalAction"};
const QStringList kToolBarItems{"BrowseBackAction", "BrowseForwardAction", "-", "ToggleNavPanelAction", "-",
                                "NewAction", "OpenAction", "CloseAction", "SaveAction", "-", "PrintAction",
                                "PreviewAction", "-", "CutAction", "CopyAction", "PasteAction", "-",
                                "ShowBasicInfoAction", "-", "ShowTableIncomeRowmanagerAction",
                                "ShowTableBalanceRowManagerAction", "ShowTableCashFlowAction", "!-",
                                "!ShowNotesAction", "!ValidationAction", "-", "ModuleCreateAction",
                                "ModuleDestroyAction", "PrevPageAction", "NextPageAction", "-",
                                "StartHarvelinAction", "CalculatorAction", "ChangeStatusBureauAction", "!-",
                                "!HelpF1Action"};

// Puts the control in the box's free space, below the box's close button.
void HostInNavBox(QGroupBox& box, QWidget* control)
{
    auto* column = static_cast<QVBoxLayout*>(box.layout());
    delete column->takeAt(column->count() - 1);
    column->addWidget(control, 1);
}

} // namespace

// ---- TVnSizer ----

TVnSizer::TVnSizer(Qt::Orientation orientation, QWidget* parent) : QFrame(parent), m_orientation(orientation)
{
    if (orientation == Qt::Vertical) {
        setFixedWidth(kSizerThickness);
        setCursor(Qt::SizeHorCursor);
    } else {
        setFixedHeight(kSizerThickness);
        setCursor(Qt::SizeVerCursor);
    }
}

void TVnSizer::mousePressEvent(QMouseEvent* event)
{
    if (!m_target)
        return;
    const QPoint at = event->globalPosition().toPoint();
    m_pressAt = m_orientation == Qt::Vertical ? at.x() : at.y();
    m_startSize = m_orientation == Qt::Vertical ? m_target->width() : m_target->height();
}

void TVnSizer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressAt < 0 || !m_target)
        return;
    const QPoint at = event->globalPosition().toPoint();
    // The panel lies before a vertical bar (dragging right widens it); a box lies after a
    // horizontal bar (dragging down makes it lower).
    const int size = m_orientation == Qt::Vertical ? m_startSize + (at.x() - m_pressAt)
                                                   : m_startSize - (at.y() - m_pressAt);
    if (m_orientation == Qt::Vertical)
        m_target->setFixedWidth(std::max(0, size));
    else
        m_target->setFixedHeight(std::max(0, size));
}

void TVnSizer::mouseReleaseEvent(QMouseEvent*)
{
    if (m_pressAt < 0)
        return;
    m_pressAt = -1;
    if (OnMoved)
        OnMoved();
}

// ---- TVnMainForm ----

TVnMainForm::TVnMainForm(TVnResourceDataModule& module, QWidget* parent) : QMainWindow(parent), m_module(module)
{
    setObjectName(QStringLiteral("VnMainForm"));
    // The program's panels take the program's own colours, not the desktop's.
    GetTKABStyleManager().SetUseApplicationColors(true);
    FormViewOf = [](QWidget*, QString&, QTabBar*&) { return false; };
    ConnectionKind = [] { return 0; };
    BuildPages();
    m_notebook->setCurrentIndex(0);
    // With every group open the links may need more height than the box has: it scrolls.
    auto* workflowScroll = new QScrollArea(m_workflowBox);
    workflowScroll->setObjectName(QStringLiteral("WorkflowScroll"));
    workflowScroll->setFrameShape(QFrame::NoFrame);
    workflowScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    workflowScroll->setWidgetResizable(true);
    m_outlookForm = new TVnOutlookForm(module);
    workflowScroll->setWidget(m_outlookForm);
    HostInNavBox(*m_workflowBox, workflowScroll);
    // The menu bar takes the system font.
    BuildMenus();
    BuildToolBar();
    m_recentFiles = new legacy::TMRUFileList(this);
    m_recentFiles->LoadRecentFiles();
    m_popupMenu = new TVnPopupMenu(module, this);
    const QScreen* screen = QGuiApplication::primaryScreen();
    SetToolBarSize(DefaultToolBarSize(screen ? screen->geometry().width() : 0));
    ApplyCreationRules();
    ApplySettings();
}

void TVnMainForm::ApplySettings()
{
    // The program builds its window before the settings start: the stored sizes, the switches
    // of the boxes and the start page's address come once they are read, and only once.
    if (m_settingsApplied || !TZOLSettings::IsInitialized())
        return;
    m_settingsApplied = true;
    SetToolBarSize(ReadInitAppInteger(QStringLiteral("ToolBarSize"), m_toolBarSize, false));
    ApplyWindowPlacement(*this);
    ApplyNavigationSettings();
    m_startForm->LoadContent();
}

TVnMainForm::~TVnMainForm()
{
    try {
        if (m_settingsApplied && TZOLSettings::IsInitialized()) {
            WriteInitAppInteger(QStringLiteral("ToolBarSize"), m_toolBarSize, false);
            SaveWindowPlacement(*this);
        }
    } catch (const std::exception&) {
        // Settings never stop the program; the size is then not kept.
    }
}

void TVnMainForm::BuildPages()
{
    auto* central = new QWidget(this);
    QVBoxLayout* column = NewColumn(central);
    m_notebook = new QStackedWidget(central);
    m_notebook->setObjectName(QStringLiteral("Notebook"));
    m_notebook->installEventFilter(this);
    auto* startPage = new QWidget(m_notebook);
    startPage->setObjectName(QStringLiteral("StartPage"));
    m_startForm = new TEmbeddedStartForm(m_module, startPage);
    NewColumn(startPage)->addWidget(m_startForm);
    // The start page lists the process-wide recent files, read again whenever they change.
    if (MRUFileListExists()) {
        connect(&GetMRUFileList(), &TMRUFileList::Changed, m_startForm, [this] { m_startForm->FillRecentFiles(); });
    }
    auto* mainPage = new QWidget(m_notebook);
    mainPage->setObjectName(QStringLiteral("MainPage"));
    QHBoxLayout* row = NewRow(mainPage);
    m_navPanel = BuildNavPanel(mainPage);
    HoldNavPanelWidth(kNavPanelWidth);
    m_splitter = new TVnSizer(Qt::Vertical, mainPage);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->SetTarget(m_navPanel);
    m_splitter->OnMoved = [this] { SplitterMoved(); };
    // The panel takes its width before the work area takes the rest.
    row->addWidget(m_navPanel, kNavPanelFirst);
    row->addWidget(m_splitter);
    row->addWidget(BuildDockBox(mainPage), 1);
    m_notebook->addWidget(startPage);
    m_notebook->addWidget(mainPage);
    connect(m_notebook, &QStackedWidget::currentChanged, this, [this](int index) {
        // The work area's sizes are read each time it comes up.
        if (index != 1)
            return;
        const int stored = ReadSetting(QStringLiteral("MainForm"), QStringLiteral("OutlookWidth"), -1);
        HoldNavPanelWidth(stored > 0 ? stored : kDefaultNavPanelWidth);
        FitNavPanelWidth();
        RefreshNavigationLayout();
    });
    column->addWidget(m_notebook, 1);
    BuildStatusBar(central);
    column->addWidget(m_statusBar);
    setCentralWidget(central);
}

QGroupBox* TVnMainForm::NewNavBox(const QString& name, const QString& caption, QWidget* parent,
                                  const std::function<void()>& close)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QVBoxLayout* column = NewColumn(box);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* closeButton = new QToolButton(box);
    closeButton->setObjectName(name + QStringLiteral("CloseButton"));
    closeButton->setAutoRaise(true);
    closeButton->setText(QStringLiteral("x"));
    connect(closeButton, &QToolButton::clicked, this, close);
    top->addWidget(closeButton);
    column->addLayout(top);
    column->addStretch(1);
    return box;
}

QWidget* TVnMainForm::BuildNavPanel(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("NavPanel"));
    // The default heights are thirds of the panel, known only once it is laid out.
    panel->installEventFilter(this);
    QVBoxLayout* column = NewColumn(panel);
    m_workflowBox = NewNavBox(QStringLiteral("WorkflowGroupBox"), QStringLiteral("Arbeidsgang"), panel,
                              [this] { SetWorkflowVisible(false); });
    m_acqSplitter = new TVnSizer(Qt::Horizontal, panel);
    m_acqSplitter->setObjectName(QStringLiteral("AcqSplitter"));
    m_acqBox = NewNavBox(QStringLiteral("AcqGroupBox"), QStringLiteral("Oversikt"), panel,
                         [this] { SetAcqVisible(false); });
    auto* acqHost = new QWidget(m_acqBox);
    acqHost->setObjectName(QStringLiteral("AcqHost"));
    HostInNavBox(*m_acqBox, acqHost);
    m_acqHelpSplitter = new TVnSizer(Qt::Horizontal, panel);
    m_acqHelpSplitter->setObjectName(QStringLiteral("AcqHelpSplitter"));
    m_acqHelpSplitter->hide();
    m_acqHelpBox = NewNavBox(QStringLiteral("AcqHelpGroupBox"), QStringLiteral("Felthjelp"), panel,
                             [this] { SetAcqHelpVisible(false); });
    auto* acqHelpHost = new QWidget(m_acqHelpBox);
    acqHelpHost->setObjectName(QStringLiteral("AcqHelpHost"));
    HostInNavBox(*m_acqHelpBox, acqHelpHost);
    m_acqSplitter->SetTarget(m_acqBox);
    m_acqHelpSplitter->SetTarget(m_acqHelpBox);
    m_acqSplitter->OnMoved = [this] { AcqSplitterMoved(); };
    m_acqHelpSplitter->OnMoved = [this] { AcqSplitterMoved(); };
    for (QWidget* widget : {static_cast<QWidget*>(m_workflowBox), static_cast<QWidget*>(m_acqSplitter),
                            static_cast<QWidget*>(m_acqBox), static_cast<QWidget*>(m_acqHelpSplitter),
                            static_cast<QWidget*>(m_acqHelpBox)})
        column->addWidget(widget);
    return panel;
}

QWidget* TVnMainForm::BuildDockBox(QWidget* parent)
{
    m_dockBox = new QFrame(parent);
    m_dockBox->setObjectName(QStringLiteral("DockBox"));
    m_dockBox->setFrameShape(QFrame::StyledPanel);
    QVBoxLayout* column = NewColumn(m_dockBox);
    auto* header = new QWidget(m_dockBox);
    QHBoxLayout* headerRow = NewRow(header);
    // Named by the document it shows; until one is shown it names nothing.
    m_dockCaption = new TDockCaptionLabel(QString(), header);
    m_dockCaption->setObjectName(QStringLiteral("DockBoxCaption"));
    m_periodNotice = new QLabel(header);
    m_periodNotice->setObjectName(QStringLiteral("PeriodNotice"));
    m_tabs = new QTabBar(header);
    m_tabs->setObjectName(QStringLiteral("DockTabs"));
    m_tabs->setExpanding(false);
    // A tab names the window it leads to, so its caption is never cut: where the header is too
    // narrow for them all, the row scrolls by its arrows and the tab chosen is brought into sight.
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setUsesScrollButtons(true);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { DockTabChange(index); });
    m_dockCloseButton = new QToolButton(header);
    m_dockCloseButton->setObjectName(QStringLiteral("DockBoxCloseButton"));
    m_dockCloseButton->setAutoRaise(true);
    m_dockCloseButton->setText(QStringLiteral("x"));
    m_dockCloseButton->hide();
    connect(m_dockCloseButton, &QToolButton::clicked, this, [this] { DockBoxButtonClick(); });
    header->installEventFilter(this);
    headerRow->addWidget(m_dockCaption);
    headerRow->addSpacing(8);
    headerRow->addWidget(m_tabs, 1);
    headerRow->addWidget(m_periodNotice);
    headerRow->addWidget(m_dockCloseButton);
    column->addWidget(header);

    m_reportHeaderPanel = new QFrame(m_dockBox);
    m_reportHeaderPanel->setObjectName(QStringLiteral("ReportHeaderPanel"));
    m_reportHeaderPanel->setFixedHeight(kReportHeaderHeight);
    QHBoxLayout* reportRow = NewRow(m_reportHeaderPanel);
    m_exportButton = new QToolButton(m_reportHeaderPanel);
    m_exportButton->setObjectName(QStringLiteral("ExportSpeedButton"));
    m_exportButton->setText(QStringLiteral("&Eksportere"));
    connect(m_exportButton, &QToolButton::clicked, this,
            [this] { m_module.QueueAction(QStringLiteral("PSExportAction")); });
    m_settingsButton = new QToolButton(m_reportHeaderPanel);
    m_settingsButton->setObjectName(QStringLiteral("SettingsSpeedButton"));
    m_settingsButton->setText(QStringLiteral("I&nnstillninger"));
    connect(m_settingsButton, &QToolButton::clicked, this,
            [this] { m_module.QueueAction(QStringLiteral("ReportSettingsAction")); });
    auto* bevel = new QFrame(m_reportHeaderPanel);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::VLine);
    m_settingsEdit = new QLineEdit(m_reportHeaderPanel);
    m_settingsEdit->setObjectName(QStringLiteral("SettingsEdit"));
    m_settingsEdit->setReadOnly(true);
    reportRow->addWidget(m_exportButton);
    reportRow->addWidget(m_settingsButton);
    reportRow->addWidget(bevel);
    reportRow->addWidget(m_settingsEdit, 1);
    m_reportHeaderPanel->hide();
    column->addWidget(m_reportHeaderPanel);

    m_dockPanel = new QWidget(m_dockBox);
    m_dockPanel->setObjectName(QStringLiteral("DockPanel"));
    column->addWidget(m_dockPanel, 1);
    return m_dockBox;
}

void TVnMainForm::BuildStatusBar(QWidget* parent)
{
    m_statusBar = new QWidget(parent);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setFixedHeight(kStatusBarHeight);
    m_statusBar->installEventFilter(this);
    m_statusPanel0 = new QLabel(m_statusBar);
    m_statusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
}

// ---- menus and tool bar ----

QAction* TVnMainForm::HiddenItem(QWidget* container, const QString& name, const QString& caption)
{
    // Hidden in this menu or bar only: the action itself keeps its state for every other place.
    auto* item = new QAction(caption, container);
    item->setObjectName(name + QStringLiteral("Item"));
    item->setVisible(false);
    container->addAction(item);
    return item;
}

void TVnMainForm::FillMenu(QMenu* menu, const QStringList& items)
{
    for (QString item : items) {
        const bool hidden = item.startsWith(u'!');
        if (hidden)
            item.remove(0, 1);
        int tag = 0;
        if (item.startsWith(u'#')) {
            tag = item.mid(1, item.indexOf(u' ') - 1).toInt();
            item = item.mid(item.indexOf(u' ') + 1);
        }
        QAction* added = nullptr;
        if (item == QLatin1String("-")) {
            added = menu->addSeparator();
            added->setVisible(!hidden);
        } else if (item.isEmpty()) {
            added = HiddenItem(menu, QStringLiteral("Empty"), QString());
        } else if (TVnAction* action = m_module.Action(item)) {
            if (hidden) {
                added = HiddenItem(menu, item, action->text());
            } else {
                menu->addAction(action);
                added = action;
            }
        }
        if (tag && added)
            m_taggedItems.insert(tag, added);
    }
}

QMenu* TVnMainForm::AddMenu(const QString& caption, const QStringList& items)
{
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(caption);
    FillMenu(menu, items);
    m_menus << menu;
    return menu;
}

void TVnMainForm::BuildMenus()
{
    QMenu* arkiv = AddMenu(QStringLiteral("&Arkiv"), kArkivHead);
    QMenu* import = arkiv->addMenu(QStringLiteral("&Import/Uppdatering/Export"));
    import->setObjectName(import->title());
    FillMenu(import, kImportItems);
    FillMenu(arkiv, kArkivPrint);
    QMenu* send = arkiv->addMenu(QStringLiteral("S&kicka till"));
    send->setObjectName(send->title());
    // A greyed e-mail item says in its tooltip why it cannot send.
    send->setToolTipsVisible(true);
    FillMenu(send, kSendItems);
    FillMenu(arkiv, kArkivTail);
    AddMenu(QStringLiteral("&Redigera"), kRedigeraItems);
    AddMenu(QStringLiteral("&Vantrol"), kVantrolItems);
    AddMenu(QStringLiteral("&Bilagor"), kBilagorItems);
    // Stored hidden; the creation rules show it.
    AddMenu(QString::fromUtf8("V&isa"), kVisaItems)->menuAction()->setVisible(false);
    QMenu* tools = AddMenu(QStringLiteral("&Verktyg"), {});
    QMenu* explorer = tools->addMenu(TVnResourceDataModule::ImageIcon(36), QString::fromUtf8("Öpp&na Utforskaren"));
    explorer->setObjectName(explorer->title());
    FillMenu(explorer, kExplorerItems);
    QMenu* client = tools->addMenu(QStringLiteral("T&ormelund Klient"));
    client->setObjectName(client->title());
    FillMenu(client, {QStringLiteral("StartKlientAction")});
    FillMenu(tools, kVerktygTail);
    AddMenu(QString::fromUtf8("&Hjälp"), kHjalpItems);
    AddMenu(QStringLiteral("&Debug"), kDebugItems)->menuAction()->setVisible(false);
}

void TVnMainForm::BuildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("MainToolBar"), this);
    m_toolBar->setObjectName(QStringLiteral("MainToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    for (QString item : kToolBarItems) {
        const bool hidden = item.startsWith(u'!');
        if (hidden)
            item.remove(0, 1);
        if (item == QLatin1String("-"))
            m_toolBar->addSeparator()->setVisible(!hidden);
        else if (TVnAction* action = m_module.Action(item); action && hidden)
            HiddenItem(m_toolBar, item, action->text());
        else if (action)
            m_toolBar->addAction(action);
    }
}

void TVnMainForm::ApplyCreationRules()
{
    // "V&isa" comes back; "T&ormelund Klient" goes; the hidden items and separators were never
    // shown (see the item lists).
    if (QMenu* view = Menu(QString::fromUtf8("V&isa")))
        view->menuAction()->setVisible(true);
    if (QMenu* client = findChild<QMenu*>(QStringLiteral("T&ormelund Klient")))
        client->menuAction()->setVisible(false);
}

QMenu* TVnMainForm::Menu(const QString& caption) const
{
    for (QMenu* menu : m_menus) {
        if (menu->title() == caption)
            return menu;
    }
    return nullptr;
}

QAction* TVnMainForm::MenuItemOfTag(int tag) const
{
    return m_taggedItems.value(tag);
}

void TVnMainForm::SetToolBarSize(int size)
{
    m_toolBarSize = size;
    if (size != 0 && size != 1)
        return;
    const int image = size == 0 ? 16 : 24;
    const QSize button = size == 0 ? QSize(22, 23) : QSize(30, 31);
    m_toolBar->setIconSize(QSize(image, image));
    m_toolBar->setFixedHeight(size == 0 ? 25 : 33);
    for (QAction* action : m_toolBar->actions()) {
        if (QWidget* widget = m_toolBar->widgetForAction(action); widget && !action->isSeparator())
            widget->setFixedSize(button);
    }
}

// ---- window events ----

void TVnMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (QMenu* debug = Menu(QStringLiteral("&Debug")))
        debug->menuAction()->setVisible(true);
    m_reportHeaderPanel->hide();
}

void TVnMainForm::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    m_outlookForm->SaveNavigatorState();
    // The help window has no owner, so that it stays usable beside modal dialogs; left open it
    // would keep the program running with no main window to return to.
    if (THelpWindow* help = THelpWindow::Existing())
        help->close();
}

void TVnMainForm::keyPressEvent(QKeyEvent* event)
{
    // Shortcuts of the active monitor and of the menu and tool bar items came first, then the
    // focused control. What is left goes to the data module's commands: Qt fires no shortcut of
    // an action that no visible widget shows (F1, the acquisition keys, Del and Ins), and an
    // action whose state is not yet updated answers too.
    // A key of the numeric pad counts as the same key elsewhere, as in Qt's own shortcuts.
    const QKeyCombination key(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key()));
    if (event->key() != Qt::Key_unknown && m_module.ExecuteShortCut(QKeySequence(key))) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TVnMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        DisplayHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    // The desktop's theme changed: the look's fonts and colours are given again to every panel
    // that takes them.
    if (event->type() == QEvent::ThemeChange)
        GetTKABStyleManager().ThemeChanged();
    return QMainWindow::event(event);
}

void TVnMainForm::WndProc(TMessage& message)
{
    TWindowManager* wm = TWindowManager::Current();
    TProtoPlatForm* application = wm ? wm->Application() : nullptr;
    const bool closeCommand = message.Msg == kWmCommand && CommandId(message) == kCommandCloseRequested;
    if (application && !closeCommand)
        application->HandleCommand(message);
    if (message.Msg == kWmCommand) {
        HandleWindowCommand(message);
    } else if (message.Msg == kPlatformRequestMessage) {
        // The framework's idle request goes to every other window until one answers.
        OfferRequestToOtherWindows(this, message);
    }
}

void TVnMainForm::HandleWindowCommand(TMessage& message)
{
    if (CommandId(message) == kCommandCloseRequested) {
        close();
        message.Msg = 0;
        return;
    }
    if (CommandId(message) == kCommandLastMonitorClosed) {
        // The user closed the last view (a preview, say) while the group stays open: the work
        // area shows the group's company list rather than an empty page. A group being closed is
        // no longer current by the time the queue runs, and the start page follows instead.
        QTimer::singleShot(0, this, [this] {
            TProtoPlatForm* application = TProtoPlatForm::Application();
            if (m_notebook->currentIndex() == 1 && !ActiveView() && application && application->CurrentRoot())
                m_module.QueueAction(QStringLiteral("ShowCompanyListAction"));
        });
    }
    // Commands that did not come from the tool bar also reach the running modal monitor; without
    // one, the docked view takes them as under the framework's main window (the worksheet's edit
    // and clear commands, the form view's commands).
    TWindowManager* wm = TWindowManager::Current();
    if (TProtoMonitor* modal = wm ? wm->RunningModalMonitor() : nullptr)
        modal->WndProc(message);
    else if (TProtoMonitor* view = ActiveView(); view && message.Msg == kWmCommand)
        view->WndProc(message);
}

// ---- host interface ----

int TVnMainForm::DockBorder() const
{
    QTabBar* selector = nullptr;
    QString formId;
    TProtoMonitor* view = const_cast<TVnMainForm*>(this)->ActiveView();
    return view && FormViewOf(view, formId, selector) ? 0 : 4;
}

void TVnMainForm::UpdateHeader()
{
    const int border = DockBorder();
    m_dockPanel->setContentsMargins(border, border, border, border);
}

QWidget* TVnMainForm::DockHost()
{
    return m_dockPanel;
}

TProtoMonitor* TVnMainForm::ActiveView()
{
    return LastOpenMonitor(*m_dockPanel);
}

legacy::TMRUFileList* TVnMainForm::RecentFiles()
{
    return m_recentFiles;
}

// ---- pages ----

int TVnMainForm::PageIndex() const
{
    return m_notebook->currentIndex();
}

void TVnMainForm::ShowPage(bool startPage)
{
    if (startPage) {
        m_notebook->setCurrentIndex(0);
        return;
    }
    if (m_notebook->currentIndex() == 0) {
        m_notebook->setCurrentIndex(1);
        UpdateHeader();
    }
    NavigationMonitors();
}

namespace {

// A monitor released from a box stays its child until its deletion runs; the box's monitor is
// the one still open.
template <class TMonitor> TMonitor* OpenMonitorIn(const QWidget& box)
{
    for (TMonitor* monitor : box.findChildren<TMonitor*>())
        if (!monitor->Closed())
            return monitor;
    return nullptr;
}

// Before the box gets the monitor of another document: the earlier ones go, closed or not.
template <class TMonitor> void ReleaseMonitorsIn(const QWidget& box)
{
    for (TMonitor* monitor : box.findChildren<TMonitor*>())
        monitor->Release();
}

} // namespace

TInfoMonitor* TVnMainForm::FieldHelpMonitor() const
{
    return OpenMonitorIn<TInfoMonitor>(*m_acqHelpBox);
}

void TVnMainForm::NavigationMonitors()
{
    // The acquisition overview waits for the acquisition module's monitor; the field help shows
    // the group's information document.
    TProtoPlatForm* application = TProtoPlatForm::Application();
    auto* root = application ? dynamic_cast<TSeRoot*>(application->CurrentRoot()) : nullptr;
    if (!root)
        return;
    AcquisitionOverviewMonitor();
    TProtoInfoDocument* document = root->GetInfoDocument(kGroupInfoDocument);
    const TInfoMonitor* shown = FieldHelpMonitor();
    if (shown && shown->Document() == document)
        return;
    ReleaseMonitorsIn<TInfoMonitor>(*m_acqHelpBox);
    document->SetName(TvGetMsgText(kInfoTitleMessage));
    auto* host = m_acqHelpBox->findChild<QWidget*>(QStringLiteral("AcqHelpHost"));
    if (TProtoMonitor* monitor = application->CreateDockedMonitor(document, 0, host))
        monitor->show();
}

TAmGfoMonitor* TVnMainForm::AcquisitionOverview() const
{
    return OpenMonitorIn<TAmGfoMonitor>(*m_acqBox);
}

// The overview of the current group's acquisition module, docked in its box.
void TVnMainForm::AcquisitionOverviewMonitor()
{
    TProtoPlatForm* application = TProtoPlatForm::Application();
    auto* root = application ? dynamic_cast<TVnRoot*>(application->CurrentRoot()) : nullptr;
    if (!root)
        return;
    TAcquisitionModule* module = root->GetAcquisitionModule();
    const TAmGfoMonitor* shown = AcquisitionOverview();
    if (shown && shown->Group() == module)
        return;
    ReleaseMonitorsIn<TAmGfoMonitor>(*m_acqBox);
    auto* host = m_acqBox->findChild<QWidget*>(QStringLiteral("AcqHost"));
    TProtoMonitor* monitor = application->CreateDockedMonitor(module, 0, host);
    if (!monitor)
        return;
    monitor->show();
    // The overview's column follows its longest shown entry; the panel follows the column.
    if (auto* overview = dynamic_cast<TAmGfoMonitor*>(monitor))
        connect(overview->GfoTreeView()->header(), &QHeaderView::sectionResized, this, [this] { FitNavPanelWidth(); });
    FitNavPanelWidth();
}

void TVnMainForm::SetPeriodNotice(const QString& text)
{
    m_periodNotice->setText(text);
}

#include "moc_VnMainForm.cpp"
