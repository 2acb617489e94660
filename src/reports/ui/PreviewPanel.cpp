/*
 * Shows a report page on a paint box inside a scroll area and keeps zoom, page format and scroll
 * position in step. Navigation asks the report for a page, SetCurrentPage takes over its paper
 * format, and the zoom methods turn that format and the panel size into a percentage from which
 * LayoutPage sizes the paint box. Each repaint comes back through PaintPage, which maps the
 * report's own units onto those pixels. Zoom settings are stored under keys that depend on where
 * the panel sits, so ShowInPanel has to settle m_inOtherForm before LoadZoom picks them.
 */
#include "reports/ui/PreviewPanel.h"

#include "reports/BasePreviewGenerator.h"
#include "reports/FrameTypes.h"
#include "reports/RenderOptions.h"
#include "reports/ReportGeneratorManager.h"
#include "reports/ui/ExportReportForm.h"
#include "reports/ui/PreviewForm.h"
#include "System/Base/ZolSettings.h"
#include "platform/Log.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

namespace {

const QString kPreviewSection = QStringLiteral("PsReportPreview");
constexpr double kPanelMmPerInch = 25.4;
constexpr double kBorderMM = 0.25;
constexpr double kShadowMM = 0.5;
// The page fills this share of the panel in the whole-page and page-width modes.
constexpr double kFillPercent = 95;

// The page's drawing surface: everything it shows comes from the panel.
class TPaintBox : public QWidget
{
public:
    TPaintBox(TPreviewPanel& panel, QWidget* parent) : QWidget(parent), m_panel(panel)
    {
        // Qt does not clear an opaque widget before painting, so PaintPage has to lay down the
        // white page itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        m_panel.PaintPage(canvas, size());
    }

private:
    TPreviewPanel& m_panel;
};

TZOLSettings& PreviewStore()
{
    return TZOLSettings::GetInstance();
}

// Gives the paper's width or height as seen on screen. Landscape swaps the sides: for A4, 210 by
// 297 mm, the landscape width is the paper's height, 297.
double PaperSide(TPaperSize size, TPrinterOrientation orientation, bool width)
{
    const bool portraitWidth = (orientation == poPortrait) == width;
    return portraitWidth ? PaperWidthMM(size) : PaperHeightMM(size);
}

} // namespace

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, shade.color(QPalette::Dark));
    setPalette(shade);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 dots per inch are assumed, which makes 96 / 25.4, or about 3.78
    // pixels per millimetre.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96;
    m_pixelsPerMMX = dpiX / kPanelMmPerInch;
    m_pixelsPerMMY = dpiY / kPanelMmPerInch;

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setFrameShape(QFrame::NoFrame);
    m_scrollBox->setAlignment(Qt::AlignCenter);
    m_scrollBox->setPalette(shade);
    m_scrollBox->setBackgroundRole(QPalette::Dark);
    m_scrollBox->verticalScrollBar()->setSingleStep(MmToScreenPixels(5));
    m_scrollBox->horizontalScrollBar()->setSingleStep(MmToScreenPixels(5));
    // Wheel events arrive at the viewport and not at this panel, so they are caught there.
    m_scrollBox->viewport()->installEventFilter(this);
    m_pageArea = new QWidget;
    m_pageArea->setAutoFillBackground(true);
    m_pageArea->setPalette(shade);
    m_pageArea->setGeometry(10, 10, 200, 300);
    m_paintBox = new TPaintBox(*this, m_pageArea);
    m_paintBox->setGeometry(m_pageArea->rect());
    // The scroll area takes ownership of the page area here. It does not resize its widget by
    // default, so LayoutPage alone decides the page's size.
    m_scrollBox->setWidget(m_pageArea);
}

TPreviewPanel::~TPreviewPanel()
{
    // Only a panel in another form saves its zoom on destruction. An exception must not leave a
    // destructor, so a failure to save is logged and dropped.
    if (m_inOtherForm) {
        try {
            SaveZoom(false);
        } catch (...) {
            vn::LogCaughtError(QStringLiteral("TPreviewPanel.Destroy"));
        }
    }
}

// Uses the horizontal resolution for both directions; border and shadow are measured with it, in
// LayoutPage and in PaintPage alike.
int TPreviewPanel::MmToScreenPixels(double mm) const
{
    return RoundUnits(m_pixelsPerMMX * mm);
}

void TPreviewPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scrollBox->setGeometry(rect());
    // The two fitted modes depend on the panel's size and are worked out anew; the percentage mode
    // keeps its value. In each case the layout scrolls back to the top.
    ApplyZoomMode();
}

bool TPreviewPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollBox->viewport() && event->type() == QEvent::Wheel) {
        MouseWheelScroll(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Reporting the event as handled keeps the scroll area from scrolling a second time by its
        // own step.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- report ----------------------------------------------------------------------------------

void TPreviewPanel::ShowInPanel(const std::shared_ptr<IRendableReportData>& report, const QString& sequenceKey,
                                const TPreviewInfo& info)
{
    // The report and its key must be in place before GoToPage, which reads the paper format of the
    // new page with both. A start page outside the sequence shows the first page.
    SetReport(report);
    SetSequenceKey(sequenceKey);
    GoToPage(info.StartPage);
    m_info = info;
    // Decides which settings keys LoadZoom and SaveZoom use. It goes by the window the panel sits
    // in now, so the panel needs its final parent before this call.
    m_inOtherForm = !qobject_cast<TPreviewForm*>(window());
}

void TPreviewPanel::SetReport(const std::shared_ptr<IRendableReportData>& report)
{
    m_report = report;
    if (m_pageCount == 0)
        UpdatePageCount();
}

void TPreviewPanel::SetSequenceKey(const QString& key)
{
    m_sequenceKey = key;
    if (m_pageCount == 0)
        UpdatePageCount();
}

void TPreviewPanel::UpdatePageCount()
{
    // Without a report the count is zero, and GoToPage then treats any position as invalid.
    m_pageCount = m_report ? m_report->GetSequenceCount() : 0;
}

// --- zoom ------------------------------------------------------------------------------------

void TPreviewPanel::SetScrollBars(Qt::ScrollBarPolicy horizontal, Qt::ScrollBarPolicy vertical)
{
    m_scrollBox->setHorizontalScrollBarPolicy(horizontal);
    m_scrollBox->setVerticalScrollBarPolicy(vertical);
}

// Fits the page again without changing the mode, for instance after the panel or the page format
// has changed.
void TPreviewPanel::ApplyZoomMode()
{
    switch (m_zoomMode) {
    case zmFullPage:
        ZoomFullPage();
        break;
    case zmPercent:
        ZoomPercent(-1);
        break;
    case zmPageWidth:
        ZoomPageWidth();
        break;
    }
}

void TPreviewPanel::ZoomFullPage()
{
    // Without a report both mode and zoom stay as they are; LoadZoom relies on this.
    if (!m_report)
        return;
    m_zoomMode = zmFullPage;
    // The percentage at which the page fills 95 % of the panel, per direction. For A4 at 96 dpi,
    // 794 by 1123 pixels at full size, a panel of 600 by 800 gives about 72 by width and 68 by
    // height; the smaller one, 68, lets the whole page fit.
    const int byWidth = RoundUnits(width() / (m_pixelsPerMMX * m_pageWidthMM) * kFillPercent);
    const int byHeight = RoundUnits(height() / (m_pixelsPerMMY * m_pageHeightMM) * kFillPercent);
    SetZoom(std::min(byWidth, byHeight));
    SetScrollBars(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff);
    // SetZoom returns early when the percentage is unchanged or out of range, so the page is laid
    // out here too; its format may have changed at the same zoom.
    LayoutPage();
}

void TPreviewPanel::ZoomPercent(int percent)
{
    m_zoomMode = zmPercent;
    // For -1 the current zoom is passed on, which SetZoom ignores as unchanged; the layout below
    // still runs.
    SetZoom(percent == -1 ? m_zoom : percent);
    SetScrollBars(Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn);
    LayoutPage();
}

void TPreviewPanel::ZoomPageWidth()
{
    m_zoomMode = zmPageWidth;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for two scroll bar widths is taken off before fitting. With bars of 17 pixels a panel
    // of 834 leaves 800, which for A4 at 96 dpi gives about 96 percent.
    SetZoom(RoundUnits((width() - 2 * bar) / (m_pixelsPerMMX * m_pageWidthMM) * kFillPercent));
    SetScrollBars(Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn);
    LayoutPage();
}

void TPreviewPanel::SetZoom(int percent)
{
    // Values outside 10 to 200 are ignored and not clamped: a request for 250 leaves the previous
    // zoom in force.
    if (percent < 10 || percent > 200 || percent == m_zoom)
        return;
    m_zoom = percent;
    LayoutPage();
    m_paintBox->update();
}

void TPreviewPanel::LayoutPage()
{
    const int border = MmToScreenPixels(kBorderMM);
    const int shadow = MmToScreenPixels(kShadowMM);
    // The page at the current zoom plus a border on both sides and one shadow. A4 at 50 % and 96
    // dpi is about 397 pixels wide, and with 1 pixel of border and 2 of shadow the area becomes
    // 401. PaintPage takes the same extras off again, so both must use the same sum.
    const int pageWidth = RoundUnits(m_pixelsPerMMX * m_pageWidthMM / 100 * m_zoom) + 2 * border + shadow;
    const int pageHeight = RoundUnits(m_pixelsPerMMY * m_pageHeightMM / 100 * m_zoom) + 2 * border + shadow;
    // The scroll box centres the page where it is smaller than the panel.
    m_pageArea->resize(pageWidth, pageHeight);
    m_paintBox->setGeometry(0, 0, pageWidth, pageHeight);
    // A new size makes the old scroll position meaningless, so the view starts at the top left
    // corner.
    m_scrollBox->verticalScrollBar()->setValue(0);
    m_scrollBox->horizontalScrollBar()->setValue(0);
    m_paintBox->update();
}

// Only remembers the size; SaveZoom writes it when the panel is neither embedded nor in another
// form.
void TPreviewPanel::SetFormSize(int width, int height)
{
    m_formWidth = width;
    m_formHeight = height;
}

// Picks one of three pairs of keys, so each place keeps its own zoom. The embedded flag goes
// before m_inOtherForm, in the same order as in SaveZoom; a key changed here must be changed there
// too.
void TPreviewPanel::LoadZoom(bool embedded)
{
    QString zoomKey = QStringLiteral("Zoom"), stateKey = QStringLiteral("ZoomState");
    if (embedded) {
        zoomKey = QStringLiteral("ZoomEmbedded");
        stateKey = QStringLiteral("ZoomStateEmbedded");
    } else if (m_inOtherForm) {
        zoomKey = QStringLiteral("ZoomPanelInOtherForm");
        stateKey = QStringLiteral("ZoomStatePanelInOtherForm");
    }
    const int zoom = PreviewStore().ReadInteger(kPreviewSection, zoomKey, true, -1);
    const int state = PreviewStore().ReadInteger(kPreviewSection, stateKey, true, -1);
    // Size and maximized state belong to the preview window and are read only for it.
    if (!embedded && !m_inOtherForm) {
        m_formWidth = PreviewStore().ReadInteger(kPreviewSection, QStringLiteral("FormWidth"), true, -1);
        m_formHeight = PreviewStore().ReadInteger(kPreviewSection, QStringLiteral("FormHeight"), true, -1);
        m_formIsMaximized = PreviewStore().ReadBool(kPreviewSection, QStringLiteral("FormIsMaximized"), true, false);
    }
    // The default of -1 marks a place with no saved zoom. It starts in page width, and the result
    // is stored at once.
    if (zoom == -1) {
        ZoomPageWidth();
        SaveZoom(embedded);
        return;
    }
    try {
        if (state == zmPageWidth) {
            ZoomPageWidth();
            return;
        }
        if (state == zmFullPage) {
            // ZoomFullPage does nothing without a report; page width is set first so that the
            // panel has a fitted mode in that case as well.
            ZoomPageWidth();
            ZoomFullPage();
            return;
        }
    } catch (...) {
        // After a failed fit the code goes on to the saved percentage below.
        vn::LogCaughtError(QStringLiteral("TPreviewPanel.LoadZoom"));
    }
    // Reached for the percentage state, for an unknown or absent state and after an error. A saved
    // value outside SetZoom's limits leaves the present zoom, and that is what gets stored.
    ZoomPercent(zoom);
    SaveZoom(embedded);
}

void TPreviewPanel::SaveZoom(bool embedded)
{
    // The mode is stored as its number, so the values of TZoomMode must not be renumbered.
    if (embedded) {
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("ZoomEmbedded"), true, m_zoom);
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("ZoomStateEmbedded"), true, m_zoomMode);
    } else if (m_inOtherForm) {
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("ZoomPanelInOtherForm"), true, m_zoom);
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("ZoomStatePanelInOtherForm"), true, m_zoomMode);
    } else {
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("Zoom"), true, m_zoom);
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("ZoomState"), true, m_zoomMode);
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("FormWidth"), true, m_formWidth);
        PreviewStore().WriteInteger(kPreviewSection, QStringLiteral("FormHeight"), true, m_formHeight);
        PreviewStore().WriteBool(kPreviewSection, QStringLiteral("FormIsMaximized"), true, m_formIsMaximized);
    }
}

// --- navigation ------------------------------------------------------------------------------

bool TPreviewPanel::ShowPageAt(int position)
{
    // Turns a position in the report's sequence, counted from 1, into a page number. The two can
    // differ: in a sequence of pages 3, 4 and 5, position 2 is page 4.
    int page = 0;
    if (!m_report || !m_report->GetPageAt(page, position))
        return false;
    SetCurrentPage(page);
    return true;
}

bool TPreviewPanel::GoToPage(int position)
{
    // An invalid position still shows the first page but answers false, so a caller can tell the
    // fallback from a hit. With 5 pages, position 9 shows position 1 and returns false.
    const bool valid = position >= 1 && position <= m_pageCount;
    const bool found = ShowPageAt(valid ? position : 1);
    return valid && found;
}

bool TPreviewPanel::FirstPage()
{
    return ShowPageAt(1);
}

bool TPreviewPanel::LastPage()
{
    // Asks the report for its present count instead of using the stored m_pageCount.
    return m_report && ShowPageAt(m_report->GetSequenceCount());
}

bool TPreviewPanel::PreviousPage()
{
    int page = 0;
    // The report keeps the position in the sequence, and the panel only receives the resulting
    // page. At the start, a WrapAround of 1 continues with the last page; otherwise the answer is
    // false and the page stays.
    if (m_report && m_report->GetPreviousPage(page)) {
        SetCurrentPage(page);
        return true;
    }
    return m_info.WrapAround == 1 && LastPage();
}

bool TPreviewPanel::NextPage()
{
    int page = 0;
    if (m_report && m_report->GetNextPage(page)) {
        SetCurrentPage(page);
        return true;
    }
    // The mirror of PreviousPage: past the end, wrap-around starts again at the first page.
    return m_info.WrapAround == 1 && FirstPage();
}

void TPreviewPanel::SetCurrentPage(int page)
{
    m_currentPage = page;
    // Paper size and orientation are looked up per page, so a report may mix formats. Without a
    // report, a key or a positive page number, A4 portrait stands in.
    if (m_report && !m_sequenceKey.isEmpty() && page > 0)
        SetPageFormat(m_report->GetPaperSize(m_sequenceKey, page), m_report->GetPageOrientation(m_sequenceKey, page));
    else
        SetPageFormat(psA4, poPortrait);
}

void TPreviewPanel::SetPageFormat(TPaperSize paperSize, TPrinterOrientation orientation)
{
    m_paperSize = paperSize;
    m_orientation = orientation;
    // The zoom methods and LayoutPage calculate with these sides. The page area keeps its pixel
    // size here; ApplyZoomMode fits it to a new format.
    m_pageWidthMM = PaperSide(paperSize, orientation, true);
    m_pageHeightMM = PaperSide(paperSize, orientation, false);
    m_scrollBox->verticalScrollBar()->setValue(0);
    m_scrollBox->horizontalScrollBar()->setValue(0);
    // With refreshing switched off a caller can make several changes before the page is redrawn.
    if (m_refreshOnChange)
        m_paintBox->update();
}

// --- scrolling -------------------------------------------------------------------------------

TPreviewPanel::TScrollState TPreviewPanel::ScrollState() const
{
    const QScrollBar* bar = m_scrollBox->verticalScrollBar();
    // A bar without a range means that the whole height is visible, which has to be told apart
    // from standing at the top, where the value is also 0.
    if (bar->maximum() <= 0)
        return ssNoScrolling;
    if (bar->value() == 0)
        return ssTop;
    return bar->value() < bar->maximum() ? ssBetween : ssBottom;
}

namespace {

// Lets the bar carry out the step itself, so its limits and the line step of 5 mm set in the
// constructor apply.
void Scroll(QScrollBar* bar, TPreviewPanel::TScrollCode code)
{
    switch (code) {
    case TPreviewPanel::scLineUp:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case TPreviewPanel::scLineDown:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case TPreviewPanel::scPageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case TPreviewPanel::scPageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case TPreviewPanel::scTop:
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case TPreviewPanel::scBottom:
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    }
}

} // namespace

void TPreviewPanel::ScrollVertical(TScrollCode code)
{
    Scroll(m_scrollBox->verticalScrollBar(), code);
}

void TPreviewPanel::ScrollHorizontal(TScrollCode code)
{
    Scroll(m_scrollBox->horizontalScrollBar(), code);
}

void TPreviewPanel::ScrollToEnd()
{
    QScrollBar* bar = m_scrollBox->verticalScrollBar();
    // The maximum is set by the last layout, so the page must have its final size before this
    // call.
    bar->setValue(bar->maximum());
    if (m_refreshOnChange)
        m_paintBox->update();
}

void TPreviewPanel::MouseWheelScroll(int delta)
{
    QScrollBar* bar = m_scrollBox->verticalScrollBar();
    // A usual wheel notch is 120 units. Turning away from the user gives a positive delta and
    // scrolls up. The step grows with the zoom: one notch moves 25 pixels at 100 % and 50 at 200
    // %.
    bar->setValue(bar->value() - (delta / 120) * m_zoom / 4);
}

// --- actions ---------------------------------------------------------------------------------

// Printing and exporting change the report's page range: its own sequence is made anew and the
// panel goes back to where it was.
void TPreviewPanel::RenewSequence(int position)
{
    if (!m_report)
        return;
    // Works on a copy, so a refused page range leaves the panel's key as it was.
    QString key = m_sequenceKey;
    if (m_report->SetPageRange(key, m_report->GetPageRangeText(), false))
        m_sequenceKey = key;
    GoToPage(position);
}

void TPreviewPanel::PrintFromPanel(int mode)
{
    m_info.PrintMode = std::uint8_t(mode);
    // Read before the callback runs, since printing may move the report's position; RenewSequence
    // needs the old one to return to. Without a report, 1 is a harmless placeholder.
    const int position = m_report ? m_report->GetSequencePosition() : 1;
    FirePrint(mode);
    RenewSequence(position);
}

void TPreviewPanel::ExportFromPanel()
{
    const int position = m_report ? m_report->GetSequencePosition() : 1;
    // A callback that answers true has done the export, and the built-in dialog is skipped. A
    // missing callback counts as false and leads to the dialog.
    if (!FireExport() && m_report) {
        // The report is its own container when it is one.
        if (auto container = std::dynamic_pointer_cast<IRendableReportContainer>(m_report))
            RunExportDialog(container, m_info.ExportMethods, m_info.ExportShowAll, false);
    }
    RenewSequence(position);
}

void TPreviewPanel::FirePrint(int mode)
{
    // Hands over the page number shown, not its position in the sequence. Without a callback
    // nothing is printed.
    if (m_info.PrintCallback)
        m_info.PrintCallback(m_report, m_sequenceKey, mode, m_currentPage);
}

bool TPreviewPanel::FireExport()
{
    return m_info.ExportCallback && m_info.ExportCallback(m_report);
}

bool TPreviewPanel::FirePreviousReport()
{
    // The callback receives the panel itself, so it can put another report into it. Without a
    // callback the answer is false.
    return m_info.PreviousReportCallback && m_info.PreviousReportCallback(*this);
}

bool TPreviewPanel::FireNextReport()
{
    return m_info.NextReportCallback && m_info.NextReportCallback(*this);
}

// --- drawing ---------------------------------------------------------------------------------

void TPreviewPanel::PaintPage(QPainter& canvas, const QSize& size)
{
    TReportGeneratorManager& manager = GetReportGeneratorManager();
    // Without a current page, -1 included, page 0 is used to ask for margins and format, and an
    // empty sheet is drawn.
    const int page = m_currentPage > 0 ? m_currentPage : 0;
    const bool hasPage = m_report && m_currentPage > 0;
    TMargins margins = TMargins::Undefined();
    TPaperSize paperSize = psA4;
    TPrinterOrientation orientation = poPortrait;
    IPageRenderer* renderer = manager.FindRenderer(PreviewRendererClass()).get();
    if (m_report) {
        margins = m_report->GetPageMargins(m_sequenceKey, page);
        paperSize = m_report->GetPaperSize(m_sequenceKey, page);
        orientation = m_report->GetPageOrientation(m_sequenceKey, page);
        // The before and after events fire only for a real page, and both receive the same
        // renderer and page number.
        if (hasPage)
            manager.FireBeforeRenderPage(renderer, m_report.get(), page);
    }
    const double paperWidth = PaperSide(paperSize, orientation, true);
    const double paperHeight = PaperSide(paperSize, orientation, false);
    const int resolution = m_report ? m_report->GetResolution() : 300;
    const int border = MmToScreenPixels(kBorderMM);
    const int shadow = MmToScreenPixels(kShadowMM);
    // Takes off what LayoutPage added, which leaves the bare page: 401 pixels become 397 for A4 at
    // 50 % and 96 dpi.
    const int viewWidth = size.width() - 2 * border - shadow;
    const int viewHeight = size.height() - 2 * border - shadow;
    // The effective resolution at this zoom, used to place the margins: 397 pixels over the 8.27
    // inches of A4 give 48, half of the screen's 96.
    const int pixelsPerInchX = RoundUnits(viewWidth / (paperWidth / kPanelMmPerInch));
    const int pixelsPerInchY = RoundUnits(viewHeight / (paperHeight / kPanelMmPerInch));

    TRenderOptions& options = manager.RenderOptions();
    TMargins area = options.ShiftedByOffsets(margins);
    // A page without margins of its own starts at the printer's margins, as on paper.
    options.FillUndefinedMargins(area, true);
    // The manager's options are shared, so they are brought up to date for this page before
    // DrawPage runs.
    options.SetLastTargetArea(area);
    options.SetLastPageMargins(margins);

    canvas.fillRect(QRect(0, 0, size.width() - shadow, size.height() - shadow), Qt::white);
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    // The report draws in its own resolution and the painter scales it down. A4 at 300 dpi gives a
    // window of 2480 by 3508 units, whatever the zoom.
    canvas.setWindow(0, 0, RoundUnits(resolution * paperWidth / kPanelMmPerInch),
                     RoundUnits(resolution * paperHeight / kPanelMmPerInch));
    // The viewport keeps the full page size and is only moved by the margins, so the scale stays
    // the same and the report's origin lands on the margin corner. A left margin of 20 mm at 48
    // pixels per inch shifts it by 38 pixels.
    canvas.setViewport(RoundUnits(pixelsPerInchX * area.Left / kPanelMmPerInch),
                       RoundUnits(pixelsPerInchY * area.Top / kPanelMmPerInch), viewWidth, viewHeight);
    if (hasPage) {
        m_report->DrawPage(m_sequenceKey, page, m_zoom, &canvas);
        manager.FireAfterRenderPage(renderer, m_report.get(), page);
    }
    // Drops the window and viewport, so the frame and shadow below are drawn in plain widget
    // pixels and on top of the report.
    canvas.restore();

    const int right = size.width() - border - shadow;
    const int bottom = size.height() - border - shadow;
    canvas.setPen(QPen(Qt::black, border));
    canvas.drawPolyline(QPolygon({QPoint(0, 0), QPoint(0, bottom), QPoint(right, bottom), QPoint(right, 0),
                                  QPoint(0, 0)}));
    // Both shadow strips start a shadow's width in from the corner, which makes the page look
    // raised to the upper left.
    canvas.fillRect(QRect(QPoint(size.width() - shadow, shadow), QPoint(size.width(), size.height())), Qt::black);
    canvas.fillRect(QRect(QPoint(shadow, size.height() - shadow), QPoint(size.width(), size.height())), Qt::black);
}

#include "moc_PreviewPanel.cpp"
