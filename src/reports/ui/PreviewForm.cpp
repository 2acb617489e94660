/*
 * Wraps a preview panel in a dialog with tool and bottom bars. The panel holds the report, page
 * and zoom; the form turns clicks and keys into panel calls and then copies the panel's state back
 * into its controls with UpdateControls() and SetZoomButtons(). The constructor loads the report,
 * the first show restores the zoom and places the window, and the destructor stores size and zoom.
 * Keys pressed in child widgets reach HandleKey() through an event filter. A form embedded in
 * another widget skips the placing and saves its zoom at each zoom command instead of at the end.
 */
#include "reports/ui/PreviewForm.h"

#include "reports/ReportGeneratorManager.h"
#include "reports/ui/PreviewPanel.h"
#include "System/Base/MessageDialogs.h"
#include "System/Base/ui/UiElem.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kPreviewHelpTopic = QStringLiteral("PsReportPreview");

// One rectangle shared by all preview forms of the process, returned by reference so that
// SetWorkArea() can assign it. It starts out empty, which WorkArea() reads as "ask the screen".
QRect& WorkAreaOverride()
{
    static QRect area;
    return area;
}

QRect WorkArea()
{
    if (!WorkAreaOverride().isEmpty())
        return WorkAreaOverride();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The button has no parent yet; adding it to the tool bar's layout makes the bar its owner.
QToolButton* ToolButton(const QString& text, bool checkable)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setToolTip(text);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TPreviewForm::TPreviewForm(QWidget* owner, const std::shared_ptr<IRendableReportData>& report,
                           const QString& sequenceKey, const TPreviewInfo& info)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("Preview"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
    m_panel = new TPreviewPanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = BuildToolBar();
    m_bottomBar = BuildBottomBar();
    layout->addWidget(m_toolBar);
    layout->addWidget(m_panel, 1);
    layout->addWidget(m_bottomBar);
    // The size PlaceWindow() starts from, kept when the main window is too small for the gaps and
    // no size is stored.
    resize(664, 359);
    // findChildren() sees widgets only once they sit under the form, so this has to follow the
    // addWidget() calls that put both bars there.
    PreviewKeys();
    m_panel->ShowInPanel(report, sequenceKey, info);
    setWindowTitle(QStringLiteral("Preview of %1").arg(info.ReportName));
}

TPreviewForm::~TPreviewForm()
{
    // An embedded form has saved its zoom with each change, and its size is decided by its host.
    if (m_embedded)
        return;
    m_panel->SetFormIsMaximized(isMaximized());
    // The size of a maximized window is not stored, so the panel keeps the one it had for the
    // normal state.
    if (!isMaximized())
        m_panel->SetFormSize(width(), height());
    m_panel->SaveZoom(false);
}

void TPreviewForm::SetWorkArea(const QRect& area)
{
    WorkAreaOverride() = area;
}

QWidget* TPreviewForm::BuildToolBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    m_fullPage = ToolButton(QStringLiteral("Zoom full page"), true);
    m_zoom100 = ToolButton(QStringLiteral("Zoom 100%"), true);
    m_pageWidth = ToolButton(QStringLiteral("Zoom page width"), true);
    m_percentBox = new QComboBox;
    m_percentBox->setEditable(true);
    m_percentBox->setInsertPolicy(QComboBox::NoInsert);
    m_percentBox->addItems({"200%", "150%", "100%", "75%", "50%", "25%", "10%"});
    // Lets eventFilter() see the focus leaving the box and the Enter key, the two moments at which
    // typed text is applied.
    m_percentBox->lineEdit()->installEventFilter(this);
    m_first = ToolButton(QStringLiteral("Show first page"), false);
    m_previous = ToolButton(QStringLiteral("Show previous page"), false);
    m_pageLabel = new QLabel;
    m_next = ToolButton(QStringLiteral("Show next page"), false);
    m_last = ToolButton(QStringLiteral("Show last page"), false);
    m_printerBox = new QLineEdit;
    m_printerBox->setReadOnly(true);
    m_printerBox->setToolTip(QStringLiteral("Selected printer"));
    m_printerBox->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_fullPage, m_zoom100, m_pageWidth, m_percentBox, m_first,
                                                      m_previous, m_pageLabel, m_next, m_last, m_printerBox})
        row->addWidget(w);
    row->addStretch();
    // A click on these leaves the focus where it is, so it does not set off PercentLeave() for a
    // half-typed percentage.
    for (QWidget* w : std::initializer_list<QWidget*>{m_fullPage, m_zoom100, m_pageWidth, m_first, m_previous,
                                                      m_next, m_last})
        w->setFocusPolicy(Qt::NoFocus);

    connect(m_fullPage, &QToolButton::clicked, this, [this] { ToggleFullPage(); });
    connect(m_pageWidth, &QToolButton::clicked, this, [this] { TogglePageWidth(); });
    connect(m_zoom100, &QToolButton::clicked, this, [this] { ZoomTo(100); });
    // activated also fires when the entry already current is picked again. That matters because
    // UpdateControls() changes the text but not the index, so "100%" can still be current while
    // the page is at 75%.
    connect(m_percentBox, qOverload<int>(&QComboBox::activated), this, [this](int index) { PercentChosen(index); });
    // textEdited reports typing but not setEditText(), so the flag is not raised when
    // UpdateControls() writes the percentage.
    connect(m_percentBox->lineEdit(), &QLineEdit::textEdited, this, [this] { m_percentTyped = true; });
    connect(m_first, &QToolButton::clicked, this, [this] { Navigate([this] { return m_panel->FirstPage(); }); });
    connect(m_previous, &QToolButton::clicked, this, [this] { GoPreviousPage(true); });
    connect(m_next, &QToolButton::clicked, this, [this] { Navigate([this] { return m_panel->NextPage(); }); });
    connect(m_last, &QToolButton::clicked, this, [this] { Navigate([this] { return m_panel->LastPage(); }); });
    return bar;
}

QWidget* TPreviewForm::BuildBottomBar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->addStretch();
    m_print = new QPushButton(QStringLiteral("&Print"));
    m_printMenu = new QToolButton;
    m_printMenu->setArrowType(Qt::DownArrow);
    auto* menu = new QMenu(m_printMenu);
    menu->addAction(QStringLiteral("All"), this, [this] { PrintWithMode(0); });
    menu->addAction(QStringLiteral("Current page"), this, [this] { PrintWithMode(1); });
    m_printMenu->setMenu(menu);
    m_printMenu->setPopupMode(QToolButton::InstantPopup);
    m_export = new QPushButton(QStringLiteral("&Export"));
    m_close = new QPushButton(QStringLiteral("&Close"));
    m_help = new QPushButton(QStringLiteral("&Help"));
    row->addWidget(m_print);
    row->addWidget(m_printMenu);
    row->addWidget(m_export);
    row->addWidget(m_close);
    row->addWidget(m_help);
    // PreviewKeys() installs the same filter here again; Qt keeps a filter object once per widget,
    // so events do not arrive twice.
    m_print->installEventFilter(this);
    // The mode is read at the click, while the menu entries pass a fixed one: 0 for all pages, 1
    // for the current page.
    connect(m_print, &QPushButton::clicked, this, [this] { PrintWithMode(m_panel->Info().PrintMode); });
    connect(m_export, &QPushButton::clicked, this, [this] {
        m_panel->ExportFromPanel();
        UpdateControls();
    });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpTopic(kPreviewHelpTopic); });
    return bar;
}

QString TPreviewForm::PrinterHint(const QString& printer) const
{
    return printer.isEmpty() ? QStringLiteral("No printer") : QStringLiteral("Printer") + QStringLiteral(": ") + printer;
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // Everything below happens once, on the first show. The flag also opens changeEvent(), which
    // must not act while m_embedded still has its initial value.
    m_shown = true;
    // Settled this late because a dialog starts as a window even when it has an owner; it counts
    // as embedded only if the host has changed its window flags by now.
    m_embedded = parentWidget() != nullptr && !isWindow();
    const TPreviewInfo& info = m_panel->Info();
    m_printerBox->setText(info.PrinterName);
    m_print->setToolTip(PrinterHint(info.PrinterName));
    const bool hasPages = m_panel->PageCount() > 0;
    // Printing needs both a callback and at least one page. PrintWithMode() relies on this state
    // for the keyboard as well.
    m_print->setEnabled(bool(info.PrintCallback) && hasPages);
    m_printMenu->setEnabled(m_print->isEnabled());
    // Help is not offered here; the other buttons close up to the right.
    m_help->hide();
    m_export->setEnabled(hasPages
                         && (info.ExportCallback || GetReportGeneratorManager().GetExportMethodCount() > 0));
    m_panel->LoadZoom(m_embedded);
    if (!m_embedded)
        PlaceWindow();
    UpdateControls();
    SetZoomButtons();
    // Done after PlaceWindow(), so that restoring the window goes back to the placed size.
    if (m_panel->FormIsMaximized() && !m_embedded)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TPreviewForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // On activation a window of its own is maximized again if the panel's flag says so.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_embedded && m_shown) {
        if (m_panel->FormIsMaximized())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
}

// Takes the main window's size less a gap on each side, unless a size is stored, then fits it to
// the work area. With a main window of 1200 x 800 and a gap of 20 the result is 1160 x 760; a
// stored 700 x 500 replaces both numbers. A stored value of -1 means there is none.
void TPreviewForm::PlaceWindow()
{
    const QRect work = WorkArea();
    const QWidget* main = MainFormWidget();
    const QRect mainRect = main ? main->geometry() : work;
    const int gap = m_panel->Info().ScreenGap;
    const bool stored = m_panel->FormWidth() != -1 && m_panel->FormHeight() != -1;
    int w = width();
    int h = height();
    if ((2 * gap < mainRect.width() && 2 * gap < mainRect.height()) || stored) {
        w = mainRect.width() - 2 * gap;
        h = mainRect.height() - 2 * gap;
        if (m_panel->FormWidth() != -1)
            w = m_panel->FormWidth();
        if (m_panel->FormHeight() != -1)
            h = m_panel->FormHeight();
        // The bottom bar's buttons must fit.
        w = std::max(w, m_bottomBar->minimumSizeHint().width());
        // With bars 40 and 30 high and a gap of 20 the height is at least 40 + 30 + 80 = 150.
        h = std::max(h, m_bottomBar->sizeHint().height() + m_toolBar->sizeHint().height() + 4 * gap);
    }
    w = std::min(w, work.width());
    // A height of 900 on a work area 768 high becomes 738, while exactly 768 is kept.
    if (h > work.height())
        h = work.height() - 30;
    // Needed besides setGeometry(), because the return below skips that call and the size must
    // still take effect.
    resize(w, h);
    // Some windowing systems place every window themselves.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        return;
    QRect placed(0, 0, w, h);
    placed.moveCenter(mainRect.center());
    // Running over the right or bottom edge moves the window to the middle of the work area; a
    // negative x or y is cut to 0 below.
    if (placed.right() > work.right() || placed.bottom() > work.bottom())
        placed.moveCenter(work.center());
    setGeometry(std::max(0, placed.x()), std::max(0, placed.y()), w, h);
}

void TPreviewForm::UpdateControls()
{
    const std::shared_ptr<IRendableReportData>& report = m_panel->Report();
    const int p = report ? report->GetSequencePosition() : 0;
    const int n = m_panel->PageCount();
    // Wrapping keeps Previous usable on the first page and Next on the last, but needs at least
    // two pages. On page 1 of 5 without it, First and Previous are off, Next and Last on.
    const bool wrap = m_panel->Info().WrapAround == 1 && n > 1;
    m_first->setEnabled(p >= 2 && n > 0);
    m_previous->setEnabled((p > 1 && n > 0) || wrap);
    m_next->setEnabled((p < n && n > 0) || wrap);
    m_last->setEnabled(p < n && n > 0);
    // Overwrites whatever was typed but not yet applied, so the typed flag is cleared with it.
    m_percentBox->setEditText(QStringLiteral("%1%").arg(m_panel->Zoom()));
    m_percentTyped = false;
    // Without a report p is 0, and with no pages the label reads "Page 0 of 1".
    QString text = QStringLiteral("Page %1 of %2").arg(p).arg(std::max(n, 1));
    if (text.trimmed().isEmpty())
        text = QStringLiteral("%1/%2").arg(p).arg(n);
    m_pageLabel->setText(text);
}

// Derives all three buttons from the panel's mode, so at most one is down although they form no
// button group. setChecked() does not emit clicked, so this starts no new zoom. A zoom of 75%
// leaves all of them up.
void TPreviewForm::SetZoomButtons()
{
    const TPreviewPanel::TZoomMode mode = m_panel->ZoomMode();
    m_fullPage->setChecked(mode == TPreviewPanel::zmFullPage);
    m_pageWidth->setChecked(mode == TPreviewPanel::zmPageWidth);
    m_zoom100->setChecked(mode == TPreviewPanel::zmPercent && m_panel->Zoom() == 100);
}

// Passes the number on unchecked; typed values are clamped by PercentLeave() before they get here.
void TPreviewForm::ZoomTo(int percent)
{
    m_panel->ZoomPercent(percent);
    if (m_embedded)
        m_panel->SaveZoom(true);
    UpdateControls();
    SetZoomButtons();
}

void TPreviewForm::ToggleFullPage()
{
    ToggleZoom(*m_fullPage, [this] { m_panel->ZoomFullPage(); });
}

void TPreviewForm::TogglePageWidth()
{
    ToggleZoom(*m_pageWidth, [this] { m_panel->ZoomPageWidth(); });
}

// A zoom button down zooms its way; up, the page keeps the percentage it has.
void TPreviewForm::ToggleZoom(const QToolButton& button, const std::function<void()>& zoom)
{
    // A click has already flipped the button, so this is its new state. Code calling
    // ToggleFullPage() or TogglePageWidth() directly has to set the button first.
    if (button.isChecked())
        zoom();
    else
        m_panel->ZoomPercent(-1);
    if (m_embedded)
        m_panel->SaveZoom(true);
    UpdateControls();
    SetZoomButtons();
}

void TPreviewForm::PercentChosen(int index)
{
    const QString item = m_percentBox->itemText(index);
    // Cuts "75%" at the sign and gives 75, so the entries of the box must be whole numbers
    // followed by "%".
    ZoomTo(item.left(item.indexOf(u'%')).toInt());
}

void TPreviewForm::PercentLeave()
{
    // Merely passing through the box must not zoom, as that would replace a full-page or
    // page-width zoom by a fixed percentage.
    if (!m_percentTyped)
        return;
    QString text = m_percentBox->currentText();
    const int sign = text.indexOf(u'%');
    if (sign >= 0)
        text.truncate(sign);
    bool ok = false;
    int percent = text.trimmed().toInt(&ok);
    // "abc" and "87.5%" are not whole numbers and give 100; "350%" ends at 200 and "5" at 10.
    if (!ok)
        percent = 100;
    ZoomTo(std::clamp(percent, 10, 200));
}

void TPreviewForm::Navigate(const std::function<bool()>& move)
{
    // Read before the move, since afterwards the panel answers for the new page.
    const int orientation = m_panel->Orientation();
    if (move())
        UpdateControls();
    ReapplyZoomIfOrientationChanged(orientation);
}

void TPreviewForm::ReapplyZoomIfOrientationChanged(int orientation)
{
    if (m_panel->Orientation() == orientation)
        return;
    // A fitted zoom depends on the page's shape, so going from a portrait to a landscape page
    // needs it worked out again. The pressed button tells which zoom was in use.
    if (m_fullPage->isChecked())
        m_panel->ZoomFullPage();
    else if (m_zoom100->isChecked())
        m_panel->ZoomPercent(100);
    else if (m_pageWidth->isChecked())
        m_panel->ZoomPageWidth();
    else
        PercentLeave();
}

// With fromTop false, as for Up and Page Up, the previous page opens at its end, so scrolling
// backwards carries on without a jump. The tool bar button and Ctrl+Page Up pass true.
bool TPreviewForm::GoPreviousPage(bool fromTop)
{
    const int orientation = m_panel->Orientation();
    // Without fromTop the page shows at its end; painting it at its top first would flicker.
    m_panel->SetRefreshOnChange(fromTop);
    const bool found = m_panel->PreviousPage();
    // Switched on again whether or not a page was found, and before scrolling, as the setting
    // would otherwise stay off in the panel.
    m_panel->SetRefreshOnChange(true);
    if (found && !fromTop)
        m_panel->ScrollToEnd();
    UpdateControls();
    ReapplyZoomIfOrientationChanged(orientation);
    return found;
}

void TPreviewForm::SwitchReport(bool next)
{
    if (next ? m_panel->FireNextReport() : m_panel->FirePreviousReport())
        setWindowTitle(QStringLiteral("Preview of %1").arg(m_panel->Info().ReportName));
}

void TPreviewForm::PrintWithMode(int mode)
{
    // Ctrl+P and F6 come here without going through the button, so its enabled state is checked
    // for them.
    if (!m_print->isEnabled())
        return;
    m_panel->PrintFromPanel(mode);
    UpdateControls();
}

void TPreviewForm::keyPressEvent(QKeyEvent* event)
{
    // Reached when the form itself has the focus or a child passed the key up. Keys left over go
    // to QDialog, which closes on Escape.
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

// The window sees the keys before its controls do, so the arrow keys page and scroll instead of
// moving the focus; only the percentage box keeps its editing keys.
void TPreviewForm::PreviewKeys()
{
    for (QWidget* child : findChildren<QWidget*>()) {
        // Menus (the print menu) are windows of their own and keep their keys.
        if (child != m_percentBox && child != m_percentBox->lineEdit() && !child->isWindow())
            child->installEventFilter(this);
    }
}

bool TPreviewForm::HandleKey(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const TPreviewPanel::TScrollState s = m_panel->ScrollState();
    // scrolledIn means there is something above to scroll back to, atEnd that nothing is left
    // below. A page that fits entirely is at its end but not scrolled in, so both directions turn
    // pages at once.
    const bool scrolledIn = s == TPreviewPanel::ssBetween || s == TPreviewPanel::ssBottom;
    const bool atEnd = s == TPreviewPanel::ssBottom || s == TPreviewPanel::ssNoScrolling;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Halfway down a page this scrolls; at its top it opens the end of the previous page. Ctrl
        // skips the scrolling and opens the previous page from its top.
        if (scrolledIn && !ctrl)
            m_panel->ScrollVertical(TPreviewPanel::scPageUp);
        else
            GoPreviousPage(ctrl);
        return true;
    case Qt::Key_PageDown:
        if (ctrl || atEnd)
            Navigate([this] { return m_panel->NextPage(); });
        else
            m_panel->ScrollVertical(TPreviewPanel::scPageDown);
        return true;
    case Qt::Key_End:
        if (ctrl)
            Navigate([this] { return m_panel->LastPage(); });
        else
            m_panel->ScrollVertical(TPreviewPanel::scBottom);
        return true;
    case Qt::Key_Home:
        if (ctrl)
            Navigate([this] { return m_panel->FirstPage(); });
        else
            m_panel->ScrollVertical(TPreviewPanel::scTop);
        return true;
    case Qt::Key_Left:
        m_panel->ScrollHorizontal(TPreviewPanel::scLineUp);
        return true;
    case Qt::Key_Right:
        m_panel->ScrollHorizontal(TPreviewPanel::scLineDown);
        return true;
    case Qt::Key_Up:
        // Ctrl and Shift together change the report; either one alone acts like the plain arrow.
        if (ctrl && shift)
            SwitchReport(false);
        else if (scrolledIn)
            m_panel->ScrollVertical(TPreviewPanel::scLineUp);
        else
            GoPreviousPage(false);
        return true;
    case Qt::Key_Down:
        if (ctrl && shift)
            SwitchReport(true);
        else if (!atEnd)
            m_panel->ScrollVertical(TPreviewPanel::scLineDown);
        else
            Navigate([this] { return m_panel->NextPage(); });
        return true;
    case Qt::Key_P:
        // A plain P is not taken and goes on to the focused widget.
        if (ctrl) {
            PrintWithMode(m_panel->Info().PrintMode);
            return true;
        }
        break;
    case Qt::Key_F6:
        PrintWithMode(m_panel->Info().PrintMode);
        return true;
    case Qt::Key_F1:
        if (event->modifiers() == Qt::NoModifier) {
            ShowHelpTopic(kPreviewHelpTopic);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a handled key from the child. The percentage box's editor is left out,
    // so Home, End and the arrows move its cursor.
    if (event->type() == QEvent::KeyPress && watched != m_percentBox->lineEdit()
        && HandleKey(static_cast<QKeyEvent*>(event))) {
        return true;
    }
    // Enter here is the mouse coming over the button, not the key. The hint is fetched anew each
    // time, as the printer may have changed since the form was shown.
    if (watched == m_print && event->type() == QEvent::Enter) {
        m_print->setToolTip(PrinterHint(GetReportGeneratorManager().GetPrinterDescription()));
    } else if (watched == m_percentBox->lineEdit()) {
        if (event->type() == QEvent::FocusOut) {
            PercentLeave();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // A disabled Print button cannot take the focus, so Close gets it instead, or the
                // form itself while the bottom bar is hidden.
                QWidget* target = m_bottomBar->isVisible() ? (m_print->isEnabled() ? m_print : m_close)
                                                           : static_cast<QWidget*>(this);
                target->setFocus();
                // Moving the focus normally applies the text through FocusOut already, and the
                // cleared flag makes this call do nothing; it counts when no focus change came.
                PercentLeave();
                // Swallows the key, which QDialog would otherwise turn into a click on its default
                // button.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ShowPreviewForm(QWidget* owner, const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey,
                     const TPreviewInfo& info)
{
    // The form lives on the stack, so its destructor stores size and zoom as soon as exec()
    // returns and before the caller goes on.
    TPreviewForm form(owner ? owner : MainFormWidget(), report, sequenceKey, info);
    form.exec();
}

#include "moc_PreviewForm.cpp"
