/*
 * Shows one A4 page at a time as a scaled image on a scrolling canvas. Changes of zoom,
 * orientation and window size end in LayoutPage, which turns them into pixel sizes and places the
 * panel; the paint event then asks the page source to draw at the same zoom. The zoom itself lives
 * in the image, while the preview keeps the state that says whether a resize recomputes it. The
 * source is not owned and must outlive the preview, whose destructor still calls it.
 */
#include "framework/legacy/ui/QRPreview.h"

#include "framework/TvBasic.h"
#include "framework/legacy/QRPageSource.h"
#include "platform/Exception.h"
#include "platform/Log.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

// One logical unit of the page source is one dot at 300 dpi: 300 x 1000 / 254 units to the metre,
// against the pixels of ten tenths of a millimetre.
constexpr double kUnitsPerTenMillimetres = 1181;
constexpr int kScrollStep = 20;
constexpr int kStartSize = 250;
// Room around the page in the image: the frame on each side and the shadow.
constexpr int kImageMargin = 4;
// The percentage of the window a fitted page fills.
constexpr double kFitPercent = 95;

int RoundToInt(double value)
{
    return int(RoundHalfEven(value));
}

// Where the image starts along one direction: at 0 when it does not fit, else centred; when the
// other direction scrolls, centred beside that scroll bar.
int PagePosition(int image, int window, int otherImage, int otherWindow, int scrollBar)
{
    if (image > window)
        return 0;
    // Coming within three pixels of the other window size already counts as scrolling: an image of
    // 498 in a window of 500 does. With a bar of 16, an image of 300 in a window of 500 then
    // starts at (484 - 300) / 2 = 92 rather than at 100.
    if (otherImage > otherWindow - 3) {
        const int room = window - scrollBar;
        return image > room ? 0 : (room - image) / 2;
    }
    return (window - image) / 2;
}

} // namespace

// ---- TQRPreviewImage ----

TQRPreviewImage::TQRPreviewImage(QWidget* parent, IQRPageSource* source) : QWidget(parent), m_source(source)
{
    setObjectName(QStringLiteral("PreviewImage"));
}

void TQRPreviewImage::SetPageNumber(int number)
{
    m_pageNumber = number;
    update();
}

void TQRPreviewImage::SetZoom(int zoom)
{
    m_zoom = zoom;
    update();
}

double TQRPreviewImage::PixelsPerTenthMmX() const
{
    return logicalDpiX() / 254.0;
}

double TQRPreviewImage::PixelsPerTenthMmY() const
{
    return logicalDpiY() / 254.0;
}

void TQRPreviewImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The margin of 4 is one frame pixel on each side plus two of shadow at the right and bottom,
    // so the page covers pixels 1 to pageWidth.
    const int pageWidth = width() - kImageMargin;
    const int pageHeight = height() - kImageMargin;
    if (m_source) {
        // The page's clip and scale must be undone before the frame and shadow, which are drawn in
        // plain widget pixels.
        painter.save();
        DrawSourcePage(painter, pageWidth, pageHeight);
        painter.restore();
    }
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, pageWidth + 1, pageHeight + 1);
    painter.fillRect(pageWidth + 2, 2, 2, pageHeight, Qt::black);
    painter.fillRect(2, pageHeight + 2, pageWidth, 2, Qt::black);
}

void TQRPreviewImage::DrawSourcePage(QPainter& painter, int pageWidth, int pageHeight)
{
    // A page the engine cannot draw stays blank: the window must go on painting.
    bool begun = false;
    try {
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.setClipRect(1, 1, pageWidth, pageHeight);
        m_source->BeginDrawing(painter);
        begun = true;
        painter.translate(1, 1);
        // At zoom 100 and 96 dpi, 100 x 0.378 x 10 rounds to 378, and 378 / 1181 is about 0.32,
        // the ratio of 96 to 300 dpi.
        painter.scale(RoundToInt(m_zoom * PixelsPerTenthMmX() * 10) / kUnitsPerTenMillimetres,
                      RoundToInt(m_zoom * PixelsPerTenthMmY() * 10) / kUnitsPerTenMillimetres);
        m_source->DrawPage(m_pageNumber);
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TQRPreviewImage.Paint: ") + QString::fromUtf8(e.what()));
    }
    // EndDrawing is owed once BeginDrawing has returned, even when DrawPage threw.
    if (!begun)
        return;
    try {
        m_source->EndDrawing();
    } catch (const std::exception& e) {
        vn::LogLine(QStringLiteral("TQRPreviewImage.Paint: ") + QString::fromUtf8(e.what()));
    }
}

// ---- TQRPreview ----

TQRPreview::TQRPreview(QWidget* owner, IQRPageSource* source) : QScrollArea(owner), m_source(source)
{
    setObjectName(QStringLiteral("QRPreview"));
    setBackgroundRole(QPalette::Dark);
    m_canvas = new QWidget;
    m_canvas->setBackgroundRole(QPalette::Dark);
    m_panel = new QWidget(m_canvas);
    m_panel->setObjectName(QStringLiteral("PreviewPanel"));
    m_panel->setAutoFillBackground(true);
    m_panel->setBackgroundRole(QPalette::Dark);
    m_image = new TQRPreviewImage(m_panel, source);
    // The scroll area owns the canvas and, through it, the panel and image. LayoutPage sets the
    // canvas size, so automatic resizing stays off.
    setWidget(m_canvas);
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    resize(kStartSize, kStartSize);
    if (m_source)
        m_source->RegisterImage(m_image);
    LayoutPage();
}

TQRPreview::~TQRPreview()
{
    // The image is still alive here, as child widgets go in the base destructor, so the source is
    // told before its image is deleted.
    if (m_source)
        m_source->RegisterImage(nullptr);
}

void TQRPreview::SetPageNumber(int number)
{
    if (number <= 0 || number == PageNumber())
        return;
    m_image->SetPageNumber(number);
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TQRPreview::UpdatePageCount()
{
    if (!m_source)
        return;
    // The source measures its texts on a surface of the screen's resolution.
    QImage screen(1, 1, QImage::Format_RGB32);
    // Qt allows painting on a widget only during its paint event, so a one-pixel image takes the
    // screen's place; 96 dpi becomes 3780 dots per metre.
    screen.setDotsPerMeterX(RoundToInt(logicalDpiX() / 0.0254));
    screen.setDotsPerMeterY(RoundToInt(logicalDpiY() / 0.0254));
    {
        QPainter painter(&screen);
        m_source->BeginDrawing(painter);
        m_source->EndDrawing();
    }
    m_pageCount = m_source->PageCount();
}

void TQRPreview::SetZoom(int zoom)
{
    if (zoom < kMinZoom || zoom > kMaxZoom)
        return;
    m_zoomState = TQRZoomState::Other;
    m_image->SetZoom(zoom);
    LayoutPage();
}

void TQRPreview::ZoomToFit()
{
    const QSize window = WindowSize();
    const double pageWidth = PageWidth() * m_image->PixelsPerTenthMmX();
    const double pageHeight = PageHeight() * m_image->PixelsPerTenthMmY();
    // The tighter direction decides: at 96 dpi a portrait page is about 794 by 1123 pixels, so a
    // window of 400 by 600 gives 48 and 51, and 48 is used. The image is set directly because
    // SetZoom would switch the state to Other.
    m_image->SetZoom(std::min(RoundToInt(window.width() / pageWidth * kFitPercent),
                              RoundToInt(window.height() / pageHeight * kFitPercent)));
    m_zoomState = TQRZoomState::FitPage;
    LayoutPage();
}

void TQRPreview::ZoomToWidth()
{
    const double pageWidth = PageWidth() * m_image->PixelsPerTenthMmX();
    // Room for the vertical bar comes off first: at 96 dpi, a window of 500 with a bar of 16 gives
    // 484 / 794 x 95, about 58.
    m_image->SetZoom(RoundToInt((WindowSize().width() - ScrollBarExtent()) / pageWidth * kFitPercent));
    m_zoomState = TQRZoomState::FitWidth;
    LayoutPage();
}

void TQRPreview::SetPortrait(bool portrait)
{
    if (portrait == m_portrait)
        return;
    m_portrait = portrait;
    LayoutPage();
}

void TQRPreview::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    switch (m_zoomState) {
    case TQRZoomState::FitPage: ZoomToFit(); break;
    case TQRZoomState::FitWidth: ZoomToWidth(); break;
    case TQRZoomState::Other: LayoutPage(); break;
    }
}

QSize TQRPreview::WindowSize() const
{
    // Taken from the outer size, not the viewport, which shrinks when a bar appears and would make
    // the fitted zoom depend on the bars.
    const int frame = 2 * frameWidth();
    return QSize(width() - frame, height() - frame);
}

int TQRPreview::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TQRPreview::LayoutPage()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    const int zoom = m_image->Zoom();
    const int imageWidth = RoundToInt(PageWidth() * m_image->PixelsPerTenthMmX() / 100 * zoom) + kImageMargin;
    const int imageHeight = RoundToInt(PageHeight() * m_image->PixelsPerTenthMmY() / 100 * zoom) + kImageMargin;
    const QSize window = WindowSize();
    const int bar = ScrollBarExtent();
    const int left = PagePosition(imageWidth, window.width(), imageHeight, window.height(), bar);
    const int top = PagePosition(imageHeight, window.height(), imageWidth, window.width(), bar);
    m_panel->setGeometry(left, top, imageWidth, imageHeight);
    m_image->setGeometry(0, 0, imageWidth, imageHeight);
    // The canvas ends at the image's lower right corner, so the scroll range stops there.
    m_canvas->resize(left + imageWidth, top + imageHeight);
}

#include "moc_QRPreview.cpp"
