// The main window's navigation layout, status bar, report header and tab row.
#include "shell/VnMainForm.h"

#include "System/Base/ZolSettings.h"
#include "clientregister/BureauFlags.h"
#include "framework/PlatForm.h"
#include "framework/ProtoRoot.h"
#include "framework/ui/ProtoMonitor.h"
#include "framework/ui/WindowManager.h"
#include "group/ui/AmGfoMonitor.h"
#include "group/GroupRoot.h"
#include "group/VnGlo.h"
#include "group/VnSettings.h"
#include "tables/GroupReportDocument.h"
#include "shell/VnActionLinks.h"
#include "shell/VnOutlookForm.h"
#include "shell/VnResourceDataModule.h"

#include <QPointer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldHelpHeight = 150;

bool SettingsReady()
{
    return TZOLSettings::IsInitialized();
}

} // namespace

int TVnMainForm::ReadSetting(const QString& section, const QString& name, int defaultValue)
{
    return SettingsReady() ? TZOLSettings::GetInstance().ReadInteger(section, name, false, defaultValue)
                           : defaultValue;
}

void TVnMainForm::WriteSetting(const QString& section, const QString& name, int value)
{
    if (SettingsReady())
        TZOLSettings::GetInstance().WriteInteger(section, name, false, value);
}

// ---- navigation boxes ----

void TVnMainForm::SetWorkflowVisible(bool visible)
{
    if (visible == m_workflowOn)
        return;
    m_workflowOn = visible;
    if (SettingsReady())
        SetShowWorkflow(visible);
    RefreshNavigationLayout();
}

void TVnMainForm::SetAcqVisible(bool visible)
{
    if (visible == m_acqOn)
        return;
    m_acqOn = visible;
    if (SettingsReady())
        SetShowAcqusitionModule(visible);
    RefreshNavigationLayout();
}

void TVnMainForm::SetAcqHelpVisible(bool visible)
{
    if (visible == m_acqHelpOn)
        return;
    m_acqHelpOn = visible;
    if (SettingsReady())
        SetShowFieldHelp(visible);
    RefreshNavigationLayout();
}

void TVnMainForm::SetNavPanelVisible(bool visible)
{
    if (visible == m_navPanelOn)
        return;
    m_navPanelOn = visible;
    // Writing the setting queues the navigation bar's show-or-hide action (the module's hook).
    if (SettingsReady())
        SetUseNavigator(visible);
    RefreshNavigationLayout();
}

void TVnMainForm::ApplyNavigationSettings()
{
    if (SettingsReady()) {
        m_navPanelOn = GetUseNavigator();
        m_workflowOn = GetShowWorkflow();
        m_acqOn = GetShowAcqusitionModule();
        m_acqHelpOn = GetShowFieldHelp();
    }
    RefreshNavigationLayout();
}

int TVnMainForm::StoredTreeHeight() const
{
    const int third = m_navPanel->height() / 3;
    if (!m_workflowOn && m_acqOn)
        return third;
    // The settings keep the first default they answered with: the third is put in here, not
    // handed to them, since the panel's height changes.
    const int stored = ReadSetting(QStringLiteral("MainForm"), QStringLiteral("TreeHight"), -1);
    return stored < 0 ? third : stored;
}

namespace {

void WishHeight(QWidget& box, QSizePolicy::Policy policy)
{
    QSizePolicy wish = box.sizePolicy();
    wish.setVerticalPolicy(policy);
    box.setSizePolicy(wish);
}

// A box that takes the panel's free height, or one of a fixed height. The box that fills has no
// wish of its own: it takes what the others leave, down to the least it needs.
void FillPanel(QWidget& box, QVBoxLayout& layout)
{
    WishHeight(box, QSizePolicy::Ignored);
    box.setMinimumHeight(box.minimumSizeHint().height());
    box.setMaximumHeight(QWIDGETSIZE_MAX);
    layout.setStretchFactor(&box, 1);
}

void FixHeight(QWidget& box, QVBoxLayout& layout, int height)
{
    WishHeight(box, QSizePolicy::Preferred);
    box.setFixedHeight(height);
    layout.setStretchFactor(&box, 0);
}

// A box that takes Height while the panel has the room, before the box that fills it, and gives
// way where the user makes the window lower: a fixed height worked out from the panel's height of
// now would hold the window at that height.
void HoldHeight(QWidget& box, QVBoxLayout& layout, int height)
{
    constexpr int kBeforeTheFilling = 1000;
    WishHeight(box, QSizePolicy::Preferred);
    box.setMinimumHeight(std::min(height, box.minimumSizeHint().height()));
    box.setMaximumHeight(height);
    layout.setStretchFactor(&box, kBeforeTheFilling);
}

} // namespace

void TVnMainForm::RefreshNavigationLayout()
{
    auto* layout = static_cast<QVBoxLayout*>(m_navPanel->layout());
    const bool shown = m_navPanelOn && (m_workflowOn || m_acqOn || m_acqHelpOn);
    m_navPanel->setVisible(shown);
    m_splitter->setVisible(shown);
    if (!shown)
        return;
    m_workflowBox->setVisible(m_workflowOn);
    m_acqBox->setVisible(m_acqOn);
    m_acqHelpBox->setVisible(m_acqHelpOn);
    // The boxes stand in a column in a fixed order, so each splitter stays above its box.
    if (m_workflowOn) {
        FillPanel(*m_workflowBox, *layout);
        HoldHeight(*m_acqBox, *layout, StoredTreeHeight());
        m_acqSplitter->setVisible(m_acqOn);
        FixHeight(*m_acqHelpBox, *layout, kFieldHelpHeight);
        m_acqHelpSplitter->setVisible(m_acqHelpOn);
    } else if (m_acqOn) {
        FillPanel(*m_acqBox, *layout);
        m_acqSplitter->hide();
        FixHeight(*m_acqHelpBox, *layout, kFieldHelpHeight);
        m_acqHelpSplitter->setVisible(m_acqHelpOn);
    } else {
        m_acqSplitter->hide();
        FillPanel(*m_acqHelpBox, *layout);
        m_acqHelpSplitter->hide();
    }
}

void TVnMainForm::SplitterMoved()
{
    if (m_navPanel->width() > 5)
        WriteSetting(QStringLiteral("MainForm"), QStringLiteral("OutlookWidth"), m_navPanel->width());
    // The bar fixed the width while it was dragged.
    HoldNavPanelWidth(m_navPanel->width());
}

void TVnMainForm::FitNavPanelWidth()
{
    // A width the user dragged stays; otherwise the panel takes the overview's longest shown
    // entry, short of leaving the work area too little of the window, where the tree scrolls.
    if (!m_acqOn || ReadSetting(QStringLiteral("MainForm"), QStringLiteral("OutlookWidth"), -1) > 0)
        return;
    TAmGfoMonitor* overview = AcquisitionOverview();
    if (!overview)
        return;
    QTreeWidget* tree = overview->GfoTreeView();
    // Until the tree is laid out its viewport says nothing of the room around it; the column's
    // first sizing brings this back then.
    if (!tree->isVisible())
        return;
    // Room for the vertical scroll bar is kept whether it shows yet or not: the rows the
    // companies open can bring it.
    int around = m_navPanel->width() - tree->viewport()->width();
    if (!tree->verticalScrollBar()->isVisible())
        around += tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    // The work area keeps 65 % of the window and never less than 640 px.
    const int most = std::max(kDefaultNavPanelWidth, std::min(width() * 35 / 100, width() - 640));
    // The column's width with every shown entry and its indentation (the tree keeps it protected).
    const int column = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0);
    const int wanted = std::clamp(column + around, kDefaultNavPanelWidth, most);
    if (wanted != m_navPanel->maximumWidth())
        HoldNavPanelWidth(wanted);
}

// A width fixed as the least too would hold the window at it when the user makes it narrower.
void TVnMainForm::HoldNavPanelWidth(int width)
{
    m_navPanel->setMinimumWidth(std::min(width, kDefaultNavPanelWidth));
    m_navPanel->setMaximumWidth(width);
}

void TVnMainForm::AcqSplitterMoved()
{
    const bool fills = !m_workflowOn && m_acqOn;
    if (!fills && m_acqBox->height() > 5) {
        WriteSetting(QStringLiteral("MainForm"), QStringLiteral("TreeHight"), m_acqBox->height());
        // The bar fixed the height while it was dragged.
        HoldHeight(*m_acqBox, *static_cast<QVBoxLayout*>(m_navPanel->layout()), m_acqBox->height());
    }
}

void TVnMainForm::KeepRightEdgeFree(int width)
{
    m_notebook->setContentsMargins(0, 0, std::max(0, width), 0);
}

// ---- status bar ----

QLabel* TVnMainForm::StatusPanel(int index) const
{
    if (index == 0)
        return m_statusPanel0;
    return index > 0 && index <= m_statusPanels.size() ? m_statusPanels[index - 1] : nullptr;
}

bool TVnMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_statusBar && event->type() == QEvent::Resize)
        StatusBarResize();
    else if (watched == m_navPanel && event->type() == QEvent::Resize)
        RefreshNavigationLayout();
    else if (watched == m_notebook && event->type() == QEvent::Resize)
        FitNavPanelWidth();
    else if (m_tabs && watched == m_tabs->parentWidget() && event->type() == QEvent::Resize)
        FitDockTabs();
    return QMainWindow::eventFilter(watched, event);
}

// The tabs of the window in front keep the room they need, as far as the header has it; the
// window's caption beside them takes what is left (cut, whole in its tooltip), so it never
// stands over a tab nor pushes one out of sight. The caption gives way by a ceiling on its own
// width, never by a floor under the tabs': a floor worked out at the header's width of now would
// hold the window at that width when the user makes it narrower, where the tabs scroll instead.
void TVnMainForm::FitDockTabs()
{
    const QWidget* header = m_tabs->parentWidget();
    int room = header->width() - m_tabs->sizeHint().width() - 8;
    for (const QWidget* beside : {static_cast<QWidget*>(m_periodNotice), static_cast<QWidget*>(m_dockCloseButton)})
        if (beside->isVisibleTo(header))
            room -= beside->sizeHint().width();
    const int width = std::max(room, m_dockCaption->minimumSizeHint().width());
    if (m_dockCaption->maximumWidth() != width)
        m_dockCaption->setMaximumWidth(width);
}

void TVnMainForm::StatusBarResize()
{
    // Panel 0 takes what the other panels leave, never less than nothing.
    int others = 0;
    for (const QLabel* panel : std::as_const(m_statusPanels))
        others += panel->width();
    const int height = m_statusBar->height();
    m_statusPanel0->setGeometry(0, 0, std::max(0, m_statusBar->width() - others), height);
    int x = m_statusPanel0->width();
    for (QLabel* panel : std::as_const(m_statusPanels)) {
        panel->move(x, 0);
        panel->resize(panel->width(), height);
        x += panel->width();
    }
}

void TVnMainForm::SetStatusText(const QString& text)
{
    m_statusText = text;
    m_statusPanel0->setText(text);
}

void TVnMainForm::SetStatusPanelText(int index, const QString& text)
{
    if (QLabel* panel = StatusPanel(index + 1))
        panel->setText(text);
}

void TVnMainForm::SetStatusPanels(const QString& text, const QList<int>& widths)
{
    const qsizetype wanted = !widths.isEmpty() && widths.first() != 0 ? widths.size() : 0;
    while (m_statusPanels.size() > wanted)
        delete m_statusPanels.takeLast();
    if (m_statusPanels.size() < wanted) {
        for (qsizetype j = 0; j < wanted; ++j) {
            if (j >= m_statusPanels.size()) {
                auto* panel = new QLabel(m_statusBar);
                panel->setObjectName(QStringLiteral("StatusPanel%1").arg(j + 1));
                panel->setFrameShape(QFrame::Panel);
                panel->setFrameShadow(QFrame::Sunken);
                panel->show();
                m_statusPanels << panel;
            }
            m_statusPanels[j]->resize(widths[j], m_statusBar->height());
        }
    }
    StatusBarResize();
    SetStatusText(text);
}

QString TVnMainForm::ShownHint(const QString& hint)
{
    if (!hint.contains(QStringLiteral("\\Bureau document repository\\")))
        return hint;
    const QString marker = QStringLiteral("Vantrel\\");
    const qsizetype at = hint.indexOf(marker);
    return at < 0 ? hint : hint.mid(at + marker.size());
}

void TVnMainForm::DisplayHint(const QString& hint)
{
    m_statusPanel0->setText(hint.isEmpty() ? m_statusText : ShownHint(hint));
}

void TVnMainForm::UpdateStatusPanel1(TProtoGroup* document)
{
    const TProtoPlatForm* app = TProtoPlatForm::Application();
    const bool current = app && app->CurrentRoot();
    IGroupRoot* group = nullptr;
    try {
        group = GetVnRoot(false);
    } catch (const std::exception&) {
        group = nullptr;
    }
    QString text;
    if (group) {
        if (group->IsBureauDocument())
            text = QString::fromUtf8("Lagret i Tolmå");
        else if (IsBureauConnected())
            text = QStringLiteral("Lokal fil");
        else
            return;
    } else if (current || document) {
        // A document that is no group keeps what the panel shows.
        return;
    } else if (IsBureauConnected()) {
        text = QString::fromUtf8("Koblet til Tolmå");
    } else {
        const int kind = ConnectionKind ? ConnectionKind() : 0;
        text = kind == 1 ? QStringLiteral("Nettverk") : kind == 2 ? QStringLiteral("Lokalt") : QString();
    }
    SetStatusPanelText(0, text);
}

void TVnMainForm::UpdateActiveDocumentStatus(TProtoGroup* document)
{
    m_dockCloseButton->setVisible(document != nullptr);
    if (m_notebook->currentIndex() == 1) {
        TProtoMonitor* view = ActiveView();
        const QString caption = view ? view->windowTitle() : QString();
        m_dockCaption->setText(caption);
        UpdateReportHeader(document);
        UpdateTabs();
        FitDockTabs();
        m_outlookForm->UpdateNavigatorActions();
    } else {
        m_dockCaption->clear();
    }
    UpdateStatusPanel1(document);
}

// A group report document in front gets the header with its export and its settings; the table
// reports (kinds 4 and 5) show their print settings there and let the user change them.
void TVnMainForm::UpdateReportHeader(TProtoGroup* document)
{
    const auto* report = dynamic_cast<const IGroupReportDocument*>(document);
    const int kind = report ? report->ReportKind() : 0;
    const bool table = kind == IGroupReportDocument::kReportKindBalanceTable
                       || kind == IGroupReportDocument::kReportKindIncomeTable;
    const QString settings = table ? report->SettingsText() : QString();
    if (m_settingsEdit->text() != settings)
        m_settingsEdit->setText(settings);
    m_settingsButton->setEnabled(table);
    m_reportHeaderPanel->setVisible(report != nullptr);
}

// ---- tab row ----

void TVnMainForm::RebuildTabs(const QList<TTabData>& tabs, int selected)
{
    ++m_tabLock;
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabList = tabs;
    for (const TTabData& tab : tabs)
        m_tabs->setTabToolTip(m_tabs->addTab(tab.Caption), tab.Caption);
    m_tabs->setCurrentIndex(selected);
    FitDockTabs();
    --m_tabLock;
}

bool TVnMainForm::UpdateLinkTabs()
{
    TVnActionLinks* links = GetVnGlo().ActionLinks;
    int index = -1;
    const std::unique_ptr<TVnActionLink> linked = links ? links->GetVisibleLinks(nullptr, index) : nullptr;
    if (!linked)
        return false;
    bool same = linked->Count() == m_tabList.size();
    for (int i = 0; same && i < linked->Count(); ++i)
        same = m_tabList[i].Action == linked->Action(i);
    if (!same) {
        QList<TTabData> tabs;
        for (int i = 0; i < linked->Count(); ++i) {
            TTabData tab;
            tab.Caption = linked->Caption(i);
            tab.Action = linked->Action(i);
            QPointer<TVnAction> action = tab.Action;
            tab.Handler = [this, action] {
                if (action)
                    m_module.QueueAction(action);
            };
            tabs << tab;
        }
        m_tabFormId.clear();
        RebuildTabs(tabs, index);
    } else if (m_tabs->currentIndex() != index) {
        // The same pair reached through another road (menu, tool bar, history): follow the view.
        ++m_tabLock;
        m_tabs->setCurrentIndex(index);
        --m_tabLock;
    }
    return true;
}

void TVnMainForm::UpdateTabs()
{
    if (UpdateLinkTabs())
        return;
    TProtoMonitor* view = ActiveView();
    QString formId;
    QTabBar* selector = nullptr;
    if (view && FormViewOf(view, formId, selector)) {
        if (formId != m_tabFormId) {
            m_tabFormId = formId;
            QList<TTabData> tabs;
            if (selector && selector->isVisibleTo(view)) {
                QPointer<QTabBar> target = selector;
                for (int i = 0; i < selector->count(); ++i) {
                    TTabData tab;
                    tab.Caption = selector->tabText(i);
                    tab.Page = i;
                    tab.Handler = [target, i] {
                        if (target)
                            target->setCurrentIndex(i);
                    };
                    tabs << tab;
                }
            }
            RebuildTabs(tabs, -1);
        }
        ++m_tabLock;
        m_tabs->setCurrentIndex(selector && selector->isVisibleTo(view) ? selector->currentIndex() : -1);
        --m_tabLock;
        return;
    }
    m_tabFormId.clear();
    if (!m_tabList.isEmpty())
        RebuildTabs({}, -1);
}

void TVnMainForm::DockTabChange(int index)
{
    if (m_tabLock > 0 || index < 0 || index >= m_tabList.size())
        return;
    if (m_tabList[index].Handler)
        m_tabList[index].Handler();
}

void TVnMainForm::DockBoxButtonClick()
{
    TWindowManager* wm = TWindowManager::Current();
    const QPointer<TProtoMonitor> view = ActiveView();
    if (!wm || !view)
        return;
    if (view->Group())
        wm->CloseMonitorsOfGroup(view->Group());
    // The window manager closes the views of its registered classes only; a view in front that
    // is none of them (the report preview) goes all the same, or the button would do nothing.
    if (view && !view->Closed() && view == ActiveView())
        wm->FreeMonitor(view);
}
