/*
 * Loads the pages of a form, puts them on screen and keeps tabs, page buttons and title in step
 * with them. A page change asks the bridge for the page number, where 0 means none, then calls
 * LeaveCurrentPage and ShowPage in that order. ShowPage lets LoadPage replace the old page by a
 * new one, scaled and with its controls initialised, and leaves the initial focus to AfterShow,
 * which runs later from the event loop. Page numbers start at 1, and m_pageHasTab links them to
 * tab positions, which start at 0.
 */
#include "Engines/DuzoModelManager/ui/DuzoView.h"

#include "Engines/DuzoModelManager/CtlType.h"
#include "Engines/DuzoModelManager/DuzoCommandQueues.h"
#include "Engines/DuzoModelManager/DuzoModelManager.h"
#include "Engines/DuzoModelManager/DuzoPackageData.h"
#include "Engines/DuzoModelManager/DuzoViewBridge.h"
#include "Engines/DuzoModelManager/Navigator.h"
#include "Engines/DuzoModelManager/ZoomSettings.h"
#include "Engines/DuzoModelManager/ui/DuzoViewCommands.h"
#include "Engines/DuzoModelManager/ui/FlyWeights.h"
#include "Engines/DuzoModelManager/ui/FormProxy.h"
#include "Engines/DuzoModelManager/ui/VifStylePainter.h"
#include "Engines/DuzoModelManager/ui/ZoomDlg.h"
#include "System/Base/SimpleObjects.h"
#include "System/Base/ZolSettings.h"
#include "System/Base/modelview/ViewNavigator.h"
#include "System/Base/ui/GradientPanel.h"
#include "platform/ComponentStream.h"
#include "platform/ComponentStreamObjects.h"

#include <QBuffer>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace {

// Counts the pages read by all views together, so each page gets a name prefix of its own.
int g_pagesRead = 0;

void PrefixNames(QObject* parent, const QString& prefix)
{
    for (QObject* child : parent->children()) {
        // Only named reflectable objects are renamed, but the search descends through all
        // children: in the third page read, "Edit1" becomes "A3Edit1".
        if (dynamic_cast<vn::Reflectable*>(child) && !child->objectName().isEmpty())
            child->setObjectName(prefix + child->objectName());
        PrefixNames(child, prefix);
    }
}

} // namespace

void TDuzoView::ShowPage(int page)
{
    m_busy = true;
    // The current control belongs to the page that LoadPage deletes, so it is let go first, and
    // the queued commands of this view are removed with it.
    ActivateField(nullptr, 0);
    RemoveOwnerCommands(this);
    m_pageNo = page;
    // The bridge must know the page before GetPageKey is asked, because the key selects the layout
    // to load.
    m_bridge->SetPage(page);
    m_queryPanel->setVisible(IsQueryDocument() && !m_options->IsModal);
    LoadPage(m_bridge->GetPageKey());
    if (m_options->ShowExtraInfo)
        m_proxy->AddExtraInfo();
    if (m_options->SingleBorder)
        m_proxy->setFrameShape(QFrame::Box);
    if (!m_options->PrintOnly)
        m_bridge->SetPageAttributes(m_proxy->PageIsFocusedAttr(), m_proxy->PageIsVisibleAttr());
    m_bridge->SetActivePage(true);
    m_bridge->ShowPage();
    m_bridge->EnterPage();
    RebuildTabs();
    if (m_tabs->isVisible()) {
        int before = 0;
        // The tab position is the number of tabs before this page: if page 2 of three has none,
        // page 3 gets position 1. The blocker keeps the selection from coming back as a page
        // change.
        for (int j = 1; j < m_pageNo && j <= int(m_pageHasTab.size()); ++j)
            before += m_pageHasTab[size_t(j - 1)] ? 1 : 0;
        const QSignalBlocker block(m_tabs);
        if (before < m_tabs->count())
            m_tabs->setCurrentIndex(before);
        else
            m_tabs->setVisible(false);
    }
    // Queued so that the layout has settled before the focus is set; with this view as context,
    // the call is dropped if the view is destroyed first.
    if (!m_options->PrintOnly)
        QMetaObject::invokeMethod(this, [this] { AfterShow(); }, Qt::QueuedConnection);
    m_busy = false;
    if (m_options->OnShowHint)
        m_options->OnShowHint(QString(), *m_options);
    UpdatePageButtons();
    if (m_model && !m_model->ViewData()) {
        auto navigator = std::make_unique<TDuzoViewNavigator>(*m_model, *m_options, m_bridge->GetPageNo());
        NotifyEventListeners(m_listeners, 2, navigator.release());
    }
}

void TDuzoView::LoadPage(const QString& key)
{
    // The shared editors are released before the old page is deleted and move to the new page at
    // the end.
    ReleaseFlyWeights();
    TFormProxy* old = m_proxy;
    if (old)
        old->setObjectName(QStringLiteral("OldFormProxy"));
    // Until the layout is read, the new page is owned here: if reading throws, it is destroyed and
    // m_proxy still points to the old page.
    auto proxy = std::make_unique<TFormProxy>(this);
    const auto stream = GetDuzoPackageData().GetDFMStream(key);
    const vn::StreamObject layout = vn::ReadComponentBinary(stream->data());
    vn::ComponentReader().ReadInto(*proxy, layout);
    PrefixNames(proxy->Page(), QStringLiteral("A%1").arg(++g_pagesRead));
    static_cast<QGridLayout*>(QWidget::layout())->addWidget(proxy.get(), 0, 0);
    ScalePage(*proxy);
    // Measured after scaling, so FitSize works with the size as shown.
    const QSize design = proxy->Page()->size();
    m_designWidth = design.width();
    m_designHeight = design.height();
    proxy->lower();
    proxy->show();
    if (old) {
        old->hide();
        // The navigator is emptied before the old page goes, so it keeps no pointers to deleted
        // controls.
        m_navigator->Clear();
        delete old;
    }
    m_proxy = proxy.release();
    TInitControlParam init(this, m_bridge, m_options->ControlStyle);
    m_proxy->SetBridge(m_bridge);
    m_proxy->Execute(dcInit, &init);
    InitPageControls(m_proxy->Page(), init);
    m_proxy->LayoutPanels();
    UpdateTitle();
    MoveFlyWeightsTo(m_proxy->Page());
}

// Parents get dcInit before their children. The search descends only into widgets.
void TDuzoView::InitPageControls(QObject* parent, TInitControlParam& init)
{
    for (QObject* child : parent->children()) {
        if (auto* control = dynamic_cast<IDuzoControl*>(child))
            control->Execute(dcInit, &init);
        if (child->isWidgetType())
            InitPageControls(child, init);
    }
}

int TDuzoView::ScalePage(TFormProxy& proxy)
{
    if (m_options->PrintOnly)
        return m_zoomPercent;
    const int zoom = TZOLSettings::IsInitialized() ? ReadZoom(zmDraft) : 0;
    // Without a stored zoom or initialised settings the page keeps its design size.
    if (zoom == 0)
        return m_zoomPercent = 100;
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    int z = ZoomPercentForScreen(zoom, shown ? shown->geometry().height() : 480, m_options->IsModal);
    // The fonts do not scale evenly: the scale is measured on the width of "M" in the field font.
    QFont font;
    TColor colour = 0;
    ApplyTextStyle(font, colour, 0);
    const int oldWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
    // A font set in points reports a pixel size of -1 and is scaled in points instead. The lower
    // bound of 1 is needed because Qt refuses a pixel size of 0.
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(1, MulDiv(font.pixelSize(), z, 100)));
    else
        font.setPointSizeF(font.pointSizeF() * z / 100.0);
    const int newWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
    // The measured ratio replaces the requested one: if 125 percent widens "M" from 10 to 12
    // pixels, the page is scaled by 120. A zero width keeps the requested value.
    if (oldWidth > 0)
        z = MulDiv(newWidth, 100, oldWidth);
    proxy.ScaleBy(z, 100);
    return m_zoomPercent = z;
}

void TDuzoView::AfterShow()
{
    if (!m_proxy || !m_bridge)
        return;
    if (m_proxy->Page()->height() > height()) {
        // A little room below the last field so that it is never flush with the edge.
        m_proxy->Page()->resize(m_proxy->Page()->width(), m_proxy->Page()->height() + MulDiv(10, m_zoomPercent, 100));
    }
    // A modal page opens on its first field unless FocusSavedField is set. A control that already
    // has the focus keeps it.
    if (!m_options->SkipInitialFocus && !m_currentControl)
        FocusOnOpening(!m_options->IsModal || m_options->FocusSavedField ? m_bridge->GetCurrentFieldNo() : 0);
    // The request to skip the focus holds for one showing only.
    m_options->SkipInitialFocus = false;
    if (m_options->IsModal && m_options->CursorToDefault)
        if (IDuzoControl* control = m_navigator->GetDefaultControl())
            if (auto* widget = qobject_cast<QWidget*>(control->GetControl()))
                QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
}

void TDuzoView::FocusOnOpening(int saved)
{
    if (saved <= 0 || !ActivateField(nullptr, saved) || !m_currentControl)
        FocusFirst();
    // The page is shown from its start whichever field took the focus, its captions and first
    // fields in view; the fields the user goes to from there are scrolled to as they are reached.
    // A page where no field took it was not scrolled, and stays where the user left it.
    if (m_proxy && m_currentControl) {
        m_proxy->horizontalScrollBar()->setValue(m_proxy->horizontalScrollBar()->minimum());
        m_proxy->verticalScrollBar()->setValue(m_proxy->verticalScrollBar()->minimum());
    }
}

void TDuzoView::LeaveCurrentPage()
{
    // The counterpart of the calls in ShowPage. It must run before ShowPage sets the new number,
    // while the bridge still stands on the old page.
    m_bridge->LeavePage();
    m_bridge->SetActivePage(false);
    m_bridge->HidePage();
}

void TDuzoView::StepPage(bool forward)
{
    // The edit is committed first, while its control still exists and before the bridge looks for
    // the neighbouring page.
    CommitEdit();
    const int page = m_bridge->GetAdjacentPage(0, forward);
    if (page != 0) {
        LeaveCurrentPage();
        ShowPage(page);
    } else {
        UpdatePageButtons();
    }
    // A query document takes its first field at once. AfterShow then finds a current control and
    // does not go to the saved field.
    if (IsQueryDocument() && !m_options->PrintOnly)
        FocusFirst();
}

void TDuzoView::GotoFirstPage()
{
    CommitEdit();
    if (const int page = m_bridge->GetFirstPage()) {
        LeaveCurrentPage();
        ShowPage(page);
    }
}

void TDuzoView::GotoLastPage()
{
    CommitEdit();
    if (const int page = m_bridge->GetLastPage()) {
        LeaveCurrentPage();
        ShowPage(page);
    }
}

void TDuzoView::GotoPageField(int page, int field)
{
    CommitEdit();
    // A page already on screen is not loaded again; only the focus moves.
    bool shown = page == m_pageNo;
    if (!shown) {
        if (const int p = m_bridge->GotoQueryPage(page)) {
            LeaveCurrentPage();
            ShowPage(p);
            shown = true;
        }
    }
    if (!shown)
        return;
    if (field <= 0 || !ActivateField(nullptr, field) || !m_currentControl)
        FocusFirst();
}

void TDuzoView::RebuildTabs()
{
    QStringList captions;
    m_bridge->GetPageCaptions(captions);
    m_pageHasTab.assign(size_t(captions.size()), false);
    QStringList tabs;
    for (int j = 1; j <= captions.size(); ++j) {
        const QString& caption = captions.at(j - 1);
        // Pages without a tab keep their place in m_pageHasTab, so the positions still match the
        // page numbers.
        if (m_bridge->IsPageHidden(j) || caption == QLatin1String("#Modal"))
            continue;
        m_pageHasTab[size_t(j - 1)] = true;
        tabs.append(caption);
    }
    // Existing tabs are renamed and only the difference is added or removed. The signals are
    // blocked because adding and removing tabs can change the current one.
    const QSignalBlocker block(m_tabs);
    for (int i = 0; i < tabs.size(); ++i) {
        if (i < m_tabs->count())
            m_tabs->setTabText(i, tabs.at(i));
        else
            m_tabs->addTab(tabs.at(i));
    }
    while (m_tabs->count() > tabs.size())
        m_tabs->removeTab(m_tabs->count() - 1);
    m_tabs->setVisible(!m_options->IsModal && tabs.size() >= 2 && !IsQueryDocument() && !(m_proxy && m_proxy->HideFlap()));
}

void TDuzoView::TabPageSelectorChange(int index)
{
    int page = 0;
    // Walks the pages until the tab at index has been counted. With tabs on pages 1 and 3 of
    // three, index 1 ends at page 3; index -1 leaves 0 and nothing happens.
    for (int tabs = 0; page < int(m_pageHasTab.size()) && tabs <= index; ++page)
        tabs += m_pageHasTab[size_t(page)] ? 1 : 0;
    if (page == 0 || page == m_pageNo)
        return;
    if (const int p = m_bridge->GetAdjacentPage(page, true)) {
        LeaveCurrentPage();
        ShowPage(p);
    }
}

void TDuzoView::UpdatePageButtons()
{
    // The buttons sit on the query panel, so there is nothing to update while it is hidden.
    if (!m_queryPanel->isVisible() || !m_bridge)
        return;
    bool back = false;
    bool forward = false;
    m_bridge->GetPageButtonsState(back, forward);
    m_firstBtn->setEnabled(back);
    m_prevBtn->setEnabled(back);
    m_nextBtn->setEnabled(forward);
    m_lastBtn->setEnabled(forward);
}

void TDuzoView::UpdateTitle()
{
    bool showInstanceNo = false;
    QString title;
    m_bridge->GetPageTitle(showInstanceNo, title);
    // Only further instances are numbered: the second one reads "2. Title".
    if (showInstanceNo && m_model && m_model->Instance() > 1)
        title = QStringLiteral("%1. %2").arg(m_model->Instance()).arg(title);
    if (m_navigator->IdentMode())
        title = QStringLiteral("%1 [%2]").arg(title, m_bridge->GetPageKey());
    setWindowTitle(title);
    TStringObject text(title);
    NotifyEventListeners(m_listeners, 1, &text);
}

QSize TDuzoView::FitSize(int extraWidth, int extraHeight) const
{
    // Uses the size recorded on loading, not the live page, which AfterShow may have made taller.
    return QSize(m_designWidth + extraWidth, m_designHeight + extraHeight);
}
